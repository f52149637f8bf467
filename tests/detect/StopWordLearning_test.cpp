// SPDX-License-Identifier: Apache-2.0
#include "detect/StopWordLearning.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "ZerinLanguage.h"
#include "detect/StopWords.h"

namespace zerin {
namespace {

TEST(StopWordLearningTest, AddsNewQualifyingWordsOnce) {
  std::u16string list = u" other the ";
  LearnStopWords(u"Other words: ther, abc1 and THEM, them again (rock-n/roll) \"quoted\" x\\y\\z don\u2019t", list);
  // "other" is present; "ther" only stands inside " other "; "abc1" and the quoted word are tainted;
  // "and" is too short; "them" is added once; curly apostrophes become straight ones.
  EXPECT_EQ(list, u" other the words ther them again rock-n/roll x\\y\\z don't ");
}

TEST(StopWordLearningTest, LastWordEndsAtTheTextEnd) {
  std::u16string list = u" ";
  LearnStopWords(u"alpha\tbeta\ngamma", list);
  EXPECT_EQ(list, u" alpha beta gamma ");
}

TEST(StopWordLearningTest, NewWordsStaySeparateFromTheListsLastWord) {
  // A caller's list may lack the closing blank, or be empty: a learned word is
  // not glued onto the last word, and each learned word stays findable (and so
  // is learned once, however often the text comes back).
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u" il la che di", u" il la che di parola gatto "},
      {u"", u" parola gatto "},
      {u" il\t", u" il\t parola gatto "},
      {u" il la ", u" il la parola gatto "},
  };
  for (const auto& [before, after] : cases) {
    std::u16string list = before;
    LearnStopWords(u"parola gatto", list);
    EXPECT_EQ(list, after) << std::string(before.begin(), before.end());
    LearnStopWords(u"Gatto parola", list);
    EXPECT_EQ(list, after) << std::string(before.begin(), before.end());
  }
}

TEST(DetectLatinLanguageFastTest, LearnsIntoTheDetectedList) {
  LanguageDetector detector;
  std::map<std::string, std::u16string> stopWords;
  std::string language;
  ASSERT_EQ(detector.DetectLatinLanguageFast(u"Because they said other things, ther1 thermal", stopWords, false,
                                             language),
            ResultSuccess);
  EXPECT_EQ(language, "en");
  const std::u16string builtIn(BuiltInStopWords("en"));
  EXPECT_EQ(stopWords["en"], builtIn + u"said things thermal ");
  EXPECT_EQ(stopWords["fr"], BuiltInStopWords("fr"));
}

TEST(DetectLatinLanguageFastTest, LeavesOtherMapsAlone) {
  LanguageDetector detector;
  std::string language;
  // Detected, but the map has no list for the language.
  std::map<std::string, std::u16string> italianOnly{{"it", u" il la che di "}};
  ASSERT_EQ(detector.DetectLatinLanguageFast(u"il gatto che di la casa", italianOnly, false, language), ResultSuccess);
  ASSERT_EQ(language, "it");
  std::map<std::string, std::u16string> germanOnly{{"de", u" und der "}};
  detector.DetectLatinLanguageFast(u"il gatto che di la casa", germanOnly, false, language);
  EXPECT_NE(language, "de");
  EXPECT_EQ(germanOnly.size(), 1u);
  EXPECT_EQ(germanOnly["de"], u" und der ");
  // Undetermined: nothing changes.
  std::map<std::string, std::u16string> empty;
  EXPECT_EQ(detector.DetectLatinLanguageFast(u"", empty, false, language), ResultUndetermined);
  EXPECT_EQ(empty.size(), 4u);  // filled with the built-in lists, not extended
  EXPECT_EQ(empty["en"], BuiltInStopWords("en"));
}

TEST(DetectLatinLanguageFastTest, StopsAtTheLimit) {
  LanguageDetector detector;
  std::string language;
  std::u16string full = u" because ";
  while (full.size() < kStopWordLearningLimit) full += u"padding ";
  std::map<std::string, std::u16string> stopWords{{"en", full}};
  ASSERT_EQ(detector.DetectLatinLanguageFast(u"because freshword", stopWords, false, language), ResultSuccess);
  EXPECT_EQ(stopWords["en"], full);
  // One unit below the limit: learning runs, and may pass the limit in one call.
  // The cut list ends inside a word, so the first learned word gets a blank of
  // its own before it.
  std::u16string almost = full.substr(0, kStopWordLearningLimit - 1);
  ASSERT_NE(almost.back(), u' ');
  stopWords["en"] = almost;
  ASSERT_EQ(detector.DetectLatinLanguageFast(u"because freshword otherfresh", stopWords, false, language),
            ResultSuccess);
  EXPECT_EQ(stopWords["en"], almost + u" freshword otherfresh ");
}

}  // namespace
}  // namespace zerin
