// SPDX-License-Identifier: Apache-2.0
// The fast scorer's win tally (WinTally's, as counts per language slot): for
// each slot, the number of words after which it led the ranking. Its order
// is by count, greatest first, equal counts in ascending code order; the
// codes come from the caller (`code(slot)`), as the slots are the scorer's.
// Not thread-safe.
#ifndef ZERIN_DETECT_WINCOUNTS_H_
#define ZERIN_DETECT_WINCOUNTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zerin {

class WinCounts {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // An empty tally of `slots` slots.
  void Reset(std::size_t slots) {
    wins_.assign(slots, 0);
    entries_ = 0;
    sum_ = 0;
  }
  void Win(std::size_t slot) {
    if (wins_[slot]++ == 0) ++entries_;
    ++sum_;
  }

  // The first slot in tally order, kNone when the tally is empty.
  template <class Code>
  std::size_t First(const Code& code) const {
    std::size_t best = kNone;
    for (std::size_t s = 0; s < wins_.size(); ++s) {
      if (wins_[s] == 0) continue;
      if (best == kNone || wins_[s] > wins_[best] || (wins_[s] == wins_[best] && code(s) < code(best))) best = s;
    }
    return best;
  }
  // True when `slot` leads the tally with at least `percent` of all wins (in
  // truncating integer division), or is its only entry; false for kNone.
  template <class Code>
  bool IsDominant(std::size_t slot, std::int64_t percent, const Code& code) const {
    if (slot == kNone || wins_[slot] == 0) return false;
    if (entries_ == 1) return true;
    if (First(code) != slot) return false;
    return static_cast<std::int64_t>(wins_[slot]) * 100 / static_cast<std::int64_t>(sum_) >= percent;
  }

  std::size_t BufferBytes() const { return wins_.capacity() * sizeof(std::uint32_t); }

 private:
  std::vector<std::uint32_t> wins_;
  std::size_t entries_ = 0;
  std::uint64_t sum_ = 0;
};

}  // namespace zerin

#endif  // ZERIN_DETECT_WINCOUNTS_H_
