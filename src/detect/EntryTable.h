// SPDX-License-Identifier: Apache-2.0
// The scorer's view of the combined n-gram index's table from key to entry:
// one probe gives the entry and, where it has one, its dense row
// (DenseRows), so that choosing between the dense and the sparse sums costs
// no look-up of its own. The slots are the index's own (open addressing with
// linear probing over 16-byte slots of the key and the entry's cell); the
// row number plus one sits in the bits a key leaves zero, which the index's
// look-ups ignore (NGramIndex::kTagBits), and 0 there means no row. One
// table thus serves both the index and the scorer.
//
// The row bits of the built-in index are set by the table compiler when the
// library is built (Build) in the slots it embeds; For gives the table for
// the index it was made from and an empty table for any other. Read-only;
// any number of threads may read at once.
#ifndef ZERIN_DETECT_ENTRYTABLE_H_
#define ZERIN_DETECT_ENTRYTABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/NGramIndex.h"

namespace zerin {

class EntryTable {
 public:
  using Slot = NGramIndex::Slot;  // the key's low word carries the row bits
  static constexpr std::uint32_t kRowShift = 3;
  static constexpr std::uint32_t kRowBits = NGramIndex::kTagBits;
  static_assert(kRowBits >> kRowShift << kRowShift == kRowBits);
  static constexpr std::size_t kMaxRows = (kRowBits >> kRowShift) - 1;  // rows past it stay sparse

  struct Image {
    const Slot* slots;
    std::size_t slotCount;
    const NGramIndex::Cell* cells;
    std::size_t cellCount;
  };

  // The slots of `index`, in its order, with the row bits of each entry
  // whose cell `rowEntries` lists (DenseRows::Built::entries, in row order)
  // and none on the others; the index finds the same entries through them.
  static std::vector<Slot> Build(const NGramIndex& index, const std::vector<std::uint32_t>& rowEntries);

  EntryTable() = default;  // empty: finds nothing
  explicit EntryTable(const Image& image) : image_(image) {}
  // The built-in table when `index` is the built-in image, else an empty one.
  static const EntryTable& For(const NGramIndex& index);

  bool Empty() const { return image_.slotCount == 0; }

  // The entry of `key` (null when the index lacks it) and its row number
  // plus one (0: no row).
  struct Hit {
    const NGramIndex::Cell* entry;
    std::uint32_t row;
  };
  Hit Find(const NGramKey& key) const { return FindFrom(Home(key), key); }
  // The same in two steps: the slot where the probe of `key` starts, which
  // can be fetched ahead, and the probe from there.
  std::size_t Home(const NGramKey& key) const { return NGramIndex::Home(NGramIndex::Hash(key), image_.slotCount); }
  void Prefetch(std::size_t home) const { __builtin_prefetch(&image_.slots[home]); }
  Hit FindFrom(std::size_t home, const NGramKey& key) const {
    for (std::size_t i = home;; i = NGramIndex::Next(i, image_.slotCount)) {
      const Slot& slot = image_.slots[i];
      if (slot.low == 0) return {nullptr, 0};
      if ((slot.low & ~kRowBits) == key.low && slot.high == key.high)
        return {image_.cells + slot.entry, (slot.low & kRowBits) >> kRowShift};
    }
  }

 private:
  Image image_ = {};
};

// The table of the built-in index, made by the table compiler.
extern const EntryTable::Image kEntryTableImage;

// (Inline, so that the table compiler, which makes the image, need not link
// it.)
inline const EntryTable& EntryTable::For(const NGramIndex& index) {
  static const EntryTable builtIn(kEntryTableImage);
  static const EntryTable none;
  const NGramIndex::Image image = index.Snapshot();
  if (image.slots == kEntryTableImage.slots && image.slotCount == kEntryTableImage.slotCount &&
      image.cells == kEntryTableImage.cells && image.cellCount == kEntryTableImage.cellCount)
    return builtIn;
  return none;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_ENTRYTABLE_H_
