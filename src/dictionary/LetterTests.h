// The character tests that the word store, the word checks and the soft-hyphen
// decision share: which units count as letters, as lower case and as upper
// case, and the quote normalisation of stored and queried words. The answers
// for the units below kCachedUnits (Latin, Greek, Cyrillic and their
// neighbours) are read from a table filled once, on first use, from the
// platform's own tests, so they are the platform's answers, only cheaper;
// other units ask the platform each time. Thread-safe.
#ifndef ZERIN_DICTIONARY_LETTERTESTS_H_
#define ZERIN_DICTIONARY_LETTERTESTS_H_

#include <array>
#include <cstdint>

#include "platform/Pal.h"

namespace zerin {

inline constexpr char16_t kDotlessJ = 0x0237;   // counted as a letter although the tables disagree
inline constexpr char16_t kSharpS = 0x00DF;     // passes both case tests
inline constexpr char16_t kLeftQuote = 0x2018;  // curly quotes are stored as U+0027
inline constexpr char16_t kRightQuote = 0x2019;
inline constexpr char16_t kApostrophe = u'\'';

namespace letters {

inline constexpr char16_t kCachedUnits = 0x0600;

inline bool PlatformLetter(char16_t u) { return pal::IsWAlpha(u) != 0 || u == kDotlessJ; }

struct UnitFacts {
  bool letter;
  bool lower;  // the lower test below
  bool upper;  // the upper test below
  char16_t toLower;
  char16_t toUpper;
};

inline const std::array<UnitFacts, kCachedUnits>& CachedFacts() {
  static const std::array<UnitFacts, kCachedUnits> facts = [] {
    std::array<UnitFacts, kCachedUnits> table{};
    for (char16_t u = 0; u < kCachedUnits; ++u) {
      const bool letter = PlatformLetter(u);
      table[u] = UnitFacts{letter, letter && (pal::IsWLower(u) != 0 || u == kSharpS),
                           letter && (pal::IsWUpper(u) != 0 || u == kSharpS),
                           static_cast<char16_t>(pal::WToLower(u) & 0xFFFF),
                           static_cast<char16_t>(pal::WToUpper(u) & 0xFFFF)};
    }
    return table;
  }();
  return facts;
}

}  // namespace letters

inline bool IsLetter(char16_t u) {
  return u < letters::kCachedUnits ? letters::CachedFacts()[u].letter : letters::PlatformLetter(u);
}
inline bool PassesLowerTest(char16_t u) {
  if (u < letters::kCachedUnits) return letters::CachedFacts()[u].lower;
  return letters::PlatformLetter(u) && pal::IsWLower(u) != 0;
}
inline bool PassesUpperTest(char16_t u) {
  if (u < letters::kCachedUnits) return letters::CachedFacts()[u].upper;
  return letters::PlatformLetter(u) && pal::IsWUpper(u) != 0;
}

inline char16_t NormaliseQuote(char16_t u) { return (u == kLeftQuote || u == kRightQuote) ? kApostrophe : u; }

inline char16_t ToLowerUnit(char16_t u) {
  return u < letters::kCachedUnits ? letters::CachedFacts()[u].toLower : static_cast<char16_t>(pal::WToLower(u) & 0xFFFF);
}
inline char16_t ToUpperUnit(char16_t u) {
  return u < letters::kCachedUnits ? letters::CachedFacts()[u].toUpper : static_cast<char16_t>(pal::WToUpper(u) & 0xFFFF);
}

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_LETTERTESTS_H_
