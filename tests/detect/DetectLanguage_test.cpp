// SPDX-License-Identifier: Apache-2.0
// Detection through the public operations, on the built-in tables.
#include "ZerinLanguage.h"

#include <gtest/gtest.h>

#include "detect/FastScorer.h"
#include "detect/Scorer.h"
#include "detect/StopWords.h"
#include "detect/Tokenizer.h"
#include "models/Languages.h"

namespace {

// Runs well past the default threshold of 30 words, so that a detection can settle before the end
// and differ from one that reads it all.
const std::u16string kEnglish =
    u"The committee published its annual report on Tuesday, describing how the new railway line had changed "
    u"daily life in the northern villages. Farmers said that their produce now reached the markets of the "
    u"capital within a few hours, while teachers noticed that more children travelled to the secondary "
    u"schools in town. Critics argued that the construction had been far too expensive and that the money "
    u"should have been spent on hospitals instead, but most residents seemed pleased with the result.";
const std::u16string kGerman =
    u"Der Ausschuss veröffentlichte am Dienstag seinen Jahresbericht und beschrieb, wie die neue Bahnlinie "
    u"das tägliche Leben in den nördlichen Dörfern verändert hatte. Die Bauern sagten, dass ihre Erzeugnisse "
    u"nun innerhalb weniger Stunden die Märkte der Hauptstadt erreichten.";
const std::u16string kRussian =
    u"Комитет опубликовал во вторник свой ежегодный доклад и описал, как новая железная дорога изменила "
    u"повседневную жизнь в северных деревнях. Фермеры говорят, что их продукция теперь за несколько часов "
    u"попадает на рынки столицы.";
// Keep it free of kana: ScriptsGateLanguages relies on that to rule out "ja".
const std::u16string kHanOnly = u"中华人民共和国是世界上人口最多的国家之一，首都北京有悠久的历史和文化。";

// Counts the pieces NextWord() hands out; it moves `pos` on and returns an empty word at the end.
// The tests hold the WordCount entry for the English text against this number.
std::size_t CountWords(const std::u16string& text) {
  std::size_t n = 0, pos = 0;
  while (!zerin::NextWord(text, pos).empty()) ++n;
  return n;
}

// `languages` and `values` run in parallel: language codes first, then the NGramCount and
// WordCount entries. Both are empty when nothing was scored.
struct Scores {
  tZerinLanguageResult result;
  std::vector<std::string> languages;
  std::vector<float> values;
};

Scores Detect(LanguageDetector& detector, const std::u16string& text, bool whole) {
  Scores s;
  s.result = detector.DetectLanguages(text, whole, s.languages, s.values);
  return s;
}

// No text, no letters, or only single letters: each leaves nothing to score, so the lists lack
// even the two counters.
TEST(DetectLanguageTest, NothingToScore) {
  LanguageDetector detector;
  // Starts non-empty so that the first text shows a failed detection clearing it.
  std::string language = "xx";
  for (const std::u16string text : {u"", u"123 456, 7.8 -- !!", u"a b c d e f g h i j k l m n o p q r s t"}) {
    Scores s = Detect(detector, text, false);
    EXPECT_EQ(s.result, ResultUndetermined);
    EXPECT_TRUE(s.languages.empty());
    EXPECT_TRUE(s.values.empty());
    EXPECT_EQ(detector.DetectLanguage(text, std::vector<std::string>{"en"}, false, language), ResultUndetermined);
    EXPECT_EQ(language, "");
  }
}

TEST(DetectLanguageTest, CandidatesNarrowTheChoice) {
  LanguageDetector detector;
  std::string language;
  // A lone candidate is not simply handed back: English text does not fit "ru", so the answer is
  // undetermined and empty.
  EXPECT_EQ(detector.DetectLanguage(kEnglish, std::vector<std::string>{"ru"}, false, language), ResultUndetermined);
  EXPECT_EQ(language, "");
  EXPECT_EQ(detector.DetectLanguage(kGerman, std::vector<std::string>{"de"}, false, language), ResultSuccess);
  EXPECT_EQ(language, "de");
  EXPECT_EQ(detector.DetectLanguage(kEnglish, std::vector<std::string>{"en", "de", "fr"}, false, language),
            ResultSuccess);
  EXPECT_EQ(language, "en");
  // Candidates are matched exactly.
  EXPECT_EQ(detector.DetectLanguage(kEnglish, std::vector<std::string>{"EN", "e"}, false, language),
            ResultUndetermined);
}

TEST(DetectLanguageTest, ScorerWithOneCandidateGivesOneEntryAndCounters) {
  // ScoreText() throws on an unbuilt registry, so this must come first when the scorer is called
  // directly.
  zerin::Languages::Initialize();
  LanguageScores scores;
  const std::uint32_t threshold = 30;
  ASSERT_EQ(zerin::ScoreText(threshold, kEnglish, {"en"}, false, scores), ResultSuccess);
  ASSERT_EQ(scores.Size(), 3u);
  EXPECT_EQ(scores.At(0).name, u"en");
  EXPECT_LT(scores.At(0).value, 0.0);
  EXPECT_EQ(scores.At(1).name, u"NGramCount");
  EXPECT_EQ(scores.At(2).name, u"WordCount");
  EXPECT_EQ(scores.At(2).value, static_cast<double>(CountWords(kEnglish)));  // one language: decided at the end
  EXPECT_GT(scores.At(1).value, scores.At(2).value);
}

TEST(DetectLanguageTest, EarlyDecisionAndWholeText) {
  LanguageDetector detector;
  const double words = static_cast<double>(CountWords(kEnglish));
  Scores early = Detect(detector, kEnglish, false);
  ASSERT_EQ(early.result, ResultSuccess);
  ASSERT_EQ(early.languages.size(), 3u);
  EXPECT_EQ(early.languages[0], "en");
  EXPECT_EQ(early.languages[1], "NGramCount");
  EXPECT_EQ(early.languages[2], "WordCount");
  EXPECT_GE(early.values[2], 30.0);
  EXPECT_LT(early.values[2], words);

  // With a minimum of 5 words, the same text must be settled after fewer words than with 30.
  detector.ActivationThresold(5);
  Scores sooner = Detect(detector, kEnglish, false);
  ASSERT_EQ(sooner.result, ResultSuccess);
  EXPECT_GE(sooner.values.back(), 5.0);
  EXPECT_LT(sooner.values.back(), early.values.back());

  detector.ActivationThresold(0);  // back to the default of 30
  // Exact equality of floats works because the same text and threshold repeat the same additions;
  // it also shows that the setting of 5 left nothing behind.
  EXPECT_EQ(Detect(detector, kEnglish, false).values, early.values);

  Scores whole = Detect(detector, kEnglish, true);
  ASSERT_EQ(whole.result, ResultSuccess);
  EXPECT_EQ(whole.languages[0], "en");
  // Word counts this small are exact in a float, so the comparison with the double needs no
  // tolerance.
  EXPECT_EQ(whole.values.back(), words);
  detector.ActivationThresold(1);
  EXPECT_EQ(Detect(detector, kEnglish, true).values, whole.values);  // no early decision, whatever the threshold
}

TEST(DetectLanguageTest, ScriptsGateLanguages) {
  LanguageDetector detector;
  std::string language;
  EXPECT_EQ(detector.DetectLanguage(kRussian, false, language), ResultSuccess);
  EXPECT_EQ(language, "ru");
  // Han without kana: Japanese is not eligible, Chinese is.
  EXPECT_EQ(detector.DetectLanguage(kHanOnly, std::vector<std::string>{"ja"}, true, language), ResultUndetermined);
  EXPECT_EQ(detector.DetectLanguage(kHanOnly, std::vector<std::string>{"ja", "zh"}, true, language), ResultSuccess);
  EXPECT_EQ(language, "zh");
  // Without candidates, "ja" must be missing from the whole list, not just from first place.
  Scores han = Detect(detector, kHanOnly, true);
  for (const std::string& code : han.languages) EXPECT_NE(code, "ja");
}

TEST(DetectLanguageTest, IdeographicWordsCountByLength) {
  zerin::Languages::Initialize();
  LanguageScores scores;
  const std::uint32_t threshold = 30;
  // Three ideographs without a blank between them add 3 to WordCount, not 1.
  ASSERT_EQ(zerin::ScoreText(threshold, u"中华人", {"zh"}, true, scores), ResultSuccess);
  EXPECT_EQ(scores.At(scores.Size() - 1).value, 3.0);
}

TEST(DetectLanguageTest, UndeterminedListsAreShort) {
  LanguageDetector detector;
  for (const std::u16string text : {u"ok", u"mama", u"Anna", u"taxi radio", u"hotel"}) {
    Scores s = Detect(detector, text, false);
    // Whether such a text is undetermined depends on the built-in tables, so a text with another
    // outcome, or with an empty list, is passed over.
    if (s.result != ResultUndetermined || s.languages.empty()) continue;
    // One to three languages plus the two counters make 3 to 5 entries. This has to be an
    // assertion, since the index `size() - 2` below would wrap on a shorter list.
    ASSERT_GE(s.languages.size(), 3u);
    EXPECT_LE(s.languages.size(), 5u);
    EXPECT_EQ(s.languages[s.languages.size() - 2], "NGramCount");
    EXPECT_EQ(s.languages.back(), "WordCount");
    EXPECT_EQ(s.languages.size(), s.values.size());
  }
}

TEST(DetectLanguageTest, FastPathAnswersWithoutTheRegistry) {
  try {
    // Instance() throws while the registry is unbuilt. Once an earlier test in the same process
    // has built it, nothing can be shown here, so the test skips; running it alone with
    // --gtest_filter exercises it.
    zerin::Languages::Instance();
    GTEST_SKIP() << "registry already built in this process";
  } catch (const ZerinLanguageException& e) {
    EXPECT_EQ(e.Code(), 5);
  }
  LanguageDetector detector;
  std::string language;
  EXPECT_EQ(detector.DetectLanguage(u"Don\u2019t do it, they said.", false, language), ResultSuccess);
  EXPECT_EQ(language, "en");
  // Still unbuilt, so the answer came without the registry, and DetectLanguage() did not build it
  // on the way.
  EXPECT_THROW(zerin::Languages::Instance(), ZerinLanguageException);
}

// Both scorers refuse to run on an unbuilt registry: code 5 with the
// registry's message, and the caller's list emptied first.
TEST(DetectLanguageTest, ScorersNeedTheRegistry) {
  try {
    zerin::Languages::Instance();
    GTEST_SKIP() << "registry already built in this process";
  } catch (const ZerinLanguageException&) {
  }
  const std::uint32_t threshold = 30;
  zerin::FastScorer fast;
  for (const bool useFast : {false, true}) {
    LanguageScores scores;
    // Planted so that the size check below can tell a cleared list from one that was never
    // touched.
    scores.Add(u"en", -1.0);
    try {
      if (useFast)
        fast.ScoreText(threshold, kEnglish, {}, false, scores);
      else
        zerin::ScoreText(threshold, kEnglish, {}, false, scores);
      // Reached only when no exception was thrown. ADD_FAILURE() does not end the test, so the
      // other scorer is still tried.
      ADD_FAILURE() << "no exception, fast " << useFast;
    } catch (const ZerinLanguageException& e) {
      EXPECT_EQ(e.Code(), 5);
      EXPECT_EQ(e.Message(),
                u"Languages not initialized.  Call Languages::Initialize() before first call to Languages::Instance()");
    }
    EXPECT_EQ(scores.Size(), 0u) << "fast " << useFast;
  }
}

TEST(DetectLanguageTest, StopWordMaps) {
  LanguageDetector detector;
  std::string language;
  std::map<std::string, std::u16string> empty;
  // The caller's map is both input and output: passed empty, it comes back with four entries.
  EXPECT_EQ(detector.DetectLanguage(u"because", empty, {}, false, language), ResultSuccess);
  EXPECT_EQ(empty.size(), 4u);
  // Each stop word has a blank on both sides, the first and last ones too. Four of the five words
  // in the text below are in this list.
  std::map<std::string, std::u16string> italian{{"it", u" il la che di "}};
  EXPECT_EQ(detector.DetectLanguage(u"il gatto che di la", italian, {}, false, language), ResultSuccess);
  EXPECT_EQ(language, "it");
  // A map with content is used as it stands; the built-in entries are not added to it.
  EXPECT_EQ(italian.size(), 1u);
  // With candidates the fast path is skipped: the scorer cannot answer "it" for English.
  EXPECT_EQ(detector.DetectLanguage(kEnglish, italian, {"en"}, false, language), ResultSuccess);
  EXPECT_EQ(language, "en");
  // An empty map is filled even when candidates skip the fast path.
  std::map<std::string, std::u16string> unused;
  EXPECT_EQ(detector.DetectLanguage(kEnglish, unused, {"en"}, false, language), ResultSuccess);
  EXPECT_EQ(unused.size(), 4u);
}

// The shorter overloads and the learning call reach the full overload through
// the virtual table.
class CountingDetector : public LanguageDetector {
 public:
  using LanguageDetector::DetectLanguage;
  // Overriding one overload hides the base class's others of the same name, so without the
  // using-declaration above the shorter calls on a CountingDetector would not compile.
  tZerinLanguageResult DetectLanguage(const std::u16string&, std::map<std::string, std::u16string>& stopWords,
                                      const std::vector<std::string>& candidates, bool, std::string& language) override {
    ++calls;
    lastCandidates = candidates;
    lastMapSize = stopWords.size();
    // A fixed answer shows the test that the result came from this override and not from a real
    // detection.
    language = "xh";
    return ResultSuccess;
  }
  int calls = 0;
  std::vector<std::string> lastCandidates;
  // Starts at 99 so that a 0 found later must come from a call.
  std::size_t lastMapSize = 99;
};

TEST(DetectLanguageTest, OverloadsGoThroughTheVirtualTable) {
  CountingDetector detector;
  std::string language;
  EXPECT_EQ(detector.DetectLanguage(u"text", false, language), ResultSuccess);
  EXPECT_EQ(language, "xh");
  // The caller gave neither candidates nor stop words, so the shorter overload passes on empty
  // ones.
  EXPECT_TRUE(detector.lastCandidates.empty());
  EXPECT_EQ(detector.lastMapSize, 0u);
  EXPECT_EQ(detector.DetectLanguage(u"text", std::vector<std::string>{"de"}, false, language), ResultSuccess);
  EXPECT_EQ(detector.lastCandidates, std::vector<std::string>{"de"});
  std::map<std::string, std::u16string> map;
  EXPECT_EQ(detector.DetectLatinLanguageFast(u"text", map, false, language), ResultSuccess);
  EXPECT_EQ(detector.calls, 3);
  // Through a base reference the shorter overload is looked up in LanguageDetector, yet its inner
  // call still lands in the override and raises the count to 4.
  LanguageDetector& base = detector;
  EXPECT_EQ(base.DetectLanguage(u"text", false, language), ResultSuccess);
  EXPECT_EQ(detector.calls, 4);
}

}  // namespace
