// SPDX-License-Identifier: Apache-2.0
// For the suggestion search: which units a trie node's subtree holds, as a
// 64-bit set of their lower-case forms. The 63 forms most frequent in the
// nodes have a bit each, every other form shares the last one, so a set may
// claim a unit it lacks, never the other way round. The search reads it to
// bound what the rest of a path can still match of the input, and which
// siblings are left to try.
#ifndef ZERIN_DICTIONARY_UNITSBELOW_H_
#define ZERIN_DICTIONARY_UNITSBELOW_H_

#include <array>
#include <cstdint>
#include <vector>

#include "dictionary/ConfusionTable.h"
#include "dictionary/Trie.h"

namespace zerin {

struct UnitSets {
  static constexpr char16_t kMapped = 0x530;  // Latin, Greek, Cyrillic; others share the last bit
  // Per node (by index), side by side as the walk reads them together (12
  // bytes): the chain, the units of the node, of its later siblings and of
  // everything below them, so the units below node i are those of entry
  // child(i) / kNodeSize; the level, the units of the node and of its later
  // siblings only (folded to 32 bits, see Fold), so a walk of a sibling list
  // can stop where none of the units it wants is left. A node in a cycle of
  // damaged links, or linking out of the array, gets every bit.
  struct NodeSets {
    std::uint32_t chainLow;
    std::uint32_t chainHigh;
    std::uint32_t level;
    std::uint64_t Chain() const { return std::uint64_t{chainHigh} << 32 | chainLow; }
  };
  static_assert(sizeof(NodeSets) == 12);
  std::vector<NodeSets> nodes;
  std::array<std::uint8_t, kMapped> bitOf{};
  std::array<std::uint8_t, kMapped> rawBitOf{};  // of a unit's lower-case form

  std::uint64_t Bit(char16_t folded) const { return std::uint64_t{1} << (folded < kMapped ? bitOf[folded] : 63); }
  // A set of units in 32 bits, bits i and i + 32 in one: a level holds it.
  static std::uint32_t Fold(std::uint64_t set) { return static_cast<std::uint32_t>(set | set >> 32); }
  // The bit of a unit in either case.
  std::uint64_t RawBit(char16_t unit) const {
    return unit < kMapped ? std::uint64_t{1} << rawBitOf[unit] : Bit(FoldUnit(unit));
  }
};

UnitSets MakeUnitSets(const Trie::NodeArray& nodes);

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_UNITSBELOW_H_
