// SPDX-License-Identifier: Apache-2.0
#include "models/WordModelData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zerin {
namespace {

// The directory the compiler builds must find every word of every group and
// list with the library's hash, naming its entry in each group and its
// frequency in each list: a word it missed would silently count as unknown.
TEST(WordModelDataTest, DirectoryFindsEveryListedWord) {
  ASSERT_EQ(wordmodel::kDirectory.slotCount & (wordmodel::kDirectory.slotCount - 1), 0u);
  std::size_t recordWords = 0, words = 0;
  // table, entry in it, frequency (lists), word
  auto check = [&](std::size_t table, std::size_t entry, std::uint16_t frequency, std::string_view word) {
    const std::uint32_t* record = wordmodel::FindRecord(word);
    ASSERT_NE(record, nullptr) << word;
    EXPECT_EQ(wordmodel::WordOfRecord(record), word);
    bool found = false;
    std::size_t n = 0;
    for (const std::uint32_t* p = record + 1;; ++p, ++n) {
      const wordmodel::Posting posting(*p);
      if (n > 0) {
        EXPECT_GT(posting.Table(), wordmodel::Posting(p[-1]).Table()) << word;
      }
      if (posting.Table() == table)
        found = table < wordmodel::kGroupCount ? posting.Entry() == entry : posting.Frequency() == frequency;
      if (posting.Last()) break;
    }
    EXPECT_TRUE(found) << word << " in table " << table;
    // Each record is counted once, at its word's first table.
    if (wordmodel::Posting(record[1]).Table() == table) {
      recordWords += n + 2;
      ++words;
    }
  };
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g)
    for (std::size_t e = 0; e < wordmodel::kGroups[g].wordCount; ++e)
      check(g, e, 0, wordmodel::WordOf(wordmodel::kGroups[g].words[e]));
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l)
    for (std::size_t e = 0; e < wordmodel::kShortLists[l].wordCount; ++e) {
      const wordmodel::ListEntry& entry = wordmodel::kShortLists[l].words[e];
      check(wordmodel::kGroupCount + l, e, entry.frequency, wordmodel::WordOf(entry));
    }
  EXPECT_EQ(recordWords, wordmodel::kDirectory.recordWords);
  EXPECT_LT(words * 3, wordmodel::kDirectory.slotCount * 2);

  // Words no table holds, a prefix and an extension of listed ones included;
  // the batched look-up answers as the single one, in a batch of more keys
  // than it takes at once.
  const std::string_view listed = wordmodel::WordOf(wordmodel::kShortLists[0].words[0]);
  const std::vector<std::string> absent = {"", "zzqqxxjjvv", "\xEF\xBF\xBD", std::string(listed) + "\xEF\xBF\xBD",
                                           std::string(listed.substr(0, 1)) + "\x01"};
  for (const std::string& word : absent) EXPECT_EQ(wordmodel::FindRecord(word), nullptr) << word;
  std::vector<std::string_view> keys;
  for (std::size_t i = 0; keys.size() < wordmodel::kBatchKeys + 3; ++i) {
    keys.push_back(absent[i % absent.size()]);
    keys.push_back(wordmodel::WordOf(wordmodel::kShortLists[i % wordmodel::kShortListCount].words[i]));
  }
  std::vector<const std::uint32_t*> records(keys.size());
  for (std::size_t i = 0; i < keys.size(); i += wordmodel::kBatchKeys)
    wordmodel::FindRecords(keys.data() + i, keys.size() - i, records.data() + i);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(records[i], wordmodel::FindRecord(keys[i])) << keys[i];
}

}  // namespace
}  // namespace zerin
