// SPDX-License-Identifier: Apache-2.0
#include "models/WordModelData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zerin {
namespace {

// The directory the compiler builds, walked record by record: each word must
// be found with the library's hash (a word it missed would silently count as
// unknown), once, its postings in table order; every entry of every group
// must be named by exactly one posting, and each list must hold as many
// words, with the lowest frequency, as its figures say (the directory is the
// only place of the lists' words).
TEST(WordModelDataTest, DirectoryFindsEveryListedWordOnce) {
  using wordmodel::kDirectory;
  ASSERT_EQ(kDirectory.slotCount & (kDirectory.slotCount - 1), 0u);
  const std::uint32_t* const records = zl_wordmodel_directory + kDirectory.slotCount;
  std::vector<std::vector<int>> named(wordmodel::kGroupCount);
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g) named[g].assign(wordmodel::kGroups[g].wordCount, 0);
  std::vector<std::size_t> listed(wordmodel::kShortListCount, 0);
  std::vector<std::uint16_t> lowest(wordmodel::kShortListCount, 0xFFFF);
  std::vector<std::string_view> some;  // listed words for the batched look-up below
  std::size_t words = 0, at = 0;
  std::string_view previous;
  while (at < kDirectory.recordWords) {
    const std::uint32_t* const record = records + at;
    const std::string_view word = wordmodel::WordOfRecord(record);
    ASSERT_FALSE(word.empty()) << at;
    ASSERT_EQ(wordmodel::FindRecord(word), record) << word;
    if (words > 0) {
      ASSERT_LT(previous, word);  // each word once
    }
    previous = word;
    if (words++ % 9973 == 0) some.push_back(word);
    const std::uint32_t* p = record + 1;
    for (;; ++p) {
      const wordmodel::Posting posting(*p);
      if (p > record + 1) {
        ASSERT_GT(posting.Table(), wordmodel::Posting(p[-1]).Table()) << word;
      }
      const std::size_t table = posting.Table();
      ASSERT_LT(table, wordmodel::kGroupCount + wordmodel::kShortListCount) << word;
      if (table < wordmodel::kGroupCount) {
        ASSERT_LT(posting.Entry(), named[table].size()) << word;
        ++named[table][posting.Entry()];
      } else {
        ++listed[table - wordmodel::kGroupCount];
        lowest[table - wordmodel::kGroupCount] = std::min(lowest[table - wordmodel::kGroupCount], posting.Frequency());
      }
      if (posting.Last()) break;
    }
    at = static_cast<std::size_t>(p + 1 - records);
  }
  EXPECT_EQ(at, kDirectory.recordWords);
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g)
    for (std::size_t e = 0; e < named[g].size(); ++e) ASSERT_EQ(named[g][e], 1) << "group " << g << " entry " << e;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    EXPECT_EQ(listed[l], wordmodel::kShortLists[l].wordCount) << wordmodel::kShortLists[l].code;
    EXPECT_EQ(lowest[l], wordmodel::kShortLists[l].lowest) << wordmodel::kShortLists[l].code;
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
  std::vector<const std::uint32_t*> found(keys.size());
  for (std::size_t i = 0; i < keys.size(); i += wordmodel::kBatchKeys)
    wordmodel::FindRecords(keys.data() + i, keys.size() - i, found.data() + i);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(found[i], wordmodel::FindRecord(keys[i])) << keys[i];
}

}  // namespace
}  // namespace zerin
