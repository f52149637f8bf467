// SPDX-License-Identifier: Apache-2.0
// The look-up step of the fast scorer: a word's n-gram bag (WordBag) looked
// up in the combined n-gram index, giving the n-grams the background knows
// with their counts, ready to be summed (TermSums, RowSums).
//
// For the exact sums (`exact`), the bag in any order, and the known n-grams
// counted once that have a dense row (found with their entry by one probe of
// the built-in index's EntryTable) listed apart as rows; every other known
// n-gram is listed with its holder cells, in bag order when not `exact` (the
// order in which the rows of doubles must add them). A word longer than the
// window is bagged window by window and its known n-grams merged by index
// entry, so that the buffers are bounded by the window and the index rather
// than by the word; it gets no rows.
//
// An NGramFinder owns only its buffers, reused from word to word; not
// thread-safe.
#ifndef ZERIN_DETECT_NGRAMFINDER_H_
#define ZERIN_DETECT_NGRAMFINDER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "detect/DenseRows.h"
#include "detect/EntryTable.h"
#include "detect/SumPath.h"
#include "detect/TermSums.h"
#include "detect/WordBag.h"
#include "models/NGramIndex.h"

namespace zerin {

class NGramFinder {
 public:
  static constexpr std::size_t kDefaultWindow = 2048;

  // Looks up in `index` from now on, with its dense rows when `denseRows`
  // and the index is the built-in one whose rows are made for
  // `languages` languages (the registry's).
  void Use(const NGramIndex& index, std::size_t languages, bool denseRows);
  // Words longer than this many units are bagged window by window.
  void SetWindow(std::size_t units) { window_ = units; }

  // What the look-ups of a word found: the known n-grams (as many as
  // distinct ones), how many of them are informative (see IsInformative),
  // and what their counts cost the exact sums' budget (the count times the
  // index's largest term in steps, summed in bag order).
  struct Found {
    std::uint32_t known = 0;
    std::uint32_t informative = 0;
    double spend = 0;
  };
  // Looks up the n-grams of `word`, each counted its number of occurrences
  // times `times`; the known ones are then in Holders() and Rows(), valid
  // until the next call.
  Found Find(std::u16string_view word, double times, bool exact);

  // The known n-grams of the last Find summed by holder, and (only with
  // `exact`) the dense rows of the others.
  std::span<const FoundNGram> Holders() const { return {found_.data(), holderCount_}; }
  std::span<const std::int32_t* const> Rows() const { return {rowList_.data(), rowCount_}; }
  // Adds the terms of the last Find to the exact sums (as AddExactTerms and
  // AddRows do): the holders and then the rows, in whole steps.
  void AddExact(std::uint64_t* common, std::uint64_t* sums, SumPath path) const;

  // The bag of `word` in the order of the doubles; valid until the next call.
  std::span<const WordBag::Entry> Bag(std::u16string_view word) { return bag_.Of(word); }

  std::size_t BufferBytes() const;
  void ReleaseBuffersPast(std::size_t bytes);

 private:
  Found FindInWindows(std::u16string_view word, double times);

  const NGramIndex* index_ = nullptr;
  // The index's dense rows and the table that finds them, if it has them.
  const DenseRows* rows_ = nullptr;
  const EntryTable* table_ = nullptr;
  std::size_t rowInts_ = 0;
  std::size_t window_ = kDefaultWindow;
  WordBag bag_;
  // The lists of the last Find: their first holderCount_ and rowCount_
  // entries.
  std::vector<FoundNGram> found_;
  std::vector<const std::int32_t*> rowList_;
  std::size_t holderCount_ = 0, rowCount_ = 0;
  std::vector<std::uint32_t> homes_;  // the entry table's home slot of each bag entry
};

// Whether an n-gram counts towards the quality of a text: every n-gram of 3
// units or more, bigrams without the padding, and ideographic unigrams.
bool IsInformative(const NGramKey& key);

}  // namespace zerin

#endif  // ZERIN_DETECT_NGRAMFINDER_H_
