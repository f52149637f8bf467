// SPDX-License-Identifier: Apache-2.0
#include "detect/TermSums.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zerin {
namespace {

// Writes the terms of one found n-gram into the three rows at `terms`: per
// bound, the language's term (or the missing term), as the double of its
// float, times the count when above 1.
__attribute__((always_inline)) inline void PrepareTerms(const FoundNGram& found, double step,
                                                        const std::uint32_t* slotOf, std::size_t columns,
                                                        double* __restrict terms) {
  double* __restrict const termLow = terms;
  double* __restrict const termMid = terms + columns;
  double* __restrict const termHigh = terms + 2 * columns;
  const NGramIndex::Cell& entry = *found.entry;
  const double times = found.count;
  auto term = [step](std::int64_t units) { return static_cast<double>(units) * step; };
  double ml = term(entry.low), mm = term(entry.mid), mh = term(entry.high);
  if (times > 1.0) {
    ml *= times;
    mm *= times;
    mh *= times;
  }
  for (std::size_t s = 0; s < columns; ++s) {
    termLow[s] = ml;
    termMid[s] = mm;
    termHigh[s] = mh;
  }
  for (const NGramIndex::Cell& own : NGramIndex::Holders(entry)) {
    const std::uint32_t s = slotOf[own.value];
    double dl = term(std::int64_t{entry.low} + own.low);
    double dm = term(std::int64_t{entry.mid} + own.mid);
    double dh = term(std::int64_t{entry.high} + own.high);
    if (times > 1.0) {
      dl *= times;
      dm *= times;
      dh *= times;
    }
    termLow[s] = dl;
    termMid[s] = dm;
    termHigh[s] = dh;
  }
}

// Adds the terms of the found n-grams, in order, to every eligible language's
// bounds. `sums` holds the low, mid and high rows and then kTermChunk sets of three
// scratch rows, each row `columns` wide: a multiple of kTermLanes that leaves room
// for the spare slot of ineligible languages. The terms of up to kTermChunk
// n-grams are written out, then each block of kTermLanes languages takes them in
// order into registers and stores its sums once per chunk. Every language
// still adds its terms one by one in bag order, with the same IEEE operations
// on every build (the AVX2 build, chosen at run time where the processor has
// it, just does four languages per instruction). The choice is made by a test
// of the processor at the first call rather than by load-time clones, whose
// resolvers run before a sanitizer's runtime is up (and crash its builds).
__attribute__((always_inline)) inline void AddTermsBody(const FoundNGram* found, std::size_t count, double step,
                                                        const std::uint32_t* slotOf, std::size_t columns,
                                                        double* sums) {
  using Lanes = double __attribute__((vector_size(kTermLanes * sizeof(double))));
  double* const scratch = sums + 3 * columns;
  for (std::size_t first = 0; first < count; first += kTermChunk) {
    const std::size_t n = std::min(kTermChunk, count - first);
    for (std::size_t i = 0; i < n; ++i)
      PrepareTerms(found[first + i], step, slotOf, columns, scratch + i * 3 * columns);
    for (std::size_t bound = 0; bound < 3; ++bound) {
      double* const row = sums + bound * columns;
      const double* const terms = scratch + bound * columns;
      for (std::size_t s = 0; s < columns; s += kTermLanes) {
        Lanes acc;
        std::memcpy(&acc, row + s, sizeof acc);
        for (std::size_t i = 0; i < n; ++i) {
          Lanes term;
          std::memcpy(&term, terms + i * 3 * columns + s, sizeof term);
          acc += term;
        }
        std::memcpy(row + s, &acc, sizeof acc);
      }
    }
  }
}

void AddTermsPlain(const FoundNGram* found, std::size_t count, double step, const std::uint32_t* slotOf,
                   std::size_t columns, double* sums) {
  AddTermsBody(found, count, step, slotOf, columns, sums);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void AddTermsAvx2(const FoundNGram* found, std::size_t count, double step,
                                                  const std::uint32_t* slotOf, std::size_t columns, double* sums) {
  AddTermsBody(found, count, step, slotOf, columns, sums);
}
#endif

}  // namespace

void AddTerms(const FoundNGram* found, std::size_t count, double step, const std::uint32_t* slotOf,
              std::size_t columns, double* sums, SumPath path) {
#if defined(__x86_64__)
  if (path != SumPath::kPlain && Supports(SumPath::kAvx2))
    return AddTermsAvx2(found, count, step, slotOf, columns, sums);
#endif
  (void)path;
  AddTermsPlain(found, count, step, slotOf, columns, sums);
}

namespace {

// The same sums in whole steps of the index, exact in integers (see
// ScoreText): the missing term of every n-gram goes into `common`, which all
// languages share, and each holder adds its difference from it to the sums of
// its language, four lanes per language as in the index's cells (lane 0 takes
// the cells' `value` fields and is never read). Lanes are unsigned, so that
// they wrap where lane 0 would overflow.
//
// An n-gram that occurs more than once in its word adds its terms times the
// count, lane by lane.
void AddRepeatedTerms(const NGramIndex::Cell& entry, std::uint64_t times, std::uint64_t* common,
                      std::uint64_t* sums) {
  auto lanes = [](const NGramIndex::Cell& cell) {
    return std::array<std::int64_t, 4>{static_cast<std::int32_t>(cell.value), cell.low, cell.mid, cell.high};
  };
  const auto shared = lanes(entry);
  for (std::size_t k = 0; k < 4; ++k) common[k] += static_cast<std::uint64_t>(shared[k]) * times;
  for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry)) {
    const auto own = lanes(holder);
    std::uint64_t* const at = sums + 4 * holder.value;
    for (std::size_t k = 0; k < 4; ++k) at[k] += static_cast<std::uint64_t>(own[k]) * times;
  }
}

void AddExactTermsPlain(const FoundNGram* found, std::size_t count, std::uint64_t* common, std::uint64_t* sums) {
  using Cells = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));
  using Wide = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));
  using Lanes = std::uint64_t __attribute__((vector_size(4 * sizeof(std::uint64_t))));
  static_assert(sizeof(NGramIndex::Cell) == sizeof(Cells));
  // (Vectors pass by reference only: the plain build has no wide registers.)
  auto widen = [](const NGramIndex::Cell& cell, Lanes& out) {
    Cells narrow;
    std::memcpy(&narrow, &cell, sizeof narrow);
    out = reinterpret_cast<Lanes>(__builtin_convertvector(narrow, Wide));  // sign-extended
  };
  auto add = [](std::uint64_t* at, const Lanes& value) {
    Lanes sum;
    std::memcpy(&sum, at, sizeof sum);
    sum += value;
    std::memcpy(at, &sum, sizeof sum);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const NGramIndex::Cell& entry = *found[i].entry;
    if (found[i].count != 1.0) {
      AddRepeatedTerms(entry, static_cast<std::uint64_t>(found[i].count), common, sums);
      continue;
    }
    Lanes lanes;
    widen(entry, lanes);
    add(common, lanes);
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry)) {
      widen(holder, lanes);
      add(sums + 4 * holder.value, lanes);
    }
  }
}

#if defined(__x86_64__)
// The same with AVX2: one sign-extending load and one add per holder, and one
// multiplication more for an n-gram repeated in its word.
__attribute__((target("avx2"), always_inline)) inline __m256i WidenedCell(const NGramIndex::Cell& cell) {
  return _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&cell)));
}
__attribute__((target("avx2"), always_inline)) inline void AddLanes(std::uint64_t* at, __m256i value) {
  auto* const lanes = reinterpret_cast<__m256i*>(at);
  _mm256_storeu_si256(lanes, _mm256_add_epi64(_mm256_loadu_si256(lanes), value));
}

__attribute__((target("avx2"))) void AddExactTermsAvx2(const FoundNGram* found, std::size_t count,
                                                       std::uint64_t* common, std::uint64_t* sums) {
  // The shared sum in a register across the n-grams (the sums of the
  // repeated ones below go to memory, so it is stored before them).
  __m256i shared = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(common));
  for (std::size_t i = 0; i < count; ++i) {
    const NGramIndex::Cell& entry = *found[i].entry;
    const double times = found[i].count;
    if (times == 1.0) {
      shared = _mm256_add_epi64(shared, WidenedCell(entry));
      for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry))
        AddLanes(sums + 4 * holder.value, WidenedCell(holder));
    } else if (times < 0x1p31) {
      // The 32-bit terms times the count, as signed 64-bit products.
      const __m256i factor = _mm256_set1_epi64x(static_cast<std::int64_t>(times));
      shared = _mm256_add_epi64(shared, _mm256_mul_epi32(WidenedCell(entry), factor));
      for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry))
        AddLanes(sums + 4 * holder.value, _mm256_mul_epi32(WidenedCell(holder), factor));
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(common), shared);
      AddRepeatedTerms(entry, static_cast<std::uint64_t>(times), common, sums);
      shared = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(common));
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(common), shared);
}
#endif

}  // namespace

void AddExactTerms(const FoundNGram* found, std::size_t count, std::uint64_t* common, std::uint64_t* sums,
                   SumPath path) {
#if defined(__x86_64__)
  if (path != SumPath::kPlain && Supports(SumPath::kAvx2)) return AddExactTermsAvx2(found, count, common, sums);
#endif
  (void)path;
  AddExactTermsPlain(found, count, common, sums);
}

}  // namespace zerin
