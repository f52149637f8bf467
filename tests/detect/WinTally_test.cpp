// SPDX-License-Identifier: Apache-2.0
#include "detect/WinTally.h"

#include <gtest/gtest.h>

namespace zerin {
namespace {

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

TEST(WinTallyTest, TopWinner) {
  EXPECT_EQ(TopWinner({}), u"");
  EXPECT_EQ(TopWinner({{u"fr", 2}, {u"de", 2}, {u"en", 1}}), u"de");
  EXPECT_EQ(TopWinner({{u"fr", 3}, {u"de", 2}}), u"fr");
}

}  // namespace
}  // namespace zerin
