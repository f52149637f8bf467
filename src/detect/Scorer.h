// SPDX-License-Identifier: Apache-2.0
// Profile scoring: reads a text word by word, scores every n-gram against the
// profile of every eligible language and decides on one language, two, or an
// undetermined list of up to three.
//
// This is the reference form of the scorer: its arithmetic (single-precision
// sums of record and background bounds, widened to double) and every order it
// reads (bag, ranking, tally) are part of the result and must not change.
#ifndef ZERIN_DETECT_SCORER_H_
#define ZERIN_DETECT_SCORER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "ZerinLanguage.h"
#include "detect/MissingScore.h"

namespace zerin {

// Fills `results` with language entries (code, mid bound) and then the
// "NGramCount" and "WordCount" counters. ResultSuccess when one or two
// languages were decided, ResultUndetermined otherwise. `threshold` is read at
// every check. Throws ZerinLanguageException (code 5) when the Languages
// registry is not initialised.
tZerinLanguageResult ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                               const std::vector<std::string>& candidates, bool scanWholeText,
                               LanguageScores& results);

}  // namespace zerin

#endif  // ZERIN_DETECT_SCORER_H_
