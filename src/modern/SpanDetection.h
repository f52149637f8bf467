// SPDX-License-Identifier: Apache-2.0
// DetectSpans on well-formed UTF-16, with what the document decision and the
// evaluation tools need beside the spans, and the settings made adjustable
// for the tool that chooses them.
#ifndef ZERIN_MODERN_SPANDETECTION_H_
#define ZERIN_MODERN_SPANDETECTION_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "Zerin.h"
#include "modern/SpanViterbi.h"

namespace zerin::modern {

struct SpanDetail {
  std::uint32_t weight = 0;  // letters of the span's own script (Han and kana x3, Hangul x2)
  bool capitals = false;     // every word of that script in capitals (names, acronyms)
  std::uint32_t ngrams = 0;  // known n-grams of those words
  double score = 0;          // the language's summed word scores (natural log, relative)
  std::uint32_t words = 0;   // words of the span, of any script
};

// Spans in units of `text`. kUnknownLanguage for a code of options.languages
// that is not a detection language, kFailure when the built-in data cannot be
// read, kInvalidInput at offset 0xFFFFFFFF for a text of 4 Gi units or more;
// `details` (when given) gets one entry per span.
SpanResult DetectSpansIn(std::u16string_view text, const DetectOptions& options, const SpanSettings& settings = {},
                         std::vector<SpanDetail>* details = nullptr);

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_SPANDETECTION_H_
