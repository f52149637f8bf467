// SPDX-License-Identifier: Apache-2.0
// The stop-word fast path for Latin-script text: the four built-in lists, and
// the test that counts a text's words in a caller's lists.
//
// The map is the caller's and is written without a lock: concurrent calls must
// not share one map.
#ifndef ZERIN_DETECT_STOPWORDS_H_
#define ZERIN_DETECT_STOPWORDS_H_

#include <map>
#include <string>
#include <string_view>

#include "ZerinLanguage.h"

namespace zerin {

using StopWordMap = std::map<std::string, std::u16string>;

// The built-in list of "en", "fr", "de" or "es" (empty for other codes).
std::u16string_view BuiltInStopWords(std::string_view code);

// Fills an empty map with the four built-in lists and returns true; leaves
// any other map alone (false). The entries come from the calling thread's
// spares (see below) when it has them, so that a map filled, used and handed
// back costs no allocation.
bool FillDefaultStopWords(StopWordMap& map);
// Takes the built-in lists' entries out of a map that is about to go, as the
// calling thread's spares for its next FillDefaultStopWords; only entries
// that still hold their built-in list are taken.
void KeepDefaultStopWords(StopWordMap& map);

// ResultSuccess with `language` set when one list collects enough of the text's
// words first; ResultUndetermined (language untouched) otherwise, and always
// for a text that holds a unit of a non-Latin script.
tZerinLanguageResult DetectByStopWords(const std::u16string& text, const StopWordMap& map, std::string& language);
// The same for a map that FillDefaultStopWords has just filled (and nothing
// has changed since), without comparing its lists with the built-in ones.
tZerinLanguageResult DetectByDefaultStopWords(const std::u16string& text, const StopWordMap& map,
                                              std::string& language);

// The answer DetectByStopWords gives with the four built-in lists under their
// own codes (the map FillDefaultStopWords fills), without a map to compare.
tZerinLanguageResult DetectByBuiltInStopWords(const std::u16string& text, std::string& language);

}  // namespace zerin

#endif  // ZERIN_DETECT_STOPWORDS_H_
