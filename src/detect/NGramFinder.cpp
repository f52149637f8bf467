// SPDX-License-Identifier: Apache-2.0
#include "detect/NGramFinder.h"

#include <algorithm>
#include <unordered_map>

#include "detect/BufferBytes.h"
#include "detect/RowSums.h"
#include "detect/Tokenizer.h"

namespace zerin {
namespace {

// An entry with its holders spans 1 + holders cells; fetching this many ahead
// covers the n-grams that most languages hold (with the dense rows, every
// entry summed by holder has fewer than DenseRows::kMinHolders, but for an
// n-gram repeated in its word).
constexpr std::size_t kCellsPerLine = 64 / sizeof(NGramIndex::Cell);
constexpr std::size_t kPrefetchCells = 24;
// A dense row is fetched ahead every fourth line: fetching every line, every
// fourth or only the first measured the same (the processor's prefetcher
// follows a row's sequential reads), and fewer instructions were kept.
constexpr std::size_t kRowPrefetchStride = 4 * 64 / sizeof(std::int32_t);

}  // namespace

bool IsInformative(const NGramKey& key) {
  const std::size_t n = key.Length();
  if (n >= 3) return true;
  if (n == 2) return key.Unit(0) != u'_' && key.Unit(1) != u'_';
  return n == 1 && IsIdeographic(key.Unit(0));
}

void NGramFinder::Use(const NGramIndex& index, std::size_t languages, bool denseRows) {
  index_ = &index;
  // The dense rows of the built-in index, whose languages are the registry's.
  const DenseRows& rows = DenseRows::For(index);
  const EntryTable& table = EntryTable::For(index);
  const bool dense = denseRows && !rows.Empty() && !table.Empty() && rows.Languages() == languages;
  rows_ = dense ? &rows : nullptr;
  table_ = dense ? &table : nullptr;
  rowInts_ = dense ? DenseRows::RowInts(rows.Languages()) : 0;
}

NGramFinder::Found NGramFinder::Find(std::u16string_view word, double times, bool exact) {
  if (word.size() > window_) return FindInWindows(word, times);
  const NGramIndex& index = *index_;
  const std::span<const WordBag::Entry> bag = exact ? bag_.AnyOrder(word) : bag_.Of(word);
  // First every look-up of the word, the slots fetched ahead and then each
  // entry with its holders, or its dense row (independent loads that the
  // processor overlaps); the sums follow in bag order.
  // Room for every entry of the bag in both lists, written without checks.
  if (found_.size() < bag.size()) found_.resize(bag.size());
  if (rowList_.size() < bag.size()) rowList_.resize(bag.size());
  FoundNGram* const holders = found_.data();
  const std::int32_t** const rows = rowList_.data();
  std::size_t holderCount = 0, rowCount = 0;
  Found result;
  const auto perCount = static_cast<double>(index.MaxUnits());
  const std::size_t cells = rows_ != nullptr ? DenseRows::kMinHolders : kPrefetchCells;
  const std::size_t rowInts = rowInts_;  // (a local: the lists' stores cannot change it)
  auto found = [&](const NGramKey& key, const NGramIndex::Cell* entry, double count, const std::int32_t* row) {
    if (IsInformative(key)) ++result.informative;
    result.spend += count * perCount;
    ++result.known;
    if (row != nullptr) {
      rows[rowCount++] = row;
      for (std::size_t lane = 0; lane < rowInts; lane += kRowPrefetchStride) __builtin_prefetch(row + lane);
    } else {
      holders[holderCount++] = {entry, count};
      for (std::size_t line = 0; line < cells; line += kCellsPerLine) __builtin_prefetch(entry + line);
      __builtin_prefetch(entry + cells - 1);
    }
  };
  if (table_ != nullptr) {
    homes_.resize(bag.size());
    for (std::size_t i = 0; i < bag.size(); ++i) {
      homes_[i] = static_cast<std::uint32_t>(table_->Home(bag[i].key));
      table_->Prefetch(homes_[i]);
    }
    for (std::size_t i = 0; i < bag.size(); ++i) {
      const WordBag::Entry& gram = bag[i];
      const EntryTable::Hit hit = table_->FindFrom(homes_[i], gram.key);
      if (hit.entry == nullptr) continue;
      const double count = static_cast<double>(gram.count) * times;
      found(gram.key, hit.entry, count, exact && hit.row != 0 && count == 1.0 ? rows_->Row(hit.row - 1) : nullptr);
    }
  } else {
    for (const WordBag::Entry& gram : bag) index.PrefetchSlot(gram.key);
    for (const WordBag::Entry& gram : bag) {
      const NGramIndex::Cell* entry = index.Find(gram.key);
      if (entry != nullptr) found(gram.key, entry, static_cast<double>(gram.count) * times, nullptr);
    }
  }
  holderCount_ = holderCount;
  rowCount_ = rowCount;
  return result;
}

NGramFinder::Found NGramFinder::FindInWindows(std::u16string_view word, double times) {
  // The n-grams starting at the positions [begin, end) of the padded word are
  // bagged (sorted and counted) a window at a time and looked up; the known
  // ones are merged by their index entry, one per distinct n-gram, so the
  // merge holds at most one record per entry of the index. Sorted by key at
  // the end, they are the word's known n-grams in bag order with the word's
  // counts (counts are whole numbers, so how they are split does not matter).
  const NGramIndex& index = *index_;
  struct Known {
    NGramKey key;
    const NGramIndex::Cell* entry;
    std::uint64_t count;
  };
  std::vector<Known> known;
  std::unordered_map<const NGramIndex::Cell*, std::size_t> knownAt;
  const std::size_t size = word.size() + 2;  // padded
  for (std::size_t begin = 0; begin + 1 < size; begin += window_) {
    const std::span<const NGramKey> keys = bag_.Window(word, begin, begin + window_);
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i + 1;
      while (j < keys.size() && keys[j] == keys[i]) ++j;
      if (const NGramIndex::Cell* entry = index.Find(keys[i])) {
        const auto [at, fresh] = knownAt.try_emplace(entry, known.size());
        if (fresh)
          known.push_back({keys[i], entry, j - i});
        else
          known[at->second].count += j - i;
      }
      i = j;
    }
  }
  std::sort(known.begin(), known.end(), [](const Known& a, const Known& b) { return a.key < b.key; });
  found_.clear();
  rowList_.clear();
  Found result;
  result.known = static_cast<std::uint32_t>(known.size());
  const auto perCount = static_cast<double>(index.MaxUnits());
  for (const Known& gram : known) {
    const double count = static_cast<double>(gram.count) * times;
    if (IsInformative(gram.key)) ++result.informative;
    found_.push_back({gram.entry, count});
    result.spend += count * perCount;
  }
  holderCount_ = found_.size();
  rowCount_ = 0;
  return result;
}

void NGramFinder::AddExact(std::uint64_t* common, std::uint64_t* sums, SumPath path) const {
  AddExactTerms(found_.data(), holderCount_, common, sums, path);
  if (rowCount_ != 0) AddRows(Rows(), rows_->Languages(), common, sums, path);
}

std::size_t NGramFinder::BufferBytes() const {
  return bag_.BufferBytes() + BytesOf(found_) + BytesOf(rowList_) + BytesOf(homes_);
}

void NGramFinder::ReleaseBuffersPast(std::size_t bytes) {
  bag_.ReleaseBuffersPast(bytes);
  holderCount_ = rowCount_ = 0;
  GiveBackIfLarger(found_, bytes);
  GiveBackIfLarger(rowList_, bytes);
  GiveBackIfLarger(homes_, bytes);
}

}  // namespace zerin
