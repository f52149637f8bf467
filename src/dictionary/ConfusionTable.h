// SPDX-License-Identifier: Apache-2.0
// The costs of the suggestion search: how likely a recogniser wrote `seen`
// where the page said `meant`. The built-in table is compiled from
// data/ocr_confusions.tsv into kOcrConfusionRows at build time; a table can
// also be made from any rows (the tests use small ones).
//
// A table is matched case-blind: rows are folded to lower case (the lowest
// cost of rows that fold together wins) and rows that fold to the same seen
// and meant strings are dropped, as the search compares lower-case forms.
// Costs are integers in hundredths; a plain edit (any unit for any other, a
// unit lost or added, two neighbours swapped) costs kPlainEditCost.
//
// Immutable once built; Ocr() is built on first use, thread-safely.
#ifndef ZERIN_DICTIONARY_CONFUSIONTABLE_H_
#define ZERIN_DICTIONARY_CONFUSIONTABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zerin {

// One row of the built-in table as compiled (see tools/ocr_confusions/).
struct ConfusionRow {
  const char16_t* seen;
  std::uint8_t seenLength;
  const char16_t* meant;
  std::uint8_t meantLength;
  std::uint16_t cost;  // hundredths
};
extern const ConfusionRow kOcrConfusionRows[];
extern const std::size_t kOcrConfusionRowCount;

inline constexpr int kPlainEditCost = 100;
// Longest `seen` or `meant` of a row.
inline constexpr std::size_t kMaxConfusionUnits = 4;

class ConfusionTable {
 public:
  struct Rule {
    std::u16string seen;   // lower case
    std::u16string meant;  // lower case
    int cost = 0;          // hundredths, 1..kPlainEditCost
  };

  // The built-in table.
  static const ConfusionTable& Ocr();

  explicit ConfusionTable(std::vector<Rule> rules);

  // Every rule, sorted by seen then meant.
  const std::vector<Rule>& Rules() const { return rules_; }
  // The rules whose `seen` starts with `unit` (a lower-case unit): a range of Rules().
  std::pair<const Rule*, const Rule*> RulesSeenFrom(char16_t unit) const;
  // The rules with an empty `seen` (a mark the recogniser lost), except the lost space.
  const std::vector<Rule>& LostMarks() const { return lostMarks_; }
  // The cost of a lost space: seen "", meant " " (kPlainEditCost without such a row).
  int LostSpaceCost() const { return lostSpaceCost_; }

 private:
  std::vector<Rule> rules_;  // seen non-empty
  std::vector<Rule> lostMarks_;
  int lostSpaceCost_ = kPlainEditCost;
};

// The lower-case form the search compares, unit by unit; ASCII inline, as
// the search folds every node it keeps.
char16_t FoldNonAscii(char16_t unit);
inline char16_t FoldUnit(char16_t unit) {
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
  return FoldNonAscii(unit);
}

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_CONFUSIONTABLE_H_
