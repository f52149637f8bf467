// SPDX-License-Identifier: Apache-2.0
// The look-up step against the index itself: in bag order, the known
// n-grams of a word are the bag's entries the index finds, with their
// counts; in any order (with the dense rows) and window by window they add
// the same exact sums, at the same cost.
#include "detect/NGramFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/SplitMix64.h"
#include "models/Languages.h"

namespace zerin {
namespace {

struct Sums {
  std::uint64_t common[4] = {0, 0, 0, 0};
  std::vector<std::uint64_t> languages;
};

Sums ExactSums(const NGramFinder& finder, std::size_t languages) {
  Sums sums;
  sums.languages.assign(4 * languages, 0);
  finder.AddExact(sums.common, sums.languages.data(), SumPath::kPlain);
  sums.common[0] = 0;  // lane 0 is never read
  for (std::size_t i = 0; i < languages; ++i) sums.languages[4 * i] = 0;
  return sums;
}

TEST(NGramFinderTest, FindsWhatTheIndexKnowsAndSumsItTheSameEveryWay) {
  Languages::Initialize();
  const Languages& registry = Languages::Instance();
  const NGramIndex& index = registry.Index();
  const std::size_t languages = registry.Entries().size();
  std::vector<std::u16string> words = {u"the", u"und", u"mississippi", u"a", u"_", u"a_b", u"\x4E2D\x6587",
                                       u"qqqqzx", u"internationalisation"};
  SplitMix64 rnd(25);
  for (int i = 0; i < 400; ++i) {
    std::u16string w;
    for (std::size_t n = 1 + rnd.Below(12); n > 0; --n)
      w.push_back(static_cast<char16_t>(u"etaoinsrhldcu_"[rnd.Below(14)]));
    words.push_back(w);
  }
  NGramFinder sorted, dense, windowed;
  sorted.Use(index, languages, true);
  dense.Use(index, languages, true);
  windowed.Use(index, languages, true);
  std::size_t withRows = 0;
  for (const std::u16string& word : words) {
    SCOPED_TRACE(std::string(word.begin(), word.end()));
    const NGramFinder::Found found = sorted.Find(word, 1, false);
    // Bag order, no rows: exactly the bag's known entries.
    std::vector<FoundNGram> expected;
    std::uint32_t informative = 0;
    for (const WordBag::Entry& gram : sorted.Bag(word))
      if (const NGramIndex::Cell* entry = index.Find(gram.key)) {
        expected.push_back({entry, static_cast<double>(gram.count)});
        if (IsInformative(gram.key)) ++informative;
      }
    sorted.Find(word, 1, false);  // (Bag reused the buffers)
    ASSERT_TRUE(sorted.Rows().empty());
    ASSERT_EQ(found.known, expected.size());
    ASSERT_EQ(found.informative, informative);
    ASSERT_EQ(sorted.Holders().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(sorted.Holders()[k].entry, expected[k].entry) << k;
      ASSERT_EQ(sorted.Holders()[k].count, expected[k].count) << k;
    }
    const Sums want = ExactSums(sorted, languages);

    const NGramFinder::Found any = dense.Find(word, 1, true);
    EXPECT_EQ(any.known, found.known);
    EXPECT_EQ(any.informative, found.informative);
    EXPECT_EQ(any.spend, found.spend);
    EXPECT_EQ(dense.Holders().size() + dense.Rows().size(), found.known);
    if (!dense.Rows().empty()) ++withRows;
    const Sums got = ExactSums(dense, languages);
    EXPECT_TRUE(std::equal(want.common, want.common + 4, got.common));
    EXPECT_EQ(got.languages, want.languages);

    windowed.SetWindow(1 + rnd.Below(4));
    const NGramFinder::Found split = windowed.Find(word, 1, true);
    EXPECT_EQ(split.known, found.known);
    EXPECT_EQ(split.informative, found.informative);
    const Sums parts = ExactSums(windowed, languages);
    EXPECT_TRUE(std::equal(want.common, want.common + 4, parts.common));
    EXPECT_EQ(parts.languages, want.languages);
  }
  EXPECT_GT(withRows, words.size() / 4);  // the built-in index has its dense rows
}

}  // namespace
}  // namespace zerin
