// SPDX-License-Identifier: Apache-2.0
#include "dictionary/ConfusionTable.h"

#include <algorithm>
#include <map>
#include <utility>

#include "dictionary/LetterTests.h"

namespace zerin {

namespace {

// Folds units to lower case and builds the cost tables of the search. The constructor folds the
// rows, merges equal ones in a sorted map, then parts them into the lost space, lost marks and
// ordinary rules. RulesSeenFrom relies on that map order for its binary search. Ocr passes the
// compiled rows through the same constructor.
char16_t FoldSlowly(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  return PassesUpperTest(unit) ? ToLowerUnit(unit) : unit;
}

// The folds of Latin, Greek and Cyrillic, which the search asks for at
// every node it visits.
constexpr char16_t kTabledUnits = 0x530;

}  // namespace

char16_t FoldNonAscii(char16_t unit) {
  if (unit >= kTabledUnits) return FoldSlowly(unit);
  // Filled once, on the first call, and never freed, so it can still be read while other statics
  // are destroyed.
  static const auto* const table = [] {
    auto* folds = new char16_t[kTabledUnits];
    for (char16_t u = 0; u < kTabledUnits; ++u) folds[u] = FoldSlowly(u);
    return folds;
  }();
  return table[unit];
}

ConfusionTable::ConfusionTable(std::vector<Rule> rules) {
  std::map<std::pair<std::u16string, std::u16string>, int> folded;
  for (Rule& r : rules) {
    for (char16_t& u : r.seen) u = FoldUnit(u);
    for (char16_t& u : r.meant) u = FoldUnit(u);
    if (r.seen == r.meant || r.seen.size() > kMaxConfusionUnits || r.meant.size() > kMaxConfusionUnits) continue;
    // A cost of 0 becomes 1 and one of 250 becomes 100, so no rule is free or dearer than a plain
    // edit.
    const int cost = std::clamp(r.cost, 1, kPlainEditCost);
    auto [it, inserted] = folded.emplace(std::make_pair(r.seen, r.meant), cost);
    if (!inserted) it->second = std::min(it->second, cost);
  }
  // The map yields keys by seen, then meant, which leaves rules_ sorted without a further step.
  for (const auto& [key, cost] : folded) {
    if (key.first.empty() && key.second == u" ") {
      lostSpaceCost_ = cost;
    } else if (key.first.empty()) {
      lostMarks_.push_back(Rule{key.first, key.second, cost});
    } else {
      rules_.push_back(Rule{key.first, key.second, cost});
    }
  }
}

std::pair<const ConfusionTable::Rule*, const ConfusionTable::Rule*> ConfusionTable::RulesSeenFrom(char16_t unit) const {
  // Reading seen[0] is valid because rows with an empty seen never enter rules_. The unit must be
  // folded already: 'A' finds nothing.
  const auto first = std::lower_bound(rules_.begin(), rules_.end(), unit,
                                      [](const Rule& r, char16_t u) { return r.seen[0] < u; });
  auto last = first;
  while (last != rules_.end() && last->seen[0] == unit) ++last;
  // Without a match both pointers are equal, an empty range.
  return {rules_.data() + (first - rules_.begin()), rules_.data() + (last - rules_.begin())};
}

const ConfusionTable& ConfusionTable::Ocr() {
  static const ConfusionTable table = [] {
    std::vector<Rule> rules;
    rules.reserve(kOcrConfusionRowCount);
    for (std::size_t i = 0; i < kOcrConfusionRowCount; ++i) {
      const ConfusionRow& row = kOcrConfusionRows[i];
      rules.push_back(Rule{std::u16string(row.seen, row.seenLength), std::u16string(row.meant, row.meantLength), row.cost});
    }
    return ConfusionTable(std::move(rules));
  }();
  return table;
}

}  // namespace zerin
