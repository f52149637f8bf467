// SPDX-License-Identifier: Apache-2.0
// The combined n-gram index against the maps it stands in for, and the packed
// key's order against the order of the strings it packs.
#include "models/NGramIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "detect/Scorer.h"
#include "models/Languages.h"

namespace zerin {
namespace {

// The terms of a cell, in their float form: an entry's are its own steps, a
// holder's are its steps plus its entry's.
struct Terms {
  double low, mid, high;
};
Terms EntryTerms(const NGramIndex& index, const NGramIndex::Cell& entry) {
  return {entry.low * index.Step(), entry.mid * index.Step(), entry.high * index.Step()};
}
Terms HolderTerms(const NGramIndex& index, const NGramIndex::Cell& entry, const NGramIndex::Cell& holder) {
  auto term = [&](std::int32_t a, std::int32_t b) { return (static_cast<double>(a) + b) * index.Step(); };
  return {term(entry.low, holder.low), term(entry.mid, holder.mid), term(entry.high, holder.high)};
}

TEST(NGramIndexTest, AnswersWhatTheMapsAnswer) {
  Languages::Initialize();
  const Languages& registry = Languages::Instance();
  const NGramIndex& index = registry.Index();
  const NGramMap& background = registry.Background();
  ASSERT_EQ(index.Size(), background.size());

  const float missingScore = MissingScore();
  ASSERT_GT(index.Step(), 0);
  std::size_t holders = 0;
  for (const auto& [ngram, back] : background) {
    const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(ngram.data(), ngram.size()));
    ASSERT_NE(entry, nullptr);
    // The entry holds the terms of a language without the n-gram: the
    // missing score plus the background's bound, summed in single precision.
    const Terms missing = EntryTerms(index, *entry);
    EXPECT_EQ(missing.low, static_cast<float>(missingScore + back->low));
    EXPECT_EQ(missing.mid, static_cast<float>(missingScore + back->mid));
    EXPECT_EQ(missing.high, static_cast<float>(missingScore + back->high));
    // The holders are exactly the languages whose profile has the n-gram, in
    // registry order, with the profile's bounds plus the background's.
    const auto& entries = registry.Entries();
    const auto actual = index.Holders(*entry);
    std::size_t k = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const NGramRecord* own = entries[i]->profile->NGrams().Find(ngram);
      if (own == nullptr) continue;
      ASSERT_LT(k, actual.size());
      EXPECT_EQ(actual[k].value, i);
      const Terms terms = HolderTerms(index, *entry, actual[k]);
      EXPECT_EQ(terms.low, static_cast<float>(own->low + back->low));
      EXPECT_EQ(terms.mid, static_cast<float>(own->mid + back->mid));
      EXPECT_EQ(terms.high, static_cast<float>(own->high + back->high));
      ++k;
    }
    EXPECT_EQ(k, actual.size());
    holders += actual.size();
  }
  EXPECT_EQ(holders, index.HolderCount());

  // Keys the background lacks, and the same n-gram in capitals.
  for (const std::u16string missing : {u"qqqqq", u"ATION", u"_", u"x_y"})
    EXPECT_EQ(index.Find(NGramKey::Pack(missing.data(), missing.size())), nullptr);
}

TEST(NGramIndexTest, TheEmbeddedImageIsTheIndexOfTheBuiltInTables) {
  // The image made by the table compiler, against an index built here from
  // the same tables: the same figures and byte-identical arrays.
  std::vector<const NGramRecord*> languages;
  for (std::size_t i = 0; i + 1 < kNGramIndexSize; ++i) languages.push_back(kNGramIndex[i].table);
  NGramIndex built;
  built.Build(languages, kNGramIndex[kNGramIndexSize - 1].table, MissingScore());
  const NGramIndex::Image a = built.Snapshot(), b = kNGramIndexImage;
  ASSERT_EQ(a.slotCount, b.slotCount);
  ASSERT_EQ(a.cellCount, b.cellCount);
  EXPECT_EQ(a.entryCount, b.entryCount);
  EXPECT_EQ(a.holderCount, b.holderCount);
  EXPECT_EQ(a.step, b.step);
  EXPECT_EQ(a.maxUnits, b.maxUnits);
  EXPECT_EQ(a.missing, b.missing);
  // (The embedded slots carry the scorer's tags, which the index ignores.)
  std::size_t tagged = 0;
  for (std::size_t i = 0; i < a.slotCount; ++i) {
    ASSERT_EQ(a.slots[i].high, b.slots[i].high) << i;
    ASSERT_EQ(a.slots[i].low, b.slots[i].low & ~NGramIndex::kTagBits) << i;
    ASSERT_EQ(a.slots[i].entry, b.slots[i].entry) << i;
    tagged += (b.slots[i].low & NGramIndex::kTagBits) != 0;
  }
  EXPECT_GT(tagged, 0u);
  EXPECT_EQ(std::memcmp(a.cells, b.cells, a.cellCount * sizeof(NGramIndex::Cell)), 0);

  // Adopted, it answers as the built one; with another missing score it is
  // refused and leaves the index empty.
  NGramIndex adopted;
  ASSERT_TRUE(adopted.Adopt(kNGramIndexImage, MissingScore()));
  const char16_t ation[] = u"ation";
  EXPECT_EQ(adopted.Find(NGramKey::Pack(ation, 5)) - b.cells, built.Find(NGramKey::Pack(ation, 5)) - a.cells);
  EXPECT_FALSE(adopted.Adopt(kNGramIndexImage, MissingScore() / 2));
  EXPECT_EQ(adopted.Size(), 0u);
  EXPECT_EQ(adopted.Find(NGramKey::Pack(ation, 5)), nullptr);
}

TEST(NGramIndexTest, EmptyIndexFindsNothing) {
  NGramIndex index;
  const char16_t a[] = u"a";
  EXPECT_EQ(index.Find(NGramKey::Pack(a, 1)), nullptr);
  const NGramRecord terminator{};
  index.Build({&terminator}, &terminator, -10);
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Step(), 1);
  EXPECT_EQ(index.Find(NGramKey::Pack(a, 1)), nullptr);
}

TEST(NGramIndexTest, RepeatedRecordsKeepTheLaterOneAsTheMapsDo) {
  // Tables with a repeated n-gram and keys that cannot be looked up (six
  // units); the last record of a key wins, as in LoadProfileTable.
  const NGramRecord background[] = {
      {{u'a', u'b'}, -3, -2, -1}, {{u'a', u'b'}, -6, -5, -4}, {{u'x', u'y', u'z', u'x', u'y', u'z'}, -1, -1, -1}, {}};
  const NGramRecord language[] = {{{u'a', u'b'}, 1, 2, 3}, {{u'c'}, 1, 1, 1}, {{u'a', u'b'}, 4, 5, 6}, {}};
  NGramIndex index;
  index.Build({language, language}, background, -10);
  ASSERT_EQ(index.Size(), 1u);
  const char16_t ab[] = u"ab";
  const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(ab, 2));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryTerms(index, *entry).mid, -15);
  const auto holders = index.Holders(*entry);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0].value, 0u);
  EXPECT_EQ(HolderTerms(index, *entry, holders[0]).mid, 0);
  EXPECT_EQ(holders[1].value, 1u);
  EXPECT_EQ(HolderTerms(index, *entry, holders[1]).high, 2);
}

TEST(NGramIndexTest, TermsCountInStepsOfTheSmallestTerm) {
  // Missing terms -16 -15 -14 and -13 -13 -11.75; held terms of "b" -0.5 0
  // 1.75. The smallest non-zero magnitude, 0.5, sets the step to the float
  // spacing in [0.5, 1), 2^-24 (the zero term does not count); the largest
  // is 16, that is 2^28 steps.
  const NGramRecord background[] = {{{u'a'}, -4, -3, -2}, {{u'b'}, -1, -1, 0.25f}, {}};
  const NGramRecord language[] = {{{u'b'}, 0.5f, 1, 1.5f}, {}};
  NGramIndex index;
  index.Build({language}, background, -12);
  EXPECT_EQ(index.Step(), std::ldexp(1.0, -24));
  EXPECT_EQ(index.MaxUnits(), std::int64_t{1} << 28);
  const char16_t b[] = u"b";
  const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(b, 1));
  ASSERT_NE(entry, nullptr);
  const Terms held = HolderTerms(index, *entry, index.Holders(*entry)[0]);
  EXPECT_EQ(held.low, -0.5);
  EXPECT_EQ(held.mid, 0);
  EXPECT_EQ(held.high, 1.75);
  EXPECT_EQ(EntryTerms(index, *entry).high, -11.75);

  // Terms that 32-bit steps cannot count: a range of more than 2^30 steps,
  // or a term that is not finite. The step is then 0.
  const NGramRecord tiny[] = {{{u'a'}, -1e-6f, -1e-6f, -1e-6f}, {}};
  index.Build({tiny}, tiny, -1000);
  EXPECT_EQ(index.Step(), 0);
  const NGramRecord infinite[] = {{{u'a'}, -1, -1, -INFINITY}, {}};
  index.Build({infinite}, infinite, -10);
  EXPECT_EQ(index.Step(), 0);
}

TEST(NGramIndexTest, PackedKeysOrderLikeTheirUnitsAndCutToPrefixes) {
  // Strings of 1 to 5 units over a small alphabet with a zero unit and the
  // extremes, so that prefixes, equal prefixes and trailing zeros all occur.
  const char16_t alphabet[] = {0, 1, u'_', u'a', u'b', 0x4E2D, 0xFFFF};
  std::vector<std::u16string> strings;
  std::uint64_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::u16string s;
    const std::size_t n = 1 + (state >> 60) % 5;
    for (std::size_t k = 0; k < n; ++k) s.push_back(alphabet[(state >> (8 * k + 8)) % std::size(alphabet)]);
    strings.push_back(s);
  }
  for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
    const std::u16string& a = strings[i];
    const std::u16string& b = strings[i + 1];
    const NGramKey ka = NGramKey::Pack(a.data(), a.size()), kb = NGramKey::Pack(b.data(), b.size());
    EXPECT_EQ(ka < kb, a < b);
    EXPECT_EQ(ka == kb, a == b);
    ASSERT_EQ(ka.Length(), a.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(ka.Unit(k), a[k]);
    for (std::size_t n = 1; n <= a.size(); ++n) EXPECT_EQ(ka.Prefix(n), NGramKey::Pack(a.data(), n));
  }
}

}  // namespace
}  // namespace zerin
