// SPDX-License-Identifier: Apache-2.0
// Learning of stop words: after a successful detection, the text's new words
// of four or more units join the detected language's stop-word list, so that
// later texts of the same kind are decided by the fast path more often.
#ifndef ZERIN_DETECT_STOPWORDLEARNING_H_
#define ZERIN_DETECT_STOPWORDLEARNING_H_

#include <cstddef>
#include <string>

namespace zerin {

// A list this long or longer before a call is not extended by it.
inline constexpr std::size_t kStopWordLearningLimit = 10240;

// Appends to `list` ("word " each) every word of `text` of at least 4 units
// made only of letters, apostrophes, "-", "/" and "\" that `list` does not hold
// between blanks yet. A list that is empty or does not end with a blank gets
// one before the first word it learns.
void LearnStopWords(const std::u16string& text, std::u16string& list);

}  // namespace zerin

#endif  // ZERIN_DETECT_STOPWORDLEARNING_H_
