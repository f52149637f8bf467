// SPDX-License-Identifier: Apache-2.0
#include "detect/WordBag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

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

}  // namespace
}  // namespace zerin
