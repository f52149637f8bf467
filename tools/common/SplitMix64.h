// SPDX-License-Identifier: Apache-2.0
// splitmix64: a small, fast and fully specified generator, so that the data
// tools and the tests draw the same sequence on every platform (unlike the
// distributions of <random>). Header-only.
#ifndef ZERIN_TOOLS_COMMON_SPLITMIX64_H_
#define ZERIN_TOOLS_COMMON_SPLITMIX64_H_

#include <cstddef>
#include <cstdint>

namespace zerin {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in (0, 1).
  double Unit() { return (static_cast<double>(Next() >> 11) + 0.5) / 9007199254740992.0; }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

}  // namespace zerin

#endif  // ZERIN_TOOLS_COMMON_SPLITMIX64_H_
