// SPDX-License-Identifier: Apache-2.0
#include "platform/Pal.h"

#include <unicode/uchar.h>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <cstring>

namespace zerin::pal::detail {
namespace {

// Case mappings must stay one unit: a mapping into another plane (none exists
// for simple mappings today) is refused rather than truncated.
char16_t KeepInPlane(char16_t unit, UChar32 mapped) { return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit; }

// The counter is a 32-bit UChar32: a char16_t would wrap from 0xFFFF to 0 and the loop would never
// end.
void Fill(UnitTable& table) {
  for (UChar32 c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    const auto type = static_cast<UCharCategory>(u_charType(c));
    std::uint8_t f = 0;
    if (u_isalpha(c)) f |= UnitTable::kAlpha;
    // A title-case letter such as U+01C5 is neither Ll nor Lu, so it gets kAlpha without a case
    // flag.
    if (type == U_LOWERCASE_LETTER) f |= UnitTable::kLower;
    if (type == U_UPPERCASE_LETTER) f |= UnitTable::kUpper;
    if ((c >= 0x09 && c <= 0x0D) || u_isWhitespace(c)) f |= UnitTable::kSpace;
    if (type == U_DECIMAL_DIGIT_NUMBER) f |= UnitTable::kDigit;
    table.flags[c] = f;
    table.lower[c] = KeepInPlane(unit, u_tolower(c));
    table.upper[c] = KeepInPlane(unit, u_toupper(c));
  }
}

}  // namespace

const UnitTable& FilledUnitTable() {
  // The lambda runs once, under the lock of static initialization, so threads arriving meanwhile
  // wait for the full table.
  static const UnitTable* const table = [] {
    static UnitTable filled;
    Fill(filled);
    return &filled;
  }();
  return *table;
}

}  // namespace zerin::pal::detail

void zpal_MoveMemory(void* destination, const void* source, std::size_t count) {
  // memmove requires valid pointers even for zero bytes, so an empty move must not reach it.
  if (count != 0) std::memmove(destination, source, count);
}

void* zerin::pal::AllocateLargePages(std::size_t& size) {
  // Without this limit the sum on the next line could wrap to a small number.
  if (size > SIZE_MAX - kLargePage) return nullptr;
  // One byte becomes 2097152, 2097153 bytes become 4194304, and zero takes one whole page.
  const std::size_t rounded = size == 0 ? kLargePage : (size + kLargePage - 1) / kLargePage * kLargePage;
  void* block = std::aligned_alloc(kLargePage, rounded);
  if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(block, rounded, MADV_HUGEPAGE);  // a hint; without large pages nothing changes
#endif
  size = rounded;
  return block;
}

void* zerin::pal::AllocateBufferToFill(std::size_t& size) {
  // malloc(0) may return null, which callers would read as memory running out.
  return size >= kLargePage ? AllocateLargePages(size) : std::malloc(size == 0 ? 1 : size);
}
