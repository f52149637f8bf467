// SPDX-License-Identifier: Apache-2.0
// The scorer's win tally: for each language, the number of words after which
// it led the ranking. Its order is by count, greatest first, equal counts in
// ascending code order.
#ifndef ZERIN_DETECT_WINTALLY_H_
#define ZERIN_DETECT_WINTALLY_H_

#include <cstdint>
#include <map>
#include <string>

namespace zerin {

using WinTally = std::map<std::u16string, std::uint32_t>;

// True when `code` leads the tally with at least `percent` of all wins (in
// truncating integer division), or is its only entry.
bool IsDominant(const WinTally& tally, const std::u16string& code, std::int32_t percent);

// The first code in tally order, or empty for an empty tally.
std::u16string TopWinner(const WinTally& tally);

}  // namespace zerin

#endif  // ZERIN_DETECT_WINTALLY_H_
