// SPDX-License-Identifier: Apache-2.0
// Concurrency stress of the public interface.
//
// FirstCallsRaceToOneBuild must be the first thing its process does: 32
// threads are released at once and make their first calls, so the registry
// build, the dictionary load and the process-wide detector's construction all
// race. ctest runs every test in a process of its own; run directly, this
// file's first test still runs first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ZerinLanguage.h"
#include "dictionary/DictionaryRegistry.h"
#include "models/Languages.h"

namespace {

// Joins parts (GCC 12 warns falsely about "literal" + string at -O3).
std::u16string Cat(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts) out.append(part);
  return out;
}

constexpr int kThreads = 32;

// Texts that take every road: the stop-word fast path, the scorer on each
// script, the candidate filter, undetermined and empty texts.
const std::u16string kTexts[] = {
    u"The quick brown fox jumps over the lazy dog because it is there and they are here.",
    u"Der Hund schläft im Garten, weil die Sonne scheint und es warm ist.",
    u"Москва является столицей Российской Федерации и крупнейшим городом страны.",
    u"Η Αθήνα είναι η πρωτεύουσα και μεγαλύτερη πόλη της Ελλάδας.",
    u"東京は日本の首都であり、世界最大の都市圏を持つ。",
    u"北京是中华人民共和国的首都。",
    u"서울은 대한민국의 수도이다.",
    u"Où est la gare ? Je cherche le train pour Lyon.",
    u"1234 5678 !!!",
    u"",
};

// Everything one thread learns from one round of calls, compared as a whole.
struct Answers {
  std::vector<int> results;
  std::vector<std::string> codes;
  std::vector<float> scores;
  LanguageDetector* shared = nullptr;

  bool operator==(const Answers& other) const = default;
};

void Note(Answers& a, tZerinLanguageResult result, const std::string& code) {
  a.results.push_back(result);
  a.codes.push_back(code);
}

// The calls of one round, starting at operation `first` so that threads enter
// the library through different doors.
Answers RunRound(int first) {
  Answers a;
  LanguageDetector own;
  constexpr int kOperations = 8;
  for (int step = 0; step < kOperations; ++step) {
    switch ((first + step) % kOperations) {
      case 0:
        a.shared = GetExportedZerinLanguageDetector();
        break;
      case 1:
        for (const std::u16string& text : kTexts) {
          std::string code;
          Note(a, GetExportedZerinLanguageDetector()->DetectLanguage(text, false, code), code);
        }
        break;
      case 2:
        for (const std::u16string& text : kTexts) {
          std::string code;
          Note(a, own.DetectLanguage(text, true, code), code);
          Note(a, own.DetectLanguage(text, std::vector<std::string>{"de", "ru", "el"}, false, code), code);
        }
        break;
      case 3:
        for (const std::u16string& text : kTexts) {
          std::vector<std::string> codes;
          std::vector<float> scores;
          const tZerinLanguageResult r = own.DetectLanguages(text, false, codes, scores);
          a.results.push_back(r);
          a.codes.insert(a.codes.end(), codes.begin(), codes.end());
          a.scores.insert(a.scores.end(), scores.begin(), scores.end());
        }
        break;
      case 4: {
        std::map<std::string, std::u16string> stopWords;
        for (const std::u16string& text : kTexts) {
          std::string code;
          Note(a, own.DetectLatinLanguageFast(text, stopWords, false, code), code);
        }
        a.codes.push_back(std::to_string(stopWords["en"].size()));
        break;
      }
      case 5:
        for (const char* code : {"en", "zt", "EN", "mk", ""}) a.results.push_back(own.SupportsLanguage(code));
        break;
      case 6:
        for (const char16_t* word : {u"example", u"Example", u"xqzvjw", u""}) {
          Note(a, own.IsWord(word, "en"), "");
          Note(a, GetExportedZerinLanguageDetector()->IsWord(word, "de"), "");
        }
        Note(a, own.IsWord(u"word", "xx"), "");
        break;
      case 7:
        Note(a, own.IsSoftHyphen(u"exam-", u"ple", "en"), "");
        Note(a, own.IsSoftHyphen(u"well-", u"known", "en"), "");
        Note(a, own.ClearHarvestedWords("fr"), "");
        break;
    }
  }
  return a;
}

TEST(ConcurrencyStress, FirstCallsRaceToOneBuild) {
  ASSERT_EQ(zerin::Languages::BuildCount(), 0u) << "this test must be the first of its process";

  std::latch start(kThreads);
  std::vector<Answers> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      answers[t] = RunRound(t);
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(zerin::Languages::BuildCount(), 1u);
  // The same calls once more, now on one thread: every racing thread must have
  // had exactly these answers.
  for (int t = 0; t < kThreads; ++t) {
    const Answers expected = RunRound(t);
    EXPECT_TRUE(answers[t] == expected) << "thread " << t;
  }
  EXPECT_EQ(answers[0].shared, GetExportedZerinLanguageDetector());
  EXPECT_EQ(zerin::Languages::BuildCount(), 1u);
  // The built-in container loads, once, however many threads asked first.
  EXPECT_EQ(LanguageDetector().IsWord(u"", "en"), ResultNo);
  EXPECT_EQ(zerin::Languages::Instance().Dictionaries().ContainerReads(), 1u);
}

// A word of letters only that no dictionary knows, distinct for every (a, b).
std::u16string InventedWord(char16_t prefix, unsigned a, unsigned b) {
  std::u16string word = {u'q', prefix, u'x'};
  for (unsigned v : {a, b}) {
    for (int i = 0; i < 3; ++i) {
      word.push_back(static_cast<char16_t>(u'a' + v % 26));
      v /= 26;
    }
  }
  return word;
}

// After the first calls: every kind of call at once for a few seconds, with
// harvesting, clearing and checking of one language mixed in. Answers that no
// harvest can change must stay those of a quiet process.
TEST(ConcurrencyStress, MixedTrafficKeepsAnswers) {
  const Answers expected = RunRound(0);
  LanguageDetector probe;
  const tZerinLanguageResult harvestResult = probe.HarvestWords(u"", "en", true);

  constexpr auto kDuration = std::chrono::seconds(3);
  constexpr unsigned kMaxLastingPerThread = 200;
  const auto deadline = std::chrono::steady_clock::now() + kDuration;
  std::atomic<int> failures{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      LanguageDetector own;
      start.arrive_and_wait();
      for (unsigned round = 0; std::chrono::steady_clock::now() < deadline; ++round) {
        switch (t % 4) {
          case 0:
          case 1:
            if (!(RunRound(0) == expected)) failures.fetch_add(1);
            break;
          case 2: {
            // Temporary words come and go as other threads clear them.
            const std::u16string word = InventedWord(u't', static_cast<unsigned>(t), round % 64);
            const tZerinLanguageResult r = own.HarvestWords(Cat({u"some ", word, u" text"}), "en", true);
            const tZerinLanguageResult check = own.IsWord(word, "en");
            if (r != harvestResult) failures.fetch_add(1);
            if (r == ResultSuccess ? (check != ResultYes && check != ResultNo) : check != r) failures.fetch_add(1);
            if (round % 3 == 0) own.ClearHarvestedWords("en");
            break;
          }
          case 3: {
            // A lasting word is known from the moment its harvest returns.
            if (round >= kMaxLastingPerThread) break;
            const std::u16string word = InventedWord(u'l', static_cast<unsigned>(t), round);
            const tZerinLanguageResult r = GetExportedZerinLanguageDetector()->HarvestWords(word, "en", false);
            const tZerinLanguageResult check = own.IsWord(word, "en");
            if (r != harvestResult || check != (r == ResultSuccess ? ResultYes : r)) failures.fetch_add(1);
            break;
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(RunRound(0) == expected);
  EXPECT_EQ(zerin::Languages::BuildCount(), 1u);
}

}  // namespace
