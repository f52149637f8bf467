#include "platform/Pal.h"

#include <unicode/uchar.h>

#include <cstring>

namespace zerin::pal {
namespace {

// Only units of the basic plane are classified; ICU would treat a lone
// surrogate as category Cs anyway, but keep the contract explicit.
inline bool InRange(int unit) { return unit >= 0 && unit <= 0xFFFF; }

// Case mappings must stay one unit: a mapping into another plane (none exists
// for simple mappings today) is refused rather than truncated.
inline int KeepInPlane(int unit, UChar32 mapped) { return mapped <= 0xFFFF ? static_cast<int>(mapped) : unit; }

}  // namespace

int IsWAlpha(int unit) { return InRange(unit) && u_isalpha(unit) ? 1 : 0; }

int IsWLower(int unit) { return InRange(unit) && u_charType(unit) == U_LOWERCASE_LETTER ? 1 : 0; }

int IsWUpper(int unit) { return InRange(unit) && u_charType(unit) == U_UPPERCASE_LETTER ? 1 : 0; }

int IsDigit0to9(int unit) { return unit >= '0' && unit <= '9' ? 1 : 0; }

int WToLower(int unit) { return InRange(unit) ? KeepInPlane(unit, u_tolower(unit)) : unit; }

int WToUpper(int unit) { return InRange(unit) ? KeepInPlane(unit, u_toupper(unit)) : unit; }

int IsWSpace(int unit) {
  if (unit >= 0x09 && unit <= 0x0D) return 1;
  return InRange(unit) && u_isWhitespace(unit) ? 1 : 0;
}

int IsWDigit(int unit) { return InRange(unit) && u_charType(unit) == U_DECIMAL_DIGIT_NUMBER ? 1 : 0; }

}  // namespace zerin::pal

void zpal_MoveMemory(void* destination, const void* source, std::size_t count) {
  if (count != 0) std::memmove(destination, source, count);
}
