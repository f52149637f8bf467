// SPDX-License-Identifier: Apache-2.0
#include "platform/Pal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>

namespace zerin::pal {
namespace {

TEST(PalTest, LettersOfEveryScriptAreAlpha) {
  for (int unit : std::initializer_list<int>{'a', 'Z', 0x00E9, 0x0436 /* Cyrillic */, 0x03B1 /* Greek */, 0x05D0 /* Hebrew */,
                   0x0627 /* Arabic */, 0x4E2D /* Han */, 0x3042 /* Hiragana */, 0x30A2 /* Katakana */,
                   0xAC00 /* Hangul */, 0x0237}) {
    EXPECT_NE(IsWAlpha(unit), 0) << std::hex << unit;
  }
  for (int unit : std::initializer_list<int>{'0', ' ', '-', '\'', 0x2019, 0xD800, 0xDFFF, 0x3000, 0xFFFE, -1, 0x10000}) {
    EXPECT_EQ(IsWAlpha(unit), 0) << std::hex << unit;
  }
}

TEST(PalTest, CaseTestsAndMappings) {
  struct Case {
    int unit;
    bool lower, upper;
    int toLower, toUpper;
  };
  const Case cases[] = {
      {'A', false, true, 'a', 'A'},          {'a', true, false, 'a', 'A'},
      {0x00DF, true, false, 0x00DF, 0x00DF},  // sharp s: no single-unit upper form
      {0x0130, false, true, 'i', 0x0130},    // dotted capital I maps to plain i
      {0x0401, false, true, 0x0451, 0x0401}, {0x03A3, false, true, 0x03C3, 0x03A3},
      {0x01C5, false, false, 0x01C6, 0x01C4},  // title case is neither
      {0x4E2D, false, false, 0x4E2D, 0x4E2D}, {'5', false, false, '5', '5'},
      {0xD801, false, false, 0xD801, 0xD801},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWLower(c.unit) != 0, c.lower) << std::hex << c.unit;
    EXPECT_EQ(IsWUpper(c.unit) != 0, c.upper) << std::hex << c.unit;
    EXPECT_EQ(WToLower(c.unit), c.toLower) << std::hex << c.unit;
    EXPECT_EQ(WToUpper(c.unit), c.toUpper) << std::hex << c.unit;
  }
}

TEST(PalTest, DigitsAndSpace) {
  EXPECT_NE(IsDigit0to9('0'), 0);
  EXPECT_NE(IsDigit0to9('9'), 0);
  EXPECT_EQ(IsDigit0to9(0x0661), 0);  // Arabic-Indic one is no ASCII digit
  EXPECT_NE(IsWDigit(0x0661), 0);     // but it is a decimal digit for the tokenizer
  EXPECT_EQ(IsWDigit('a'), 0);
  for (int unit : std::initializer_list<int>{' ', '\t', '\n', '\v', '\f', '\r', 0x2028, 0x3000, 0x2003}) EXPECT_NE(IsWSpace(unit), 0) << unit;
  for (int unit : std::initializer_list<int>{0x00A0, 0x202F, 'x', 0}) EXPECT_EQ(IsWSpace(unit), 0) << unit;
}

// The host process may switch locales; the answers must not move with it.
TEST(PalTest, AnswersIgnoreTheProcessLocale) {
  auto snapshot = [] {
    std::u16string s;
    for (int unit = 0; unit < 0x3100; ++unit)
      s.push_back(static_cast<char16_t>((IsWSpace(unit) ? 1 : 0) | (IsWDigit(unit) ? 2 : 0) |
                                        (IsWAlpha(unit) ? 4 : 0) | (IsWUpper(unit) ? 8 : 0)));
    return s;
  };
  std::setlocale(LC_ALL, "C");
  const std::u16string inC = snapshot();
  const char* other = std::setlocale(LC_ALL, "C.UTF-8");
  if (other == nullptr) other = std::setlocale(LC_ALL, "en_US.UTF-8");
  EXPECT_EQ(snapshot(), inC);
  std::setlocale(LC_ALL, "C");
}

TEST(PalTest, MoveMemoryHandlesOverlap) {
  char buffer[] = "abcdef";
  zpal_MoveMemory(buffer + 1, buffer, 4);
  EXPECT_STREQ(buffer, "aabcdf");
  zpal_MoveMemory(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace zerin::pal
