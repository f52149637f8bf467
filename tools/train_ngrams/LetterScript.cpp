// SPDX-License-Identifier: Apache-2.0
#include "train_ngrams/LetterScript.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace zerin::trainer {
namespace {

// Both ends of a range are inclusive. The test sees one UTF-16 unit, so a character beyond U+FFFF
// arrives as two surrogate halves, which match no range listed in this file.
bool InRanges(char16_t u, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(), [u](const auto& r) { return u >= r.first && u <= r.second; });
}

bool IsHan(char16_t u) {
  return InRanges(u, {{0x2E80, 0x2FDF}, {0x3005, 0x3007}, {0x3021, 0x3029}, {0x3038, 0x303B},
                      {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}});
}

}  // namespace

// The comparison is exact and case-sensitive, and an unlisted code falls through to Latin without
// an error. A new language in another script has to be added here, or its own letters are kept out
// of its table.
Script ScriptOf(const std::string& code) {
  if (code == "ru" || code == "uk" || code == "bg" || code == "sr" || code == "kk") return Script::kCyrillic;
  if (code == "el") return Script::kGreek;
  if (code == "he") return Script::kHebrew;
  if (code == "ar") return Script::kArabic;
  if (code == "ko") return Script::kHangul;
  if (code == "zh" || code == "zt") return Script::kHan;
  if (code == "ja") return Script::kJapanese;
  return Script::kLatin;
}

// The ranges are whole blocks and also hold non-letters, such as '[' (0x5B) in the Latin one, so a
// true result does not prove that the unit is a letter.
bool InScript(Script script, char16_t u) {
  switch (script) {
    case Script::kLatin:  // with the IPA block, where Azerbaijani's schwa is
      return InRanges(u, {{0x0041, 0x02AF}, {0x1E00, 0x1EFF}, {0x2C60, 0x2C7F}, {0xA720, 0xA7FF}});
    case Script::kCyrillic:
      return InRanges(u, {{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}});
    case Script::kGreek:
      return InRanges(u, {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}});
    case Script::kHebrew:
      return InRanges(u, {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}});
    case Script::kArabic:
      return InRanges(u, {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
    case Script::kHangul:
      return InRanges(u, {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}});
    case Script::kHan:
      return IsHan(u);
    case Script::kJapanese:
      // Han units pass for Japanese and for Chinese alike; only the kana ranges, half-width
      // katakana included, set the two apart.
      return IsHan(u) || InRanges(u, {{0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}});
  }
  return false;
}

}  // namespace zerin::trainer
