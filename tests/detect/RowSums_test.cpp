// SPDX-License-Identifier: Apache-2.0
#include "detect/RowSums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "detect/DenseRows.h"

namespace zerin {
namespace {

// Rows of random lanes, some at the ends of the 32-bit range, so that the
// runs must end early for the partial sums to stay exact; every path the
// processor has against plain 64-bit arithmetic, for row counts around the
// runs' ends and language counts whose rows end in a partial vector.
TEST(RowSumsTest, EveryPathAddsTheRowsExactly) {
  std::mt19937_64 rnd(11);
  for (const std::size_t languages : {std::size_t{1}, std::size_t{4}, std::size_t{5}, std::size_t{48},
                                      DenseRows::kMaxLanguages}) {
    const std::size_t rowInts = DenseRows::RowInts(languages);
    for (int round = 0; round < 60; ++round) {
      // Sixty rounds pair each row count from 0 to 19 once with each value of round % 3, so every
      // count is tried with both scaled and full-size values.
      const std::size_t count = round % 20;
      std::vector<std::int32_t> data(count * rowInts, 0);
      std::vector<const std::int32_t*> rows;
      for (std::size_t r = 0; r < count; ++r) {
        std::int32_t* const row = data.data() + r * rowInts;
        std::uint32_t largest = 0;
        // Starts at 1 because lane 0 is filled in afterwards with the row's bound.
        for (std::size_t lane = 1; lane < DenseRows::kHeaderLanes + 3 * languages; ++lane) {
          std::int32_t value = static_cast<std::int32_t>(rnd() % 2000001) - 1000000;
          switch (rnd() % 8) {
            case 0: value = std::numeric_limits<std::int32_t>::max(); break;
            case 1: value = std::numeric_limits<std::int32_t>::min(); break;
            case 2: value = 0; break;
            case 3: value = static_cast<std::int32_t>(rnd()); break;
            default: break;
          }
          // Even the 32-bit minimum shrinks to -33554432, so 19 such rows total at most 637534208
          // in magnitude and still fit a 32-bit lane.
          if (round % 3 == 0) value /= 64;  // long runs
          row[lane] = value;
          // The bound covers the language lanes only; a header lane may exceed it. llabs widens
          // first, since the magnitude of the 32-bit minimum, 2147483648, fits only as unsigned.
          if (lane >= DenseRows::kHeaderLanes)
            largest = std::max(largest, static_cast<std::uint32_t>(std::llabs(value)));
        }
        // A bound of 2147483648 is stored as a negative number here and must be read back as
        // unsigned.
        row[0] = static_cast<std::int32_t>(largest);
        rows.push_back(row);
      }
      std::vector<std::uint64_t> expected(4 * languages);
      std::uint64_t expectedCommon[4];
      // Random starting sums show that AddRows adds to what is there instead of overwriting it.
      for (std::size_t k = 0; k < 4; ++k) expectedCommon[k] = rnd();
      for (std::uint64_t& sum : expected) sum = rnd();
      const std::vector<std::uint64_t> start = expected;
      const std::vector<std::uint64_t> startCommon(expectedCommon, expectedCommon + 4);
      for (const std::int32_t* row : rows) {
        // Widening to signed 64 bits before the unsigned cast keeps the sign: adding -1 lowers the
        // sum by one, modulo 2^64.
        for (std::size_t k = 1; k < 4; ++k) expectedCommon[k] += static_cast<std::uint64_t>(std::int64_t{row[k]});
        // A row packs three lanes per language, while the sums use four slots: for i = 2, k = 1,
        // lane kHeaderLanes + 6 goes to slot 9.
        for (std::size_t i = 0; i < languages; ++i)
          for (std::size_t k = 1; k < 4; ++k)
            expected[4 * i + k] += static_cast<std::uint64_t>(std::int64_t{row[DenseRows::kHeaderLanes + 3 * i + k - 1]});
      }
      for (const SumPath path : {SumPath::kPlain, SumPath::kAvx2, SumPath::kAvx512}) {
        if (!Supports(path)) continue;
        std::vector<std::uint64_t> sums = start;
        std::vector<std::uint64_t> common = startCommon;
        AddRows(rows, languages, common.data(), sums.data(), path);
        // The bound in lane 0 must not leak into the common sums.
        EXPECT_EQ(common[0], startCommon[0]);
        for (std::size_t k = 1; k < 4; ++k) ASSERT_EQ(common[k], expectedCommon[k]) << static_cast<int>(path);
        // Slot 0 of each language is left unchecked.
        for (std::size_t i = 0; i < languages; ++i)
          for (std::size_t k = 1; k < 4; ++k)
            ASSERT_EQ(sums[4 * i + k], expected[4 * i + k])
                << "path " << static_cast<int>(path) << " languages " << languages << " rows " << count
                << " language " << i << " lane " << k;
      }
    }
  }
}

}  // namespace
}  // namespace zerin
