// SPDX-License-Identifier: Apache-2.0
#include "modern/Confidence.h"

#include <algorithm>
#include <cmath>

#include "modern/CalibrationConstants.h"

namespace zerin::modern {

// Computes a softmax temperature whose logarithm is quadratic in the log of the n-gram count, with
// coefficients chosen by reading.
double Temperature(std::uint32_t ngrams, Reading reading) {
  const double* c = reading == Reading::kStopWords   ? calibration::kStopWordLogTemperature
                    : reading == Reading::kWordModel ? calibration::kWordModelLogTemperature
                    : reading == Reading::kShortText ? calibration::kShortTextLogTemperature
                                                     : calibration::kLogTemperature;
  // A count of 0 is taken as 1, avoiding log(0); c[3] caps x, so longer texts share one
  // temperature.
  const double x = std::min(std::log(static_cast<double>(std::max<std::uint32_t>(ngrams, 1))), c[3]);
  // The exponential keeps the result positive, as Softmax divides by it.
  return std::exp(c[0] + x * (c[1] + x * c[2]));
}

double StopWordConfidence() { return calibration::kStopWordConfidence; }

}  // namespace zerin::modern
