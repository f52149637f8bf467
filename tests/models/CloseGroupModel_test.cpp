// SPDX-License-Identifier: Apache-2.0
#include "models/CloseGroupModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/SplitMix64.h"
#include "detect/FastScorer.h"
#include "models/WordModelData.h"
#include "models/Languages.h"
#include "models/NGramIndex.h"
#include "models/ProfileLikelihood.h"
#include "platform/Pal.h"

namespace zerin {
namespace {

class CloseGroupModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Languages::Initialize(); }
};

TEST_F(CloseGroupModelTest, EmbeddedModelIsWellFormed) {
  ASSERT_GT(wordmodel::kGroupCount, 0u);
  std::set<std::string> seen;
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g) {
    const wordmodel::Group& group = wordmodel::kGroups[g];
    ASSERT_GE(group.memberCount, 2u);
    ASSERT_LE(group.memberCount, wordmodel::kMaxMembers);
    for (std::size_t m = 0; m < group.memberCount; ++m) {
      EXPECT_TRUE(Languages::IsKnownLanguage(group.members[m])) << group.members[m];
      EXPECT_TRUE(seen.insert(group.members[m]).second) << group.members[m] << " in two groups";
    }
    EXPECT_GT(group.wordCount, 100u) << group.members[0];  // (the words themselves: WordModelData_test)
  }
}

TEST_F(CloseGroupModelTest, WordsAreLookedUpAsUtf8) {
  std::string key = "stale";
  wordmodel::ToKey(u"a\u00E9\u4E2D\U0001F600", key);
  EXPECT_EQ(key, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  // A lone surrogate of either kind, also at the end, is U+FFFD.
  wordmodel::ToKey(std::u16string{u'x', static_cast<char16_t>(0xDC00), u'y', static_cast<char16_t>(0xD800)}, key);
  EXPECT_EQ(key, "x\xEF\xBF\xBDy\xEF\xBF\xBD");
  wordmodel::ToKey(u"", key);
  EXPECT_TRUE(key.empty());
}

TEST_F(CloseGroupModelTest, GroupsAreTheCloseLanguages) {
  EXPECT_EQ(CloseGroupOf("bs"), (std::vector<std::string>{"hr", "bs", "sl"}));
  EXPECT_EQ(CloseGroupOf("id"), (std::vector<std::string>{"ms", "id"}));
  EXPECT_EQ(CloseGroupOf("pt"), (std::vector<std::string>{"es", "ca", "pt"}));
  EXPECT_TRUE(CloseGroupOf("en").empty());
  EXPECT_TRUE(CloseGroupOf("gl").empty());
}

TEST_F(CloseGroupModelTest, WordsDecideBetweenMembers) {
  struct Case {
    std::u16string text;
    std::vector<std::string> languages;
    std::string expected;
  } const cases[] = {
      // The scorer's leader is the partner; the text's function words tell.
      {u"Jeg har ikke hørt noget af ham i nogle dage, og det er mig ligegyldigt", {"no", "NGramCount", "WordCount"}, "da"},
      {u"Jeg har ikke hørt noe fra ham på noen dager, og det blir bra for meg", {"da", "NGramCount", "WordCount"}, "no"},
      {u"Saya tidak boleh pergi sebab kereta itu rosak dan kami perlu menunggu", {"id", "NGramCount", "WordCount"}, "ms"},
      {u"Saya tidak bisa pergi karena mobil itu rusak dan kami harus menunggu", {"ms", "NGramCount", "WordCount"}, "id"},
      // No group, or nothing to decide: the leader stays.
      {u"This is plainly English text", {"en", "NGramCount", "WordCount"}, "en"},
      {u"", {"hr", "NGramCount", "WordCount"}, "hr"},
      {u"12345 !!!", {"cs", "sk"}, "cs"},
      // Counter entries only: no answer.
      {u"text", {"NGramCount", "WordCount"}, ""},
      {u"text", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideCloseGroup(c.text, c.languages), c.expected) << c.expected;
}

TEST(CloseGroupWordParts, HyphenatedWordsAreTheirParts) {
  struct Case {
    std::u16string word;
    std::vector<std::u16string> parts;
  } const cases[] = {
      {u"apa-apa", {u"apa", u"apa"}},
      {u"negara-negara", {u"negara", u"negara"}},
      {u"kedua-duanya", {u"kedua", u"duanya"}},
      {u"a-b-c", {u"a", u"b", u"c"}},
      {u"šta", {u"šta"}},
      // Empty parts are skipped: leading, trailing and doubled hyphens.
      {u"-x--y-", {u"x", u"y"}},
      {u"--", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> parts;
    ForEachWordPart(c.word, [&](std::u16string_view part) { parts.emplace_back(part); });
    EXPECT_EQ(parts, c.parts);
  }
}

TEST_F(CloseGroupModelTest, FormalMalayIsNotReadAsIndonesian) {
  // Reduplicated forms (written with a hyphen, which the Malay list never
  // holds) and the vocabulary of laws and institutions, which the Malay list
  // lacked, are both Malay here.
  const std::u16string malay =
      u"Setiap negara hendaklah memastikan bahawa hak asasi rakyat masing-masing dilindungi oleh undang-undang "
      u"dan bahawa apa-apa tindakan kerajaan adalah selaras dengan perlembagaan.";
  EXPECT_EQ(DecideCloseGroup(malay, {"ms"}), "ms");
  EXPECT_EQ(DecideCloseGroup(malay, {"id"}), "ms");
  const std::u16string indonesian =
      u"Setiap negara harus memastikan bahwa hak asasi rakyat masing-masing dilindungi oleh undang-undang "
      u"dan bahwa tindakan apa pun dari pemerintah sesuai dengan konstitusi.";
  EXPECT_EQ(DecideCloseGroup(indonesian, {"ms"}), "id");
}

TEST_F(CloseGroupModelTest, PriorWeighsTheNGramScores) {
  // With an overwhelming prior the n-gram likelihood alone decides, and on a
  // long Danish text it picks Danish whatever the leader was.
  const std::u16string danish = u"Det er ikke noget problem for os at finde en løsning, som alle kan være tilfredse med";
  CloseGroupSettings ngramsOnly;
  ngramsOnly.prior = 1e6;
  EXPECT_EQ(DecideCloseGroup(danish, {"no"}, ngramsOnly), "da");
  EXPECT_EQ(DecideCloseGroup(danish, {"sv"}), "da");
}

TEST_F(CloseGroupModelTest, TermsTheScorerAddedUpDecideAsTheText) {
  // The terms of the words the scorer read, taken from its sums, decide as
  // the text read again does: texts shorter and longer than a batch of
  // words, decided early, read to the end or added up by word type, mixing
  // two members so that the n-gram terms come close, with priors from the
  // default to one that lets them alone decide.
  const std::vector<std::u16string> words = {u"ikke", u"ikkje", u"hvad", u"hva", u"af", u"av", u"jeg", u"eg",
                                             u"og", u"och", u"inte", u"være", u"vara", u"bliver", u"blir",
                                             u"noget", u"nokon", u"kirke", u"kyrka", u"hun", u"hon"};
  SplitMix64 rnd(1919);
  FastScorer scorer, byType;
  byType.AddUpByWordTypeForTesting();
  FastScorer::ReadSums read;
  std::size_t used = 0;
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    const std::size_t n = 1 + rnd.Below(round % 2 == 0 ? 200 : 20);
    for (std::size_t i = 0; i < n; ++i) text += words[rnd.Below(words.size())] + u" ";
    FastScorer& s = round % 3 == 2 ? byType : scorer;
    s.RecordReadSums(&read);
    LanguageScores results;
    s.ScoreText(round % 4 == 0 ? 100 : 30, text, {}, round % 3 != 0, results);
    used += read.words > 0;
    for (const char* leader : {"da", "no", "sv"}) {
      for (const double prior : {0.05, 1.0, 1e6}) {
        CloseGroupSettings settings;
        settings.prior = prior;
        EXPECT_EQ(DecideCloseGroup(text, {leader}, {read.words, read.mids.data()}, settings),
                  DecideCloseGroup(text, {leader}, settings))
            << "round " << round << ", " << read.words << " words read, prior " << prior;
      }
    }
  }
  EXPECT_GT(used, 200u);
}

TEST_F(CloseGroupModelTest, LetterGateIsTheLanguagesHoldingEveryLetter) {
  // Against each letter's unigram looked up: Latin, Greek, Cyrillic, Han,
  // letters no table holds, digits and hyphens (not letters), no letters at
  // all; each twice, as the second asks what the first found.
  const NGramIndex& index = Languages::Instance().Index();
  const std::size_t languages = Languages::Instance().Entries().size();
  const std::vector<std::vector<std::u16string>> cases = {
      {u"casa", u"stra\u00dfe"}, {u"\u03ba\u03b1\u03b9"}, {u"\u0437\u0434\u0440\u0430\u0432\u043e", u"da"},
      {u"\u4e2d\u6587"},        {u"\u2603x"},              {u"x1-y"},
      {u"12", u"--"},             {}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& words : cases) {
      std::vector<char> expected(languages, 1);
      for (const std::u16string& w : words)
        for (char16_t u : w) {
          if (!pal::IsWAlpha(u)) continue;
          std::vector<char> has(languages, 0);
          if (const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(&u, 1)))
            for (const NGramIndex::Cell& holder : NGramIndex::Holders(*entry))
              if (holder.value < languages) has[holder.value] = 1;
          for (std::size_t i = 0; i < languages; ++i) expected[i] &= has[i];
        }
      std::vector<char> holds;
      HoldsAllLetters(words, holds);
      EXPECT_EQ(holds, expected) << "case " << (&words - cases.data()) << ", pass " << pass;
    }
  }
}

TEST_F(CloseGroupModelTest, LikelihoodsAreTheBagsTermsInItsOrder) {
  // All sums, and the members-only sums the group decision uses, are the
  // word's NGramBag terms added in its order, bit for bit: repeated n-grams,
  // one letter, a word longer than the longest n-gram, letters no profile
  // holds, Cyrillic.
  const std::vector<std::string> codes = {"da", "no", "sv", "sr", "xx"};
  std::vector<std::size_t> positions;
  for (const std::string& c : codes) positions.push_back(PositionOf(c));
  for (const std::u16string word : {u"aaaaaaa", u"a", u"følgende", u"verksamhetsberättelse", u"\u4e2d\u6587x",
                                    u"\u0437\u0434\u0440\u0430\u0432\u043e", u"__"}) {
    // The reference: the word's NGramBag, term by term.
    const NGramIndex& index = Languages::Instance().Index();
    std::vector<double> reference(Languages::Instance().Entries().size(), 0.0);
    NGramBag bag;
    ExtractNGrams(word, bag);
    for (const auto& [gram, count] : bag)
      if (gram.size() <= NGramKey::kMaxUnits)
        if (const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(gram.data(), gram.size())))
          for (const NGramIndex::Cell& holder : NGramIndex::Holders(*entry))
            if (holder.value < reference.size())
              reference[holder.value] += count * static_cast<double>(holder.mid) * index.Step();
    std::vector<double> full(reference.size(), 0.0);
    AddLogLikelihoods(word, full);
    EXPECT_EQ(full, reference);
    double members[5] = {};
    AddLogLikelihoods(word, positions.data(), positions.size(), members);
    for (std::size_t k = 0; k < codes.size(); ++k)
      EXPECT_EQ(members[k], positions[k] != kNoLanguage ? full[positions[k]] : 0.0)
          << codes[k];
  }
}

}  // namespace
}  // namespace zerin
