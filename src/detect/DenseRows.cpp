// SPDX-License-Identifier: Apache-2.0
#include "detect/DenseRows.h"

#include <algorithm>
#include <cstdlib>

namespace zerin {

// Picks entries from one snapshot of the index, then spreads each one's sparse holder cells into
// fixed language lanes. The cell list and the rows stay parallel: row r belongs to entries[r].
// With more than kMaxLanguages languages the first loop never runs, so both vectors come out
// empty.
DenseRows::Built DenseRows::Build(const NGramIndex& index, std::size_t languages, std::size_t minHolders) {
  const NGramIndex::Image image = index.Snapshot();
  Built built;
  built.languages = languages;
  for (std::size_t i = 0; languages <= kMaxLanguages && i < image.slotCount; ++i) {
    const NGramIndex::Slot& slot = image.slots[i];
    if (slot.low == 0) continue;
    const NGramIndex::Cell& entry = image.cells[slot.entry];
    const auto holders = NGramIndex::Holders(entry);
    // (A holder past the rows' languages keeps its entry sparse.)
    if (entry.value >= minHolders &&
        std::all_of(holders.begin(), holders.end(), [&](const NGramIndex::Cell& h) { return h.value < languages; }))
      built.entries.push_back(slot.entry);
  }
  // Slots come in hash order; sorting by cell makes the row numbers follow the cells.
  std::sort(built.entries.begin(), built.entries.end());

  const std::size_t rowInts = RowInts(languages);
  // Lanes of languages without the n-gram, and the padding, are not written below and rely on this
  // zero.
  built.rows.assign(built.entries.size() * rowInts, 0);
  for (std::size_t r = 0; r < built.entries.size(); ++r) {
    const NGramIndex::Cell& entry = image.cells[built.entries[r]];
    std::int32_t* const row = built.rows.data() + r * rowInts;
    row[1] = entry.low;
    row[2] = entry.mid;
    row[3] = entry.high;
    std::uint32_t largest = 0;
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry)) {
      // Language 5 starts at lane 4 + 3 * 5 = 19.
      std::int32_t* const lanes = row + kHeaderLanes + 3 * holder.value;
      lanes[0] = holder.low;
      lanes[1] = holder.mid;
      lanes[2] = holder.high;
      // llabs works in 64 bits, so even the lowest lane value has a magnitude, 2147483648, that
      // fits the unsigned maximum.
      for (const std::int32_t lane : {holder.low, holder.mid, holder.high})
        largest = std::max(largest, static_cast<std::uint32_t>(std::llabs(lane)));
    }
    row[0] = static_cast<std::int32_t>(largest);  // read back as unsigned
  }
  return built;
}

}  // namespace zerin
