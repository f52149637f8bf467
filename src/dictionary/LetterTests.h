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

inline bool IsLetter(char16_t u) { return pal::IsWAlpha(u) != 0 || u == kDotlessJ; }
inline bool PassesLowerTest(char16_t u) { return IsLetter(u) && (pal::IsWLower(u) != 0 || u == kSharpS); }
inline bool PassesUpperTest(char16_t u) { return IsLetter(u) && (pal::IsWUpper(u) != 0 || u == kSharpS); }

inline char16_t NormaliseQuote(char16_t u) { return (u == kLeftQuote || u == kRightQuote) ? kApostrophe : u; }

inline char16_t ToLowerUnit(char16_t u) { return static_cast<char16_t>(pal::WToLower(u) & 0xFFFF); }
inline char16_t ToUpperUnit(char16_t u) { return static_cast<char16_t>(pal::WToUpper(u) & 0xFFFF); }

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_LETTERTESTS_H_
