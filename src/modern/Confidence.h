// SPDX-License-Identifier: Apache-2.0
// Calibrated confidence of a detection: a softmax over the mid bounds of every
// eligible language, with a temperature that grows with the number of n-grams
// scored (a bound is a sum over n-grams, so its gaps grow with the text). The
// constants are fitted on the development set by tools/calibrate and live in
// the generated CalibrationConstants.h.
#ifndef ZERIN_MODERN_CONFIDENCE_H_
#define ZERIN_MODERN_CONFIDENCE_H_

#include <cstdint>
#include <cmath>

namespace zerin::modern {

// Whose answer the bounds give a confidence: the scorer's own, the stop-word
// fast path's (bounds read only until one language clearly led), or the word
// model's among close languages (which may answer a language below the
// scorer's leader); each has its temperatures fitted apart. kShortText: a
// softmax over the short-text model's own scores instead of the bounds.
enum class Reading { kScorer, kStopWords, kWordModel, kShortText };

// The softmax temperature for a text of `ngrams` scored n-grams (at least 1).
double Temperature(std::uint32_t ngrams, Reading reading);

// The softmax over mid bounds whose greatest is `top`: a language's
// confidence is Weight(its mid) over the sum of all weights.
class Softmax {
 public:
  Softmax(double top, std::uint32_t ngrams, Reading reading)
      : top_(top), inverse_(1.0 / Temperature(ngrams, reading)) {}
  // exp((mid - top) / T); 0 below e^-60, which no sum of 48 weights can
  // notice. In single precision, which is more than a confidence needs and
  // takes half the time.
  double Weight(double mid) const {
    const double x = (mid - top_) * inverse_;
    return x < -60.0 ? 0.0 : static_cast<double>(std::exp(static_cast<float>(x)));
  }

 private:
  double top_;
  double inverse_;
};

// The confidence of an answer of the stop-word fast path without bounds.
double StopWordConfidence();

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_CONFIDENCE_H_
