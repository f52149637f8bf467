// SPDX-License-Identifier: Apache-2.0
#include "Zerin.h"

namespace zerin {
inline namespace v1 {

const double kReliableConfidence = 0.8;

Detection Detect(std::string_view, const DetectOptions&) {
  Detection d;
  d.status = Status::kFailure;
  return d;
}

Detection Detect(std::u16string_view, const DetectOptions&) {
  Detection d;
  d.status = Status::kFailure;
  return d;
}

}  // namespace v1
}  // namespace zerin
