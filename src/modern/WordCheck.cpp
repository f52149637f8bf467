// SPDX-License-Identifier: Apache-2.0
#include "Zerin.h"

namespace zerin {
inline namespace v1 {

WordStatus CheckWord(std::string_view, std::string_view) { return WordStatus::kFailure; }

WordStatus CheckSoftHyphen(std::string_view, std::string_view, std::string_view) { return WordStatus::kFailure; }

}  // namespace v1
}  // namespace zerin
