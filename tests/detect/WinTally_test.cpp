// SPDX-License-Identifier: Apache-2.0
#include "detect/WinTally.h"

#include "detect/WinCounts.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/SplitMix64.h"

namespace zerin {
namespace {

// The share is a whole-number percentage of all wins, rounded down, and reaching the limit exactly
// is enough: 9 of 10 wins pass at 90. An empty tally, an empty code or a code without wins is not
// dominant, even when the tally has a single entry.
TEST(WinTallyTest, Dominance) {
  struct Case {
    WinTally tally;
    std::u16string code;
    int percent;
    bool dominant;
  };
  const Case cases[] = {
      {{}, u"en", 50, false},
      {{{u"en", 3}}, u"", 50, false},
      {{{u"en", 3}}, u"de", 50, false},
      {{{u"en", 1}}, u"en", 90, true},                 // a single entry always dominates
      {{{u"de", 5}, {u"en", 5}}, u"de", 50, true},     // equal counts: the lower code is first, 50 %
      {{{u"de", 5}, {u"en", 5}}, u"en", 50, false},    // ... and the other is not first
      {{{u"de", 9}, {u"en", 1}}, u"de", 90, true},
      {{{u"de", 8}, {u"en", 1}}, u"de", 90, false},    // 800 / 9 = 88
      {{{u"de", 2}, {u"en", 1}, {u"fr", 1}}, u"de", 50, true},
      {{{u"de", 1}, {u"en", 1}, {u"fr", 1}}, u"de", 34, false},  // 100 / 3 = 33
  };
  for (const Case& c : cases) EXPECT_EQ(IsDominant(c.tally, c.code, c.percent), c.dominant);
}

// A tie goes to the lower code, whatever order the entries are written in: fr and de both have 2,
// and de wins.
TEST(WinTallyTest, TopWinner) {
  EXPECT_EQ(TopWinner({}), u"");
  EXPECT_EQ(TopWinner({{u"fr", 2}, {u"de", 2}, {u"en", 1}}), u"de");
  EXPECT_EQ(TopWinner({{u"fr", 3}, {u"de", 2}}), u"fr");
}

TEST(WinTallyTest, CountsBySlotAgreeWithTheTally) {
  // The scorer's tally by slot against the map, over random tallies whose
  // counts tie often.
  const std::vector<std::u16string> codes = {u"da", u"de", u"en", u"fr", u"nl"};
  // The slot tally is given no codes of its own, so it needs this lookup to break ties the way the
  // map does. The spelled-out return type keeps the lambda from copying the string.
  auto code = [&](std::size_t slot) -> const std::u16string& { return codes[slot]; };
  // The fixed seed gives the same tallies on every run, so a failing round can be repeated.
  SplitMix64 rnd(7);
  for (int round = 0; round < 500; ++round) {
    WinTally tally;
    WinCounts counts;
    counts.Reset(codes.size());
    EXPECT_EQ(counts.First(code), WinCounts::kNone);
    // Zero wins can come up too, which compares the two forms on an empty tally.
    for (std::size_t n = rnd.Below(12); n > 0; --n) {
      const std::size_t slot = rnd.Below(codes.size());
      ++tally[codes[slot]];
      counts.Win(slot);
    }
    const std::size_t first = counts.First(code);
    // kNone is no index into codes, so it is turned into the empty code that TopWinner gives for
    // an empty tally.
    EXPECT_EQ(first == WinCounts::kNone ? u"" : codes[first], TopWinner(tally));
    // Slots that never won are asked as well: the map has no entry for them, the slot tally a zero
    // count.
    for (const int percent : {34, 50, 90})
      for (std::size_t slot = 0; slot < codes.size(); ++slot)
        EXPECT_EQ(counts.IsDominant(slot, percent, code), IsDominant(tally, codes[slot], percent));
    // Even a limit of 0 percent, which any share would reach, does not make kNone dominant.
    EXPECT_FALSE(counts.IsDominant(WinCounts::kNone, 0, code));
  }
}

}  // namespace
}  // namespace zerin
