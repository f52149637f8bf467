// SPDX-License-Identifier: Apache-2.0
// Detection on hostile and extreme text: surrogates and non-characters, 0
// units, blank and one-unit texts, very long words, huge stop-word maps and
// lists, and extreme activation thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ZerinLanguage.h"

namespace {

// Joins parts (GCC 12 warns falsely about "literal" + string at -O3).
std::u16string Cat(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts) out.append(part);
  return out;
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

const std::u16string kEnglish =
    u"The village stood at the edge of a wide valley, where the river turned slowly towards the sea. "
    u"Every morning the farmers walked down to their fields, and in the evening they gathered in the "
    u"small square to talk about the weather, the harvest and the news from the city.";

struct Scores {
  tZerinLanguageResult result;
  std::vector<std::string> languages;
  std::vector<float> scores;
};

Scores ScoresOf(const std::u16string& text, bool scanWholeText = false, std::uint32_t threshold = 0) {
  LanguageDetector detector;
  detector.ActivationThresold(threshold);
  Scores s{};
  s.result = detector.DetectLanguages(text, scanWholeText, s.languages, s.scores);
  return s;
}

// Replaces every `from` unit of `text` by `to`.
std::u16string Replace(std::u16string text, char16_t from, std::u16string_view to) {
  std::u16string out;
  for (char16_t u : text) {
    if (u == from) {
      out += to;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

double Counter(const Scores& s, const char* name) {
  for (std::size_t i = 0; i < s.languages.size(); ++i) {
    if (s.languages[i] == name) return s.scores[i];
  }
  return -1.0;
}

TEST(HostileText, SurrogatesAndNonCharactersAreUnitsLikeAnyOther) {
  LanguageDetector detector;
  const std::u16string_view noise[] = {u"\xD800", u"\xDC00", u"\xDC00\xD800",      u"\xD83D\xDE00",
                                       u"\xFFFE", u"\xFFFF", u"\xFFFE\xFFFF\xD800"};
  const Scores plain = ScoresOf(kEnglish, true);
  ASSERT_EQ(plain.result, ResultSuccess);
  ASSERT_EQ(plain.languages.front(), "en");
  for (std::u16string_view unit : noise) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(unit)));
    // As separate chunks they form no word: the scorer's answer is unchanged.
    const std::u16string spaced = Replace(kEnglish, u' ', Cat({u" ", unit, u" "}));
    const Scores s = ScoresOf(spaced, true);
    EXPECT_EQ(s.result, plain.result);
    EXPECT_EQ(s.languages, plain.languages);
    EXPECT_EQ(s.scores, plain.scores);
    std::string code;
    EXPECT_EQ(detector.DetectLanguage(spaced, false, code), ResultSuccess);
    EXPECT_EQ(code, "en");
    // At either end of the text, alone, or doubled: nothing to read past.
    for (const std::u16string& text : {std::u16string(unit), std::u16string(unit) + std::u16string(unit),
                                       kEnglish + std::u16string(unit), std::u16string(unit) + kEnglish}) {
      const tZerinLanguageResult r = detector.DetectLanguage(text, false, code);
      EXPECT_TRUE(r == ResultSuccess || r == ResultUndetermined);
      EXPECT_EQ(r == ResultSuccess, !code.empty());
    }
  }
}

TEST(HostileText, ZeroUnitsSeparateWordsButDoNotEndTheText) {
  // Detection never stops at a 0 unit: inside a chunk it is a non-word unit,
  // exactly like a comma, and the words after it are read.
  const Scores commas = ScoresOf(Replace(kEnglish, u' ', u","), true);
  const Scores zeros = ScoresOf(Replace(kEnglish, u' ', std::u16string(1, u'\0')), true);
  ASSERT_EQ(commas.result, ResultSuccess);
  EXPECT_EQ(zeros.result, commas.result);
  EXPECT_EQ(zeros.languages, commas.languages);
  EXPECT_EQ(zeros.scores, commas.scores);
  EXPECT_EQ(Counter(zeros, "WordCount"), Counter(ScoresOf(kEnglish, true), "WordCount"));

  LanguageDetector detector;
  std::string code;
  EXPECT_EQ(detector.DetectLanguage(std::u16string(1, u'\0') + kEnglish, false, code), ResultSuccess);
  EXPECT_EQ(code, "en");
}

TEST(HostileText, BlankAndOneUnitTexts) {
  // Texts without a word are undetermined. A single letter is one unigram, which
  // the quality test lets through (0 informative of 1 is enough), so it may be
  // decided; whatever the answer, the outputs must agree with it.
  struct Case {
    std::u16string text;
    bool hasWord;
  };
  const Case cases[] = {
      {u" ", false},
      {u"\t\r\n \t\r\n", false},
      {std::u16string(100000, u' '), false},
      {u"\x3000\x3000", false},
      {std::u16string(1, u'\0'), false},
      {u"-", false},
      {u"'", false},
      {u"\xD800", false},
      {u"\xFFFF", false},
      {u"a", true},
      {u"\x42F", true},
      {u"\x4E2D", true},
  };
  LanguageDetector detector;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 8)));
    for (bool scanWholeText : {false, true}) {
      std::string code = "??";
      const tZerinLanguageResult r = detector.DetectLanguage(c.text, scanWholeText, code);
      std::vector<std::string> languages{"stale"};
      std::vector<float> scores{1.0f};
      const tZerinLanguageResult many = detector.DetectLanguages(c.text, scanWholeText, languages, scores);
      if (!c.hasWord) {
        EXPECT_EQ(r, ResultUndetermined);
        EXPECT_EQ(many, ResultUndetermined);
        EXPECT_TRUE(languages.empty());
        EXPECT_TRUE(scores.empty());
      }
      EXPECT_EQ(r, many);
      EXPECT_EQ(code.empty(), r != ResultSuccess);
      if (r == ResultSuccess) {
        ASSERT_EQ(languages.size(), 3u);
        EXPECT_EQ(languages[0], code);
        EXPECT_EQ(languages[1], "NGramCount");
        EXPECT_EQ(scores[2], 1.0f);  // one word
      }
    }
  }
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

TEST(HostileText, WordsOfAHundredThousandUnits) {
  LanguageDetector detector;
  std::string code;
  // One letter repeated: a single word; unigrams alone are not informative,
  // but its padded n-grams are, so the scorer answers one way or the other.
  const Scores one = ScoresOf(std::u16string(100000, u'a'), true);
  EXPECT_TRUE(one.result == ResultSuccess || one.result == ResultUndetermined);
  if (!one.languages.empty()) {
    EXPECT_EQ(Counter(one, "WordCount"), 1.0);
  }

  // A long word among ordinary English words does not change who wins.
  std::u16string longWord;
  for (int i = 0; longWord.size() < 100000; ++i) longWord += u"thereof";
  EXPECT_EQ(detector.DetectLanguage(Cat({kEnglish, u" ", longWord, u" ", kEnglish}), true, code), ResultSuccess);
  EXPECT_EQ(code, "en");

  // A long Han word counts by its length once any of its n-grams is known.
  const Scores han = ScoresOf(std::u16string(100000, u'\x4E2D'), true);
  if (!han.languages.empty()) {
    EXPECT_EQ(Counter(han, "WordCount"), 100000.0);
  }
}

TEST(HostileText, HugeStopWordMapsAndLists) {
  LanguageDetector detector;
  std::string code;

  // 10 000 entries; the text's words stand in one of them only.
  std::map<std::string, std::u16string> many;
  for (int i = 0; i < 10000; ++i) {
    std::u16string word = u" w";
    for (int v = i, d = 0; d < 4; ++d, v /= 10) word.push_back(static_cast<char16_t>(u'a' + v % 10));
    many[Cat({"k", std::to_string(i)})] = Cat({word, u" "});
  }
  // Entry 7321 holds " wbcdh ": digits 1,2,3,7 read from the lowest.
  EXPECT_EQ(detector.DetectLanguage(u"wbcdh wbcdh wbcdh wbcdh", many, {}, false, code), ResultSuccess);
  EXPECT_EQ(code, "k7321");
  EXPECT_EQ(many.size(), 10000u);

  // A list of a million units whose only matching word is the last one.
  std::u16string big = u" ";
  while (big.size() < (1u << 20)) big += u"filler ";
  big += u"needle ";
  std::map<std::string, std::u16string> one{{"xx", big}};
  EXPECT_EQ(detector.DetectLanguage(u"needle needle needle needle", one, {}, false, code), ResultSuccess);
  EXPECT_EQ(code, "xx");
  // Learning leaves a list past its limit as it is.
  const std::size_t before = one["xx"].size();
  EXPECT_EQ(detector.DetectLatinLanguageFast(u"needle needle needle needle other words", one, false, code),
            ResultSuccess);
  EXPECT_EQ(code, "xx");
  EXPECT_EQ(one["xx"].size(), before);
}

TEST(HostileText, ExtremeActivationThresholds) {
  // A threshold no text reaches means no early decision: the same as reading
  // the whole text.
  const std::u16string text = Cat({kEnglish, u" ", kEnglish, u" ", kEnglish});
  const Scores whole = ScoresOf(text, true);
  const Scores never = ScoresOf(text, false, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(never.result, whole.result);
  EXPECT_EQ(never.languages, whole.languages);
  EXPECT_EQ(never.scores, whole.scores);
  // Threshold 1 may decide after the first word; it still answers English.
  const Scores early = ScoresOf(text, false, 1);
  ASSERT_EQ(early.result, ResultSuccess);
  EXPECT_EQ(early.languages.front(), "en");
  EXPECT_LE(Counter(early, "WordCount"), Counter(whole, "WordCount"));
}

}  // namespace
