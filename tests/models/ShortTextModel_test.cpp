// SPDX-License-Identifier: Apache-2.0
#include "models/ShortTextModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "detect/FastScorer.h"
#include "models/Languages.h"
#include "models/WordModelData.h"

namespace zerin {
namespace {

// Exercises the word-based decision for short texts: the embedded lists behind it, the answers of
// DecideShortText(), its script limits, and the kinds of text it declines. One test also feeds
// ScoreShortText() with sums gathered by FastScorer and compares the result with scoring the text
// alone. The tests share the language registry, which the fixture builds before the first of them
// runs.
class ShortTextModelTest : public ::testing::Test {
 protected:
  // Runs once for the suite, not once per test.
  static void SetUpTestSuite() { Languages::Initialize(); }
};

TEST_F(ShortTextModelTest, EmbeddedListsCoverTheLanguagesWithoutCjkScripts) {
  std::set<std::string> codes;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    const wordmodel::WordList& list = wordmodel::kShortLists[l];
    EXPECT_TRUE(Languages::IsKnownLanguage(list.code)) << list.code;
    EXPECT_TRUE(codes.insert(list.code).second) << list.code;
    ASSERT_GT(list.wordCount, 1000u) << list.code;
    EXPECT_GT(list.lowest, 0u) << list.code;  // (the words themselves: WordModelData_test)
  }
  // The 48 registered languages less the four checked on the next line.
  EXPECT_EQ(codes.size(), 44u);
  for (const char* cjk : {"ja", "ko", "zh", "zt"}) EXPECT_EQ(codes.count(cjk), 0u) << cjk;
}

TEST_F(ShortTextModelTest, FrequentWordsDecideShortTexts) {
  // In these cases the scorer's answer is wrong or empty, so the expected code can only come from
  // the words: "the" arrives as fr and must leave as en.
  struct Case {
    std::u16string text;
    std::vector<std::string> languages;  // the scorer's answer
    std::string expected;
  } const cases[] = {
      {u"the", {"fr", "NGramCount", "WordCount"}, "en"},
      {u"und", {"ga", "NGramCount", "WordCount"}, "de"},
      {u"Thank you", {"ga", "NGramCount", "WordCount"}, "en"},
      {u"gracias", {}, "es"},  // undetermined by the scorer
      {u"спасибо", {"bg"}, "ru"},
  };
  for (const Case& c : cases) {
    const auto decided = DecideShortText(c.text, c.languages);
    ASSERT_TRUE(decided.has_value()) << c.expected;
    EXPECT_EQ(*decided, c.expected);
  }
}

TEST_F(ShortTextModelTest, ScriptGateKeepsLanguagesToTheirLetters) {
  // Serbian's list is Cyrillic only; a Latin word is never answered sr, ru or el.
  for (const char16_t* word : {u"je", u"da", u"ali", u"kako", u"sve"}) {
    // Even with sr handed in as the scorer's own answer, a Latin word must not get it back.
    const auto decided = DecideShortText(word, {"sr"});
    ASSERT_TRUE(decided.has_value());
    EXPECT_NE(*decided, "sr");
    EXPECT_NE(*decided, "ru");
    EXPECT_NE(*decided, "el");
  }
  EXPECT_EQ(DecideShortText(u"και", {"el"}).value_or(""), "el");
}

TEST_F(ShortTextModelTest, TermsTheScorerAddedUpGiveTheSameScores) {
  // One and two words, read whole by the scorer or (threshold 1) only in
  // part, words no profile knows, Cyrillic and Greek: the scores from the
  // scorer's sums are the scores from reading the words again, bit for bit.
  FastScorer scorer;
  FastScorer::ReadSums read;
  // The scorer keeps this address and fills the sums during ScoreText(), so they must be read
  // before the next call.
  scorer.RecordReadSums(&read);
  std::size_t used = 0;
  for (const std::u16string text : {u"a", u"se", u"den", u"Hola", u"zzzq", u"af det", u"ikke noget", u"to be",
                                    u"\u0437\u0434\u0440\u0430\u0432\u043e", u"\u03ba\u03b1\u03b9 \u03c4\u03bf",
                                    u"qqq xxxw", u"la casa"}) {
    for (const std::uint32_t threshold : {1u, 30u}) {
      LanguageScores results;
      scorer.ScoreText(threshold, text, {}, false, results);
      // Counts the runs that recorded at least one word; the others compare two scorings without
      // usable sums.
      used += read.words > 0;
      const auto summed = ScoreShortText(text, {read.words, read.mids.data()});
      const auto again = ScoreShortText(text);
      ASSERT_EQ(summed.has_value(), again.has_value());
      ASSERT_TRUE(summed.has_value());
      ASSERT_EQ(summed->size(), again->size());
      for (std::size_t i = 0; i < summed->size(); ++i) {
        EXPECT_STREQ((*summed)[i].code, (*again)[i].code);
        EXPECT_EQ((*summed)[i].score, (*again)[i].score) << (*summed)[i].code << ", threshold " << threshold;
      }
    }
  }
  // Twelve texts at two thresholds make 24 runs. More than 16 must have delivered sums, or the
  // comparison above would prove little.
  EXPECT_GT(used, 16u);
}

TEST_F(ShortTextModelTest, AppliesOnlyToShortTextsWithoutCjk) {
  EXPECT_FALSE(DecideShortText(u"", {"en"}).has_value());
  EXPECT_FALSE(DecideShortText(u"12 34 !!", {"en"}).has_value());
  EXPECT_FALSE(DecideShortText(u"one two three", {"en"}).has_value());
  EXPECT_FALSE(DecideShortText(u"東京", {"ja"}).has_value());
  // A single CJK word is enough to decline, even beside a Latin one.
  EXPECT_FALSE(DecideShortText(u"hello 世界", {"en"}).has_value());
  ShortTextSettings three;
  three.maxWords = 3;
  // The same three words were declined above with the default settings, so the word limit alone
  // makes the difference.
  EXPECT_TRUE(DecideShortText(u"one two three", {"en"}, three).has_value());
}

}  // namespace
}  // namespace zerin
