// SPDX-License-Identifier: Apache-2.0
// One combined look-up structure over all n-gram profiles: for every n-gram of
// the background map, the terms the scorer adds for it, per bound: for each
// language whose profile holds it, the single-precision sum of the language's
// and the background's bound; for every other language, the sum of the score
// of a missing n-gram and the background's bound. One probe answers what would
// otherwise take one hash look-up in the background map and one in every
// language profile, and the sums are made once instead of at every look-up.
//
// It is built from the same constant tables as the profile maps, with the same
// rules (a key is the record's units before its first zero unit; of two
// records with one key in a table the later wins), so it answers exactly what
// the maps answer; walking the contiguous tables is much faster than walking
// the maps' nodes.
//
// Ownership: the index computes its terms from the records (so a look-up
// touches only the index's own arrays) and keeps no pointer into the
// tables. The index of the built-in tables is built by the table compiler
// when the library is built and embedded as constant data (Image), which the
// Languages registry adopts under its lock, after the profiles and the
// background map: nothing of it is computed or copied at start-up. It is
// read-only afterwards, so any number of threads may look up at once.
#ifndef ZERIN_MODELS_NGRAMINDEX_H_
#define ZERIN_MODELS_NGRAMINDEX_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "models/NGramRecord.h"

namespace zerin {

// An n-gram of 1 to kMaxUnits UTF-16 units packed into 96 bits. Comparing keys
// as (high, low) orders them exactly as their units compare lexicographically,
// a prefix first: units 0-3 fill `high` from the top, unit 4 sits above the
// length in `low`, and missing units are zero, so a prefix compares lower and
// the length breaks the tie of a trailing zero unit.
struct NGramKey {
  static constexpr std::size_t kMaxUnits = 5;

  std::uint64_t high = 0;
  std::uint32_t low = 0;  // unit 4 << 16 | length; 0 only for the empty key

  // Packs `count` (1 to kMaxUnits) units starting at `units`.
  static NGramKey Pack(const char16_t* units, std::size_t count) {
    NGramKey key;
    for (std::size_t i = 0; i < count && i < 4; ++i)
      key.high |= static_cast<std::uint64_t>(units[i]) << (48 - 16 * i);
    const std::uint32_t fifth = count > 4 ? units[4] : 0u;
    key.low = fifth << 16 | static_cast<std::uint32_t>(count);
    return key;
  }

  // The key of the first `count` units (1 to Length()).
  NGramKey Prefix(std::size_t count) const {
    NGramKey key;
    const std::size_t inHigh = count < 4 ? count : 4;
    key.high = inHigh == 4 ? high : high & ~(~std::uint64_t{0} >> (16 * inHigh));
    key.low = (count > 4 ? low & 0xFFFF0000u : 0u) | static_cast<std::uint32_t>(count);
    return key;
  }

  std::size_t Length() const { return low & 0xFFFFu; }
  char16_t Unit(std::size_t i) const {
    return static_cast<char16_t>(i < 4 ? high >> (48 - 16 * i) : low >> 16);
  }

  friend bool operator==(const NGramKey& a, const NGramKey& b) { return a.high == b.high && a.low == b.low; }
  friend bool operator<(const NGramKey& a, const NGramKey& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
};

class NGramIndex {
 public:
  // One 16-byte cell of the index. An n-gram's entry is one cell (the terms
  // of a language that lacks the n-gram, float(missing + background bound);
  // `value` is the number of holders), directly followed by one cell per
  // holder (a language whose profile has the n-gram, its terms float(its
  // bound + background bound) given as their difference from the entry's;
  // `value` is the language's position in the table list given to Build), in
  // ascending language order. An entry and its holders are thus contiguous,
  // and one look-up touches one run of memory.
  //
  // Terms are whole multiples of Step() (every float of the tables' range
  // is), so they are stored as exact integers, counted in steps: a holder's
  // term is (entry.low + holder.low) * Step(), and so on. Sums of them are
  // exact in 64-bit integers; converted to double they are exact too while
  // below 2^53 steps.
  struct Cell {
    std::uint32_t value;
    std::int32_t low, mid, high;
  };

  // One slot of the open-addressing table from key to entry. Bits 3 to 15
  // of `low` are zero in every key (its length takes bits 0 to 2, its fifth
  // unit bits 16 to 31); they are free for a tag of the image's user (the
  // scorer keeps each entry's dense row there, detect/EntryTable.h), which
  // the index's own look-ups ignore.
  struct Slot {
    std::uint64_t high;
    std::uint32_t low;    // 0 marks an empty slot
    std::uint32_t entry;  // cell of the entry
  };
  static constexpr std::uint32_t kTagBits = 0xFFF8u;

  // A built index as constant data: the build tool makes the index of the
  // built-in tables once and embeds its arrays in the library, so that the
  // registry adopts them instead of building them at start-up.
  struct Image {
    const Slot* slots;
    std::size_t slotCount;
    const Cell* cells;
    std::size_t cellCount;
    std::size_t entryCount;
    std::size_t holderCount;
    double step;
    std::int64_t maxUnits;
    float missing;  // the score of a missing n-gram it was built with
  };

  NGramIndex() = default;
  NGramIndex(const NGramIndex&) = delete;
  NGramIndex& operator=(const NGramIndex&) = delete;

  // Replaces the content: one entry for every n-gram of the `background`
  // table that fits a key (1 to NGramKey::kMaxUnits units), and a holder for
  // every n-gram of the table languages[i] that is also a background n-gram.
  // Each table runs to its terminator (a record whose first unit is zero).
  // N-grams of other lengths can never be looked up and are left out.
  // `missing` stands in for all three bounds of an n-gram a profile lacks.
  void Build(const std::vector<const NGramRecord*>& languages, const NGramRecord* background, float missing);
  // Replaces the content by a view of `image`, which must outlive the index;
  // false (and the index empty) when the image was built with another missing
  // score or is not a table at all.
  bool Adopt(const Image& image, float missing);
  // What Adopt takes: views of this index's arrays and its figures.
  Image Snapshot() const;
  void Clear();

  // The entry of `key`, or null when the background table lacks it.
  const Cell* Find(const NGramKey& key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(Hash(key), slots_.size());; i = Next(i, slots_.size())) {
      const Slot& slot = slots_[i];
      if (slot.low == 0) return nullptr;
      if ((slot.low & ~kTagBits) == key.low && slot.high == key.high) return &cells_[slot.entry];
    }
  }
  // Asks the processor to fetch the slot where a look-up of `key` starts.
  void PrefetchSlot(const NGramKey& key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Hash(key), slots_.size())]);
  }
  static std::span<const Cell> Holders(const Cell& entry) { return {&entry + 1, entry.value}; }

  // The value of one unit of the cells' terms (a power of two), or 0 when
  // the terms cannot be counted in 32-bit units (a non-finite term, or a
  // range wider than 2^30 steps); the cells' terms are then meaningless.
  // An empty index has step 1.
  double Step() const { return step_; }
  // The largest magnitude of a term, in steps.
  std::int64_t MaxUnits() const { return maxUnits_; }

  std::size_t Size() const { return entryCount_; }
  std::size_t HolderCount() const { return holderCount_; }
  // Bytes of the index's arrays, whether its own or adopted.
  std::size_t MemoryBytes() const;

  // A key's hash, and the slot where its probe starts among `slotCount`
  // (any number: the table is sized by its entries, not to a power of two)
  // and the slot after `i`.
  static std::size_t Home(std::size_t hash, std::size_t slotCount) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) >> 32) * slotCount >> 32);  // below 2^32 slots
  }
  static std::size_t Next(std::size_t i, std::size_t slotCount) { return i + 1 == slotCount ? 0 : i + 1; }
  static std::size_t Hash(const NGramKey& key) {
    std::uint64_t x = key.high * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(key.low) * 0xC2B2AE3D27D4EB4Full);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<std::size_t>(x);
  }

 private:
  // The slot of `key` (whose hash is `hash`): its own, or the empty slot
  // where it belongs.
  Slot& SlotOf(const NGramKey& key, std::size_t hash);

  // A run of table records with their keys and hashes, their slots fetched.
  static constexpr std::size_t kBatchSize = 16;
  struct Batch {
    std::size_t size = 0;
    const NGramRecord* records[kBatchSize];
    NGramKey keys[kBatchSize];
    std::size_t hashes[kBatchSize];
  };
  // Fills `batch` with the next records from `r` that make keys (the table
  // ends at its terminator); returns where the next batch starts.
  const NGramRecord* Fill(Batch& batch, const NGramRecord* r) const;
  // Turns the terms of the own cells, held as float bits, into whole steps,
  // the holders' as differences from their entry's.
  void ToUnits();

  // The arrays in use: the index's own, or an adopted image's.
  std::span<const Slot> slots_;
  std::span<const Cell> cells_;
  std::vector<Slot> ownSlots_;
  std::vector<Cell> ownCells_;
  std::size_t entryCount_ = 0;
  std::size_t holderCount_ = 0;
  double step_ = 0;
  std::int64_t maxUnits_ = 0;
  float missing_ = 0;
};

// The index of the built-in tables, made by the table compiler.
extern const NGramIndex::Image kNGramIndexImage;

}  // namespace zerin

#endif  // ZERIN_MODELS_NGRAMINDEX_H_
