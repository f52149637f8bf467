// SPDX-License-Identifier: Apache-2.0
#include "models/WordModelData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zerin {
namespace {

// The directory the compiler builds, walked record by record: each word must
// be found with the library's hash (a word it missed would silently count as
// unknown), once, its postings in table order with frequencies of at most
// 10^9 per 10^9 words; each group and list must hold as many words, and each
// list the lowest frequency, as its figures say (the directory is the only
// place of the words).
TEST(WordModelDataTest, DirectoryFindsEveryListedWordOnce) {
  using wordmodel::kDirectory;
  ASSERT_EQ(kDirectory.slotCount & (kDirectory.slotCount - 1), 0u);
  const std::size_t tables = wordmodel::kGroupCount + wordmodel::kShortListCount;
  std::vector<std::size_t> listed(tables, 0);
  std::vector<std::uint16_t> lowest(tables, 0xFFFF);
  std::vector<std::string_view> some;  // listed words for the batched look-up below
  std::size_t words = 0;
  std::string_view previous;
  wordmodel::Record record = wordmodel::Records();
  const wordmodel::Record end = record + kDirectory.recordBytes;
  while (record < end) {
    const std::string_view word = wordmodel::WordOfRecord(record);
    ASSERT_FALSE(word.empty()) << words;
    ASSERT_EQ(wordmodel::FindRecord(word), record) << word;
    if (words > 0) {
      ASSERT_LT(previous, word);  // each word once
    }
    previous = word;
    if (words++ % 9973 == 0) some.push_back(word);
    std::size_t before = 0;
    for (wordmodel::Postings p(record);; p.Next()) {
      const std::size_t table = p.Table();
      ASSERT_LT(table, tables) << word;
      if (before > 0) {
        ASSERT_GT(table, before - 1) << word;
      }
      before = table + 1;
      ++listed[table];
      const std::size_t frequencies = table < wordmodel::kGroupCount ? wordmodel::kGroups[table].memberCount : 1;
      for (std::size_t m = 0; m < frequencies; ++m) {
        ASSERT_LE(wordmodel::FrequencyOf(p.Frequency(m)), 1.001e9) << word;
        lowest[table] = std::min(lowest[table], p.Frequency(m));
      }
      if (p.Last()) {
        record = p.End();
        break;
      }
    }
  }
  EXPECT_EQ(record, end);
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g)
    EXPECT_EQ(listed[g], wordmodel::kGroups[g].wordCount) << wordmodel::kGroups[g].members[0];
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    EXPECT_EQ(listed[wordmodel::kGroupCount + l], wordmodel::kShortLists[l].wordCount) << wordmodel::kShortLists[l].code;
    EXPECT_EQ(lowest[wordmodel::kGroupCount + l], wordmodel::kShortLists[l].lowest) << wordmodel::kShortLists[l].code;
  }
  EXPECT_LT(words * 4, kDirectory.slotCount * 3);

  // Words no table holds, a prefix and an extension of listed ones included;
  // the batched look-up answers as the single one, in a batch of more keys
  // than it takes at once.
  ASSERT_GT(some.size(), 10u);
  const std::string_view first = some[0];
  const std::vector<std::string> absent = {"", "zzqqxxjjvv", "\xEF\xBF\xBD", std::string(first) + "\xEF\xBF\xBD",
                                           std::string(first.substr(0, 1)) + "\x01"};
  for (const std::string& word : absent) EXPECT_EQ(wordmodel::FindRecord(word), nullptr) << word;
  std::vector<std::string_view> keys;
  for (std::size_t i = 0; keys.size() < wordmodel::kBatchKeys + 3; ++i) {
    keys.push_back(absent[i % absent.size()]);
    keys.push_back(some[i % some.size()]);
  }
  std::vector<wordmodel::Record> found(keys.size());
  for (std::size_t i = 0; i < keys.size(); i += wordmodel::kBatchKeys)
    wordmodel::FindRecords(keys.data() + i, keys.size() - i, found.data() + i);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(found[i], wordmodel::FindRecord(keys[i])) << keys[i];
}

}  // namespace
}  // namespace zerin
