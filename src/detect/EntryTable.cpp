// SPDX-License-Identifier: Apache-2.0
#include "detect/EntryTable.h"

#include <unordered_map>

namespace zerin {

std::vector<EntryTable::Slot> EntryTable::Build(const NGramIndex& index, const std::vector<std::uint32_t>& rowEntries) {
  const NGramIndex::Image image = index.Snapshot();
  std::unordered_map<std::uint32_t, std::uint32_t> rowOf;
  for (std::size_t r = 0; r < rowEntries.size() && r < kMaxRows; ++r)
    rowOf.emplace(rowEntries[r], static_cast<std::uint32_t>(r + 1));
  // At most half full, as the index's own table.
  std::size_t count = 2;
  while (count < 2 * image.entryCount) count *= 2;
  std::vector<Slot> slots(count, Slot{0, 0, 0});
  const std::size_t mask = count - 1;
  for (std::size_t i = 0; i < image.slotCount; ++i) {
    const NGramIndex::Slot& from = image.slots[i];
    if (from.low == 0) continue;
    NGramKey key;
    key.high = from.high;
    key.low = from.low;
    const auto row = rowOf.find(from.entry);
    std::size_t at = Hash(key) & mask;
    while (slots[at].low != 0) at = (at + 1) & mask;
    slots[at] = {from.high, from.low | (row == rowOf.end() ? 0u : row->second << kRowShift), from.entry};
  }
  return slots;
}

}  // namespace zerin
