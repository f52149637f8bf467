// SPDX-License-Identifier: Apache-2.0
#include "ocr_confusions/ConfusionRows.h"

#include <set>
#include <utility>

#include "text/Utf8.h"

namespace zerin::ocr {
namespace {

// "0.35" -> 35, "1" -> 100; -1 when it is not such a decimal.
int ParseHundredths(std::string_view text) {
  // With no dot, substr(0, npos) takes the whole text, so "1" gives whole "1" and an empty
  // fraction.
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // Exactly one digit must stand before the dot, and a dot needs one or two digits after it: ".5",
  // "1." and "0.355" are refused.
  if (whole.empty() || whole.size() > 1 || (dot != std::string_view::npos && fraction.empty()) || fraction.size() > 2)
    return -1;
  int value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  value *= 100;
  // The first decimal counts tens and the second ones, so "0.5" gives 50 and "0.05" gives 5.
  int scale = 10;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return -1;
    value += (c - '0') * scale;
    scale /= 10;
  }
  return value;
}

}  // namespace

ParsedRows ParseConfusionRows(std::string_view text) {
  ParsedRows out;
  std::set<std::pair<std::u16string, std::u16string>> seenPairs;
  std::size_t line = 0;
  // Returns a copy of what was gathered so far: rows before the bad line stay in the result, so a
  // caller has to look at error first.
  auto fail = [&](std::string what) {
    out.error = std::move(what);
    out.errorLine = line;
    return out;
  };
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    // Checked before the comment test, so a last comment line needs its line break too. Empty text
    // gives no rows and no error.
    if (end == std::string_view::npos) return fail("the last line has no line break");
    const std::string_view row = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!row.empty() && row[0] == '#') continue;
    const std::size_t tab1 = row.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : row.find('\t', tab1 + 1);
    // An empty line is not skipped; it has no tab and fails here.
    if (tab2 == std::string_view::npos || row.find('\t', tab2 + 1) != std::string_view::npos)
      return fail("expected three tab-separated fields");
    ConfusionRowText r;
    if (!text::TryDecodeUtf8(row.substr(0, tab1), r.seen)) return fail("seen is not valid UTF-8");
    if (!text::TryDecodeUtf8(row.substr(tab1 + 1, tab2 - tab1 - 1), r.meant)) return fail("meant is not valid UTF-8");
    if (r.seen.empty() && r.meant.empty()) return fail("seen and meant are both empty");
    if (r.seen == r.meant) return fail("seen and meant are the same");
    if (r.seen.size() > kMaxRowUnits || r.meant.size() > kMaxRowUnits) return fail("seen or meant is too long");
    r.cost = ParseHundredths(row.substr(tab2 + 1));
    // Also catches the -1 of ParseHundredths, and values such as "1.01", which parses to 101.
    if (r.cost <= 0 || r.cost > 100) return fail("the cost is not a decimal in (0, 1] with at most two decimals");
    // Must come before the move below, which may leave r's strings empty.
    if (!seenPairs.emplace(r.seen, r.meant).second) return fail("the pair appears twice");
    out.rows.push_back(std::move(r));
  }
  return out;
}

}  // namespace zerin::ocr
