// SPDX-License-Identifier: Apache-2.0
// Chinese and Japanese are written without spaces between words, but parts of
// the corpus put a space between characters (one Chinese Bible is written one
// character a word, another sets a space before names and the word for God).
// The scorer sees real text as one long word per clause, so the tools remove
// such spaces before reading those languages. Stateless; safe from any thread.
#ifndef ZERIN_TOOLS_CORPUS_CJKSPACING_H_
#define ZERIN_TOOLS_CORPUS_CJKSPACING_H_

#include <string>

namespace zerin::corpus {

// Whether the unit is a CJK character or CJK punctuation: radicals, symbols,
// kana, Han, compatibility ideographs and full-width forms.
bool IsCjkUnit(char16_t unit);

// Removes every run of U+0020 whose neighbours on both sides are CJK units.
void JoinCjkSpaces(std::u16string& text);

// Whether the language is written without spaces between words (ja, zh, zt).
bool IsUnspacedLanguage(const std::string& code);

}  // namespace zerin::corpus

#endif  // ZERIN_TOOLS_CORPUS_CJKSPACING_H_
