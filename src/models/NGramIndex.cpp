#include "models/NGramIndex.h"

#include <limits>

namespace zerin {
namespace {

constexpr std::uint32_t kNotInBackground = std::numeric_limits<std::uint32_t>::max();

bool FitsKey(const std::u16string& ngram) { return !ngram.empty() && ngram.size() <= NGramKey::kMaxUnits; }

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

NGramIndex::Slot& NGramIndex::Insert(const NGramKey& key) {
  std::size_t i = Hash(key) & mask_;
  while (slots_[i].low != 0) i = (i + 1) & mask_;
  slots_[i].high = key.high;
  slots_[i].low = key.low;
  return slots_[i];
}

void NGramIndex::Build(const std::vector<const NGramMap*>& profiles, const NGramMap& background) {
  Clear();
  // At most half full, so that probes stay short.
  std::size_t capacity = 16;
  while (capacity < 2 * background.size()) capacity *= 2;
  slots_.assign(capacity, Slot{0, 0, 0});
  mask_ = capacity - 1;

  entries_.reserve(background.size());
  for (const auto& [ngram, record] : background) {
    if (!FitsKey(ngram)) continue;
    Insert(NGramKey::Pack(ngram.data(), ngram.size())).entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{record->low, record->mid, record->high, 0, 0});
  }

  // First pass: find each profile key's entry once and count the holders of
  // every entry. The second pass walks the maps in the same order.
  std::size_t records = 0;
  for (const NGramMap* profile : profiles) records += profile->size();
  std::vector<std::uint32_t> entryOf;
  entryOf.reserve(records);
  for (const NGramMap* profile : profiles) {
    for (const auto& [ngram, record] : *profile) {
      const Entry* entry = FitsKey(ngram) ? Find(NGramKey::Pack(ngram.data(), ngram.size())) : nullptr;
      if (entry == nullptr) {
        entryOf.push_back(kNotInBackground);
        continue;
      }
      const auto index = static_cast<std::uint32_t>(entry - entries_.data());
      entryOf.push_back(index);
      ++entries_[index].holderCount;
    }
  }
  std::uint32_t next = 0;
  for (Entry& entry : entries_) {
    entry.firstHolder = next;
    next += entry.holderCount;
    entry.holderCount = 0;
  }
  holders_.resize(next);
  std::size_t k = 0;
  for (std::size_t language = 0; language < profiles.size(); ++language) {
    for (const auto& [ngram, record] : *profiles[language]) {
      const std::uint32_t index = entryOf[k++];
      if (index == kNotInBackground) continue;
      Entry& entry = entries_[index];
      holders_[entry.firstHolder + entry.holderCount++] =
          Holder{static_cast<std::uint32_t>(language), record->low, record->mid, record->high};
    }
  }
}

std::size_t NGramIndex::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + entries_.capacity() * sizeof(Entry) +
         holders_.capacity() * sizeof(Holder);
}

}  // namespace zerin
