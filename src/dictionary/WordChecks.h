// SPDX-License-Identifier: Apache-2.0
// The word operations of the detector: IsWord, HarvestWords and
// ClearHarvestedWords, run inside the detector's method frame after the
// Languages registry has been initialised. Each loads the dictionaries on
// first use (a failed load throws ZerinLanguageException, code 2) and keeps
// no state of its own; any number of threads may call them at once.
#ifndef ZERIN_DICTIONARY_WORDCHECKS_H_
#define ZERIN_DICTIONARY_WORDCHECKS_H_

#include <string>
#include <string_view>
#include <vector>

#include "ZerinLanguage.h"

namespace zerin {

class Dawg;

// The dictionary of `language`, loading all dictionaries first if need be;
// null when the language has none.
Dawg* DictionaryOf(const std::string& language);

// ResultYes when the dictionary of `language` knows the word, ResultNo when
// not, ResultNoDictionary when there is no such dictionary.
tZerinLanguageResult CheckWord(const std::u16string& word, const std::string& language);
// Adds the plausible unknown words of `text` (five letters or more, not mixed
// case) with the harvest weight, for good or until ClearHarvested.
// ResultSuccess, or ResultNoDictionary.
tZerinLanguageResult HarvestWordsInto(const std::u16string& text, const std::string& language, bool temporary);
// Drops the temporary harvested words of `language`. Always ResultNoDictionary.
tZerinLanguageResult ClearHarvested(const std::string& language);

// `text` up to its first 0 unit, with every separator after the first turned
// into the first, cut at the first separator; empty pieces are dropped.
std::vector<std::u16string> SplitWords(std::u16string_view text, std::u16string_view separators);

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_WORDCHECKS_H_
