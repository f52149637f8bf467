// SPDX-License-Identifier: Apache-2.0
// How well DetectSpans and the mixed-script document decision do on mixed
// documents: the share of letters whose span names their true language, the
// distance from each true boundary to the nearest span boundary, how well the
// spans' confidence matches their accuracy, and the document answers on CJK
// text with Latin words (beside the original interface's answers).
#ifndef ZERIN_TOOLS_SPANEVALUATION_H_
#define ZERIN_TOOLS_SPANEVALUATION_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "MixedDocs.h"
#include "modern/SpanViterbi.h"

namespace zerin::tools {

struct SpanFigures {
  std::size_t documents = 0;
  std::size_t letters = 0, right = 0;
  std::size_t true_spans = 0, found_spans = 0;
  std::vector<std::size_t> boundary_errors;  // in UTF-16 units
  // Spans by confidence tenth: how many, how many right (most of their letters).
  std::size_t bin_spans[10] = {}, bin_right[10] = {};
  double bin_confidence[10] = {};
  std::map<std::string, std::size_t> confusions;  // "true>found" -> wrong letters
};

struct AnswerFigures {
  std::size_t documents = 0, right = 0, classic_right = 0;
  double latin_share = 0;  // the measured share of Latin letters, summed
  std::size_t decided = 0;  // answered by the mixed-script decision (the rest by the scorer)
  double confidence = 0;    // its confidence, summed
};

struct Evaluation {
  std::map<std::string, SpanFigures> spans;                // by kind
  std::map<std::string, std::map<int, AnswerFigures>> answers;  // cjk-latin: language, asked Latin percent
};

Evaluation Evaluate(const std::vector<MixedDoc>& docs, const modern::SpanSettings& settings, std::size_t jobs);

// Expected calibration error of the spans' confidence (by span).
double CalibrationError(const SpanFigures& f);
double Median(std::vector<std::size_t> v);
double Percentile(std::vector<std::size_t> v, double p);

}  // namespace zerin::tools

#endif  // ZERIN_TOOLS_SPANEVALUATION_H_
