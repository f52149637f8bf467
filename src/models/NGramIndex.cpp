#include "models/NGramIndex.h"

namespace zerin {
namespace {

// The n-gram field of a record holds at most this many units.
constexpr std::size_t kRecordUnits = sizeof(NGramRecord::ngram) / sizeof(char16_t);

// The record's key as the profile maps see it: the units before the first
// zero unit. False when it cannot be a key of the index.
bool KeyOf(const NGramRecord& record, NGramKey& key) {
  std::size_t n = 0;
  while (n < kRecordUnits && record.ngram[n] != 0) ++n;
  if (n == 0 || n > NGramKey::kMaxUnits) return false;
  key = NGramKey::Pack(record.ngram, n);
  return true;
}

}  // namespace

void NGramIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  mask_ = 0;
  cells_.clear();
  cells_.shrink_to_fit();
  entryCount_ = 0;
  holderCount_ = 0;
}

NGramIndex::Slot& NGramIndex::SlotOf(const NGramKey& key) {
  std::size_t i = Hash(key) & mask_;
  while (slots_[i].low != 0 && !(slots_[i].low == key.low && slots_[i].high == key.high)) i = (i + 1) & mask_;
  return slots_[i];
}

void NGramIndex::Build(const std::vector<const NGramRecord*>& languages, const NGramRecord* background) {
  Clear();
  std::size_t records = 0;
  for (const NGramRecord* r = background; r->ngram[0] != 0; ++r) ++records;
  // At most half full, so that probes stay short.
  std::size_t capacity = 16;
  while (capacity < 2 * records) capacity *= 2;
  slots_.assign(capacity, Slot{0, 0, 0});
  mask_ = capacity - 1;

  // Entries first numbered 0, 1, ...; the slots get cell positions at the end.
  std::vector<Cell> entries;
  entries.reserve(records);
  for (const NGramRecord* r = background; r->ngram[0] != 0; ++r) {
    NGramKey key;
    if (!KeyOf(*r, key)) continue;
    Slot& slot = SlotOf(key);
    if (slot.low == 0) {  // new key; a repeated one takes the later record's bounds
      slot.high = key.high;
      slot.low = key.low;
      slot.entry = static_cast<std::uint32_t>(entries.size());
      entries.push_back(Cell{0, 0, 0, 0});
    }
    entries[slot.entry] = Cell{0, r->low, r->mid, r->high};
  }

  // Every language record whose n-gram is a background key, in language then
  // table order.
  struct Found {
    std::uint32_t entry;
    Cell holder;
  };
  std::vector<Found> found;
  std::size_t total = 0;
  for (const NGramRecord* table : languages)
    for (const NGramRecord* r = table; r->ngram[0] != 0; ++r) ++total;
  found.reserve(total);
  for (std::size_t language = 0; language < languages.size(); ++language) {
    for (const NGramRecord* r = languages[language]; r->ngram[0] != 0; ++r) {
      NGramKey key;
      if (!KeyOf(*r, key)) continue;
      const Slot& slot = SlotOf(key);
      if (slot.low == 0) continue;
      found.push_back({slot.entry, Cell{static_cast<std::uint32_t>(language), r->low, r->mid, r->high}});
      ++entries[slot.entry].value;
    }
  }

  // Lay out each entry followed by room for its holders, then fill them in.
  std::vector<std::uint32_t> position(entries.size());
  std::size_t next = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    position[e] = static_cast<std::uint32_t>(next);
    next += 1 + entries[e].value;
  }
  cells_.assign(next, Cell{0, 0, 0, 0});
  for (std::size_t e = 0; e < entries.size(); ++e) cells_[position[e]] = Cell{0, entries[e].low, entries[e].mid, entries[e].high};
  for (const Found& f : found) {
    Cell& entry = cells_[position[f.entry]];
    // A table that repeats an n-gram: the later record replaces the earlier,
    // as in the profile map.
    if (entry.value > 0 && (&entry)[entry.value].value == f.holder.value) {
      (&entry)[entry.value] = f.holder;
      continue;
    }
    (&entry)[++entry.value] = f.holder;
    ++holderCount_;
  }
  for (Slot& slot : slots_)
    if (slot.low != 0) slot.entry = position[slot.entry];
  entryCount_ = entries.size();
}

std::size_t NGramIndex::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + cells_.capacity() * sizeof(Cell);
}

}  // namespace zerin
