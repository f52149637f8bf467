// SPDX-License-Identifier: Apache-2.0
#include "models/WordModelData.h"

#include <gtest/gtest.h>

#include <string>

namespace zerin {
namespace {

// The directory the compiler builds must find every word of every group and
// list, at its own entry, with the library's hash: a word it misses would
// silently count as unknown.
TEST(WordModelDataTest, DirectoryFindsEveryListedWordAtItsEntry) {
  ASSERT_EQ(wordmodel::kDirectory.slotCount & (wordmodel::kDirectory.slotCount - 1), 0u);
  std::size_t postings = 0, words = 0;
  auto check = [&](std::size_t table, std::size_t entry, std::string_view word) {
    const std::uint32_t* p = wordmodel::Postings(word);
    ASSERT_NE(p, nullptr) << word;
    bool found = false;
    std::size_t previous = 0, n = 0;
    for (;; ++p, ++n) {
      const wordmodel::Posting posting(*p);
      EXPECT_EQ(wordmodel::WordOf(posting), word);
      if (n > 0) {
        EXPECT_GT(posting.Table(), previous) << word;
      }
      previous = posting.Table();
      found = found || (posting.Table() == table && posting.Entry() == entry);
      if (posting.Last()) break;
    }
    EXPECT_TRUE(found) << word << " in table " << table;
    // Each word's postings are counted once, at its first table.
    if (wordmodel::Posting(*wordmodel::Postings(word)).Table() == table) {
      postings += n + 1;
      ++words;
    }
  };
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g)
    for (std::size_t e = 0; e < wordmodel::kGroups[g].wordCount; ++e)
      check(g, e, wordmodel::WordOf(wordmodel::kGroups[g].words[e]));
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l)
    for (std::size_t e = 0; e < wordmodel::kShortLists[l].wordCount; ++e)
      check(wordmodel::kGroupCount + l, e, wordmodel::WordOf(wordmodel::kShortLists[l].words[e]));
  EXPECT_EQ(postings, wordmodel::kDirectory.postingCount);
  EXPECT_LT(words * 3, wordmodel::kDirectory.slotCount * 2);

  // Words no table holds, a prefix and an extension of listed ones included.
  const std::string_view listed = wordmodel::WordOf(wordmodel::kShortLists[0].words[0]);
  for (const std::string& absent : {std::string(), std::string("zzqqxxjjvv"), std::string("\xEF\xBF\xBD"),
                                    std::string(listed) + "\xEF\xBF\xBD", std::string(listed.substr(0, 1)) + "\x01"})
    EXPECT_EQ(wordmodel::Postings(absent), nullptr) << absent;
}

}  // namespace
}  // namespace zerin
