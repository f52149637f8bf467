// SPDX-License-Identifier: Apache-2.0
#include "models/NGramIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

// The scorer's term for one bound: the two floats summed in single precision,
// its bits held in a cell field until the step of all terms is known.
std::int32_t Term(float own, float background) { return std::bit_cast<std::int32_t>(own + background); }
float TermOf(std::int32_t bits) { return std::bit_cast<float>(bits); }

NGramIndex::Cell Terms(std::uint32_t value, float low, float mid, float high, const NGramRecord& background) {
  return {value, Term(low, background.low), Term(mid, background.mid), Term(high, background.high)};
}

}  // namespace

const NGramRecord* NGramIndex::Fill(Batch& batch, const NGramRecord* r) const {
  batch.size = 0;
  for (; r->ngram[0] != 0 && batch.size < kBatchSize; ++r) {
    NGramKey& key = batch.keys[batch.size];
    if (!KeyOf(*r, key)) continue;
    batch.records[batch.size] = r;
    batch.hashes[batch.size] = Hash(key);
    __builtin_prefetch(&ownSlots_[Home(batch.hashes[batch.size], ownSlots_.size())]);
    ++batch.size;
  }
  return r;
}

void NGramIndex::Clear() {
  slots_ = {};
  cells_ = {};
  ownSlots_.clear();
  ownSlots_.shrink_to_fit();
  ownCells_.clear();
  ownCells_.shrink_to_fit();
  entryCount_ = 0;
  holderCount_ = 0;
  step_ = 0;
  maxUnits_ = 0;
  missing_ = 0;
}

void NGramIndex::ToUnits() {
  // The smallest and largest magnitude of all terms.
  float smallest = 0, largest = 0;
  bool finite = true;
  for (const Cell& cell : ownCells_) {
    for (const std::int32_t bits : {cell.low, cell.mid, cell.high}) {
      const float term = TermOf(bits);
      const float magnitude = std::fabs(term);
      finite = finite && std::isfinite(term);
      if (magnitude != 0 && (smallest == 0 || magnitude < smallest)) smallest = magnitude;
      largest = std::max(largest, magnitude);
    }
  }
  // Every float of at least the smallest magnitude is a whole multiple of the
  // float spacing there; the largest must be below 2^30 of them, so that
  // any difference of two terms fits 32 bits.
  double step = 1;
  if (smallest != 0) {
    int exponent = 0;
    std::frexp(smallest, &exponent);  // smallest = m * 2^exponent, 0.5 <= m < 1
    step = std::ldexp(1.0, std::max(exponent, -125) - 24);
  }
  if (!finite || largest / step >= 0x1p30) {
    step_ = 0;
    maxUnits_ = 0;
    return;
  }
  auto units = [step](std::int32_t bits) { return static_cast<std::int32_t>(TermOf(bits) / step); };
  for (std::size_t e = 0; e < ownCells_.size(); e += 1 + ownCells_[e].value) {
    Cell& entry = ownCells_[e];
    entry.low = units(entry.low);
    entry.mid = units(entry.mid);
    entry.high = units(entry.high);
    for (Cell& holder : std::span<Cell>(&entry + 1, entry.value)) {
      holder.low = units(holder.low) - entry.low;
      holder.mid = units(holder.mid) - entry.mid;
      holder.high = units(holder.high) - entry.high;
    }
  }
  step_ = step;
  maxUnits_ = static_cast<std::int64_t>(largest / step);
}

NGramIndex::Slot& NGramIndex::SlotOf(const NGramKey& key, std::size_t hash) {
  std::size_t i = Home(hash, ownSlots_.size());
  while (ownSlots_[i].low != 0 && !(ownSlots_[i].low == key.low && ownSlots_[i].high == key.high))
    i = Next(i, ownSlots_.size());
  return ownSlots_[i];
}

void NGramIndex::Build(const std::vector<const NGramRecord*>& languages, const NGramRecord* background,
                       float missing) {
  Clear();
  missing_ = missing;
  std::size_t records = 0;
  for (const NGramRecord* r = background; r->ngram[0] != 0; ++r) ++records;
  // At most three fifths full, so that probes stay short (at two thirds
  // and more the look-ups measured slower).
  const std::size_t capacity = std::max<std::size_t>(16, records + (2 * records + 2) / 3);
  ownSlots_.assign(capacity, Slot{0, 0, 0});

  // Entries first numbered 0, 1, ..., each with its background record; the
  // slots get cell positions at the end.
  struct Entry {
    const NGramRecord* record;
    std::uint32_t holders;
  };
  std::vector<Entry> entries;
  entries.reserve(records);
  // The tables are walked in batches: the slots of a whole batch are fetched
  // ahead before any is probed, so that the cache misses of a batch overlap.
  Batch batch;
  for (const NGramRecord* r = background; r->ngram[0] != 0;) {
    r = Fill(batch, r);
    for (std::size_t b = 0; b < batch.size; ++b) {
      const NGramKey& key = batch.keys[b];
      Slot& slot = SlotOf(key, batch.hashes[b]);
      if (slot.low == 0) {  // new key; a repeated one takes the later record's bounds
        slot.high = key.high;
        slot.low = key.low;
        slot.entry = static_cast<std::uint32_t>(entries.size());
        entries.push_back(Entry{nullptr, 0});
      }
      entries[slot.entry].record = batch.records[b];
    }
  }

  // Every language record whose n-gram is a background key, in language then
  // table order.
  struct Found {
    std::uint32_t entry;
    std::uint32_t language;
    const NGramRecord* record;
  };
  std::vector<Found> found;
  std::size_t total = 0;
  for (const NGramRecord* table : languages)
    for (const NGramRecord* r = table; r->ngram[0] != 0; ++r) ++total;
  found.reserve(total);
  for (std::size_t language = 0; language < languages.size(); ++language) {
    for (const NGramRecord* r = languages[language]; r->ngram[0] != 0;) {
      r = Fill(batch, r);
      std::uint32_t entryOf[kBatchSize];
      for (std::size_t b = 0; b < batch.size; ++b) {
        const Slot& slot = SlotOf(batch.keys[b], batch.hashes[b]);
        entryOf[b] = slot.low == 0 ? kNoEntry : slot.entry;
        if (slot.low != 0) __builtin_prefetch(&entries[slot.entry]);
      }
      for (std::size_t b = 0; b < batch.size; ++b) {
        if (entryOf[b] == kNoEntry) continue;
        found.push_back({entryOf[b], static_cast<std::uint32_t>(language), batch.records[b]});
        ++entries[entryOf[b]].holders;
      }
    }
  }

  // Lay out each entry followed by room for its holders, then fill them in.
  std::vector<std::uint32_t> position(entries.size());
  std::size_t next = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    position[e] = static_cast<std::uint32_t>(next);
    next += 1 + entries[e].holders;
  }
  ownCells_.assign(next, Cell{0, 0, 0, 0});
  for (std::size_t e = 0; e < entries.size(); ++e)
    ownCells_[position[e]] = Terms(0, missing, missing, missing, *entries[e].record);
  constexpr std::size_t kAhead = 16;  // holders written while later ones are fetched
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i + kAhead < found.size()) __builtin_prefetch(&ownCells_[position[found[i + kAhead].entry]], 1);
    const Found& f = found[i];
    Cell& entry = ownCells_[position[f.entry]];
    const Cell holder = Terms(f.language, f.record->low, f.record->mid, f.record->high, *entries[f.entry].record);
    // A table that repeats an n-gram: the later record replaces the earlier,
    // as in the profile map.
    if (entry.value > 0 && (&entry)[entry.value].value == f.language) {
      (&entry)[entry.value] = holder;
      continue;
    }
    (&entry)[++entry.value] = holder;
    ++holderCount_;
  }
  ToUnits();
  for (Slot& slot : ownSlots_)
    if (slot.low != 0) slot.entry = position[slot.entry];
  entryCount_ = entries.size();
  slots_ = ownSlots_;
  cells_ = ownCells_;
}

bool NGramIndex::Adopt(const Image& image, float missing) {
  Clear();
  const bool table = image.slotCount != 0;
  if (!table || std::bit_cast<std::uint32_t>(image.missing) != std::bit_cast<std::uint32_t>(missing)) return false;
  slots_ = {image.slots, image.slotCount};
  cells_ = {image.cells, image.cellCount};
  entryCount_ = image.entryCount;
  holderCount_ = image.holderCount;
  step_ = image.step;
  maxUnits_ = image.maxUnits;
  missing_ = image.missing;
  return true;
}

NGramIndex::Image NGramIndex::Snapshot() const {
  return {slots_.data(), slots_.size(), cells_.data(), cells_.size(), entryCount_, holderCount_,
          step_,         maxUnits_,     missing_};
}

std::size_t NGramIndex::MemoryBytes() const { return slots_.size_bytes() + cells_.size_bytes(); }

}  // namespace zerin
