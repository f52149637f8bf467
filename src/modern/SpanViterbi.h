// SPDX-License-Identifier: Apache-2.0
// The second cut of span detection: within each script run, the language of
// every word from a Viterbi path over the run's languages, where staying in a
// language costs nothing and changing costs a fixed number of nats; then
// pieces lighter than the minimum span merged into a neighbour (within a run
// the one whose language scores the piece better; a whole run that light, an
// island, into the spans around it), neighbours of one language joined, close
// languages of one document decided together, and each span's language and
// confidence taken from the sum of its words' vectors (its text scored as a
// whole).
#ifndef ZERIN_MODERN_SPANVITERBI_H_
#define ZERIN_MODERN_SPANVITERBI_H_

#include <cstdint>
#include <vector>

#include "modern/ScriptRuns.h"
#include "modern/WordScorer.h"

namespace zerin::modern {

struct SpanSettings {
  double switch_cost = 40.0;      // nats; a change of language must gain this much, twice to change back
  std::uint32_t min_weight = 12;  // the minimum span, in letters (see ScriptRuns.h for CJK and Hangul)
  // The softmax of a span's summed vector over its languages, at a
  // temperature of this times the square root of its known n-grams.
  double temperature = 1.0;
};

struct WordSpan {
  std::uint32_t first = 0, last = 0;  // words [first, last)
  ScriptClass script = ScriptClass::kNone;  // of the run it was found in
  std::int32_t column = -1;           // its language's column in the script's languages; -1 for none
  std::uint32_t weight = 0;           // letters of all its words
  std::uint32_t own_weight = 0;       // letters of its words of `script`
  bool capitals = false;              // all those words in capitals
  double confidence = 0;
  std::uint32_t ngrams = 0;           // known n-grams of its words of `script`
  double score = 0;                   // its language's summed vector entry
};

// The spans of a scanned text in text order; empty when it has no words.
std::vector<WordSpan> FindSpans(const ScannedText& scanned, const WordScorer& scorer, const SpanSettings& settings);

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_SPANVITERBI_H_
