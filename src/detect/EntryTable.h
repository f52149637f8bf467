// SPDX-License-Identifier: Apache-2.0
// The scorer's table from an n-gram key to its entry in the combined n-gram
// index and, where the entry has one, its dense row (DenseRows): one probe
// answers both, so that choosing between the dense and the sparse sums costs
// no look-up of its own. Open addressing with linear probing over 16-byte
// slots of the key and the entry's cell; the row number plus one sits in
// bits 3 to 15 of the key's low word, which a key leaves zero (its length
// takes bits 0 to 2, its fifth unit bits 16 to 31), and 0 there means no row.
//
// Made from an index by the table compiler when the library is built
// (Build) and embedded as constant data; For gives it for the index it was
// made from and an empty table for any other. Read-only; any number of
// threads may read at once.
#ifndef ZERIN_DETECT_ENTRYTABLE_H_
#define ZERIN_DETECT_ENTRYTABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/NGramIndex.h"

namespace zerin {

class EntryTable {
 public:
  struct Slot {
    std::uint64_t high;
    std::uint32_t low;    // the key's low word with the row bits; 0 marks an empty slot
    std::uint32_t entry;  // cell of the entry
  };
  static constexpr std::uint32_t kRowShift = 3;
  static constexpr std::uint32_t kRowBits = 0xFFF8u;
  static constexpr std::size_t kMaxRows = (kRowBits >> kRowShift) - 1;  // rows past it stay sparse

  struct Image {
    const Slot* slots;
    std::size_t slotCount;  // a power of two
    const NGramIndex::Cell* cells;
    std::size_t cellCount;
  };

  // The slots for every entry of `index`, `rowEntries` listing the cell of
  // each dense row's entry in row order (DenseRows::Built::entries).
  static std::vector<Slot> Build(const NGramIndex& index, const std::vector<std::uint32_t>& rowEntries);

  EntryTable() = default;  // empty: finds nothing
  explicit EntryTable(const Image& image) : image_(image), mask_(image.slotCount - 1) {}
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
  std::size_t Home(const NGramKey& key) const { return Hash(key) & mask_; }
  void Prefetch(std::size_t home) const { __builtin_prefetch(&image_.slots[home]); }
  Hit FindFrom(std::size_t home, const NGramKey& key) const {
    for (std::size_t i = home;; i = (i + 1) & mask_) {
      const Slot& slot = image_.slots[i];
      if (slot.low == 0) return {nullptr, 0};
      if ((slot.low & ~kRowBits) == key.low && slot.high == key.high)
        return {image_.cells + slot.entry, (slot.low & kRowBits) >> kRowShift};
    }
  }

  static std::size_t Hash(const NGramKey& key) {
    std::uint64_t x = key.high * 0xD6E8FEB86659FD93ull ^ (static_cast<std::uint64_t>(key.low) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 29;
    return static_cast<std::size_t>(x);
  }

 private:
  Image image_ = {};
  std::size_t mask_ = 0;
};

// The table of the built-in index, made by the table compiler.
extern const EntryTable::Image kEntryTableImage;

// (Inline, so that the table compiler, which makes the image, need not link
// it.)
inline const EntryTable& EntryTable::For(const NGramIndex& index) {
  static const EntryTable builtIn(kEntryTableImage);
  static const EntryTable none;
  const NGramIndex::Image image = index.Snapshot();
  if (image.cells == kEntryTableImage.cells && image.cellCount == kEntryTableImage.cellCount) return builtIn;
  return none;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_ENTRYTABLE_H_
