// SPDX-License-Identifier: Apache-2.0
#include "dictionary/UnitsBelow.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace zerin {

// Turns a trie's flat node array into one set of units per node. It counts the lower-case forms,
// gives the most frequent ones their own bits, then follows child and next links depth first with
// an explicit stack. A node's set is combined after those of its links, so units flow from the
// ends of the chains back to their starts.
UnitSets MakeUnitSets(const Trie::NodeArray& array) {
  const std::uint32_t count = array.nodes != nullptr ? array.count : 0;
  UnitSets sets;
  sets.bitOf.fill(63);
  std::vector<std::pair<std::uint32_t, char16_t>> seen(UnitSets::kMapped);
  for (char16_t u = 0; u < UnitSets::kMapped; ++u) seen[u] = {0, u};
  for (std::uint32_t i = 0; i < count; ++i) {
    const char16_t folded = FoldUnit(array.nodes[i].ch);
    if (array.nodes[i].ch != 0 && folded < UnitSets::kMapped) ++seen[folded].first;
  }
  // Stable, so forms with equal counts keep code-unit order and the same array always yields the
  // same bits.
  std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::uint8_t b = 0; b < 63 && seen[b].first > 0; ++b) sets.bitOf[seen[b].second] = b;
  for (char16_t u = 0; u < UnitSets::kMapped; ++u) {
    sets.rawBitOf[u] = static_cast<std::uint8_t>(std::countr_zero(sets.Bit(FoldUnit(u))));
  }
  std::vector<UnitSets::NodeSets>& units = sets.nodes;
  units.assign(count, UnitSets::NodeSets{0, 0, 0});
  enum : std::uint8_t { kNew, kOpen, kDone };
  std::vector<std::uint8_t> state(count, kNew);
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // A link's node index, kNone for no link; a link out of the array poisons.
  const auto target = [count](std::uint32_t offset, bool& bad) {
    if (offset == 0) return kNone;
    if (offset % Trie::kNodeSize != 0 || offset / Trie::kNodeSize >= count) {
      bad = true;
      return kNone;
    }
    return offset / Trie::kNodeSize;
  };
  std::vector<std::uint32_t> stack;
  for (std::uint32_t start = 0; start < count; ++start) {
    if (state[start] != kNew) continue;
    stack.push_back(start);
    while (!stack.empty()) {
      const std::uint32_t i = stack.back();
      // A node reached by two links can be pushed twice while still new; the later copy is dropped
      // here.
      if (state[i] == kDone) {
        stack.pop_back();
        continue;
      }
      const TrieNode& node = array.nodes[i];
      bool bad = false;
      const std::uint32_t child = target(node.child, bad), next = target(node.next, bad);
      // First visit: the new links go on top, so this node surfaces again only after they are
      // finished.
      if (state[i] == kNew) {
        state[i] = kOpen;
        if (child != kNone && state[child] == kNew) stack.push_back(child);
        if (next != kNone && state[next] == kNew) stack.push_back(next);
        continue;
      }
      // Every link is done now, unless it closes a cycle (still open).
      const std::uint64_t own = node.ch != 0 ? sets.Bit(FoldUnit(node.ch)) : 0;
      std::uint64_t set = own;
      // An own bit 35 folds to bit 3. The child adds to the chain only, the next sibling to both.
      std::uint32_t level = UnitSets::Fold(own);
      for (const std::uint32_t link : {child, next}) {
        if (link == kNone) continue;
        if (state[link] != kDone) bad = true;
        set |= units[link].Chain();
      }
      if (next != kNone) level |= units[next].level;
      // An open link's set is still zero and would hide units, so every bit is claimed instead.
      if (bad) set = ~std::uint64_t{0}, level = ~std::uint32_t{0};
      units[i] = UnitSets::NodeSets{static_cast<std::uint32_t>(set), static_cast<std::uint32_t>(set >> 32), level};
      state[i] = kDone;
      stack.pop_back();
    }
  }
  return sets;
}

}  // namespace zerin
