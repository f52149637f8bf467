// SPDX-License-Identifier: Apache-2.0
#include "corpus/CjkSpacing.h"

namespace zerin::corpus {

// Classifies single UTF-16 units by range and drops spaces between CJK units; characters stored as
// surrogate pairs fall outside the ranges.
bool IsCjkUnit(char16_t u) {
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

void JoinCjkSpaces(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u' ') {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] == u' ') ++end;
    // A run at the start or end of the text lacks a neighbour on one side and is kept.
    const bool join = !out.empty() && IsCjkUnit(out.back()) && end < text.size() && IsCjkUnit(text[end]);
    if (!join) out.append(end - i, u' ');
    i = end;
  }
  text.swap(out);
}

bool IsUnspacedLanguage(const std::string& code) { return code == "ja" || code == "zh" || code == "zt"; }

}  // namespace zerin::corpus
