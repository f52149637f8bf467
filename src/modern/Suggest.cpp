// SPDX-License-Identifier: Apache-2.0
#include "Zerin.h"

namespace zerin {
inline namespace v1 {

SuggestResult Suggest(std::string_view, std::string_view, const SuggestOptions&) {
  SuggestResult r;
  r.status = Status::kFailure;
  return r;
}

}  // namespace v1
}  // namespace zerin
