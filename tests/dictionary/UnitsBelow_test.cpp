// SPDX-License-Identifier: Apache-2.0
#include "dictionary/UnitsBelow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/ConfusionTable.h"
#include "dictionary/NodeLayout.h"

namespace zerin {
namespace {

std::uint64_t SetOf(const UnitSets& sets, std::u16string_view units) {
  std::uint64_t set = 0;
  for (const char16_t u : units) set |= sets.Bit(FoldUnit(u));
  return set;
}

// Nodes linked by hand: index i at byte offset 16 * i.
TrieNode Node(char16_t ch, std::uint32_t child, std::uint32_t next) {
  return TrieNode{next * Trie::kNodeSize, child * Trie::kNodeSize, child == 0 ? 1.0f : 0.0f, ch, 0};
}

TEST(UnitSetsTest, EachNodeHoldsItsSiblingsAndWhatLiesBelow) {
  // Root chain: "a" (children "b" -> "c", "d"), "E"; the child "d" is shared.
  const std::vector<TrieNode> nodes = {Node(u'a', 2, 1), Node(u'E', 4, 0), Node(u'b', 3, 4),
                                       Node(u'c', 0, 0), Node(u'd', 0, 0)};
  const UnitSets sets = MakeUnitSets(Trie::NodeArray{nodes.data(), static_cast<std::uint32_t>(nodes.size())});
  ASSERT_EQ(sets.nodes.size(), nodes.size());
  EXPECT_EQ(sets.nodes[0].Chain(), SetOf(sets, u"abcde"));
  EXPECT_EQ(sets.nodes[1].Chain(), SetOf(sets, u"ed"));  // folded: "E" is "e"
  EXPECT_EQ(sets.nodes[2].Chain(), SetOf(sets, u"bcd"));
  EXPECT_EQ(sets.nodes[3].Chain(), SetOf(sets, u"c"));
  EXPECT_EQ(sets.nodes[4].Chain(), SetOf(sets, u"d"));
  // A level holds the node and its later siblings, nothing below.
  const std::vector<std::u16string_view> levels = {u"ae", u"e", u"bd", u"c", u"d"};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(sets.nodes[i].level, UnitSets::Fold(SetOf(sets, levels[i]))) << i;
  }
  // Distinct frequent units have distinct bits; a unit in either case has its lower-case form's.
  EXPECT_NE(SetOf(sets, u"a"), SetOf(sets, u"b"));
  EXPECT_EQ(sets.RawBit(u'E'), SetOf(sets, u"e"));
  EXPECT_EQ(sets.RawBit(u'\u0130'), sets.Bit(FoldUnit(u'\u0130')));
}

TEST(UnitSetsTest, DamagedLinksClaimEveryUnit) {
  // "b" links past the end of the array; "d" is its own child; "e" is fine.
  const std::vector<TrieNode> nodes = {Node(u'a', 1, 2), Node(u'b', 9, 0), Node(u'c', 3, 4), Node(u'd', 3, 0),
                                       Node(u'e', 0, 0)};
  const UnitSets sets = MakeUnitSets(Trie::NodeArray{nodes.data(), static_cast<std::uint32_t>(nodes.size())});
  for (const std::size_t damaged : {0, 1, 2, 3}) EXPECT_EQ(sets.nodes[damaged].Chain(), ~std::uint64_t{0}) << damaged;
  EXPECT_EQ(sets.nodes[4].Chain(), SetOf(sets, u"e"));
  // Levels follow the sibling links only: those of "a" and "c" are sound.
  const std::vector<std::uint64_t> levels = {SetOf(sets, u"ace"), ~std::uint64_t{0}, SetOf(sets, u"ce"),
                                             ~std::uint64_t{0}, SetOf(sets, u"e")};
  for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(sets.nodes[i].level, UnitSets::Fold(levels[i])) << i;
  EXPECT_EQ(MakeUnitSets(Trie::NodeArray{nullptr, 0}).nodes.size(), 0u);
}

}  // namespace
}  // namespace zerin
