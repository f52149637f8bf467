// SPDX-License-Identifier: Apache-2.0
#include "detect/WordBag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "detect/Tokenizer.h"

namespace zerin {
namespace {

// The windows of a word, however the positions are cut, hold together every
// n-gram of its bag as often as the tokenizer counts it, each window sorted.
TEST(WordBagTest, WindowsTogetherHoldTheTokenizersBag) {
  std::mt19937 rnd(7);
  WordBag bag;
  for (int round = 0; round < 2000; ++round) {
    std::u16string word;
    const std::size_t length = 1 + rnd() % 40;
    for (std::size_t i = 0; i < length; ++i) word.push_back(static_cast<char16_t>(rnd() % 5 == 0 ? u'_' : u'a' + rnd() % 3));
    const std::size_t window = 1 + rnd() % 12;
    std::map<std::u16string, double> counted;
    for (std::size_t begin = 0; begin < word.size() + 1; begin += window) {
      const auto keys = bag.Window(word, begin, begin + window);
      ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
      for (const NGramKey& key : keys) {
        std::u16string gram;
        for (std::size_t u = 0; u < key.Length(); ++u) gram.push_back(key.Unit(u));
        ++counted[gram];
      }
    }
    NGramBag expected;
    ExtractNGrams(word, expected);
    ASSERT_EQ(counted, expected) << "length " << length << " window " << window;
  }
}

// The bag in any order holds the sorted bag's entries, each once: words of
// distinct units (listed by position), words that repeat a unit or whose
// units share their low bits, underscores (which the padding also uses).
TEST(WordBagTest, AnyOrderHoldsTheSortedBagsEntries) {
  std::mt19937 rnd(9);
  std::vector<std::u16string> words = {u"a", u"ab", u"abc", u"the", u"world", u"abcdefghij", u"aa", u"abca",
                                       u"mississippi", std::u16string(40, u'a'), u"abababababab", u"_", u"a_b", u"\u00DF", u"stra\u00DFe", u"a\u0461", u"\u0430\u0431"};
  for (int round = 0; round < 2000; ++round) {
    std::u16string word;
    const std::size_t length = 1 + rnd() % 12;
    const char16_t base = rnd() % 2 ? u'a' : 0x0430;
    for (std::size_t i = 0; i < length; ++i) word.push_back(static_cast<char16_t>(base + rnd() % (round % 2 ? 4 : 26)));
    words.push_back(word);
  }
  WordBag sorted, any;
  for (const std::u16string& word : words) {
    const auto expected = sorted.Of(word);
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::uint32_t> want, got;
    for (const WordBag::Entry& e : expected) want[{e.key.high, e.key.low}] = e.count;
    const auto actual = any.AnyOrder(word);
    for (const WordBag::Entry& e : actual) got[{e.key.high, e.key.low}] += e.count;
    ASSERT_EQ(actual.size(), expected.size()) << "length " << word.size();
    ASSERT_EQ(got, want) << "length " << word.size();
  }
}

}  // namespace
}  // namespace zerin
