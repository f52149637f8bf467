// SPDX-License-Identifier: Apache-2.0
// The scorer's tables of the built-in index (dense rows, the index's slots
// with their row bits) against the index they are made from, and against a
// rebuild; the entry table's probing on a small index of its own.
#include "detect/DenseRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detect/EntryTable.h"
#include "detect/MissingScore.h"
#include "models/Languages.h"

namespace zerin {
namespace {

class ScorerTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Languages::Initialize(); }
  const NGramIndex& index_ = Languages::Instance().Index();
  const std::size_t languages_ = Languages::Instance().Entries().size();
};

TEST_F(ScorerTablesTest, TheEmbeddedTablesAreARebuildOfTheBuiltInIndex) {
  const DenseRows& rows = DenseRows::For(index_);
  const EntryTable& table = EntryTable::For(index_);
  ASSERT_FALSE(rows.Empty());
  ASSERT_FALSE(table.Empty());
  ASSERT_EQ(rows.Languages(), languages_);
  const DenseRows::Built built = DenseRows::Build(index_, languages_);
  ASSERT_EQ(built.entries.size(), rows.RowCount());
  ASSERT_EQ(std::memcmp(built.rows.data(), rows.Row(0), built.rows.size() * sizeof(std::int32_t)), 0);
  const std::vector<EntryTable::Slot> slots = EntryTable::Build(index_, built.entries);
  ASSERT_EQ(slots.size(), kEntryTableImage.slotCount);
  ASSERT_EQ(std::memcmp(slots.data(), kEntryTableImage.slots, slots.size() * sizeof(EntryTable::Slot)), 0);
}

TEST_F(ScorerTablesTest, EveryEntryIsFoundWithItsRow) {
  const DenseRows& rows = DenseRows::For(index_);
  const EntryTable& table = EntryTable::For(index_);
  const NGramIndex::Image image = index_.Snapshot();
  const std::size_t rowInts = DenseRows::RowInts(languages_);
  std::size_t withRows = 0;
  for (std::size_t i = 0; i < image.slotCount; ++i) {
    const NGramIndex::Slot& slot = image.slots[i];
    if (slot.low == 0) continue;
    NGramKey key;
    key.high = slot.high;
    key.low = slot.low & ~NGramIndex::kTagBits;
    const NGramIndex::Cell& entry = image.cells[slot.entry];
    const EntryTable::Hit hit = table.Find(key);
    ASSERT_EQ(hit.entry, &entry);
    ASSERT_EQ(index_.Find(key), &entry);  // the index's look-up through the same slots
    const auto holders = NGramIndex::Holders(entry);
    ASSERT_EQ(hit.row != 0, holders.size() >= DenseRows::kMinHolders);
    if (hit.row == 0) continue;
    ++withRows;
    // The row: the entry's terms, each holder's differences at its language,
    // zero elsewhere, and the largest magnitude of them first.
    std::vector<std::int32_t> expected(rowInts, 0);
    expected[1] = entry.low;
    expected[2] = entry.mid;
    expected[3] = entry.high;
    std::uint32_t largest = 0;
    for (const NGramIndex::Cell& holder : holders) {
      const std::int32_t lanes[3] = {holder.low, holder.mid, holder.high};
      for (std::size_t k = 0; k < 3; ++k) {
        expected[DenseRows::kHeaderLanes + 3 * holder.value + k] = lanes[k];
        largest = std::max(largest, static_cast<std::uint32_t>(std::llabs(lanes[k])));
      }
    }
    expected[0] = static_cast<std::int32_t>(largest);
    const std::int32_t* const row = rows.Row(hit.row - 1);
    ASSERT_EQ(std::vector<std::int32_t>(row, row + rowInts), expected);
  }
  EXPECT_EQ(withRows, rows.RowCount());
  for (const std::u16string missing : {u"qqqqq", u"ATION", u"_", u"x_y"})
    EXPECT_EQ(table.Find(NGramKey::Pack(missing.data(), missing.size())).entry, nullptr);
}

TEST(EntryTableTest, ProbesPastCollisionsOnASmallIndex) {
  // A background of 40 n-grams and two languages, one holding every third:
  // 67 slots, so that keys share home slots and probe past each other; each
  // one is found with its own entry, and keys the index lacks are not.
  std::vector<NGramRecord> background, language, other;
  std::vector<std::u16string> grams;
  for (char16_t a = u'a'; a < u'a' + 8; ++a)
    for (char16_t b = u'a'; b < u'a' + 5; ++b) grams.push_back({a, b, u'x'});
  for (std::size_t i = 0; i < grams.size(); ++i) {
    NGramRecord record{};
    std::copy(grams[i].begin(), grams[i].end(), record.ngram);
    record.low = -8.0f - static_cast<float>(i) / 8;
    record.mid = -7.0f;
    record.high = -6.0f;
    background.push_back(record);
    if (i % 3 == 0) language.push_back(record);
  }
  background.push_back({});
  language.push_back({});
  other.push_back({});
  NGramIndex index;
  index.Build({language.data(), other.data()}, background.data(), MissingScore());
  // Rows on two entries (their bits in the slots); the index adopts the
  // tagged slots and still finds every entry through them.
  const NGramIndex::Image image = index.Snapshot();
  const std::uint32_t first = static_cast<std::uint32_t>(index.Find(NGramKey::Pack(grams[0].data(), 3)) - image.cells);
  const std::uint32_t last = static_cast<std::uint32_t>(index.Find(NGramKey::Pack(grams.back().data(), 3)) - image.cells);
  const std::vector<std::uint32_t> rowEntries = {first, last};
  const std::vector<EntryTable::Slot> slots = EntryTable::Build(index, rowEntries);
  ASSERT_EQ(slots.size(), image.slotCount);
  NGramIndex tagged;
  NGramIndex::Image taggedImage = image;
  taggedImage.slots = slots.data();
  ASSERT_TRUE(tagged.Adopt(taggedImage, MissingScore()));
  const EntryTable table({slots.data(), slots.size(), image.cells, image.cellCount});
  std::size_t displaced = 0;
  for (const std::u16string& gram : grams) {
    const NGramKey key = NGramKey::Pack(gram.data(), gram.size());
    const EntryTable::Hit hit = table.Find(key);
    EXPECT_EQ(hit.entry, index.Find(key));
    EXPECT_EQ(tagged.Find(key), index.Find(key));
    EXPECT_EQ(hit.row, gram == grams[0] ? 1u : gram == grams.back() ? 2u : 0u);
    const EntryTable::Slot& home = slots[table.Home(key)];
    if (home.high != key.high || (home.low & 0xFFFF0007u) != key.low)
      ++displaced;
  }
  EXPECT_GT(displaced, 0u);  // the collision path was taken
  for (const std::u16string missing : {u"aax", u"azx", u"ab", u"abxy", u"z"})
  {
    const NGramKey key = NGramKey::Pack(missing.data(), missing.size());
    EXPECT_EQ(table.Find(key).entry, index.Find(key));
    EXPECT_EQ(tagged.Find(key), index.Find(key));
  }
  EXPECT_EQ(table.Find(NGramKey::Pack(u"qqq", 3)).entry, nullptr);
}

}  // namespace
}  // namespace zerin
