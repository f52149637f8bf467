// SPDX-License-Identifier: Apache-2.0
// Properties every compiled n-gram table set must have, whatever the trainer
// produced: the index, the record layout, the n-gram text rules, the score
// intervals and their order, and the background covering exactly the union of
// the language tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "models/Languages.h"
#include "models/NGramRecord.h"
#include "platform/Pal.h"
#include "train_ngrams/LetterScript.h"
#include "train_ngrams/NGramTrainer.h"

namespace zerin {
namespace {

using trainer::InScript;
using trainer::Script;
using trainer::ScriptOf;

// Checks the compiled n-gram tables directly, from their layout and text up to their scores, and
// then the registry built from them. Most tests walk kNGramIndex by position, turn each table into
// record pointers with Records() and read the text of a record with GramOf(). The language tables
// come first and the background last, so loops that stop at kBackground leave the background out.
// This array fixes the expected code at each position; the registry test uses it too.
const char16_t* const kCodes[kNGramIndexSize] = {
    u"ar", u"az", u"bg", u"bs", u"ca", u"cs", u"da", u"de", u"el", u"en", u"es", u"et", u"eu",
    u"fi", u"fr", u"ga", u"he", u"hr", u"hu", u"id", u"is", u"it", u"ja", u"kk", u"ko", u"lt",
    u"lv", u"ms", u"mt", u"nl", u"no", u"pl", u"pt", u"ro", u"ru", u"sk", u"sl", u"sq", u"sr",
    u"st", u"sv", u"tr", u"uk", u"vi", u"xh", u"zh", u"zt", u"zu", u"Overall"};
// The background's position, which is also the number of language tables: 49 entries make it 48.
constexpr std::size_t kBackground = kNGramIndexSize - 1;

std::u16string GramOf(const NGramRecord& r) {
  // The bound of 6 matters because a text that fills all six units has no zero after it. Units a,
  // b, 0 give a length of 2.
  std::size_t n = 0;
  while (n < 6 && r.ngram[n] != 0) ++n;
  return std::u16string(r.ngram, n);
}

// The records of a table, up to (not including) its terminator.
std::vector<const NGramRecord*> Records(std::size_t index) {
  // The pointers lead into the table itself, so they stay valid after the return and can be
  // compared by address with what the maps hold. The walk has no other limit than a record whose
  // first unit is zero, so every table needs one.
  std::vector<const NGramRecord*> out;
  for (const NGramRecord* r = kNGramIndex[index].table; r->ngram[0] != 0; ++r) out.push_back(r);
  return out;
}

// Longest n-gram allowed in a language's table, in UTF-16 units. Korean falls under the general
// limit of 5. The background has no limit of its own here, and the caller skips it.
std::size_t MaxLength(const std::u16string& code) {
  if (code == u"ja") return 4;
  if (code == u"zh" || code == u"zt") return 3;
  return 5;
}

std::string Show(const std::u16string& code, const std::u16string& gram) {
  std::string s(code.begin(), code.end());  // codes are ASCII
  s += " '";
  for (char16_t u : gram) {
    char buf[8];
    std::snprintf(buf, sizeof buf, u < 0x80 ? "%c" : "\\u%04X", static_cast<unsigned>(u));
    s += buf;
  }
  return s + "'";
}

// The null check is an assertion because a null table could not be walked.
TEST(NGramTablesTest, IndexHoldsTheFortyNineTablesInOrder) {
  for (std::size_t i = 0; i < kNGramIndexSize; ++i) {
    EXPECT_EQ(std::u16string(kNGramIndex[i].code), std::u16string(kCodes[i])) << "entry " << i;
    ASSERT_NE(kNGramIndex[i].table, nullptr);
  }
}

TEST(NGramTablesTest, RecordsArePaddedAndTablesTerminated) {
  for (std::size_t i = 0; i < kNGramIndexSize; ++i) {
    const std::vector<const NGramRecord*> records = Records(i);
    ASSERT_FALSE(records.empty()) << "table " << i << " is empty";
    // back() needs the non-empty assertion above. The record after the last one is known to start
    // with a zero unit, since Records() stopped there; the memcmp also demands that its remaining
    // units and its scores are all zero bytes.
    const NGramRecord* terminator = records.back() + 1;
    const unsigned char zero[sizeof(NGramRecord)] = {};
    EXPECT_EQ(std::memcmp(terminator, zero, sizeof zero), 0) << "terminator of table " << i;
    for (const NGramRecord* r : records) {
      const std::size_t n = GramOf(*r).size();
      // At most 5 of the 6 units may be used, so at least one zero always follows the text.
      ASSERT_LE(n, 5u);
      for (std::size_t k = n; k < 6; ++k) EXPECT_EQ(r->ngram[k], 0) << "padding of table " << i;
    }
  }
}

TEST(NGramTablesTest, NGramTextFollowsTheTableRules) {
  for (std::size_t i = 0; i < kNGramIndexSize; ++i) {
    const std::u16string code = kNGramIndex[i].code;
    // A new set for each table: the same n-gram may occur in several languages, but only once in
    // each.
    std::set<std::u16string> seen;
    for (const NGramRecord* r : Records(i)) {
      const std::u16string g = GramOf(*r);
      const std::string where = Show(code, g);
      EXPECT_TRUE(seen.insert(g).second) << where << " occurs twice";
      if (i != kBackground) {
        EXPECT_LE(g.size(), MaxLength(code)) << where;
      }
      for (std::size_t k = 0; k < g.size(); ++k) {
        const char16_t u = g[k];
        // The mark may only be the first or the last unit: "_ab" and "ab_" pass, "a_b" fails. The
        // continue keeps it away from the letter checks below.
        if (u == u'_') {
          EXPECT_TRUE(k == 0 || k + 1 == g.size()) << where << ": boundary mark inside";
          continue;
        }
        EXPECT_TRUE(u == u'\'' || pal::IsWAlpha(u)) << where << ": unit " << k << " is no letter";
        EXPECT_EQ(pal::WToLower(u), u) << where << ": unit " << k << " is not lower case";
      }
      if (g.front() == u'_' || g.back() == u'_') {
        EXPECT_GE(g.size(), 2u) << where << ": boundary mark alone";
        // The size test keeps a lone "_", whose front and back are the same unit, from being
        // reported here as well as by the check above.
        EXPECT_FALSE(g.size() >= 2 && g.front() == u'_' && g.back() == u'_') << where << ": marks at both ends";
      }
    }
  }
}

TEST(NGramTablesTest, EachLanguageTableHoldsLettersOfItsOwnScriptOnly) {
  for (std::size_t i = 0; i < kBackground; ++i) {
    const std::u16string code = kNGramIndex[i].code;
    // The background is left out of this loop because it joins n-grams of several scripts and so
    // has no single one to test against.
    const Script script = ScriptOf(std::string(code.begin(), code.end()));
    for (const NGramRecord* r : Records(i)) {
      const std::u16string g = GramOf(*r);
      for (const char16_t u : g) {
        if (u != u'_' && u != u'\'') {
          EXPECT_TRUE(InScript(script, u)) << Show(code, g);
        }
      }
    }
  }
  // The scripts themselves, at their edges.
  EXPECT_TRUE(InScript(Script::kLatin, 0x0259));  // Azerbaijani schwa
  EXPECT_TRUE(InScript(Script::kLatin, 0x1EBF));  // Vietnamese e with circumflex and acute
  // A Cyrillic letter that looks like the Latin a; the scripts are told apart by code unit, not by
  // shape.
  EXPECT_FALSE(InScript(Script::kLatin, 0x0430));
  EXPECT_TRUE(InScript(Script::kCyrillic, 0x0456));
  EXPECT_FALSE(InScript(Script::kCyrillic, u'a'));
  EXPECT_TRUE(InScript(Script::kHangul, 0xD55C));
  EXPECT_FALSE(InScript(Script::kHangul, u'k'));
  EXPECT_TRUE(InScript(Script::kJapanese, 0x3042));
  EXPECT_TRUE(InScript(Script::kJapanese, 0x65E5));
  // The same hiragana letter that Japanese accepts above must be refused for Han.
  EXPECT_FALSE(InScript(Script::kHan, 0x3042));
}

TEST(NGramTablesTest, LanguageTablesRespectTheTrainersSize) {
  const auto sizes = trainer::DefaultTableSizes();
  for (std::size_t i = 0; i < kBackground; ++i) {
    std::string code;
    for (char16_t u : std::u16string(kNGramIndex[i].code)) code.push_back(static_cast<char>(u));
    const auto size = sizes.find(code);
    // The size is an upper limit, so a table may hold fewer records. A language without an entry
    // of its own is held to the default size.
    EXPECT_LE(Records(i).size(), size != sizes.end() ? size->second : trainer::kDefaultTableSize) << code;
  }
}

TEST(NGramTablesTest, IntervalsAreOrderedAndRowsDescendByMid) {
  for (std::size_t i = 0; i < kNGramIndexSize; ++i) {
    const std::u16string code = kNGramIndex[i].code;
    const NGramRecord* previous = nullptr;
    for (const NGramRecord* r : Records(i)) {
      const std::string where = Show(code, GramOf(*r));
      ASSERT_TRUE(std::isfinite(r->low) && std::isfinite(r->mid) && std::isfinite(r->high)) << where;
      EXPECT_LE(r->low, r->mid) << where;
      EXPECT_LE(r->mid, r->high) << where;
      if (previous) {
        // Equal mids may follow each other; only a rise from one record to the next fails.
        EXPECT_GE(previous->mid, r->mid) << where << " out of order";
      }
      previous = r;
      // Placed after the order checks and the update of previous, so the background is held to
      // those too and is spared only the symmetry check.
      if (i == kBackground) continue;
      // Symmetric up to the rounding of low and high to single precision.
      const double up = static_cast<double>(r->high) - r->mid, down = static_cast<double>(r->mid) - r->low;
      // The tolerance grows with the larger bound, as float rounding does, and never falls below
      // that for 1.0. With low -8 and high -6 it is 2 * 2^-23 * 8, about 1.9e-6.
      const double tolerance = 2.0 * FLT_EPSILON * std::max({1.0, std::fabs(double{r->low}), std::fabs(double{r->high})});
      EXPECT_NEAR(up, down, tolerance) << where << ": interval not symmetric";
    }
  }
}

TEST(NGramTablesTest, BackgroundIsExactlyTheUnionOfTheLanguageTables) {
  std::vector<const NGramRecord*> background = Records(kBackground);
  std::vector<std::u16string> union_;
  for (std::size_t i = 0; i < kBackground; ++i)
    for (const NGramRecord* r : Records(i)) union_.push_back(GramOf(*r));
  std::sort(union_.begin(), union_.end());
  // unique() only drops neighbours that are equal, hence the sort before it. The background list
  // is sorted but not reduced, so a repeated n-gram there would break the equality.
  union_.erase(std::unique(union_.begin(), union_.end()), union_.end());
  std::vector<std::u16string> backgroundGrams;
  for (const NGramRecord* r : background) backgroundGrams.push_back(GramOf(*r));
  std::sort(backgroundGrams.begin(), backgroundGrams.end());
  EXPECT_TRUE(backgroundGrams == union_) << backgroundGrams.size() << " background n-grams, union of "
                                         << union_.size();
}

TEST(NGramTablesTest, RegistryProfilesMatchTheTables) {
  Languages::Initialize();
  const Languages& registry = Languages::Instance();
  ASSERT_EQ(registry.Entries().size(), kBackground);
  const NGramMap& background = registry.Background();
  EXPECT_EQ(background.size(), Records(kBackground).size());
  for (std::size_t i = 0; i < kBackground; ++i) {
    const Language* language = registry.Entries()[i];
    EXPECT_EQ(language->code, std::u16string(kCodes[i]));
    const std::vector<const NGramRecord*> records = Records(i);
    // Equal sizes, together with every record being found below, mean that the map has nothing
    // beyond the table.
    EXPECT_EQ(language->profile->NGrams().size(), records.size());
    for (const NGramRecord* r : records) {
      const std::u16string g = GramOf(*r);
      // Compares addresses: the map must return the table's own record, not one with equal
      // contents.
      EXPECT_EQ(language->profile->NGrams().Find(g), r) << Show(language->code, g);
      const NGramRecord* b = background.Find(g);
      ASSERT_NE(b, nullptr) << Show(language->code, g) << " missing from the background";
      // Record plus background is the language's log-probability of the
      // n-gram, so it is negative; the scorer relies on every term being so.
      EXPECT_LT(static_cast<float>(r->mid + b->mid), 0.0f) << Show(language->code, g);
    }
  }
}

}  // namespace
}  // namespace zerin
