// SPDX-License-Identifier: Apache-2.0
// Reads the OCR confusion table (data/ocr_confusions.tsv): one row per line,
// "seen<TAB>meant<TAB>cost", '#' lines are comments. `seen` is what a
// recogniser wrote and `meant` what the page said, in UTF-8, either may be
// empty but not both, at most kMaxRowUnits UTF-16 units each and never equal;
// the cost is a decimal in (0, 1] with at most two decimals, kept in
// hundredths; no (seen, meant) pair appears twice. Stateless.
#ifndef ZERIN_TOOLS_OCR_CONFUSIONS_CONFUSIONROWS_H_
#define ZERIN_TOOLS_OCR_CONFUSIONS_CONFUSIONROWS_H_

#include <string>
#include <string_view>
#include <vector>

namespace zerin::ocr {

inline constexpr std::size_t kMaxRowUnits = 4;

struct ConfusionRowText {
  std::u16string seen;
  std::u16string meant;
  int cost = 0;  // hundredths
};

struct ParsedRows {
  std::vector<ConfusionRowText> rows;  // in file order
  std::string error;                   // empty when the whole text is well formed
  std::size_t errorLine = 0;           // 1-based line of the error
};

// Parses the whole text; stops at the first malformed line.
ParsedRows ParseConfusionRows(std::string_view text);

}  // namespace zerin::ocr

#endif  // ZERIN_TOOLS_OCR_CONFUSIONS_CONFUSIONROWS_H_
