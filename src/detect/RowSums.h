// SPDX-License-Identifier: Apache-2.0
// Adds dense rows (DenseRows) exactly into the scorer's 64-bit sums, in wide
// registers: the rows of a word are summed lane by lane in 32-bit lanes, and
// the partial sums are widened and added to the 64-bit sums once per run of
// rows. A run ends before its rows' budgets (lane 0: the largest magnitude of
// each row's language lanes) would pass 2^31 - 1, so no partial sum of a
// language lane can leave the 32-bit range and every sum is exact; the rows'
// own terms (lanes 1-3) go into 64-bit sums row by row. The order of the
// rows does not matter: the sums are exact integers.
//
// Each processor path (plain, AVX2, AVX-512) gives the same sums.
#ifndef ZERIN_DETECT_ROWSUMS_H_
#define ZERIN_DETECT_ROWSUMS_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "detect/SumPath.h"

namespace zerin {

// Adds `rows` (each DenseRows::RowInts(languages) lanes, `languages` at most
// DenseRows::kMaxLanguages): lanes 1-3 of every row to common[1..3], language
// i's three lanes to sums[4i + 1 .. 4i + 3]. common[0] is left alone;
// sums[4i] receives a value nobody reads, as lane 0 of the sparse sums does.
// The lanes wrap as unsigned 64-bit integers, as the sparse sums' do.
void AddRows(std::span<const std::int32_t* const> rows, std::size_t languages, std::uint64_t* common,
             std::uint64_t* sums, SumPath path);

}  // namespace zerin

#endif  // ZERIN_DETECT_ROWSUMS_H_
