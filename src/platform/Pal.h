// Character classification and case mapping of single UTF-16 code units, and a
// memory copy. Every answer follows the Unicode character database for the one
// unit given; a surrogate half is no letter, no case and no digit. Nothing here
// depends on the process locale or keeps state, so all functions are safe to
// call from any thread.
#ifndef ZERIN_PLATFORM_PAL_H_
#define ZERIN_PLATFORM_PAL_H_

#include <cstddef>

namespace zerin::pal {

// Non-zero when the unit is a letter of any script (general category L*).
int IsWAlpha(int unit);
// Non-zero when the unit is a lower-case letter (Ll).
int IsWLower(int unit);
// Non-zero when the unit is an upper-case letter (Lu).
int IsWUpper(int unit);
// Non-zero for the ASCII digits 0 to 9 only.
int IsDigit0to9(int unit);
// Simple lower-case mapping; a unit without one, or whose mapping leaves the
// basic plane, comes back unchanged.
int WToLower(int unit);
// Simple upper-case mapping, likewise.
int WToUpper(int unit);

// White space as the tokenizer sees it: Unicode white space other than the
// no-break spaces, plus the ASCII controls tab to carriage return. Independent
// of setlocale.
int IsWSpace(int unit);
// A decimal digit of any script (Nd). Independent of setlocale.
int IsWDigit(int unit);

}  // namespace zerin::pal

// Copies `count` bytes from `source` to `destination`; the ranges may overlap.
void zpal_MoveMemory(void* destination, const void* source, std::size_t count);

#endif  // ZERIN_PLATFORM_PAL_H_
