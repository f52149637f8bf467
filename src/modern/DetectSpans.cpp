// SPDX-License-Identifier: Apache-2.0
#include "Zerin.h"

namespace zerin {
inline namespace v1 {

SpanResult DetectSpans(std::string_view, const DetectOptions&) {
  SpanResult r;
  r.status = Status::kFailure;
  return r;
}

SpanResult DetectSpans(std::u16string_view, const DetectOptions&) {
  SpanResult r;
  r.status = Status::kFailure;
  return r;
}

}  // namespace v1
}  // namespace zerin
