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

void SoftmaxConfidences(std::span<const double> mids, std::uint32_t ngrams, std::vector<double>& out) {
  out.assign(mids.size(), 0.0);
  if (mids.empty()) return;
  const double top = *std::max_element(mids.begin(), mids.end());
  const double inverse = 1.0 / Temperature(ngrams);
  double sum = 0;
  for (std::size_t i = 0; i < mids.size(); ++i) {
    out[i] = std::exp((mids[i] - top) * inverse);
    sum += out[i];
  }
  for (double& p : out) p /= sum;
}

double StopWordConfidence() { return calibration::kStopWordConfidence; }

double ReliableLevel() { return calibration::kReliableConfidence; }

}  // namespace zerin::modern
