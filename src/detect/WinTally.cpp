// SPDX-License-Identifier: Apache-2.0
#include "detect/WinTally.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zerin {
namespace {

// The first entry in tally order: the greatest count, and of equal counts the
// lowest code, which is what reading the map in code order and sorting it
// stably by count gives.
WinTally::const_iterator First(const WinTally& tally) {
  auto best = tally.begin();
  for (auto it = tally.begin(); it != tally.end(); ++it)
    if (it->second > best->second) best = it;
  return best;
}

}  // namespace

bool IsDominant(const WinTally& tally, const std::u16string& code, std::int32_t percent) {
  if (code.empty() || tally.empty()) return false;
  auto it = tally.find(code);
  if (it == tally.end()) return false;
  if (tally.size() == 1) return true;
  if (First(tally) != it) return false;
  std::int64_t sum = 0;
  for (const auto& entry : tally) sum += entry.second;
  // Truncating division as in 32-bit arithmetic; 64-bit so that the product
  // cannot overflow on very long texts.
  return static_cast<std::int64_t>(it->second) * 100 / sum >= percent;
}

std::u16string TopWinner(const WinTally& tally) { return tally.empty() ? std::u16string() : First(tally)->first; }

}  // namespace zerin
