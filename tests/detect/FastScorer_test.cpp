// SPDX-License-Identifier: Apache-2.0
// The fast scorer against the reference scorer: both run over many thousands
// of texts made deterministically from a small fixture of sentences in all 48
// languages (sentences, word pairs, single words, long and mixed documents,
// odd inputs), with random candidate lists, thresholds and both values of the
// scan-whole-text flag. Result codes and every LanguageScores entry must be
// identical, values bit for bit.
#include "detect/FastScorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "detect/Scorer.h"
#include "detect/Tokenizer.h"
#include "common/SplitMix64.h"
#include "text/Utf8.h"
#include "models/Languages.h"
#include "models/ProfileLikelihood.h"

namespace zerin {
namespace {

using Random = SplitMix64;

std::u16string FromUtf8(const std::string& s) {
  std::u16string out;
  text::DecodeUtf8(s, out);  // the fixtures are valid UTF-8
  return out;
}

struct Fixture {
  std::vector<std::string> codes;                 // in file order, one per language
  std::vector<std::vector<std::u16string>> sentences;  // per language
  std::vector<std::vector<std::u16string>> words;      // blank-separated pieces per language
};

const Fixture& LoadFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    std::ifstream in(std::string(ZL_TEST_DATA_DIR) + "/FastScorer_sentences.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string code = line.substr(0, tab);
      if (f.codes.empty() || f.codes.back() != code) {
        f.codes.push_back(code);
        f.sentences.emplace_back();
        f.words.emplace_back();
      }
      const std::u16string sentence = FromUtf8(line.substr(tab + 1));
      f.sentences.back().push_back(sentence);
      std::size_t start = 0;
      while (start < sentence.size()) {
        std::size_t end = sentence.find(u' ', start);
        if (end == std::u16string::npos) end = sentence.size();
        if (end > start) f.words.back().push_back(sentence.substr(start, end - start));
        start = end + 1;
      }
    }
    return f;
  }();
  return fixture;
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string Describe(const std::u16string& text) {
  std::string s;
  for (char16_t u : text.substr(0, 120)) s += u < 0x80 ? static_cast<char>(u) : '?';
  return s;
}

// The outcomes a scorer can have; the random texts must reach each of them.
enum Shape { kOneLanguage, kTwoLanguages, kUndeterminedList, kNothing, kShapeCount };

// Runs both scorers and reports the first difference; `shape` receives the
// outcome.
::testing::AssertionResult SameResults(FastScorer& fast, std::uint32_t threshold, const std::u16string& text,
                                       const std::vector<std::string>& candidates, bool whole,
                                       Shape* shape = nullptr) {
  LanguageScores expected, actual;
  const tZerinLanguageResult want = ScoreText(threshold, text, candidates, whole, expected);
  const tZerinLanguageResult got = fast.ScoreText(threshold, text, candidates, whole, actual);
  auto fail = [&](const std::string& what) {
    std::string c;
    for (const auto& code : candidates) c += code + ",";
    return ::testing::AssertionFailure() << what << " (threshold " << threshold << ", whole " << whole
                                         << ", candidates {" << c << "}, text \"" << Describe(text) << "\")";
  };
  if (want != got) return fail("result " + std::to_string(got) + " instead of " + std::to_string(want));
  if (expected.Size() != actual.Size())
    return fail(std::to_string(actual.Size()) + " entries instead of " + std::to_string(expected.Size()));
  for (std::size_t i = 0; i < expected.Size(); ++i) {
    if (expected.At(i).name != actual.At(i).name) return fail("entry " + std::to_string(i) + " names differ");
    if (Bits(expected.At(i).value) != Bits(actual.At(i).value))
      return fail("entry " + std::to_string(i) + " value " + std::to_string(actual.At(i).value) + " instead of " +
                  std::to_string(expected.At(i).value));
  }
  // The list that allocates nothing holds the same entries.
  ScoreList list;
  if (fast.ScoreText(threshold, text, candidates, whole, list) != got) return fail("list result differs");
  if (list.Size() != actual.Size()) return fail("list size differs");
  for (std::size_t i = 0; i < list.Size(); ++i) {
    if (*list.At(i).name != actual.At(i).name || Bits(list.At(i).value) != Bits(actual.At(i).value))
      return fail("list entry " + std::to_string(i) + " differs");
  }
  if (shape != nullptr) {
    if (want == ResultSuccess)
      *shape = expected.Size() == 3 ? kOneLanguage : kTwoLanguages;
    else
      *shape = expected.Size() == 0 ? kNothing : kUndeterminedList;
  }
  return ::testing::AssertionSuccess();
}

class FastScorerTest : public ::testing::Test {
 protected:
  // byType_ adds up every text read to its end by word type first, however
  // short, and falls back to reading it word by word when that does not
  // decide.
  FastScorerTest() { byType_.AddUpByWordTypeForTesting(); }
  static void SetUpTestSuite() { Languages::Initialize(); }

  // Random candidate list: mostly none, else a few codes, sometimes one that
  // no language has or one in the wrong case.
  std::vector<std::string> Candidates(Random& rnd) {
    const Fixture& f = LoadFixture();
    std::vector<std::string> out;
    if (rnd.Below(3) != 0) return out;
    const std::size_t n = 1 + rnd.Below(4);
    for (std::size_t i = 0; i < n; ++i) {
      switch (rnd.Below(12)) {
        case 0: out.push_back("xx"); break;
        case 1: out.push_back("EN"); break;
        default: out.push_back(f.codes[rnd.Below(f.codes.size())]);
      }
    }
    return out;
  }

  std::uint32_t Threshold(Random& rnd) {
    static const std::uint32_t kThresholds[] = {0, 1, 2, 3, 5, 10, 30, 30, 30, 100};
    return kThresholds[rnd.Below(std::size(kThresholds))];
  }

  static std::size_t Position(const std::string& code) {
    const auto& codes = LoadFixture().codes;
    return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
  }
  static inline const std::vector<std::string> kClusters[] = {
      {"bs", "hr", "sr", "sl"}, {"id", "ms"}, {"da", "no", "sv"}, {"cs", "sk"}, {"zh", "zt", "ja"},
      {"es", "pt", "ca", "it"}, {"xh", "zu", "st"}};

  // Words taken in turn from the languages of a cluster, which become the
  // candidates: the lead changes and the scores come close.
  std::u16string ClusterText(Random& rnd, std::size_t minWords, std::size_t maxWords,
                             std::vector<std::string>& candidates) {
    const auto& cluster = kClusters[rnd.Below(std::size(kClusters))];
    const std::size_t n = minWords + rnd.Below(maxWords - minWords + 1);
    const std::size_t offset = rnd.Below(cluster.size());
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) text += AnyWord(rnd, Position(cluster[(offset + i) % cluster.size()])) + u" ";
    candidates = cluster;
    return text;
  }

  const std::u16string& AnySentence(Random& rnd, std::size_t language) {
    const auto& list = LoadFixture().sentences[language];
    return list[rnd.Below(list.size())];
  }
  const std::u16string& AnyWord(Random& rnd, std::size_t language) {
    const auto& list = LoadFixture().words[language];
    return list[rnd.Below(list.size())];
  }

  // Noise that reaches the tokenizer's and the scorer's odd corners: case
  // changes, digits, apostrophes, repeated units, Han runs, punctuation.
  void Disturb(Random& rnd, std::u16string& text) {
    static const char16_t kInserts[] = {u' ', u'\'', 0x2019, u'-', u'1', u'.', u',', u'_', u'A', 0x4E2D, 0x3042,
                                        0xAC00, 0x0430, u'\n', 0x00A0, 0xD83D};
    const std::size_t edits = rnd.Below(4);
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = rnd.Below(text.size());
      switch (rnd.Below(3)) {
        case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), kInserts[rnd.Below(std::size(kInserts))]); break;
        case 1: text[at] = static_cast<char16_t>(text[at] >= u'a' && text[at] <= u'z' ? text[at] - 32 : text[at]); break;
        default: text.insert(at, 1 + rnd.Below(6), text[at]); break;
      }
    }
  }

  FastScorer fast_;
  FastScorer byType_;
};

TEST_F(FastScorerTest, SentencesOfEveryLanguage) {
  const Fixture& f = LoadFixture();
  ASSERT_EQ(f.codes.size(), 48u);
  Random rnd(20261222);
  for (std::size_t language = 0; language < f.codes.size(); ++language) {
    for (const std::u16string& sentence : f.sentences[language]) {
      for (bool whole : {false, true}) {
        ASSERT_TRUE(SameResults(fast_, 30, sentence, {}, whole)) << f.codes[language];
        ASSERT_TRUE(SameResults(fast_, Threshold(rnd), sentence, Candidates(rnd), whole)) << f.codes[language];
        if (whole) {
          ASSERT_TRUE(SameResults(byType_, 30, sentence, Candidates(rnd), whole)) << f.codes[language];
        }
      }
    }
  }
}

TEST_F(FastScorerTest, RecordingTheFinalBoundsChangesNoResult) {
  const Fixture& f = LoadFixture();
  FastScorer recording;
  FastScorer::FinalState state;
  recording.RecordFinalState(&state);
  for (std::size_t language = 0; language < f.codes.size(); ++language) {
    for (const std::u16string& sentence : f.sentences[language]) {
      for (bool whole : {false, true}) {
        ASSERT_TRUE(SameResults(recording, 30, sentence, {}, whole)) << f.codes[language];
        // Every listed entry is among the recorded bounds, with its mid, and
        // the counters are the recorded ones.
        LanguageScores results;
        recording.ScoreText(30, sentence, {}, whole, results);
        if (results.Size() < 2) continue;
        EXPECT_EQ(results.At(results.Size() - 2).value, state.ngramCount);
        EXPECT_EQ(results.At(results.Size() - 1).value, state.wordCount);
        for (std::size_t i = 0; i + 2 < results.Size(); ++i) {
          const auto it = std::find_if(state.bounds.begin(), state.bounds.end(),
                                       [&](const auto& b) { return *b.code == results.At(i).name; });
          ASSERT_NE(it, state.bounds.end()) << f.codes[language];
          EXPECT_EQ(it->mid, results.At(i).value);
          EXPECT_LE(it->low, it->mid);
          EXPECT_LE(it->mid, it->high);
        }
      }
    }
  }
}

// The record of what the scorer added up against the word-level
// log-likelihoods of the same words, added one by one: every language's
// value bit for bit.
// With `whole`, the record must hold every word.
::testing::AssertionResult ReadSumsAreTheLikelihoods(const FastScorer::ReadSums& read, const std::u16string& text,
                                                     bool whole) {
  if (read.words == 0) return ::testing::AssertionSuccess();
  std::vector<std::u16string> words;
  for (std::size_t position = 0;;) {
    std::u16string word;
    NextWord(text, position, word);
    if (word.empty()) break;
    words.push_back(word);
  }
  if (read.words != FastScorer::kAllWords) {
    if (read.words > words.size() || (whole && read.words < words.size()))
      return ::testing::AssertionFailure() << read.words << " words read of " << words.size();
    words.resize(read.words);
  }
  const std::size_t languages = Languages::Instance().Entries().size();
  std::vector<double> sums(languages, 0.0);
  AddLogLikelihoods(words, sums);
  if (read.mids.size() != languages) return ::testing::AssertionFailure() << read.mids.size() << " sums";
  const double step = Languages::Instance().Index().Step();
  for (std::size_t i = 0; i < languages; ++i)
    if (Bits(static_cast<double>(read.mids[i]) * step) != Bits(sums[i]))
      return ::testing::AssertionFailure() << "language " << i << " of \"" << Describe(text) << "\" after "
                                           << words.size() << " words: " << static_cast<double>(read.mids[i]) * step
                                           << " instead of " << sums[i];
  return ::testing::AssertionSuccess();
}

TEST_F(FastScorerTest, ReadSumsAreTheLikelihoodsOfTheWordsRead) {
  // Texts the scorer decides early, reads to the end, adds up by word type,
  // remembers words of, bags window by window, or leaves the exact sums in:
  // the record changes no result, and what it holds is what the word model
  // would add up for the same words; asked to read on after deciding for
  // every language, it holds every word unless the sums leave the exact range.
  const Fixture& f = LoadFixture();
  Random rnd(1903);
  const std::vector<char> everyLanguage(Languages::Instance().Entries().size(), 1);
  const double perNGram = static_cast<double>(Languages::Instance().Index().MaxUnits());
  std::size_t partial = 0, all = 0, none = 0;
  for (int round = 0; round < 600; ++round) {
    FastScorer scorer;
    FastScorer::ReadSums read;
    scorer.RecordReadSums(&read);
    const bool readOn = round % 7 < 3;
    if (readOn) scorer.ReadOnAfterDeciding(&everyLanguage);
    if (round % 5 == 1) scorer.AddUpByWordTypeForTesting();
    if (round % 5 == 2) scorer.LimitBagWindowForTesting(3);
    if (round % 5 == 3) scorer.LimitExactSumsForTesting(static_cast<double>(rnd.Below(400)) * perNGram);
    const std::size_t language = rnd.Below(f.codes.size());
    std::u16string text;
    if (round % 50 == 4) {
      // Long enough to remember repeated words.
      while (text.size() < 20000) text += AnyWord(rnd, language) + u" ";
    } else {
      const std::size_t n = 1 + rnd.Below(round % 3 == 0 ? 12 : 2);
      for (std::size_t i = 0; i < n; ++i)
        text += (rnd.OneIn(3) ? AnyWord(rnd, language) : AnySentence(rnd, language)) + u" ";
    }
    Disturb(rnd, text);
    ASSERT_TRUE(SameResults(scorer, Threshold(rnd), text, Candidates(rnd), rnd.OneIn(3))) << "round " << round;
    ASSERT_TRUE(ReadSumsAreTheLikelihoods(read, text, readOn)) << "round " << round;
    ++(read.words == 0 ? none : read.words == FastScorer::kAllWords ? all : partial);
  }
  EXPECT_GT(partial, 0u);
  EXPECT_GT(all, 0u);
  EXPECT_GT(none, 0u);
}

TEST_F(FastScorerTest, RandomTextsOfAllCategories) {
  const Fixture& f = LoadFixture();
  Random rnd(7);
  const std::size_t languages = f.codes.size();
  std::size_t shapes[kShapeCount] = {};
  for (int round = 0; round < 12000; ++round) {
    const std::size_t language = rnd.Below(languages);
    std::u16string text;
    std::vector<std::string> candidates;
    switch (round % 7) {
      case 0:  // one sentence
        text = AnySentence(rnd, language);
        break;
      case 1:  // a word pair, sometimes of two languages
        text = AnyWord(rnd, language) + u" " + AnyWord(rnd, rnd.OneIn(4) ? rnd.Below(languages) : language);
        break;
      case 2:  // a single word
        text = AnyWord(rnd, language);
        break;
      case 3: {  // sentences of a few languages mixed
        const std::size_t n = 2 + rnd.Below(4);
        for (std::size_t i = 0; i < n; ++i) text += AnySentence(rnd, rnd.OneIn(2) ? language : rnd.Below(languages)) + u" ";
        break;
      }
      case 4: {  // words shuffled across two languages
        const std::size_t other = rnd.Below(languages);
        const std::size_t n = 3 + rnd.Below(40);
        for (std::size_t i = 0; i < n; ++i) text += AnyWord(rnd, rnd.OneIn(3) ? other : language) + u" ";
        break;
      }
      case 5:  // words of closely related languages, scored among them: near ties
        text = ClusterText(rnd, 2, 9, candidates);
        break;
      default:  // any of the above, disturbed
        text = rnd.OneIn(2) ? AnySentence(rnd, language) : AnyWord(rnd, language);
        Disturb(rnd, text);
        break;
    }
    if (round % 7 != 6 && rnd.OneIn(8)) Disturb(rnd, text);
    if (round % 7 != 5) candidates = Candidates(rnd);
    Shape shape;
    const std::uint32_t threshold = Threshold(rnd);
    const bool whole = rnd.OneIn(2);
    ASSERT_TRUE(SameResults(fast_, threshold, text, candidates, whole, &shape)) << "round " << round;
    if (whole) {
      ASSERT_TRUE(SameResults(byType_, threshold, text, candidates, whole)) << "round " << round;
    }
    ++shapes[shape];
  }
  // The rarer outcomes depend on the tables' near ties; RareOutcomesAgree
  // looks for them.
  EXPECT_GT(shapes[kOneLanguage], 0u);
  EXPECT_GT(shapes[kNothing], 0u);
}

TEST_F(FastScorerTest, RareOutcomesAgree) {
  // Two-language results and undetermined lists need near ties at the end of
  // the text, which the tables' narrow intervals make rare: pick such texts
  // with the fast scorer among many, then hold each against the reference.
  Random rnd(2026);
  std::size_t found[kShapeCount] = {};
  for (int round = 0; round < 20000 && found[kTwoLanguages] < 20; ++round) {
    std::vector<std::string> candidates;
    const std::u16string text = ClusterText(rnd, 10, 40, candidates);
    const bool whole = rnd.OneIn(2);
    LanguageScores scores;
    const tZerinLanguageResult result = fast_.ScoreText(30, text, candidates, whole, scores);
    const bool two = result == ResultSuccess && scores.Size() == 4;
    const bool list = result == ResultUndetermined && scores.Size() != 0;
    if (!two && !list) continue;
    Shape shape;
    ASSERT_TRUE(SameResults(fast_, 30, text, candidates, whole, &shape)) << "round " << round;
    ASSERT_TRUE(SameResults(byType_, 30, text, candidates, whole)) << "round " << round;
    ++found[shape];
  }
  EXPECT_GT(found[kTwoLanguages], 0u);
}

TEST_F(FastScorerTest, LongDocumentsDecideEarlyOrReadToTheEnd) {
  // Long texts reach the mid-text decision, the switch to reading the whole
  // text after 100 words without a dominant leader, and the final list.
  const Fixture& f = LoadFixture();
  Random rnd(99);
  for (int round = 0; round < 300; ++round) {
    const std::size_t language = rnd.Below(f.codes.size());
    const std::size_t other = rnd.Below(f.codes.size());
    std::u16string text;
    const std::size_t n = 10 + rnd.Below(40);
    const bool alternate = rnd.OneIn(2);
    for (std::size_t i = 0; i < n; ++i) text += AnySentence(rnd, alternate && i % 2 ? other : language) + u"\n";
    for (bool whole : {false, true}) {
      const std::uint32_t threshold = Threshold(rnd);
      const std::vector<std::string> candidates = Candidates(rnd);
      ASSERT_TRUE(SameResults(fast_, threshold, text, candidates, whole)) << "round " << round;
      ASSERT_TRUE(SameResults(byType_, threshold, text, candidates, whole)) << "round " << round;
    }
  }
}

TEST_F(FastScorerTest, SumsPastTheExactLimitAgree) {
  // The built-in tables keep the sums exact for megabytes of text; a lower
  // limit makes the scorer leave the exact sums at the first word, after a
  // few words or in the middle of a document, and carry on in the
  // reference's order of additions.
  const Fixture& f = LoadFixture();
  Random rnd(314);
  const double perNGram = static_cast<double>(Languages::Instance().Index().MaxUnits());
  for (const double ngrams : {0.0, 1.0, 40.0, 400.0, 4000.0}) {
    FastScorer limited;
    limited.LimitExactSumsForTesting(ngrams * perNGram);
    for (int round = 0; round < 400; ++round) {
      // Half the rounds add the text up by word type first, which gives up
      // when the sums would leave the exact range.
      limited.AddUpByWordTypeForTesting(round % 2 == 1);
      const std::size_t language = rnd.Below(f.codes.size());
      std::u16string text;
      const std::size_t n = 1 + rnd.Below(round % 4 == 0 ? 30 : 3);
      for (std::size_t i = 0; i < n; ++i) text += AnySentence(rnd, rnd.OneIn(3) ? rnd.Below(f.codes.size()) : language) + u" ";
      ASSERT_TRUE(SameResults(limited, Threshold(rnd), text, Candidates(rnd), rnd.OneIn(2)))
          << "limit " << ngrams << " round " << round;
    }
  }
}

TEST_F(FastScorerTest, PlainSumsAgree) {
  // The sums without wide instructions, which processors without them take:
  // sentences, long mixed documents and words repeated within a word.
  const Fixture& f = LoadFixture();
  Random rnd(2718);
  FastScorer plain;
  plain.UsePlainSumsForTesting();
  for (int round = 0; round < 600; ++round) {
    plain.AddUpByWordTypeForTesting(round % 2 == 1);
    const std::size_t language = rnd.Below(f.codes.size());
    std::u16string text;
    const std::size_t n = 1 + rnd.Below(round % 3 == 0 ? 20 : 2);
    for (std::size_t i = 0; i < n; ++i) text += AnySentence(rnd, rnd.OneIn(3) ? rnd.Below(f.codes.size()) : language) + u" ";
    if (rnd.OneIn(4)) text += u" aaaaaaaa ananas \u4E2D\u4E2D\u4E2D\u4E2D";
    ASSERT_TRUE(SameResults(plain, Threshold(rnd), text, Candidates(rnd), rnd.OneIn(2))) << "round " << round;
  }
}

TEST_F(FastScorerTest, EverySumPathAgrees) {
  // Each way the processor can sum (plain, AVX2, AVX-512, as far as it has
  // them), with the dense rows and by holder alone: sentences, texts long
  // enough to remember their words or add them up by type, n-grams repeated
  // within a word, and sums that leave the exact range.
  const Fixture& f = LoadFixture();
  const double perNGram = static_cast<double>(Languages::Instance().Index().MaxUnits());
  for (const SumPath path : {SumPath::kPlain, SumPath::kAvx2, SumPath::kAvx512}) {
    if (!Supports(path)) continue;
    for (const bool rows : {true, false}) {
      Random rnd(1618 + static_cast<int>(path) * 2 + rows);
      FastScorer scorer;
      scorer.UseSumPathForTesting(path);
      scorer.UseDenseRowsForTesting(rows);
      for (int round = 0; round < 300; ++round) {
        scorer.AddUpByWordTypeForTesting(round % 2 == 1);
        scorer.LimitExactSumsForTesting(round % 5 == 4 ? static_cast<double>(rnd.Below(200)) * perNGram
                                                       : std::numeric_limits<double>::infinity());
        const std::size_t language = rnd.Below(f.codes.size());
        std::u16string text;
        const std::size_t n = 1 + rnd.Below(round % 3 == 0 ? 20 : 2);
        for (std::size_t i = 0; i < n; ++i) text += AnySentence(rnd, rnd.OneIn(3) ? rnd.Below(f.codes.size()) : language) + u" ";
        if (rnd.OneIn(4)) text += u" aaaaaaaa ananas \u4E2D\u4E2D\u4E2D\u4E2D";
        if (round % 50 == 0)
          while (text.size() < 20000) text += AnyWord(rnd, language) + u" ";
        ASSERT_TRUE(SameResults(scorer, Threshold(rnd), text, Candidates(rnd), rnd.OneIn(2)))
            << "path " << static_cast<int>(path) << " rows " << rows << " round " << round;
      }
    }
  }
}

TEST_F(FastScorerTest, LongTextsThatRememberTheirWordsAgree) {
  // Texts long enough for the scorer to remember what each repeated word
  // adds: words from a small vocabulary (so that most come again), words the
  // background does not know, words too long to remember, Han runs; with the
  // exact sums ending before, inside or after the text, and without wide
  // instructions.
  const Fixture& f = LoadFixture();
  Random rnd(4242);
  const double perNGram = static_cast<double>(Languages::Instance().Index().MaxUnits());
  const std::u16string kOdd[] = {u"\u2603\u2603", u"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", u"\u4E2D\u6587\u4E2D", u"x",
                                 u"antidisestablishmentarian"};
  for (int round = 0; round < 24; ++round) {
    FastScorer scorer;
    if (round % 4 == 1) scorer.LimitExactSumsForTesting((500.0 + static_cast<double>(rnd.Below(20000))) * perNGram);
    if (round % 4 == 2) scorer.UsePlainSumsForTesting();
    const std::size_t language = rnd.Below(f.codes.size());
    const std::size_t other = rnd.Below(f.codes.size());
    std::vector<std::u16string> vocabulary;
    for (std::size_t i = 0; i < 30 + rnd.Below(300); ++i)
      vocabulary.push_back(AnyWord(rnd, rnd.OneIn(4) ? other : language));
    std::u16string text;
    while (text.size() < 20000 + rnd.Below(8000)) {
      text += rnd.OneIn(40) ? kOdd[rnd.Below(std::size(kOdd))] : vocabulary[rnd.Below(vocabulary.size())];
      text += rnd.OneIn(10) ? u". " : u" ";
    }
    Disturb(rnd, text);
    // Some rounds have more distinct words than the scorer adds up by type.
    if (round % 3 == 1) scorer.LimitWordTypesForTesting(rnd.Below(vocabulary.size()));
    for (bool whole : {false, true})
      ASSERT_TRUE(SameResults(scorer, Threshold(rnd), text, Candidates(rnd), whole)) << "round " << round;
  }
}

TEST_F(FastScorerTest, BagMatchesTheTokenizersInOrderAndCount) {
  // The sums are exact for the texts above whatever the order of their terms,
  // so the bag's order is checked here directly: the same n-grams, counts and
  // order as the tokenizer's ordered map.
  std::vector<std::u16string> words = {u"a", u"aa", u"ab", u"aaa", u"aaaa", u"aaaaa", u"aaaaaaaaaaaa", u"abab",
                                       u"ababababa", u"abcab", u"the", u"mississippi", u"a_b", u"_", u"__a",
                                       u"x\xFFFFy", std::u16string(1, 0xD83D) + u"\xDE00\xD83D\xDE00"};
  Random rnd(5);
  const Fixture& f = LoadFixture();
  for (int i = 0; i < 3000; ++i) {
    std::u16string w;
    if (i % 2 == 0) {
      std::size_t pos = 0;
      const std::u16string& sentence = f.sentences[rnd.Below(f.sentences.size())][0];
      for (std::size_t k = rnd.Below(6); k > 0; --k) NextWord(sentence, pos);
      w = NextWord(sentence, pos);
    } else {  // few distinct units, so that n-grams repeat and share prefixes
      const std::size_t n = 1 + rnd.Below(14);
      for (std::size_t k = 0; k < n; ++k) w.push_back(static_cast<char16_t>(u'a' + rnd.Below(3)));
    }
    if (!w.empty()) words.push_back(w);
  }
  NGramBag expected;
  for (const std::u16string& w : words) {
    ExtractNGrams(w, expected);
    const auto& actual = fast_.Bag(w);
    ASSERT_EQ(actual.size(), expected.size()) << Describe(w);
    std::size_t k = 0;
    for (const auto& [gram, count] : expected) {
      ASSERT_EQ(actual[k].key, NGramKey::Pack(gram.data(), gram.size())) << Describe(w) << " at " << k;
      ASSERT_EQ(actual[k].count, count) << Describe(w) << " at " << k;
      ++k;
    }
  }
}

TEST_F(FastScorerTest, WordsLongerThanTheBagWindowAgree) {
  // Long words are bagged window by window; small windows make that happen
  // in short texts: words of a sentence run together, few distinct units
  // (n-grams repeat across windows), underscores, with the exact sums, past
  // them and without wide instructions.
  const Fixture& f = LoadFixture();
  Random rnd(808);
  const double perNGram = static_cast<double>(Languages::Instance().Index().MaxUnits());
  for (int round = 0; round < 300; ++round) {
    FastScorer windowed;
    windowed.LimitBagWindowForTesting(1 + rnd.Below(round % 2 == 0 ? 8 : 300));
    if (round % 5 == 1) windowed.LimitExactSumsForTesting(static_cast<double>(rnd.Below(400)) * perNGram);
    if (round % 5 == 2) windowed.UsePlainSumsForTesting();
    windowed.AddUpByWordTypeForTesting(round % 3 == 0);
    std::u16string text;
    for (std::size_t w = 1 + rnd.Below(4); w > 0; --w) {
      std::u16string word;
      if (rnd.OneIn(2)) {
        for (char16_t u : AnySentence(rnd, rnd.Below(f.codes.size())))
          if (u != u' ' && u != u',' && u != u'.') word.push_back(u);
      } else {
        for (std::size_t n = 1 + rnd.Below(600); n > 0; --n)
          word.push_back(rnd.OneIn(50) ? u'_' : static_cast<char16_t>(u'a' + rnd.Below(4)));
      }
      text += word + u" ";
    }
    ASSERT_TRUE(SameResults(windowed, Threshold(rnd), text, Candidates(rnd), rnd.OneIn(2))) << "round " << round;
  }
}

TEST_F(FastScorerTest, BuffersAreGivenBackAfterALongWord) {
  // A word of a million units of many distinct n-grams: its bag, its known
  // n-grams and the word itself would stay with the scorer, sized by the
  // word, had the call not given them back.
  Random rnd(99);
  std::u16string word;
  for (std::size_t i = 0; i < 1000000; ++i) word.push_back(static_cast<char16_t>(u'a' + rnd.Below(26)));
  FastScorer scorer;
  LanguageScores results;
  for (bool whole : {false, true}) {
    scorer.ScoreText(30, word, {}, whole, results);
    EXPECT_EQ(results.At(results.Size() - 1).value, 1.0);  // one word counted
    EXPECT_LE(scorer.BufferBytesForTesting(), 2 * FastScorer::kKeptBufferBytes);
  }
}

TEST_F(FastScorerTest, OddInputs) {
  const std::u16string repeated(300, u'a');
  const std::u16string cases[] = {
      u"",
      u"   \t\n ",
      u"123 456, 7.8 -- !!",
      u"a b c d e f g h i j k l m n o p q r s t",
      u"aa aaa aaaa aaaaa aaaaaa abababab",
      repeated,
      u"中华人民共和国是世界上人口最多的国家之一",
      u"中 华 人 民",
      u"ひらがな と 漢字 の 文",
      u"Ωμέγα alpha Кириллица עברית عربي 한국어",
      u"'quoted' don't rock'n'roll 'tis dogs' rock’n’roll",
      u"e-mail -- x1 y _a_ __",
      std::u16string(1, static_cast<char16_t>(0xD83D)) + u"\xDE00 smile",
  };
  for (const std::u16string& text : cases) {
    for (std::uint32_t threshold : {0u, 1u, 30u}) {
      for (bool whole : {false, true}) {
        EXPECT_TRUE(SameResults(fast_, threshold, text, {}, whole));
        EXPECT_TRUE(SameResults(fast_, threshold, text, {"zh"}, whole));
        EXPECT_TRUE(SameResults(fast_, threshold, text, {"ru", "en", "ja"}, whole));
      }
    }
  }
}

}  // namespace
}  // namespace zerin
