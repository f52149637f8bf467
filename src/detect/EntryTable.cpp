// SPDX-License-Identifier: Apache-2.0
#include "detect/EntryTable.h"

#include <unordered_map>

namespace zerin {

// Copies the slots in place, so probes run as before, and tags each listed entry's key with its
// row number plus one. Row 0 is stored as 1 << 3 = 8.
std::vector<EntryTable::Slot> EntryTable::Build(const NGramIndex& index, const std::vector<std::uint32_t>& rowEntries) {
  const NGramIndex::Image image = index.Snapshot();
  std::unordered_map<std::uint32_t, std::uint32_t> rowOf;
  for (std::size_t r = 0; r < rowEntries.size() && r < kMaxRows; ++r)
    rowOf.emplace(rowEntries[r], static_cast<std::uint32_t>(r + 1));
  std::vector<Slot> slots(image.slots, image.slots + image.slotCount);
  for (Slot& slot : slots) {
    if (slot.low == 0) continue;
    // Bits already in the snapshot would otherwise mix with the new number.
    slot.low &= ~kRowBits;
    if (const auto row = rowOf.find(slot.entry); row != rowOf.end()) slot.low |= row->second << kRowShift;
  }
  return slots;
}

}  // namespace zerin
