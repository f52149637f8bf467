// SPDX-License-Identifier: Apache-2.0
// Character classification and case mapping of single UTF-16 code units, and a
// memory copy. Every answer follows the Unicode character database for the one
// unit given; a surrogate half is no letter, no case and no digit. Nothing here
// depends on the process locale, so all functions are safe to call from any
// thread.
//
// The answers for the whole basic plane are taken from the database once, on
// first use, into one table (about 320 kB, a millisecond or two), so that the
// tests themselves are a table look-up that callers inline; the tokenizer,
// the stop-word path and the word store ask these questions for every unit
// of every text.
#ifndef ZERIN_PLATFORM_PAL_H_
#define ZERIN_PLATFORM_PAL_H_

#include <cstddef>
#include <cstdint>

namespace zerin::pal {

namespace detail {

struct UnitTable {
  enum : std::uint8_t { kAlpha = 1, kLower = 2, kUpper = 4, kSpace = 8, kDigit = 16 };
  std::uint8_t flags[0x10000];
  char16_t lower[0x10000];
  char16_t upper[0x10000];
};

// The table, filled from the character database on the first call.
const UnitTable& FilledUnitTable();

// The same through a reference that callers' inlined code checks cheaply.
inline const UnitTable& Units() {
  static const UnitTable& table = FilledUnitTable();
  return table;
}

inline bool InPlane(int unit) { return unit >= 0 && unit <= 0xFFFF; }
inline int Has(int unit, std::uint8_t flag) { return InPlane(unit) && (Units().flags[unit] & flag) != 0 ? 1 : 0; }

}  // namespace detail

// Non-zero when the unit is a letter of any script (general category L*).
inline int IsWAlpha(int unit) { return detail::Has(unit, detail::UnitTable::kAlpha); }
// Non-zero when the unit is a lower-case letter (Ll).
inline int IsWLower(int unit) { return detail::Has(unit, detail::UnitTable::kLower); }
// Non-zero when the unit is an upper-case letter (Lu).
inline int IsWUpper(int unit) { return detail::Has(unit, detail::UnitTable::kUpper); }
// IsWAlpha, IsWLower and IsWUpper of one unit as bits of one value, for
// loops that ask all three of every unit.
enum : unsigned { kAlphaBit = detail::UnitTable::kAlpha, kLowerBit = detail::UnitTable::kLower,
                  kUpperBit = detail::UnitTable::kUpper };
inline unsigned LetterCaseBits(int unit) {
  return detail::InPlane(unit) ? detail::Units().flags[unit] & (kAlphaBit | kLowerBit | kUpperBit) : 0u;
}
// Non-zero for the ASCII digits 0 to 9 only.
inline int IsDigit0to9(int unit) { return unit >= '0' && unit <= '9' ? 1 : 0; }
// Simple lower-case mapping; a unit without one, or whose mapping leaves the
// basic plane, comes back unchanged.
inline int WToLower(int unit) { return detail::InPlane(unit) ? detail::Units().lower[unit] : unit; }
// Simple upper-case mapping, likewise.
inline int WToUpper(int unit) { return detail::InPlane(unit) ? detail::Units().upper[unit] : unit; }

// White space as the tokenizer sees it: Unicode white space other than the
// no-break spaces, plus the ASCII controls tab to carriage return. Independent
// of setlocale.
inline int IsWSpace(int unit) { return detail::Has(unit, detail::UnitTable::kSpace); }
// A decimal digit of any script (Nd). Independent of setlocale.
inline int IsWDigit(int unit) { return detail::Has(unit, detail::UnitTable::kDigit); }

}  // namespace zerin::pal

// Copies `count` bytes from `source` to `destination`; the ranges may overlap.
void zpal_MoveMemory(void* destination, const void* source, std::size_t count);

namespace zerin::pal {

// The system's large page (2 MiB on x86-64).
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A block of `size` bytes rounded up to whole large pages (the rounded size
// is written back), aligned to them and marked for the system's large pages
// where it has them, so that filling it faults in a few large pages instead
// of one small page at a time. Freed with std::free; null when memory runs
// out.
void* AllocateLargePages(std::size_t& size);

// A buffer of `size` bytes that is about to be filled whole: in large pages
// (as AllocateLargePages, the rounded size written back) from one large page
// up, plainly with std::malloc below that (at least one byte). Freed with
// std::free; null when memory runs out.
void* AllocateBufferToFill(std::size_t& size);

}  // namespace zerin::pal

#endif  // ZERIN_PLATFORM_PAL_H_
