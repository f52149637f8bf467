// SPDX-License-Identifier: Apache-2.0
// The OCR confusion table: the committed file is well formed, holds the
// confusion classes the search is meant to know, and is what the library
// embeds; malformed tables are refused with their line.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "dictionary/ConfusionTable.h"
#include "ocr_confusions/ConfusionRows.h"

namespace zerin {
namespace {

std::string ReadTable() {
  std::ifstream in(ZL_SOURCE_DIR "/data/ocr_confusions.tsv", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ConfusionTableTest, TheCommittedTableIsWellFormedAndEmbedded) {
  const ocr::ParsedRows parsed = ocr::ParseConfusionRows(ReadTable());
  ASSERT_EQ(parsed.error, "") << "line " << parsed.errorLine;
  ASSERT_EQ(parsed.rows.size(), kOcrConfusionRowCount);
  std::set<std::pair<std::u16string, std::u16string>> pairs;
  for (std::size_t i = 0; i < parsed.rows.size(); ++i) {
    const ocr::ConfusionRowText& r = parsed.rows[i];
    const ConfusionRow& e = kOcrConfusionRows[i];
    EXPECT_EQ(r.seen, std::u16string(e.seen, e.seenLength));
    EXPECT_EQ(r.meant, std::u16string(e.meant, e.meantLength));
    EXPECT_EQ(r.cost, e.cost);
    pairs.emplace(r.seen, r.meant);
  }
  // The classes: merges and splits, look-alikes, digits, a lost mark, a
  // ligature, hyphens and spaces, Cyrillic and Latin homoglyphs.
  const std::pair<std::u16string, std::u16string> expected[] = {
      {u"rn", u"m"}, {u"m", u"rn"}, {u"cl", u"d"}, {u"li", u"h"}, {u"vv", u"w"}, {u"1", u"l"},  {u"l", u"I"},
      {u"0", u"O"},  {u"5", u"S"},  {u"c", u"e"},  {u"e", u"é"},  {u"é", u"e"},  {u"ﬁ", u"fi"}, {u"- ", u""},
      {u"", u" "},   {u"", u"-"},   {u"a", u"а"},  {u"u", u"ü"},
  };
  for (const auto& pair : expected) EXPECT_TRUE(pairs.count(pair)) << std::string(pair.first.begin(), pair.first.end());

  // The search's view: folded, no identities, the lost space apart.
  const ConfusionTable& table = ConfusionTable::Ocr();
  EXPECT_EQ(table.LostSpaceCost(), 30);
  for (const ConfusionTable::Rule& r : table.Rules()) {
    EXPECT_NE(r.seen, r.meant);
    EXPECT_FALSE(r.seen.empty());
    EXPECT_GE(r.cost, 1);
    EXPECT_LE(r.cost, kPlainEditCost);
  }
}

TEST(ConfusionTableTest, MalformedTablesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    std::size_t line;
  };
  const Case cases[] = {
      {"rn\tm\t0.3", 1},              // no final line break
      {"# c\nrn\tm\n", 2},            // two fields
      {"rn\tm\t0.3\textra\n", 1},     // four fields
      {"\t\t0.5\n", 1},               // both empty
      {"a\ta\t0.5\n", 1},             // the same
      {"abcde\ta\t0.5\n", 1},         // too long
      {"a\tb\t0\n", 1},               // cost out of range
      {"a\tb\t1.5\n", 1},
      {"a\tb\t0.333\n", 1},           // three decimals
      {"a\tb\t.5\n", 1},
      {"a\tb\t0.5\na\tb\t0.4\n", 2},  // the pair twice
      {"\xC3\tb\t0.5\n", 1},          // not UTF-8
  };
  for (const Case& c : cases) {
    const ocr::ParsedRows parsed = ocr::ParseConfusionRows(c.text);
    EXPECT_NE(parsed.error, "") << c.text;
    EXPECT_EQ(parsed.errorLine, c.line) << c.text;
  }
  const ocr::ParsedRows good = ocr::ParseConfusionRows("# comment\n\tx\t1\nx\t\t0.05\n");
  EXPECT_EQ(good.error, "");
  ASSERT_EQ(good.rows.size(), 2u);
  EXPECT_EQ(good.rows[0].cost, 100);
  EXPECT_EQ(good.rows[1].cost, 5);
}

}  // namespace
}  // namespace zerin
