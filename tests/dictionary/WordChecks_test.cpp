// SPDX-License-Identifier: Apache-2.0
#include "dictionary/WordChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestDictionary.h"
#include "ZerinLanguage.h"

namespace zerin {
namespace {

using namespace std::string_literals;

using testing::NewDictionary;
using testing::Printable;
using testing::Registry;

// Exercises word look-up, harvesting, clearing and text splitting against small hand-made
// dictionaries. The dictionaries and harvested words are reached through one shared registry and
// not held by a detector, so separate detectors see the same words. The fixture sets up the
// registry first and then installs "en" and "fr", so look-ups answer from these few words. Tests
// that need other contents clean the registry again and install or load their own.
class WordChecksTest : public testing::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    InstallDictionaries();
  }
  static void InstallDictionaries() {
    Registry().InstallForTesting("en", NewDictionary({{u"example", 1.0f}, {u"lllinois", 1.0f}, {u"hello", 1.0f}}));
    Registry().InstallForTesting("fr", NewDictionary({{u"exemple", 1.0f}}));
  }
  LanguageDetector detector;
};

TEST_F(WordChecksTest, IsWordAsksTheLanguagesDictionary) {
  EXPECT_EQ(detector.IsWord(u"example", "en"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"EXAMPLE", "en"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"exemple", "en"), ResultNo);
  EXPECT_EQ(detector.IsWord(u"exemple", "fr"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"Il", "fr"), ResultYes);  // the override every dictionary has
  EXPECT_EQ(detector.IsWord(u"", "en"), ResultNo);
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

TEST_F(WordChecksTest, LanguagesWithoutADictionaryAnswerSix) {
  // The codes cover a well-formed but uninstalled one, wrong case, empty, too short and too long:
  // "EN" and "enx" must not be taken for "en".
  for (const char* code : {"xx", "EN", "", "e", "enx"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(detector.IsWord(u"example", code), ResultNoDictionary);
    EXPECT_EQ(detector.HarvestWords(u"example zorbleton", code, false), ResultNoDictionary);
    EXPECT_EQ(detector.HarvestWords(u"example zorbleton", code, true), ResultNoDictionary);
    EXPECT_EQ(detector.ClearHarvestedWords(code), ResultNoDictionary);
    EXPECT_EQ(detector.IsSoftHyphen(u"exam-", u"ple", code), ResultNoDictionary);
  }
  EXPECT_EQ(detector.ClearHarvestedWords("en"), ResultNoDictionary);  // also with a dictionary
  // The harvests above, under codes close to "en", must not have put the word into the "en"
  // dictionary.
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultNo);
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

TEST_F(WordChecksTest, TemporaryHarvestsLastUntilClearedAndLastingOnesForGood) {
  EXPECT_EQ(detector.HarvestWords(u"zorbleton", "en", true), ResultSuccess);
  EXPECT_EQ(detector.HarvestWords(u"quintal", "en", false), ResultSuccess);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"quintal", "en"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "fr"), ResultNo);  // per language
  // Clearing "fr" must leave the temporary words of "en" in place, as the next look-up shows.
  EXPECT_EQ(detector.ClearHarvestedWords("fr"), ResultNoDictionary);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultYes);
  // The result is the same whether or not anything was cleared, so only the look-ups that follow
  // can prove the effect.
  EXPECT_EQ(detector.ClearHarvestedWords("en"), ResultNoDictionary);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultNo);
  EXPECT_EQ(detector.IsWord(u"quintal", "en"), ResultYes);
  // The next temporary harvest starts an empty store.
  EXPECT_EQ(detector.HarvestWords(u"plinths", "en", true), ResultSuccess);
  EXPECT_EQ(detector.IsWord(u"plinths", "en"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultNo);
}

TEST_F(WordChecksTest, HarvestTakesUnknownSingleCaseWordsOfFiveLettersOrMore) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> harvested;  // and the forms that find them
    std::vector<std::u16string> skipped;
  };
  // In the first case "abcd" has only four letters, "ab3cdef" holds a digit and "abCdef" mixes
  // case, so only "abcde" is taken. In the fourth, the s suffix keeps the embedded NUL in the
  // string; harvesting stops there, so "golfs" stays unknown.
  const Case cases[] = {
      {u"abcd abcde ab3cdef abCdef", {u"abcde"}, {u"abcd", u"ab3cdef", u"abCdef"}},
      {u"QWERTY", {u"QWERTY", u"qwerty", u"Qwerty"}, {}},
      {u"Zebrafish", {u"Zebrafish", u"zebrafish"}, {}},
      {u"alpha,bravo.charl\tdelta\r\nechos,, ..  foxtr\0golfs"s,
       {u"alpha", u"bravo", u"charl", u"delta", u"echos", u"foxtr"},
       {u"golfs"}},
      {u"lllinois", {u"lllinois"}, {}},  // rejected from the built-in words, so unknown
      {u"\u0237abcd o'neill x-rayed \u00E9cole\u00DF", {u"\u0237abcd", u"\u00E9cole\u00DF"}, {u"o'neill", u"x-rayed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    // Lasting harvests would carry over into the next case, so each case starts from a cleaned
    // registry with the dictionaries put back.
    RegistryTest::Clean();
    InstallDictionaries();
    // The words must be unknown beforehand, or the yes after the harvest would prove nothing.
    for (const std::u16string& word : c.harvested) EXPECT_EQ(detector.IsWord(word, "en"), ResultNo) << Printable(word);
    EXPECT_EQ(detector.HarvestWords(c.text, "en", false), ResultSuccess);
    for (const std::u16string& word : c.harvested) EXPECT_EQ(detector.IsWord(word, "en"), ResultYes) << Printable(word);
    for (const std::u16string& word : c.skipped) EXPECT_EQ(detector.IsWord(word, "en"), ResultNo) << Printable(word);
  }
}

TEST(SplitWordsTest, CutsAtEverySeparatorAndDropsEmptyPieces) {
  struct Case {
    std::u16string text;
    std::u16string separators;
    std::vector<std::u16string> pieces;
  };
  // A NUL ends the text even when it is not among the separators: "a,b\0c d" gives "a" and "b",
  // and nothing after it. Only the separators passed in cut, so "cd-ef" stays whole when "/" is
  // given.
  const Case cases[] = {
      {u"a b", u" ,", {u"a", u"b"}},
      {u",,a, ,b,,", u" ,", {u"a", u"b"}},
      {u"a,b\0c d"s, u" ,", {u"a", u"b"}},
      {u"", u" ", {}},
      {u"   ", u" ", {}},
      {u"abc", u"/", {u"abc"}},
      {u"ab/cd-ef", u"/", {u"ab", u"cd-ef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(SplitWords(c.text, c.separators), c.pieces);
  }
}

TEST_F(WordChecksTest, AFailedLoadAnswersTwoAndTheNextCallTriesAgain) {
  // Drops the dictionaries installed by SetUp, so that the next call has to load from the
  // container.
  RegistryTest::Clean();
  // A container that breaks off inside its first object, so loading it fails.
  const std::string head = "%PDF-1.5\n%\xFF\xFF\xFF\xFF PDF/D-1.00\n1 0 obj\n<< /Type /Catalog";
  Registry().SetContainerForTesting(std::vector<unsigned char>(head.begin(), head.end()));
  const std::uint64_t reads = Registry().ContainerReads();
  EXPECT_EQ(detector.IsWord(u"example", "en"), ResultFileNotFound);
  EXPECT_EQ(detector.ErrorMessage(), u"File not found ");
  EXPECT_EQ(detector.HarvestWords(u"zorbleton", "en", true), ResultFileNotFound);
  // The load comes before the check of the code: even "xx" reports the failed load here, not a
  // missing dictionary.
  EXPECT_EQ(detector.ClearHarvestedWords("xx"), ResultFileNotFound);
  EXPECT_EQ(detector.IsSoftHyphen(u"exam-", u"ple", "en"), ResultFileNotFound);
  // Four word operations ran since the count was taken, and each read the container once, so a
  // failure is not remembered.
  EXPECT_EQ(Registry().ContainerReads(), reads + 4);
  EXPECT_FALSE(Registry().IsLoaded());
  EXPECT_EQ(Registry().FindDictionary("en"), nullptr);
}

// Harvests of temporary words, clears and checks of one language on several
// threads: no look-up may walk a store that a clear has freed. Meant to be run
// under ThreadSanitizer too.
TEST_F(WordChecksTest, ConcurrentHarvestsClearsAndChecksOfOneLanguage) {
  constexpr int kRounds = 1500;
  // The threads only count wrong answers; the total is checked once after they have joined.
  std::atomic<int> wrong{0};
  auto harvester = [&](bool temporary) {
    LanguageDetector own;
    for (int i = 0; i < kRounds; ++i) {
      std::u16string lasting = u"lasting";
      // Appends i in base 26, lowest digit first, so each round has its own word of lower-case
      // letters: 0 gives "lasting", 1 gives "lastingb", 26 gives "lastingab".
      for (int n = i; n > 0; n /= 26) lasting.push_back(static_cast<char16_t>(u'a' + n % 26));
      const std::u16string text = temporary ? u"zorbleton quintals flimsy" : lasting;
      if (own.HarvestWords(text, "en", temporary) != ResultSuccess) ++wrong;
    }
  };
  auto clearer = [&] {
    LanguageDetector own;
    for (int i = 0; i < kRounds; ++i) {
      // ResultNoDictionary is the normal answer of a clear, so anything else counts as wrong.
      if (own.ClearHarvestedWords("en") != ResultNoDictionary) ++wrong;
    }
  };
  auto checker = [&] {
    LanguageDetector own;
    for (int i = 0; i < kRounds; ++i) {
      // Yes and no are both right, depending on whether a harvest or a clear came last. "example"
      // is in the installed dictionary, so its answer must not waver.
      const tZerinLanguageResult temporary = own.IsWord(u"Zorbleton", "en");
      if (temporary != ResultYes && temporary != ResultNo) ++wrong;
      if (own.IsWord(u"example", "en") != ResultYes) ++wrong;
      if (own.IsSoftHyphen(u"zorb-", u"leton", "en") == ResultNoDictionary) ++wrong;
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(harvester, true);
  threads.emplace_back(harvester, true);
  threads.emplace_back(harvester, false);
  threads.emplace_back(clearer);
  threads.emplace_back(checker);
  threads.emplace_back(checker);
  // The lambdas hold references to locals of this test, so all threads must end before it reads
  // the count and returns.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // A harvester may have finished after the clearer's last round, so one more clear is needed
  // before "zorbleton" is sure to be unknown.
  EXPECT_EQ(detector.ClearHarvestedWords("en"), ResultNoDictionary);
  EXPECT_EQ(detector.IsWord(u"zorbleton", "en"), ResultNo);
  // The word from round 1 of the lasting harvester must have outlived every clear.
  EXPECT_EQ(detector.IsWord(u"lastingb", "en"), ResultYes);
}

}  // namespace
}  // namespace zerin
