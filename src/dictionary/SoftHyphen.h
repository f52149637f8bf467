// SPDX-License-Identifier: Apache-2.0
// The soft-hyphen decision of the detector: whether the hyphen that ends a
// line joins the two halves into one word of the language. Runs inside the
// detector's method frame; keeps no state, so any thread may call it.
#ifndef ZERIN_DICTIONARY_SOFTHYPHEN_H_
#define ZERIN_DICTIONARY_SOFTHYPHEN_H_

#include <string>

#include "ZerinLanguage.h"

namespace zerin {

// ResultYes when `firstPart` without its last unit (the hyphen) and
// `secondPart`, cleaned of brackets, quotes, trailing punctuation, an English
// plural or possessive ending and a further compound part, fit in
// capitalisation and join into a known word; ResultNo when not;
// ResultNoDictionary when the language has no dictionary.
tZerinLanguageResult DecideSoftHyphen(const std::u16string& firstPart, const std::u16string& secondPart,
                                      const std::string& language);

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_SOFTHYPHEN_H_
