// SPDX-License-Identifier: Apache-2.0
// Word operations on hostile and extreme input: surrogates, non-characters
// and 0 units, words of 100 000 units, a million harvested words, and
// installed node data whose links leave the buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/NodeLayout.h"
#include "dictionary/Trie.h"
#include "models/Languages.h"

namespace zerin {
namespace {

// Joins parts (GCC 12 warns falsely about "literal" + string at -O3).
std::u16string Cat(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts) out.append(part);
  return out;
}

unsigned char* HeapCopy(const void* bytes, std::size_t size) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
  if (size != 0) std::memcpy(buffer, bytes, size);
  return buffer;
}

DictionaryRegistry& Registry() {
  Languages::Initialize();
  return Languages::Instance().Dictionaries();
}

std::u16string Letters(std::size_t length, unsigned seed) {
  std::u16string word;
  for (std::size_t i = 0; i < length; ++i) word.push_back(static_cast<char16_t>(u'a' + (seed + i * 7) % 26));
  return word;
}

// A built-in word as long as a look-up walks.
const std::u16string kLongestWord = Letters(255, 17);

// An "en" dictionary whose built-in nodes know a few words, installed in the
// process-wide registry for the test and removed afterwards.
class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trie words;
    for (const char16_t* w : {u"example", u"based", u"known", u"office"}) words.AddWord(w, 1.0f);
    words.AddWord(kLongestWord, 1.0f);
    const std::vector<unsigned char> nodes = words.ExportNodes();
    auto* dawg = new Dawg;
    PutFixedEntries(*dawg);
    dawg->InstallNodes(HeapCopy(nodes.data(), nodes.size()), static_cast<std::uint32_t>(nodes.size()));
    Registry().ResetForTesting();
    Registry().InstallForTesting("en", dawg);
  }
  void TearDown() override { Registry().ResetForTesting(); }

  LanguageDetector detector_;
};

TEST_F(WordsTest, SurrogatesNonCharactersAndZeroUnits) {
  struct Case {
    std::u16string word;
    tZerinLanguageResult expected;
  };
  const Case cases[] = {
      {u"\xD800", ResultNo},
      {u"\xDC00\xD800", ResultNo},
      {u"exam\xD800ple", ResultNo},
      {u"\xFFFE\xFFFF", ResultNo},
      {std::u16string(u"example\0junk", 12), ResultNo},  // a 0 unit is never part of a word
      {std::u16string(u"\0example", 8), ResultNo},
      {std::u16string(1, u'\0'), ResultNo},
      {u"", ResultNo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detector_.IsWord(c.word, "en"), c.expected) << testing::PrintToString(c.word);
  }

  // Harvesting and the soft-hyphen decision stop at the first 0 unit.
  EXPECT_EQ(detector_.HarvestWords(std::u16string(u"alphaword\0betaword", 18), "en", false), ResultSuccess);
  EXPECT_EQ(detector_.IsWord(u"alphaword", "en"), ResultYes);
  EXPECT_EQ(detector_.IsWord(u"betaword", "en"), ResultNo);
  EXPECT_EQ(detector_.IsSoftHyphen(std::u16string(u"exam-\0x", 7), std::u16string(u"ple\0zz", 6), "en"), ResultYes);
  EXPECT_EQ(detector_.IsSoftHyphen(std::u16string(u"\0exam-", 6), u"ple", "en"), ResultNo);
  // Letters with surrogates or non-characters in them are no letters: not harvested.
  EXPECT_EQ(detector_.HarvestWords(u"abcd\xD800xyz \xFFFFqwerty", "en", true), ResultSuccess);
  EXPECT_EQ(detector_.IsWord(u"abcd\xD800xyz", "en"), ResultNo);
  EXPECT_EQ(detector_.IsWord(u"\xFFFFqwerty", "en"), ResultNo);
  EXPECT_EQ(detector_.IsSoftHyphen(u"exam\xD800-", u"ple", "en"), ResultNo);
  EXPECT_EQ(detector_.ErrorMessage(), u"");
}

// A word is read whole, as the dictionaries store it: with a 0 unit in it, or
// longer than the 255 units a look-up walks (ligatures spelt out), it is no
// word, whatever it starts with.
TEST_F(WordsTest, AWordIsReadWholeWithItsLigaturesSpeltOut) {
  struct Case {
    std::u16string word;
    tZerinLanguageResult expected;
  };
  const Case cases[] = {
      {kLongestWord, ResultYes},
      {kLongestWord + u"#", ResultNo},
      {kLongestWord + std::u16string(1000, u'#'), ResultNo},
      {std::u16string(u"example\0zzzz", 12), ResultNo},
      {std::u16string(u"known\0", 6), ResultNo},
      {u"o\uFB03ce", ResultYes},
      {u"O\uFB03ce", ResultYes},
      {u"o\uFB00ice", ResultYes},
      {kLongestWord.substr(0, 254) + u"\uFB00", ResultNo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detector_.IsWord(c.word, "en"), c.expected) << testing::PrintToString(c.word);
  }
  // The soft-hyphen decision looks up the joined word the same way.
  EXPECT_EQ(detector_.IsSoftHyphen(kLongestWord.substr(0, 100) + u"-", kLongestWord.substr(100), "en"), ResultYes);
  EXPECT_EQ(detector_.IsSoftHyphen(kLongestWord.substr(0, 100) + u"-", kLongestWord.substr(100) + u"zz", "en"),
            ResultNo);
  EXPECT_EQ(detector_.IsSoftHyphen(u"o\uFB03-", u"ce", "en"), ResultYes);
  EXPECT_EQ(detector_.ErrorMessage(), u"");
}

TEST_F(WordsTest, WordsOfAHundredThousandUnits) {
  // A long word that starts with a known word is not that word, and a
  // harvested word longer than a look-up walks is never found.
  const std::u16string longWord = Letters(100000, 3);
  EXPECT_EQ(detector_.IsWord(Cat({u"example", longWord}), "en"), ResultNo);
  EXPECT_EQ(detector_.HarvestWords(longWord, "en", false), ResultSuccess);
  EXPECT_EQ(detector_.HarvestWords(Cat({u"x ", longWord, u" y"}), "en", true), ResultSuccess);
  EXPECT_EQ(detector_.IsWord(longWord, "en"), ResultNo);
  EXPECT_EQ(detector_.IsWord(longWord.substr(0, 255), "en"), ResultNo);
  EXPECT_EQ(detector_.IsSoftHyphen(longWord + u"-", longWord, "en"), ResultNo);
  EXPECT_EQ(detector_.IsSoftHyphen(u"exam-", Cat({u"ple", longWord}), "en"), ResultNo);
  EXPECT_EQ(detector_.ClearHarvestedWords("en"), ResultNoDictionary);
  // A word of exactly 255 units is found once harvested.
  const std::u16string edge = Letters(255, 11);
  EXPECT_EQ(detector_.HarvestWords(edge, "en", false), ResultSuccess);
  EXPECT_EQ(detector_.IsWord(edge, "en"), ResultYes);
}

TEST(TrieGrowth, ALongWordAndAMillionWordsGrowInWholeSteps) {
  constexpr std::uint32_t kStep = Trie::kGrowthNodes;
  // One word needing three growth steps of new nodes.
  Trie one;
  const std::u16string longWord = Letters(100000, 5);
  one.AddWord(longWord, 0.001f);
  EXPECT_EQ(one.UsedNodes(), 100000u);
  EXPECT_EQ(one.Capacity(), 4 * kStep);
  EXPECT_EQ(one.Lookup(longWord, true), 0.0f);  // its first 255 units are a prefix
  one.AddWord(longWord, 0.001f);                // present already: no new node
  EXPECT_EQ(one.UsedNodes(), 100000u);

  // A million distinct words: capacity stays a whole number of steps and never
  // more than one step (plus the word being added) ahead of the nodes in use.
  Trie many;
  std::uint32_t grew = 0;
  std::uint32_t capacity = 0;
  for (unsigned i = 0; i < 1000000; ++i) {
    std::u16string word = u"w";
    for (unsigned v = i; v != 0; v /= 26) word.push_back(static_cast<char16_t>(u'a' + v % 26));
    many.AddWord(word, 0.001f);
    if (many.Capacity() != capacity) {
      ASSERT_EQ(many.Capacity() % kStep, 0u);
      ASSERT_LT(many.Capacity() - many.UsedNodes(), kStep + 8);
      capacity = many.Capacity();
      ++grew;
    }
  }
  EXPECT_GT(grew, 1u);
  EXPECT_EQ(many.Capacity() / kStep, grew);
  EXPECT_EQ(many.Lookup(u"waaab", true), 0.001f);
  EXPECT_EQ(many.Lookup(u"wzzzzz", true), 0.0f);
}

TEST_F(WordsTest, AMillionHarvestedWordsStayKnown) {
  std::u16string lasting;
  std::u16string temporary;
  auto wordOf = [](char16_t first, unsigned i) {
    std::u16string word = {first, u'q', u'x', u'z'};
    for (unsigned v = i, d = 0; d < 5; ++d, v /= 26) word.push_back(static_cast<char16_t>(u'a' + v % 26));
    return word;
  };
  for (unsigned i = 0; i < 500000; ++i) {
    lasting += wordOf(u'l', i) + u" ";
    temporary += wordOf(u't', i) + u",";
  }
  EXPECT_EQ(detector_.HarvestWords(lasting, "en", false), ResultSuccess);
  EXPECT_EQ(detector_.HarvestWords(temporary, "en", true), ResultSuccess);
  for (unsigned i = 0; i < 500000; i += 4999) {
    EXPECT_EQ(detector_.IsWord(wordOf(u'l', i), "en"), ResultYes) << i;
    EXPECT_EQ(detector_.IsWord(wordOf(u't', i), "en"), ResultYes) << i;
  }
  EXPECT_EQ(detector_.ClearHarvestedWords("en"), ResultNoDictionary);
  EXPECT_EQ(detector_.IsWord(wordOf(u'l', 77), "en"), ResultYes);
  EXPECT_EQ(detector_.IsWord(wordOf(u't', 77), "en"), ResultNo);
}

// Node arrays built by hand, as a damaged Words stream could decode to.
std::vector<unsigned char> Nodes(const std::vector<TrieNode>& nodes, std::size_t extraBytes = 0) {
  std::vector<unsigned char> bytes(nodes.size() * sizeof(TrieNode) + extraBytes, 0xEE);
  if (!nodes.empty()) std::memcpy(bytes.data(), nodes.data(), nodes.size() * sizeof(TrieNode));
  return bytes;
}

TEST(InstalledNodes, LinksOutsideTheBufferAreNeverFollowed) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<std::pair<std::u16string, float>> lookups;
  };
  const Case cases[] = {
      {"child past the end", Nodes({{0, 0x1000, 1.0f, u'a', 0}}), {{u"a", 1.0f}, {u"ab", 0.0f}, {u"A", 0.0f}}},
      {"sibling past the end", Nodes({{0xFFFFFFF0u, 0, 1.0f, u'a', 0}}), {{u"a", 1.0f}, {u"b", 0.0f}}},
      {"links that are not node offsets",
       Nodes({{8, 20, 1.0f, u'a', 0}, {0, 0, 2.0f, u'b', 0}}),
       {{u"a", 1.0f}, {u"b", 0.0f}, {u"ab", 0.0f}}},
      {"link into a trailing partial node", Nodes({{16, 0, 1.0f, u'a', 0}}, 8), {{u"a", 1.0f}, {u"b", 0.0f}}},
      {"sibling cycle",
       Nodes({{16, 0, 1.0f, u'a', 0}, {32, 0, 2.0f, u'b', 0}, {16, 0, 3.0f, u'c', 0}}),
       {{u"c", 3.0f}, {u"d", 0.0f}}},
      {"child loop onto itself",
       Nodes({{0, 0, 0.0f, 0, 0}, {0, 16, 1.0f, u'a', 0}}),
       {{std::u16string(300, u'a'), 0.0f}}},
      {"child back to the root", Nodes({{0, 0, 5.0f, u'a', 0}}), {{u"aaaa", 0.0f}, {u"a", 5.0f}}},
      {"shorter than one node", std::vector<unsigned char>(15, 0x11), {{u"a", 0.0f}}},
      {"empty", {}, {{u"a", 0.0f}, {u"a.b.", 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dawg dawg;
    dawg.InstallNodes(HeapCopy(c.bytes.data(), c.bytes.size()), static_cast<std::uint32_t>(c.bytes.size()));
    for (const auto& [word, weight] : c.lookups) EXPECT_EQ(dawg.Lookup(word, false), weight) << word.size();
    // Nothing is ever added to installed nodes, and removing follows the same walk.
    dawg.AddWord(u"zebra", 0.001f);
    EXPECT_EQ(dawg.Lookup(u"zebra", false), 0.001f);
    EXPECT_FALSE(dawg.RemoveWord(u"zz"));
  }
}

}  // namespace
}  // namespace zerin
