// SPDX-License-Identifier: Apache-2.0
// The score of an n-gram that a language's profile lacks, for all three
// bounds: the float nearest to ln(1 - 0.95^0.0005). Header-only, so that the
// table compiler that builds the n-gram index ahead of time uses the very
// same value.
#ifndef ZERIN_DETECT_MISSINGSCORE_H_
#define ZERIN_DETECT_MISSINGSCORE_H_

#include <cmath>

namespace zerin {

inline float MissingScore() {
  static const float kMissing = static_cast<float>(std::log(1.0 - std::pow(0.95, 0.0005)));
  return kMissing;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_MISSINGSCORE_H_
