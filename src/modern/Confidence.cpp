// SPDX-License-Identifier: Apache-2.0
#include "modern/Confidence.h"

#include <algorithm>
#include <cmath>

#include "modern/CalibrationConstants.h"

namespace zerin::modern {

double Temperature(std::uint32_t ngrams) {
  const double x = std::log(static_cast<double>(std::max<std::uint32_t>(ngrams, 1)));
  return std::exp(calibration::kLogTemperature[0] + x * (calibration::kLogTemperature[1] +
                                                         x * calibration::kLogTemperature[2]));
}

double StopWordConfidence() { return calibration::kStopWordConfidence; }

double ReliableLevel() { return calibration::kReliableConfidence; }

}  // namespace zerin::modern
