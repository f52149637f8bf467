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
  entries_.clear();
  entries_.shrink_to_fit();
  holders_.clear();
  holders_.shrink_to_fit();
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

  entries_.reserve(records);
  for (const NGramRecord* r = background; r->ngram[0] != 0; ++r) {
    NGramKey key;
    if (!KeyOf(*r, key)) continue;
    Slot& slot = SlotOf(key);
    if (slot.low == 0) {  // new key; a repeated one takes the later record's bounds
      slot.high = key.high;
      slot.low = key.low;
      slot.entry = static_cast<std::uint32_t>(entries_.size());
      entries_.push_back(Entry{0, 0, 0, 0, 0});
    }
    entries_[slot.entry].low = r->low;
    entries_[slot.entry].mid = r->mid;
    entries_[slot.entry].high = r->high;
  }

  // Every language record whose n-gram is a background key, in language then
  // table order, grouped by entry with a stable counting sort.
  struct Found {
    std::uint32_t entry;
    Holder holder;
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
      found.push_back({slot.entry, Holder{static_cast<std::uint32_t>(language), r->low, r->mid, r->high}});
      ++entries_[slot.entry].holderCount;
    }
  }
  std::uint32_t next = 0;
  for (Entry& entry : entries_) {
    entry.firstHolder = next;
    next += entry.holderCount;
    entry.holderCount = 0;
  }
  holders_.resize(next);
  for (const Found& f : found) {
    Entry& entry = entries_[f.entry];
    // A table that repeats an n-gram: the later record replaces the earlier,
    // as in the profile map.
    if (entry.holderCount > 0 && holders_[entry.firstHolder + entry.holderCount - 1].language == f.holder.language) {
      holders_[entry.firstHolder + entry.holderCount - 1] = f.holder;
      continue;
    }
    holders_[entry.firstHolder + entry.holderCount++] = f.holder;
  }
}

std::size_t NGramIndex::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + entries_.capacity() * sizeof(Entry) +
         holders_.capacity() * sizeof(Holder);
}

}  // namespace zerin
