// SPDX-License-Identifier: Apache-2.0
#include "Zerin.h"

namespace zerin {
inline namespace v1 {

std::vector<LanguageInfo> Languages() { return {}; }

const char* Version() { return "1.0.0"; }

}  // namespace v1
}  // namespace zerin
