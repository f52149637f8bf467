// SPDX-License-Identifier: Apache-2.0
// The character tests that the word store, the word checks and the soft-hyphen
// decision share: which units count as letters, as lower case and as upper
// case, and the quote normalisation of stored and queried words. Stateless.
#ifndef ZERIN_DICTIONARY_LETTERTESTS_H_
#define ZERIN_DICTIONARY_LETTERTESTS_H_

#include "platform/Pal.h"

namespace zerin {

inline constexpr char16_t kDotlessJ = 0x0237;   // counted as a letter although the tables disagree
inline constexpr char16_t kSharpS = 0x00DF;     // passes both case tests
inline constexpr char16_t kLeftQuote = 0x2018;  // curly quotes are stored as U+0027
inline constexpr char16_t kRightQuote = 0x2019;
inline constexpr char16_t kApostrophe = u'\'';

// The three tests of one unit from one look-up of the platform's table.
struct LetterClass {
  bool letter, lower, upper;
};
inline LetterClass ClassOf(char16_t u) {
  const unsigned bits = pal::LetterCaseBits(u);
  const bool letter = (bits & pal::kAlphaBit) != 0 || u == kDotlessJ;
  return {letter, letter && ((bits & pal::kLowerBit) != 0 || u == kSharpS),
          letter && ((bits & pal::kUpperBit) != 0 || u == kSharpS)};
}

inline bool IsLetter(char16_t u) { return ClassOf(u).letter; }
inline bool PassesLowerTest(char16_t u) { return ClassOf(u).lower; }
inline bool PassesUpperTest(char16_t u) { return ClassOf(u).upper; }

inline char16_t NormaliseQuote(char16_t u) { return (u == kLeftQuote || u == kRightQuote) ? kApostrophe : u; }

inline char16_t ToLowerUnit(char16_t u) { return static_cast<char16_t>(pal::WToLower(u) & 0xFFFF); }
inline char16_t ToUpperUnit(char16_t u) { return static_cast<char16_t>(pal::WToUpper(u) & 0xFFFF); }

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_LETTERTESTS_H_
