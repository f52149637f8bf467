// SPDX-License-Identifier: Apache-2.0
#include "detect/StopWords.h"

#include <gtest/gtest.h>

namespace zerin {
namespace {

TEST(StopWordsTest, BuiltInListsHaveTheirForm) {
  const std::pair<const char*, std::size_t> lengths[] = {{"en", 951}, {"fr", 591}, {"de", 678}, {"es", 1141}};
  for (const auto& [code, length] : lengths) {
    const std::u16string_view list = BuiltInStopWords(code);
    EXPECT_EQ(list.size(), length) << code;
    // The outer blanks let the first and last words match, since a lookup for "x" searches " x ".
    EXPECT_EQ(list.front(), u' ') << code;
    EXPECT_EQ(list.back(), u' ') << code;
    EXPECT_EQ(list.find(u"  "), std::u16string_view::npos) << code;
  }
  EXPECT_NE(BuiltInStopWords("es").find(u" por~qué "), std::u16string_view::npos);
  EXPECT_NE(BuiltInStopWords("en").find(u" aren't "), std::u16string_view::npos);
  // A code without a built-in list yields an empty view, not a failure.
  EXPECT_TRUE(BuiltInStopWords("it").empty());
}

TEST(StopWordsTest, FillOnlyAnEmptyMap) {
  StopWordMap map;
  FillDefaultStopWords(map);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map["de"], BuiltInStopWords("de"));
  // One entry is enough to block filling, so a caller's lists are never mixed with the built-in
  // ones.
  StopWordMap own{{"it", u" il "}};
  FillDefaultStopWords(own);
  EXPECT_EQ(own.size(), 1u);
}

TEST(StopWordsTest, KeptEntriesComeBackOnlyAsTheBuiltInLists) {
  // A map whose lists were changed hands back only the unchanged ones; the
  // next fill has every built-in list again, kept or new.
  StopWordMap used;
  FillDefaultStopWords(used);
  used["en"] += u"extra ";
  used.erase("fr");
  KeepDefaultStopWords(used);
  EXPECT_EQ(used.size(), 1u);
  EXPECT_EQ(used.count("en"), 1u);
  for (int round = 0; round < 2; ++round) {
    StopWordMap map;
    FillDefaultStopWords(map);
    ASSERT_EQ(map.size(), 4u);
    for (const char* code : {"en", "fr", "de", "es"}) EXPECT_EQ(map[code], BuiltInStopWords(code)) << code;
    KeepDefaultStopWords(map);
    EXPECT_TRUE(map.empty());
  }
}

TEST(StopWordsTest, Decisions) {
  StopWordMap builtIn;
  FillDefaultStopWords(builtIn);
  struct Case {
    std::u16string text;
    tZerinLanguageResult result;
    std::string language;
  };
  // The threshold is a quarter of the word count, but at least 4. "Don’t do it, they said." has 5
  // words, so 4 applies, and don't, do, it and they give one hit each.
  const Case cases[] = {
      {u"The cat", ResultUndetermined, ""},     // one hit of 1, threshold 4
      {u"because", ResultSuccess, "en"},         // " because " is 9 units: 4 hits at once
      {u"Don\u2019t do it, they said.", ResultSuccess, "en"},
      {u"\u201CDon\u2019t\u201D do it, they said!", ResultSuccess, "en"},
      {u"the the the \u03B1 the the the", ResultUndetermined, ""},  // one Greek letter
      {u"", ResultUndetermined, ""},
      {u" ,.;:!? ()[] ", ResultUndetermined, ""},
      {u"Der Hund und die Katze sind hier", ResultSuccess, "de"},
      {u"la la la la", ResultSuccess, "es"},  // "la" is in es and fr: the lower key of the same word wins
      {u"le chat est sur la table avec nous", ResultSuccess, "fr"},
  };
  for (const Case& c : cases) {
    // The preset shows that an undetermined result leaves the caller's language untouched.
    std::string language = "zz";
    EXPECT_EQ(DetectByStopWords(c.text, builtIn, language), c.result) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(language, c.result == ResultSuccess ? c.language : "zz");
  }
}

TEST(StopWordsTest, ThresholdGrowsWithTheText) {
  StopWordMap builtIn;
  FillDefaultStopWords(builtIn);
  // 20 words: threshold 5. Four short English stop words are not enough.
  std::u16string text = u"the of and to";
  for (int i = 0; i < 16; ++i) text += u" xyzzy";
  std::string language;
  EXPECT_EQ(DetectByStopWords(text, builtIn, language), ResultUndetermined);
  // With 21 words, 21 / 4 still truncates to 5, and "in" is the fifth hit.
  EXPECT_EQ(DetectByStopWords(text + u" in", builtIn, language), ResultSuccess);
  EXPECT_EQ(language, "en");
}

TEST(StopWordsTest, CallerListsAreUsedAsGiven) {
  const StopWordMap italian{{"it", u" il la che di "}};
  std::string language;
  // Four of the five words are listed, which just meets the minimum of 4.
  EXPECT_EQ(DetectByStopWords(u"il gatto che di la", italian, language), ResultSuccess);
  EXPECT_EQ(language, "it");
  // Without the leading blank the first word is never found.
  const StopWordMap noLead{{"en", u"because "}};
  EXPECT_EQ(DetectByStopWords(u"because", noLead, language), ResultUndetermined);
}

}  // namespace
}  // namespace zerin
