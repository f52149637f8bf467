// SPDX-License-Identifier: Apache-2.0
#include "corpus/HeldOut.h"

#include <algorithm>
#include <cmath>

#include "common/SplitMix64.h"

namespace zerin::corpus {

// Decides what is held out by fixed rules: lines by index, word types by hash, and tokens by
// random draws seeded from the word's hash, so the same input gives the same answer on every call.
std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool IsHeldOutLine(std::size_t lineIndex) { return lineIndex % kHeldOutPeriod == kHeldOutPeriod - 1; }

bool IsHeldOutWord(std::string_view utf8Word) { return Fnv1a32(utf8Word) % kHeldOutPeriod == 0; }


std::uint64_t HeldOutTokens(std::string_view utf8Word, std::uint64_t count) {
  constexpr std::uint64_t kExactUpTo = 1000;
  constexpr double kShare = 1.0 / static_cast<double>(kHeldOutPeriod);
  SplitMix64 random((static_cast<std::uint64_t>(Fnv1a32(utf8Word)) << 32) | 0x21u);
  // Small counts cost one draw per occurrence; larger ones take two draws in total, whatever the
  // count.
  if (count <= kExactUpTo) {
    std::uint64_t held = 0;
    for (std::uint64_t i = 0; i < count; ++i) held += random.Unit() < kShare ? 1 : 0;
    return held;
  }
  // Box-Muller from two uniform draws in (0, 1).
  const double u = random.Unit(), v = random.Unit();
  const double z = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  const double n = static_cast<double>(count);
  // Mean n/10 plus z standard deviations of sqrt(0.09 n): a count of 10000 gives 1000 + 30 z.
  const double held = std::round(n * kShare + z * std::sqrt(n * kShare * (1.0 - kShare)));
  return static_cast<std::uint64_t>(std::clamp(held, 0.0, n));
}

}  // namespace zerin::corpus
