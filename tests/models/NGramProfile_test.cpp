// SPDX-License-Identifier: Apache-2.0
#include "models/NGramProfile.h"

#include <gtest/gtest.h>

#include "models/Languages.h"

namespace zerin {
namespace {

// Every record of the background table, found again through `map`.
void ExpectWholeBackground(const NGramMap& map) {
  const NGramRecord* table = nullptr;
  for (const NGramIndexEntry& entry : kNGramIndex)
    if (std::u16string_view(entry.code) == u"Overall") table = entry.table;
  ASSERT_NE(table, nullptr);
  std::size_t records = 0;
  for (const NGramRecord* r = table; r->ngram[0] != 0; ++r, ++records) {
    const NGramText key(r->ngram);
    ASSERT_EQ(map.Find(key), r) << records;
  }
  EXPECT_EQ(map.size(), records);
}

// Maps on an arena: one that was never told what to expect (a region per
// request), and one told far too little (the nodes spill over several large
// regions). Both must keep every node where the map put it.
TEST(NGramNodeArenaTest, MapsSpanningManyRegions) {
  {
    NGramNodeArena arena;
    NGramMap map(arena);
    Languages::LoadProfileTable(map, u"Overall");
    ExpectWholeBackground(map);
  }
  NGramNodeArena arena;
  arena.Expect(1);
  NGramMap first(arena), second(arena);
  Languages::LoadProfileTable(first, u"Overall");
  Languages::LoadProfileTable(second, u"Overall");
  ExpectWholeBackground(first);
  ExpectWholeBackground(second);
}

// Keys hold up to six units and compare by length and every unit; a longer or
// shorter text, or one with a zero unit, is another key.
TEST(NGramTextTest, ExactKeys) {
  NGramMap map;
  const NGramRecord records[] = {{{u'a', u'b', u'c', u'd', u'e', u'f'}, 0, 0, 0}, {{u'a', u'b'}, 0, 0, 0},
                                 {{u'a', u'b', u'c', u'd', u'e'}, 0, 0, 0}};
  for (const NGramRecord& r : records) map.emplace(NGramText(r.ngram), &r);
  EXPECT_EQ(NGramText(records[0].ngram).size(), 6u);
  EXPECT_EQ(map.Find(u"abcdef"), &records[0]);
  EXPECT_EQ(map.Find(u"ab"), &records[1]);
  EXPECT_EQ(map.Find(u"abcde"), &records[2]);
  for (const std::u16string_view miss : {std::u16string_view(u"abcdefg"), std::u16string_view(u"a"),
                                         std::u16string_view(u"Ab"), std::u16string_view(u"ab\0", 3),
                                         std::u16string_view(u"abcd"), std::u16string_view()})
    EXPECT_EQ(map.Find(miss), nullptr) << miss.size();
}

}  // namespace
}  // namespace zerin
