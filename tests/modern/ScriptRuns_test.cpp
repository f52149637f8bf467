// SPDX-License-Identifier: Apache-2.0
#include "modern/ScriptRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modern/Utf8Text.h"

namespace zerin::modern {
namespace {

struct Cut {
  std::u16string text;
  std::vector<std::u16string> words;  // as written
  std::size_t runs;
};

TEST(ScriptRunsTest, WordsAndRuns) {
  const std::vector<Cut> cases = {
      {u"l'homme, state-of-the-art 42 - 'x", {u"l'homme", u"state-of-the-art", u"x"}, 1},
      // A Han character counts as a letter of the same run as kana; Latin breaks it.
      {u"これはiPhoneです。", {u"これは", u"iPhone", u"です"}, 3},
      // Combining marks stay in their word; digits break words.
      {u"cafe\u0301 ab12cd", {u"cafe\u0301", u"ab", u"cd"}, 1},
      {u"Привет world", {u"Привет", u"world"}, 2},
      // A CJK run without breaks is cut every kMaxCjkUnits units.
      {u"一二三四五六七八九十一二", {u"一二三四五六七八九十", u"一二"}, 1},
      // A supplementary Han character (two units) is one letter of the run.
      {u"\U00020000字", {u"\U00020000字"}, 1},
      {u"123 !? \u00A0", {}, 0},
  };
  for (const Cut& c : cases) {
    ScannedText scanned;
    ScanText(c.text, scanned);
    std::vector<std::u16string> words;
    for (const TextWord& w : scanned.words) words.push_back(c.text.substr(w.begin, w.end - w.begin));
    EXPECT_EQ(words, c.words) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(scanned.runs.size(), c.runs);
  }
}

TEST(ScriptRunsTest, WeightsKanaAndCapitals) {
  ScannedText scanned;
  ScanText(u"TRUE 東京です Ok", scanned);
  ASSERT_EQ(scanned.words.size(), 3u);
  EXPECT_TRUE(scanned.words[0].capitals);
  EXPECT_EQ(scanned.words[1].weight, 4 * kCjkWeight);
  EXPECT_FALSE(scanned.words[2].capitals);
  EXPECT_TRUE(scanned.kana);
  ScanText(u"中文", scanned);
  EXPECT_FALSE(scanned.kana);
}

TEST(ScriptRunsTest, ScoredFormLowersAsTheTokenizer) {
  const std::u16string text = u"L\u2019\u00C9T\u00C9 Stra\u00DFe";
  ScannedText scanned;
  ScanText(text, scanned);
  ASSERT_EQ(scanned.words.size(), 2u);
  std::u16string form;
  ScoredForm(text, scanned.words[0], form);
  EXPECT_EQ(form, u"l'\u00E9t\u00E9");
  ScoredForm(text, scanned.words[1], form);
  EXPECT_EQ(form, u"stra\u00DFe");
}

TEST(ScriptRunsTest, SeveralScripts) {
  struct Case {
    std::string utf8;
    bool several;
  };
  // Answered from the text, and from its code points as a decoder meets them.
  const std::vector<Case> cases = {
      {"plain English, 123", false},
      {"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", false},  // Han and kana are one
      {"\u65E5\u672C\u8A9E text", true},
      {"abc \U00020000", true},                      // a supplementary Han letter
      {"\u00E9t\u00E9 \u0161\u0165astie \u1EC7", false},  // Latin past Latin-1
      {"\u00B5m abc", true},                         // the micro sign is no Latin letter
      {"\u041C\u043E\u0441\u043A\u0432\u0430 \u2116 5", false},
      {"\u041C\u043E\u0441\u043A\u0432\u0430 Moscow", true},
      {"\uFFFD abc", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const Utf16Text decoded = DecodeUtf8(c.utf8, false, false);
    EXPECT_EQ(HasSeveralScripts(decoded.units), c.several) << c.utf8;
    ScriptClassSet scripts;
    std::u16string again = u"reused";
    std::size_t invalid = 0;
    EXPECT_TRUE(DecodeUtf8Into(c.utf8, false, again, invalid, &scripts)) << c.utf8;
    EXPECT_EQ(again, decoded.units) << c.utf8;
    EXPECT_EQ(scripts.Several(), c.several) << c.utf8;
  }
  EXPECT_FALSE(HasSeveralScripts(u"\xD800 abc"));  // a lone surrogate is no letter
}

}  // namespace
}  // namespace zerin::modern
