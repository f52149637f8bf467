// SPDX-License-Identifier: Apache-2.0
#include "detect/WordCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zerin {
namespace {

std::map<std::u16string, std::uint64_t> Counted(const WordCounts& counts) {
  std::map<std::u16string, std::uint64_t> out;
  for (const WordCounts::Word& w : counts.Words()) out[std::u16string(counts.Units(w))] = w.count;
  return out;
}

TEST(WordCountsTest, CountsEachDistinctWordInOrderOfFirstOccurrence) {
  WordCounts counts;
  // Prefixes of one another, one unit apart, and a unit above the basic plane.
  for (const char16_t* w : {u"ab", u"a", u"abc", u"ab", u"b", u"a", u"ab", u"\xD83D\xDE00", u"abc"}) counts.Add(w);
  std::vector<std::u16string> order;
  for (const WordCounts::Word& w : counts.Words()) order.emplace_back(counts.Units(w));
  EXPECT_EQ(order, (std::vector<std::u16string>{u"ab", u"a", u"abc", u"b", u"\xD83D\xDE00"}));
  const std::map<std::u16string, std::uint64_t> expected{{u"ab", 3}, {u"a", 2}, {u"abc", 2}, {u"b", 1}, {u"\xD83D\xDE00", 1}};
  EXPECT_EQ(Counted(counts), expected);
}

TEST(WordCountsTest, KeepsEveryCountAcrossGrowthAndRelease) {
  // Enough words for the table to grow several times; each word i comes
  // 1 + i % 3 times, the repeats long after the first occurrence.
  WordCounts counts;
  std::map<std::u16string, std::uint64_t> expected;
  auto word = [](int i) { return u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'x'); };
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5000; ++i)
      if (i % 3 >= round) {
        counts.Add(word(i));
        ++expected[word(i)];
      }
  EXPECT_EQ(counts.Words().size(), 5000u);
  EXPECT_EQ(Counted(counts), expected);
  counts.Release();
  EXPECT_TRUE(counts.Words().empty());
  counts.Add(u"again");
  EXPECT_EQ(Counted(counts), (std::map<std::u16string, std::uint64_t>{{u"again", 1}}));
}

}  // namespace
}  // namespace zerin
