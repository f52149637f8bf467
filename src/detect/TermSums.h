// SPDX-License-Identifier: Apache-2.0
// The sums of a word's known n-grams' terms, as the scorer keeps them:
//  * AddExactTerms: in whole steps of the index, exact in 64-bit integers,
//    by holder cell: every n-gram's missing terms go into a sum all
//    languages share, and each language that holds it adds its difference,
//    so an n-gram costs work only for its holders (the n-grams with a dense
//    row are the scorer's to add by RowSums).
//  * AddTerms: in doubles, each term added in the reference scorer's order
//    and rounding, to rows of every eligible language.
// Both are computed the same on every processor path (SumPath).
#ifndef ZERIN_DETECT_TERMSUMS_H_
#define ZERIN_DETECT_TERMSUMS_H_

#include <cstddef>
#include <cstdint>

#include "detect/SumPath.h"
#include "models/NGramIndex.h"

namespace zerin {

// An n-gram of the current word that the background knows, with its count.
struct FoundNGram {
  const NGramIndex::Cell* entry;
  double count;
};

// The exact sums: lanes 0 to 3 of `common` and of each language's four
// lanes at sums + 4 * language take the lanes of the cells (value, low,
// mid, high) times the count; lane 0 is never read. Lanes are unsigned, so
// that they wrap where lane 0 would overflow.
void AddExactTerms(const FoundNGram* found, std::size_t count, std::uint64_t* common, std::uint64_t* sums,
                   SumPath path);

// The rows of doubles: AddTerms adds each found n-gram's terms (the double
// of its float, times the count when above 1) to `sums`, which holds the
// low, mid and high rows and then the scratch rows, each row `columns` wide
// (TermColumns of the eligible languages, leaving room for the spare slot
// E that every ineligible language maps to in `slotOf`).
constexpr std::size_t kTermLanes = 4;  // languages per vector operation
constexpr std::size_t kTermChunk = 8;  // n-grams per pass over the languages
constexpr std::size_t TermColumns(std::size_t eligible) { return (eligible + kTermLanes) / kTermLanes * kTermLanes; }
constexpr std::size_t TermRowsSize(std::size_t columns) { return (3 + 3 * kTermChunk) * columns; }
void AddTerms(const FoundNGram* found, std::size_t count, double step, const std::uint32_t* slotOf,
              std::size_t columns, double* sums, SumPath path);

}  // namespace zerin

#endif  // ZERIN_DETECT_TERMSUMS_H_
