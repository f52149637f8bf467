// SPDX-License-Identifier: Apache-2.0
// The script of each built-in language's letters. A language's n-gram table
// holds n-grams of those letters only: corpora carry foreign words, such as
// Latin brand names in Korean text, which the table of another script has no
// use for.
#ifndef ZERIN_TOOLS_TRAIN_NGRAMS_LETTERSCRIPT_H_
#define ZERIN_TOOLS_TRAIN_NGRAMS_LETTERSCRIPT_H_

#include <string>

namespace zerin::trainer {

enum class Script { kLatin, kCyrillic, kGreek, kHebrew, kArabic, kHangul, kHan, kJapanese };

// The script of the language `code` (Latin for every code not written in
// another).
Script ScriptOf(const std::string& code);

// True when the letter `unit` belongs to `script` (for kJapanese: kana or Han).
bool InScript(Script script, char16_t unit);

}  // namespace zerin::trainer

#endif  // ZERIN_TOOLS_TRAIN_NGRAMS_LETTERSCRIPT_H_
