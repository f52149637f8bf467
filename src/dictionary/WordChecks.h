// The word operations of the detector: IsWord, HarvestWords,
// ClearHarvestedWords and IsSoftHyphen, run inside the detector's method frame
// after the Languages registry has been initialised.
#ifndef ZERIN_DICTIONARY_WORDCHECKS_H_
#define ZERIN_DICTIONARY_WORDCHECKS_H_

#include <string>

#include "ZerinLanguage.h"

namespace zerin {

tZerinLanguageResult CheckWord(const std::u16string& word, const std::string& language);
tZerinLanguageResult HarvestWordsInto(const std::u16string& text, const std::string& language, bool temporary);
tZerinLanguageResult ClearHarvested(const std::string& language);
tZerinLanguageResult DecideSoftHyphen(const std::u16string& firstPart, const std::u16string& secondPart,
                                      const std::string& language);

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_WORDCHECKS_H_
