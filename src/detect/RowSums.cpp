// SPDX-License-Identifier: Apache-2.0
#include "detect/RowSums.h"

#include <cstring>
#include <limits>

#include "detect/DenseRows.h"

namespace zerin {
namespace {

constexpr std::size_t kMaxRowInts = DenseRows::RowInts(DenseRows::kMaxLanguages);

// 32-bit lanes, four, eight or sixteen to a vector (declared here: GCC does not
// apply a vector size that depends on a template parameter).
using Lanes4 = std::uint32_t __attribute__((vector_size(16)));
using Lanes8 = std::uint32_t __attribute__((vector_size(32)));
using Lanes16 = std::uint32_t __attribute__((vector_size(64)));

// Sums the lanes of `count` rows into `partial`, a Lanes vector at a time and
// kVectors vectors held in registers across the rows, then the rest of the
// row one vector at a time (rows are whole multiples of 16 lanes). Lanes are
// unsigned, so that wrapping is defined; the budget keeps every language
// lane's true sum in the 32-bit range, where its bits are the int32's.
template <class Lanes, std::size_t kVectors>
__attribute__((always_inline)) inline void SumRun(const std::int32_t* const* rows, std::size_t count,
                                                  std::size_t rowInts, std::uint32_t* partial) {
  constexpr std::size_t kWidth = sizeof(Lanes) / sizeof(std::uint32_t);
  constexpr std::size_t kBlock = kWidth * kVectors;
  std::size_t at = 0;
  for (; at + kBlock <= rowInts; at += kBlock) {
    Lanes sum[kVectors] = {};
    for (std::size_t r = 0; r < count; ++r) {
      const std::int32_t* const row = rows[r] + at;
      for (std::size_t v = 0; v < kVectors; ++v) {
        Lanes lanes;
        std::memcpy(&lanes, row + v * kWidth, sizeof lanes);
        sum[v] += lanes;
      }
    }
    std::memcpy(partial + at, sum, sizeof sum);
  }
  for (; at < rowInts; at += kWidth) {
    Lanes sum = {};
    for (std::size_t r = 0; r < count; ++r) {
      Lanes lanes;
      std::memcpy(&lanes, rows[r] + at, sizeof lanes);
      sum += lanes;
    }
    std::memcpy(partial + at, &sum, sizeof sum);
  }
}

// Adds the partial sums of language i (lanes 4 + 3i to 6 + 3i) to
// sums[4i + 1 .. 4i + 3], sign-extended: four lanes from 3 + 3i at a time,
// the first of which lands in the unread sums[4i].
__attribute__((always_inline)) inline void Widen(const std::uint32_t* partial, std::size_t languages,
                                                 std::uint64_t* sums) {
  using Narrow = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));
  using Wide = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));
  using Lanes = std::uint64_t __attribute__((vector_size(4 * sizeof(std::uint64_t))));
  for (std::size_t i = 0; i < languages; ++i) {
    Narrow narrow;
    std::memcpy(&narrow, partial + DenseRows::kHeaderLanes - 1 + 3 * i, sizeof narrow);
    Lanes sum;
    std::memcpy(&sum, sums + 4 * i, sizeof sum);
    sum += reinterpret_cast<Lanes>(__builtin_convertvector(narrow, Wide));
    std::memcpy(sums + 4 * i, &sum, sizeof sum);
  }
}

template <class Lanes, std::size_t kVectors>
__attribute__((always_inline)) inline void AddRowsBody(const std::int32_t* const* rows, std::size_t count,
                                                       std::size_t languages, std::uint64_t* common,
                                                       std::uint64_t* sums) {
  constexpr std::uint64_t kBudget = std::numeric_limits<std::int32_t>::max();
  const std::size_t rowInts = DenseRows::RowInts(languages);
  alignas(64) std::uint32_t partial[kMaxRowInts];
  for (std::size_t first = 0; first < count;) {
    // A run takes at least one row: a row's own lanes are int32s.
    std::uint64_t spent = 0;
    std::size_t end = first;
    do {
      const std::int32_t* const row = rows[end];
      spent += static_cast<std::uint32_t>(row[0]);
      for (std::size_t k = 1; k < 4; ++k) common[k] += static_cast<std::uint64_t>(static_cast<std::int64_t>(row[k]));
      ++end;
    } while (end < count && spent + static_cast<std::uint32_t>(rows[end][0]) <= kBudget);
    SumRun<Lanes, kVectors>(rows + first, end - first, rowInts, partial);
    Widen(partial, languages, sums);
    first = end;
  }
}

void AddRowsPlain(const std::int32_t* const* rows, std::size_t count, std::size_t languages, std::uint64_t* common,
                  std::uint64_t* sums) {
  AddRowsBody<Lanes4, 8>(rows, count, languages, common, sums);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void AddRowsAvx2(const std::int32_t* const* rows, std::size_t count,
                                                 std::size_t languages, std::uint64_t* common, std::uint64_t* sums) {
  AddRowsBody<Lanes8, 10>(rows, count, languages, common, sums);
}

__attribute__((target("avx2,avx512f"))) void AddRowsAvx512(const std::int32_t* const* rows, std::size_t count,
                                                           std::size_t languages, std::uint64_t* common,
                                                           std::uint64_t* sums) {
  AddRowsBody<Lanes16, 10>(rows, count, languages, common, sums);
}
#endif

}  // namespace

void AddRows(std::span<const std::int32_t* const> rows, std::size_t languages, std::uint64_t* common,
             std::uint64_t* sums, SumPath path) {
  if (rows.empty()) return;
#if defined(__x86_64__)
  if (path == SumPath::kAvx512 && Supports(path)) return AddRowsAvx512(rows.data(), rows.size(), languages, common, sums);
  if (path != SumPath::kPlain && Supports(SumPath::kAvx2))
    return AddRowsAvx2(rows.data(), rows.size(), languages, common, sums);
#endif
  (void)path;
  AddRowsPlain(rows.data(), rows.size(), languages, common, sums);
}

}  // namespace zerin
