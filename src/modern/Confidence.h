// SPDX-License-Identifier: Apache-2.0
// Calibrated confidence of a detection: a softmax over the mid bounds of every
// eligible language, with a temperature that grows with the number of n-grams
// scored (a bound is a sum over n-grams, so its gaps grow with the text). The
// constants are fitted on the development set by tools/calibrate and live in
// the generated CalibrationConstants.h.
#ifndef ZERIN_MODERN_CONFIDENCE_H_
#define ZERIN_MODERN_CONFIDENCE_H_

#include <cstdint>
#include <span>
#include <vector>

namespace zerin::modern {

// The softmax temperature for a text of `ngrams` scored n-grams (at least 1).
double Temperature(std::uint32_t ngrams);

// The confidences of the languages whose mid bounds are `mids`, in the same
// order; they sum to 1 (empty input, empty output).
void SoftmaxConfidences(std::span<const double> mids, std::uint32_t ngrams, std::vector<double>& out);

// The confidence of an answer of the stop-word fast path, which gives no bounds.
double StopWordConfidence();

// The level from which an answer is reliable.
double ReliableLevel();

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_CONFIDENCE_H_
