// SPDX-License-Identifier: Apache-2.0
#include "detect/WordMemo.h"

#include <limits>

#include "detect/WordCounts.h"

namespace zerin {
namespace {

// A direct-mapped memo: the hash of a word picks one slot, and another word noted there replaces
// it. Reset must come first, as it gives each slot its run of 1 + languages cells in one shared
// block. SlotOf only finds the place, and Holds tells whether the word is there. Note claims a
// slot, and Remember then stores the sums of its word.
constexpr std::size_t kMemoSlots = 2048;  // a power of two

}  // namespace

void WordMemo::Reset(std::size_t languages) {
  slots_.assign(kMemoSlots, Slot{});
  cells_.reset(new NGramIndex::Cell[kMemoSlots * (1 + languages)]);
  for (std::size_t i = 0; i < kMemoSlots; ++i) slots_[i].cells = &cells_[i * (1 + languages)];
}

void WordMemo::Release() {
  slots_ = {};
  cells_.reset();
}

WordMemo::Slot* WordMemo::SlotOf(const std::u16string& word) {
  if (word.size() > kMaxUnits) return nullptr;
  return &slots_[WordCounts::Hash(word) & (kMemoSlots - 1)];
}

void WordMemo::Remember(Slot& slot, const std::uint64_t* sums, std::size_t languages) {
  NGramIndex::Cell* const entry = slot.cells;
  std::uint32_t holders = 0;
  for (std::size_t i = 0; sums != nullptr && i < languages; ++i) {
    const std::uint64_t* const lanes = sums + 4 * i;
    if ((lanes[1] | lanes[2] | lanes[3]) == 0) continue;
    std::int32_t narrow[3];
    for (std::size_t k = 0; k < 3; ++k) {
      // The unsigned lanes are read as signed, so negative differences keep their sign.
      const auto wide = static_cast<std::int64_t>(lanes[k + 1]);
      if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        return;  // too large for a cell: not remembered
      narrow[k] = static_cast<std::int32_t>(wide);
    }
    // Holders are packed from cell 1: sums for languages 2 and 5 alone fill cells 1 and 2.
    entry[1 + holders++] = {static_cast<std::uint32_t>(i), narrow[0], narrow[1], narrow[2]};
  }
  entry[0] = {holders, 0, 0, 0};
  slot.remembered = true;
}

void WordMemo::Note(Slot& slot, const std::u16string& word) {
  // Needs a word of at most kMaxUnits units, which a non-null SlotOf ensures.
  std::copy(word.begin(), word.end(), slot.units);
  slot.length = static_cast<std::uint8_t>(word.size());
  slot.remembered = false;
}

}  // namespace zerin
