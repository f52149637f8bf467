// SPDX-License-Identifier: Apache-2.0
// zerin::Suggest over the built-in dictionaries. Only robust cases: the word
// lists and weights are rebuilt from time to time.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Zerin.h"

namespace zerin {
namespace {

// Checks Suggest, which offers dictionary words for a misread word, ranked by the cost of the
// correction. First reduces a result to its top word and gives "(none)" for an empty list, so a
// missing suggestion shows up as a readable mismatch. The tests cover the ranking, the splitting
// of joined words, the statuses, the limits on cost and number, and calls from many threads. They
// fix the first place only for clear cases, since the dictionaries change.
std::string First(std::string_view word, std::string_view language, const SuggestOptions& options = {}) {
  const SuggestResult r = Suggest(word, language, options);
  EXPECT_EQ(r.status, Status::kOk) << word;
  return r.candidates.empty() ? "(none)" : r.candidates[0].word;
}

TEST(SuggestTest, MisreadingsCaseSplitsAndHyphens) {
  struct Case {
    const char* word;
    const char* language;
    const char* first;
  };
  // The three spellings of rnodern show that the suggestion takes over the case of the input. A
  // correct word such as schlafen comes back as its own first suggestion.
  const Case cases[] = {
      {"rnodern", "en", "modern"}, {"Rnodern", "en", "Modern"}, {"RNODERN", "en", "MODERN"},
      {"vvorld", "en", "world"},   {"c1ean", "en", "clean"},    {"exam- ple", "en", "example"},
      {"exarnple", "en", "example"}, {"schlafen", "de", "schlafen"}, {"Ubung", "de", "Übung"},
  };
  for (const Case& c : cases) EXPECT_EQ(First(c.word, c.language), c.first) << c.word;

  const SuggestResult split = Suggest("thedog", "en");
  ASSERT_EQ(split.status, Status::kOk);
  bool found = false;
  // Searches the whole list, because the rank of the split is not fixed.
  for (const Suggestion& s : split.candidates) found |= s.word == "the dog" && s.split;
  EXPECT_TRUE(found);
  SuggestOptions noSplits;
  noSplits.splits = false;
  for (const Suggestion& s : Suggest("thedog", "en", noSplits).candidates) EXPECT_FALSE(s.split) << s.word;

  // Ranked by cost, then weight; every cost within the bound.
  const SuggestResult r = Suggest("rnodel", "en");
  ASSERT_FALSE(r.candidates.empty());
  for (std::size_t i = 0; i < r.candidates.size(); ++i) {
    // The call above used default options, so the default bound is the one that applies.
    EXPECT_LE(r.candidates[i].cost, SuggestOptions{}.max_cost);
    EXPECT_GT(r.candidates[i].weight, 0.0f);
    if (i > 0) {
      const Suggestion &a = r.candidates[i - 1], &b = r.candidates[i];
      // At equal cost the weight must not rise, so two suggestions may also tie in both.
      EXPECT_TRUE(a.cost < b.cost || (a.cost == b.cost && a.weight >= b.weight)) << a.word << " " << b.word;
    }
  }
}

TEST(SuggestTest, StatusesAndLimits) {
  EXPECT_EQ(Suggest("word", "xx").status, Status::kNoDictionary);
  EXPECT_EQ(Suggest("word", "").status, Status::kNoDictionary);
  // The explicit length keeps the NUL in the code, so it must not be taken for "en".
  EXPECT_EQ(Suggest("word", std::string_view("en\0", 3)).status, Status::kNoDictionary);
  // C3 calls for a continuation byte, and the letter r is none.
  EXPECT_EQ(Suggest("wo\xC3rd", "en").status, Status::kInvalidInput);
  EXPECT_EQ(Suggest("\xED\xA0\x80", "en").status, Status::kInvalidInput);  // an encoded surrogate

  const SuggestResult empty = Suggest("", "en");
  EXPECT_EQ(empty.status, Status::kOk);
  EXPECT_TRUE(empty.candidates.empty());
  // An overlong word is no error: the status stays kOk and the list is empty.
  const SuggestResult huge = Suggest(std::string(100000, 'a'), "en");
  EXPECT_EQ(huge.status, Status::kOk);
  EXPECT_TRUE(huge.candidates.empty());

  SuggestOptions options;
  options.max_candidates = 0;
  EXPECT_TRUE(Suggest("rnodern", "en", options).candidates.empty());
  options.max_candidates = 2;
  EXPECT_LE(Suggest("rnodel", "en", options).candidates.size(), 2u);
  // The options object is reused, so the limit of 2 has to be lifted before exactly one match can
  // prove anything.
  options.max_candidates = 5;
  options.max_cost = 0;  // exact (case-blind) matches only
  const SuggestResult exact = Suggest("Modern", "en", options);
  ASSERT_EQ(exact.candidates.size(), 1u);
  EXPECT_EQ(exact.candidates[0].word, "Modern");
  EXPECT_EQ(exact.candidates[0].cost, 0.0);
  options.max_cost = -1;
  EXPECT_TRUE(Suggest("rnodern", "en", options).candidates.empty());
  options.max_cost = 0.25;
  EXPECT_TRUE(Suggest("rnodern", "en", options).candidates.empty());  // rn for m costs more
}

TEST(SuggestTest, ManyThreadsGetTheSameAnswers) {
  const char* words[] = {"rnodern", "vvorld", "thedog", "c1ean", "Exarnple"};
  std::vector<std::string> expected;
  for (const char* w : words) expected.push_back(First(w, "en"));
  std::vector<std::thread> threads;
  // One counter per thread, so the threads need no lock; they are read after the joins.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (std::size_t i = 0; i < std::size(words); ++i) {
          const SuggestResult r = Suggest(words[i], "en");
          if (r.candidates.empty() || r.candidates[0].word != expected[i]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace zerin
