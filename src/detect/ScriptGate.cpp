// SPDX-License-Identifier: Apache-2.0
#include "detect/ScriptGate.h"

#include <cstdint>

namespace zerin {
namespace {

// Scans a text once to flag the scripts it holds, then maps a language code to the script it
// needs, so that admitting a language is one array look-up. Both steps index by Script, so the
// table's rows must keep the enum's order.
struct ScriptRange {
  char16_t first;
  char16_t last;
};
// Indexed by Script.
constexpr ScriptRange kScriptRanges[kScriptCount] = {
    {0x0400, 0x04FF}, {0x4E00, 0x9FFF}, {0x3040, 0x33FF}, {0xAC00, 0xD7AF},
    {0x0370, 0x03FF}, {0x0590, 0x05FF}, {0x0600, 0x06FF},
};
// Must not exceed the lowest `first` in the table, or the constructor's early skip would miss
// units of that range.
constexpr char16_t kFirstRangeUnit = 0x0370;
static_assert([] {
  for (const ScriptRange& range : kScriptRanges)
    if (range.first < kFirstRangeUnit) return false;
  return true;
}());

}  // namespace

ScriptsPresent::ScriptsPresent(std::u16string_view text) {
  present_[kAnyScript] = true;
  for (const char16_t u : text) {
    if (u < kFirstRangeUnit) continue;  // Latin and the rest below every range
    for (int s = 0; s < kScriptCount; ++s)
      if (u >= kScriptRanges[s].first && u <= kScriptRanges[s].last) present_[s] = true;
  }
}

Script ScriptsPresent::RequiredScript(std::u16string_view code) {
  // Also keeps the two reads below in bounds; codes of other lengths are never gated.
  if (code.size() != 2) return kAnyScript;
  // Packs both units into one key: "ru" gives 0x00720075. Upper-case codes match no case.
  switch (static_cast<std::uint32_t>(code[0]) << 16 | code[1]) {
    case u'r' << 16 | u'u':
    case u'u' << 16 | u'k':
    case u'm' << 16 | u'k':
    case u'b' << 16 | u'g':
    case u's' << 16 | u'r':
    case u'k' << 16 | u'k':
      return kCyrillic;
    case u'z' << 16 | u't':
    case u'z' << 16 | u'h':
      return kHan;
    // Han units alone do not admit ja.
    case u'j' << 16 | u'a':
      return kKana;
    case u'k' << 16 | u'o':
      return kHangul;
    case u'e' << 16 | u'l':
      return kGreek;
    case u'h' << 16 | u'e':
      return kHebrew;
    case u'a' << 16 | u'r':
      return kArabic;
    default:
      return kAnyScript;
  }
}

}  // namespace zerin
