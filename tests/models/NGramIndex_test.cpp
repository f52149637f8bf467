// The combined n-gram index against the maps it stands in for, and the packed
// key's order against the order of the strings it packs.
#include "models/NGramIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "models/Languages.h"

namespace zerin {
namespace {

TEST(NGramIndexTest, AnswersWhatTheMapsAnswer) {
  Languages::Initialize();
  const Languages& registry = Languages::Instance();
  const NGramIndex& index = registry.Index();
  const NGramMap& background = registry.Background();
  ASSERT_EQ(index.Size(), background.size());

  std::size_t holders = 0;
  for (const auto& [ngram, back] : background) {
    const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(ngram.data(), ngram.size()));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->low, back->low);
    EXPECT_EQ(entry->mid, back->mid);
    EXPECT_EQ(entry->high, back->high);
    // The holders are exactly the languages whose profile has the n-gram, in
    // registry order, with the profile's bounds.
    std::vector<NGramIndex::Cell> expected;
    const auto& entries = registry.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (const NGramRecord* own = entries[i]->profile->NGrams().Find(ngram))
        expected.push_back({static_cast<std::uint32_t>(i), own->low, own->mid, own->high});
    const auto actual = index.Holders(*entry);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(actual[k].value, expected[k].value);
      EXPECT_EQ(actual[k].low, expected[k].low);
      EXPECT_EQ(actual[k].mid, expected[k].mid);
      EXPECT_EQ(actual[k].high, expected[k].high);
    }
    holders += actual.size();
  }
  EXPECT_EQ(holders, index.HolderCount());

  // Keys the background lacks, and the same n-gram in capitals.
  for (const std::u16string missing : {u"qqqqq", u"ATION", u"_", u"x_y"})
    EXPECT_EQ(index.Find(NGramKey::Pack(missing.data(), missing.size())), nullptr);
}

TEST(NGramIndexTest, EmptyIndexFindsNothing) {
  NGramIndex index;
  const char16_t a[] = u"a";
  EXPECT_EQ(index.Find(NGramKey::Pack(a, 1)), nullptr);
  const NGramRecord terminator{};
  index.Build({&terminator}, &terminator);
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Find(NGramKey::Pack(a, 1)), nullptr);
}

TEST(NGramIndexTest, RepeatedRecordsKeepTheLaterOneAsTheMapsDo) {
  // Tables with a repeated n-gram and keys that cannot be looked up (six
  // units); the last record of a key wins, as in LoadProfileTable.
  const NGramRecord background[] = {
      {{u'a', u'b'}, -3, -2, -1}, {{u'a', u'b'}, -6, -5, -4}, {{u'x', u'y', u'z', u'x', u'y', u'z'}, -1, -1, -1}, {}};
  const NGramRecord language[] = {{{u'a', u'b'}, 1, 2, 3}, {{u'c'}, 1, 1, 1}, {{u'a', u'b'}, 4, 5, 6}, {}};
  NGramIndex index;
  index.Build({language, language}, background);
  ASSERT_EQ(index.Size(), 1u);
  const char16_t ab[] = u"ab";
  const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(ab, 2));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mid, -5);
  const auto holders = index.Holders(*entry);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0].value, 0u);
  EXPECT_EQ(holders[0].mid, 5);
  EXPECT_EQ(holders[1].value, 1u);
  EXPECT_EQ(holders[1].high, 6);
}

TEST(NGramIndexTest, PackedKeysOrderLikeTheirUnits) {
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
  }
}

}  // namespace
}  // namespace zerin
