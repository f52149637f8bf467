// SPDX-License-Identifier: Apache-2.0
#include "detect/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Pal.h"

namespace zerin {
namespace {

std::vector<std::u16string> AllWords(const std::u16string& text) {
  std::vector<std::u16string> words;
  std::size_t position = 0;
  for (std::u16string w = NextWord(text, position); !w.empty(); w = NextWord(text, position)) words.push_back(w);
  return words;
}

TEST(TokenizerTest, NextWordWalksTheText) {
  std::size_t position = 0;
  const std::u16string text = u"Hello, world!";
  EXPECT_EQ(NextWord(text, position), u"hello");
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(NextWord(text, position), u"world");
  EXPECT_EQ(position, 13u);
  EXPECT_EQ(NextWord(text, position), u"");
}

TEST(TokenizerTest, EveryUnitIsClassifiedAsThePlatformSays) {
  // Each unit of the basic plane between two letters: white space and other
  // non-word units split the text, a letter joins the word (lower-cased when
  // upper case, and U+00DF), a digit drops it. The hyphen and the
  // apostrophes have rules of their own (tested above and below).
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    const auto u = static_cast<char16_t>(unit);
    if (u == u'-' || u == u'\'' || u == 0x2018 || u == 0x2019) continue;
    std::vector<std::u16string> expected;
    if (pal::IsWDigit(unit) != 0) {
      // no word
    } else if (pal::IsWAlpha(unit) != 0) {
      const bool lowers = pal::IsWUpper(unit) != 0 || u == 0x00DF;
      expected.push_back(std::u16string(u"x") + (lowers ? static_cast<char16_t>(pal::WToLower(unit) & 0xFFFF) : u) + u"y");
    } else {
      expected = {u"x", u"y"};
    }
    ASSERT_EQ(AllWords(std::u16string(u"x") + u + u"y"), expected) << "unit " << unit;
  }
}

TEST(TokenizerTest, EmptyAndBlankTextsEndAtTheirLength) {
  for (const std::u16string text : {u"", u"   \t\n", u"\u3000\u2028"}) {
    std::size_t position = 0;
    EXPECT_EQ(NextWord(text, position), u"");
    EXPECT_EQ(position, text.size());
  }
}

TEST(TokenizerTest, WordsOfTexts) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> words;
  };
  const Case cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"x1 y", {u"y"}},  // a chunk whose every token is rejected is skipped whole
      {u"abc123 123 ok", {u"ok"}},
      {u"e-mail --", {u"e-mail", u"--"}},
      {u"don\u2019t", {u"don't"}},
      {u"'quoted'", {u"quoted"}},
      {u"'s s' rock'n'roll", {u"'s", u"s'", u"rock'n'roll"}},
      {u"'tis dogs' rock\u2019n\u2019roll ' \u2018", {}},
      {u"''a'' 'ab", {}},  // both ends stripped leaves an apostrophe first; a leading one before two units
      {u"ÉCOLE Straße İ", {u"école", u"straße", u"i"}},
      {u"\u4E2D\u6587\u5B57", {u"\u4E2D\u6587\u5B57"}},
      {u"a.b", {u"a", u"b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllWords(c.text), c.words);
}

TEST(TokenizerTest, ExtractWordConsumedCount) {
  std::size_t consumed = 99;
  EXPECT_EQ(ExtractWord(u"", consumed), u"");
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(ExtractWord(u"abc", consumed), u"abc");
  EXPECT_EQ(consumed, 4u);  // one past the end
  EXPECT_EQ(ExtractWord(u"ab,cd", consumed), u"ab");
  EXPECT_EQ(consumed, 3u);
  EXPECT_EQ(ExtractWord(u"1a,,", consumed), u"");
  EXPECT_EQ(consumed, 4u);
}

TEST(TokenizerTest, NGramBags) {
  NGramBag bag;
  ExtractNGrams(u"the", bag);
  const NGramBag the = {{u"t", 1}, {u"h", 1}, {u"e", 1}, {u"_t", 1}, {u"th", 1},
                        {u"he", 1}, {u"e_", 1}, {u"_th", 1}, {u"the", 1}, {u"he_", 1}};
  EXPECT_EQ(bag, the);
  ExtractNGrams(u"a", bag);
  EXPECT_EQ(bag, (NGramBag{{u"a", 1}}));
  ExtractNGrams(u"aa", bag);
  EXPECT_EQ(bag, (NGramBag{{u"a", 2}, {u"_a", 1}, {u"aa", 1}, {u"a_", 1}}));
  ExtractNGrams(u"of", bag);
  EXPECT_EQ(bag, (NGramBag{{u"o", 1}, {u"f", 1}, {u"_o", 1}, {u"of", 1}, {u"f_", 1}}));
  ExtractNGrams(u"", bag);
  EXPECT_TRUE(bag.empty());

  // A word of L units: L unigrams and L + 3 - n n-grams of each length n up to 5.
  ExtractNGrams(u"abcdefg", bag);
  double counts[6] = {};
  for (const auto& [gram, count] : bag) {
    ASSERT_LE(gram.size(), 5u);
    counts[gram.size()] += count;
  }
  EXPECT_EQ(counts[1], 7);
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(counts[n], 7 + 3 - n) << n;
}

TEST(TokenizerTest, Ideographic) {
  EXPECT_TRUE(IsIdeographic(0x3400));
  EXPECT_TRUE(IsIdeographic(0x4DBF));
  EXPECT_FALSE(IsIdeographic(0x4DC0));
  EXPECT_TRUE(IsIdeographic(0x4E00));
  EXPECT_TRUE(IsIdeographic(0xAC00));  // Hangul falls in the open upper range too
  EXPECT_TRUE(IsIdeographic(0xFFFF));
  EXPECT_FALSE(IsIdeographic(0x3042));
  EXPECT_FALSE(IsIdeographic(u'a'));
}

}  // namespace
}  // namespace zerin
