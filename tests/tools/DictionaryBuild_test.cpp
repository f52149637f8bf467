// SPDX-License-Identifier: Apache-2.0
// The dictionary builder: the minimised word graph against a plain set of the
// same words (walked like the library's lookup and through a real Trie), its
// layout and sharing, the word-list reader, the container round trip with the
// dump's golden output, and the committed container.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContainerDictionaries.h"
#include "ContainerWriter.h"
#include "DictionaryDump.h"
#include "WordGraph.h"
#include "WordList.h"
#include "dictionary/Dawg.h"
#include "dictionary/NodeLayout.h"
#include "dictionary/Trie.h"

namespace zerin::dictbuild {
namespace {

const std::string kFixtures = std::string(ZL_TEST_DATA_DIR) + "/DictionaryBuildFixtures";

std::vector<WeightedWord> Words(std::initializer_list<std::pair<const char16_t*, float>> list) {
  std::vector<WeightedWord> out;
  for (const auto& [w, weight] : list) out.push_back({w, weight});
  return out;
}

// A Trie holding `nodes` the way the library installs a Words stream.
void Install(Trie& trie, const std::vector<TrieNode>& nodes) {
  const std::vector<std::uint8_t> bytes = SerializeNodes(nodes, 0);
  auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.size()));
  ASSERT_NE(buffer, nullptr);
  std::memcpy(buffer, bytes.data(), bytes.size());
  trie.InstallNodes(buffer, static_cast<std::uint32_t>(bytes.size()));
}

// Checks the graph of `words` against the set itself: every word is found
// with its weight, and no prefix, extension or unrelated string that is not
// in the set is found; both by FindWeight and by the library's exact Lookup.
void CheckAgainstSet(const std::vector<WeightedWord>& words, const std::vector<std::u16string>& strangers) {
  const std::vector<TrieNode> nodes = BuildWordGraph(words);
  Trie trie;
  Install(trie, nodes);
  std::map<std::u16string, float> set;
  for (const WeightedWord& w : words) set[w.word] = w.weight;
  std::set<std::u16string> probes(strangers.begin(), strangers.end());
  for (const WeightedWord& w : words) {
    SCOPED_TRACE(Utf16ToUtf8(w.word));
    EXPECT_EQ(FindWeight(nodes, w.word), w.weight);
    EXPECT_EQ(trie.Lookup(w.word, true), w.weight);
    for (std::size_t n = 1; n < w.word.size(); ++n) probes.insert(w.word.substr(0, n));
    probes.insert(w.word + u"x");
    probes.insert(w.word + w.word.substr(0, 1));
    probes.insert(w.word.substr(1));
  }
  for (const std::u16string& p : probes) {
    auto it = set.find(p);
    const float expected = it == set.end() ? 0.0f : it->second;
    SCOPED_TRACE(Utf16ToUtf8(p));
    EXPECT_EQ(FindWeight(nodes, p), expected);
    EXPECT_EQ(trie.Lookup(p, true), expected);
  }
}

TEST(DictionaryBuildGraph, FindsExactlyTheListedWords) {
  // Words that are prefixes of each other, equal endings with equal and with
  // different weights, case pairs, non-ASCII and a surrogate pair.
  CheckAgainstSet(Words({{u"a", 0.25f},
                         {u"ab", 0.5f},
                         {u"abc", 0.25f},
                         {u"abd", 0.25f},
                         {u"walked", 0.25f},
                         {u"talked", 0.25f},
                         {u"talk", 0.75f},
                         {u"Paris", 0.5f},
                         {u"paris", 0.25f},
                         {u"stra\u00dfe", 1.0f},
                         {u"H\u00e4user", 0.25f},
                         {u"don't", 0.5f},
                         {u"\U0001F600x", 0.25f}}),
                  {u"", u"b", u"walke", u"Walked", u"PARIS", u"strasse", u"zzz", u"\U0001F600"});
}

TEST(DictionaryBuildGraph, RandomListsMatchTheirSets) {
  // A small alphabet forces long shared prefixes and endings.
  std::mt19937 rng(20240917);
  for (int round = 0; round < 20; ++round) {
    std::map<std::u16string, float> set;
    const int count = 1 + static_cast<int>(rng() % 400);
    while (static_cast<int>(set.size()) < count) {
      std::u16string w;
      const int len = 1 + static_cast<int>(rng() % 9);
      for (int i = 0; i < len; ++i) w.push_back(u"abcde\u00e9"[rng() % 6]);
      set[w] = static_cast<float>(1 + rng() % 4) / 4.0f;
    }
    std::vector<WeightedWord> words;
    for (const auto& [w, weight] : set) words.push_back({w, weight});
    std::shuffle(words.begin(), words.end(), rng);
    std::vector<std::u16string> strangers;
    for (int i = 0; i < 50; ++i) {
      std::u16string w;
      const int len = 1 + static_cast<int>(rng() % 10);
      for (int j = 0; j < len; ++j) w.push_back(u"abcdef"[rng() % 6]);
      strangers.push_back(w);
    }
    SCOPED_TRACE(round);
    CheckAgainstSet(words, strangers);
  }
}

TEST(DictionaryBuildGraph, EqualEndingsShareNodesOnlyWithEqualWeights) {
  struct Case {
    std::vector<WeightedWord> words;
    std::size_t nodes;
  };
  const Case cases[] = {
      // Root chain t, w; both continue with one shared chain a-l-k-e-d.
      {Words({{u"walked", 0.25f}, {u"talked", 0.25f}}), 7},
      // Different weights on the final d: nothing below the root is shared.
      {Words({{u"walked", 0.25f}, {u"talked", 0.5f}}), 12},
      {Words({{u"a", 1.0f}, {u"ab", 1.0f}}), 2},
      // c, d, a, t, o, g and one chain [e, s] shared below "cat" and "dog".
      {Words({{u"cate", 0.25f}, {u"cats", 0.25f}, {u"doge", 0.25f}, {u"dogs", 0.25f}}), 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildWordGraph(c.words).size(), c.nodes) << Utf16ToUtf8(c.words[0].word);
  }
}

TEST(DictionaryBuildGraph, LayoutKeepsRootAtZeroAndLinksInsideTheArray) {
  std::vector<WeightedWord> words;
  for (const char16_t* w : {u"sing", u"sings", u"ring", u"rings", u"rang", u"sang", u"s", u"r"}) {
    words.push_back({w, 0.5f});
  }
  const std::vector<TrieNode> nodes = BuildWordGraph(words);
  EXPECT_EQ(nodes[0].ch, u'r');  // sibling chains ascend by code unit
  for (const TrieNode& n : nodes) {
    for (std::uint32_t link : {n.next, n.child}) {
      EXPECT_EQ(link % sizeof(TrieNode), 0u);
      EXPECT_LT(link / sizeof(TrieNode), nodes.size());
    }
    EXPECT_EQ(n.reserved, 0);
  }
  // Same words in another order: the same bytes.
  std::reverse(words.begin(), words.end());
  EXPECT_EQ(SerializeNodes(BuildWordGraph(words), kWordsScrambleKey),
            SerializeNodes(nodes, kWordsScrambleKey));
}

TEST(DictionaryBuildGraph, RejectsBadInput) {
  const std::u16string longWord(kMaxWordUnits + 1, u'a');
  const std::vector<WeightedWord> bad[] = {
      {},
      Words({{u"", 0.5f}}),
      Words({{u"a", 0.0f}}),
      Words({{u"a", -0.5f}}),
      {{u"a", std::numeric_limits<float>::quiet_NaN()}},
      {{u"a", std::numeric_limits<float>::infinity()}},
      {{std::u16string(u"a\0b", 3), 0.5f}},
      {{longWord, 0.5f}},
      Words({{u"same", 0.5f}, {u"same", 0.25f}}),
  };
  for (const auto& words : bad) {
    EXPECT_THROW(BuildWordGraph(words), std::invalid_argument);
  }
  EXPECT_EQ(BuildWordGraph({{std::u16string(kMaxWordUnits, u'a'), 0.5f}}).size(), kMaxWordUnits);
}

TEST(DictionaryBuildGraph, BudgetKeepsTheLongestHeadThatFits) {
  // Random six-letter words share little, so every word adds nodes.
  std::mt19937 rng(7);
  std::set<std::u16string> distinct;
  while (distinct.size() < 300) {
    std::u16string w;
    for (int i = 0; i < 6; ++i) w.push_back(static_cast<char16_t>(u'a' + rng() % 26));
    distinct.insert(w);
  }
  std::vector<WeightedWord> words;
  for (const std::u16string& w : distinct) words.push_back({w, 0.25f});
  std::shuffle(words.begin(), words.end(), rng);
  for (std::size_t budget : {std::size_t{10}, std::size_t{40}, std::size_t{200}}) {
    std::vector<WeightedWord> kept = words;
    const std::vector<TrieNode> nodes = BuildWithinBudget(kept, budget);
    ASSERT_LT(kept.size(), words.size());
    EXPECT_LE(nodes.size(), budget);
    EXPECT_EQ(nodes.size(), BuildWordGraph(kept).size());
    std::vector<WeightedWord> oneMore(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(kept.size() + 1));
    EXPECT_GT(BuildWordGraph(oneMore).size(), budget);
  }
  std::vector<WeightedWord> all = words;
  EXPECT_EQ(BuildWithinBudget(all, 0).size(), BuildWordGraph(words).size());
  EXPECT_EQ(all.size(), words.size());
  std::vector<WeightedWord> tooLong = Words({{u"abcdef", 0.25f}});
  EXPECT_THROW(BuildWithinBudget(tooLong, 3), std::length_error);
}

TEST(DictionaryBuildGraph, StoredBytesAreLittleEndianAndScrambled) {
  const std::vector<TrieNode> nodes = BuildWordGraph(Words({{u"\u0161", 1.0f}}));
  const std::vector<std::uint8_t> plain = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x61, 0x01, 0, 0};
  EXPECT_EQ(SerializeNodes(nodes, 0), plain);
  std::vector<std::uint8_t> scrambled = plain;
  for (std::uint8_t& b : scrambled) b ^= kWordsScrambleKey;
  EXPECT_EQ(SerializeNodes(nodes, kWordsScrambleKey), scrambled);
  const std::vector<TrieNode> back = ParseNodes(plain.data(), plain.size());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].ch, 0x161);
  EXPECT_EQ(back[0].weight, 1.0f);
}

TEST(DictionaryBuildGraph, WalksOfDamagedArraysEnd) {
  // Root chain a, b, c: a's child lies past the end, b's child is b itself
  // (a cycle), c's child is not a multiple of 16.
  std::vector<TrieNode> nodes(3);
  nodes[0] = {0, 0, 0.0f, u'a', 0};
  nodes[0].next = 16;
  nodes[1] = {0, 16, 0.5f, u'b', 0};  // b -> child b -> ... (a cycle)
  nodes[1].next = 32;
  nodes[2] = {0, 999, 0.25f, u'c', 0};
  nodes[2].next = 0;
  nodes[0].child = 1000;
  const std::vector<WeightedWord> words = ListWords(nodes, 1000);
  ASSERT_FALSE(words.empty());
  for (const WeightedWord& w : words) EXPECT_LE(w.word.size(), kMaxWordUnits);
  EXPECT_EQ(ListWords(nodes, 3).size(), 3u);
  EXPECT_EQ(FindWeight(nodes, u"c"), 0.25f);
  EXPECT_EQ(FindWeight(nodes, u"cc"), 0.0f);
  EXPECT_EQ(FindWeight(nodes, u"bbbb"), 0.5f);
  EXPECT_EQ(FindWeight(nodes, u"ax"), 0.0f);
  nodes[2].next = 16;  // b <-> c: a sibling cycle without the wanted unit
  EXPECT_EQ(FindWeight(nodes, u"z"), 0.0f);
}

TEST(DictionaryBuildWordList, ReadsLevelsAndReportsFaultyLines) {
  std::vector<WeightedWord> words;
  std::string error;
  std::istringstream good("caf\xc3\xa9\t4\nParis\t1\n\xf0\x9f\x98\x80\t2\n");
  ASSERT_TRUE(ReadWordList(good, "good.tsv", words, error)) << error;
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].word, u"caf\u00e9");
  EXPECT_EQ(words[0].weight, 1.0f);
  EXPECT_EQ(words[1].weight, 0.25f);
  EXPECT_EQ(words[2].word, u"\U0001F600");

  const std::pair<const char*, const char*> bad[] = {
      {"", "list.tsv:0: no words"},
      {"word\n", "list.tsv:1: expected"},
      {"\t1\n", "list.tsv:1: expected"},
      {"a\t1\nb\t0\n", "list.tsv:2: level"},
      {"a\t5\n", "list.tsv:1: level"},
      {"a\t1x\n", "list.tsv:1: level"},
      {"a\t\n", "list.tsv:1: level"},
      {"\xc0\xaf\t1\n", "list.tsv:1: word is not valid UTF-8"},      // overlong
      {"\xed\xa0\x80\t1\n", "list.tsv:1: word is not valid UTF-8"},  // surrogate
      {"\xe2\x82\t1\n", "list.tsv:1: word is not valid UTF-8"},      // cut short
      {"a\t1\na\t2\n", "list.tsv:2: word listed twice"},
  };
  for (const auto& [text, message] : bad) {
    std::istringstream in(std::string(text, std::strlen(text)));
    EXPECT_FALSE(ReadWordList(in, "list.tsv", words, error)) << text;
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
  std::istringstream zero(std::string("a\0b\t1\n", 6));
  EXPECT_FALSE(ReadWordList(zero, "z.tsv", words, error));
  EXPECT_EQ(error, "z.tsv:1: word contains a 0 character");
}

std::vector<WeightedWord> ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures + "/" + name, std::ios::binary);
  std::vector<WeightedWord> words;
  std::string error;
  EXPECT_TRUE(ReadWordList(in, name, words, error)) << error;
  return words;
}

TEST(DictionaryBuildContainer, RoundTripMatchesTheGoldenDump) {
  std::vector<ContainerStream> streams;
  for (const char* code : {"en", "de"}) {
    streams.push_back({code, SerializeNodes(BuildWordGraph(ReadFixture(std::string(code) + ".tsv")),
                                            kWordsScrambleKey)});
  }
  std::vector<StoredDictionary> stored;
  std::string error;
  ASSERT_TRUE(ReadContainerDictionaries(WriteContainer(streams), stored, error)) << error;
  ASSERT_EQ(stored.size(), 2u);
  std::ostringstream dump;
  for (const StoredDictionary& d : stored) {  // the reader's key order: de, en
    EXPECT_GT(d.compressedSize, 0u);
    dump << "[" << d.code << "]\n";
    DumpDictionaryWords(d.nodes, dump);
  }
  std::ifstream golden(kFixtures + "/small.dump", std::ios::binary);
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(dump.str(), expected.str());
}

TEST(DictionaryBuildContainer, RejectsFilesThatAreNoContainer) {
  std::vector<StoredDictionary> stored;
  std::string error;
  EXPECT_FALSE(ReadContainerDictionaries({}, stored, error));
  const std::string text = "%PDF-1.5\nnothing here\n%%EOF\n";
  EXPECT_FALSE(ReadContainerDictionaries(std::vector<std::uint8_t>(text.begin(), text.end()), stored, error));
  EXPECT_FALSE(error.empty());
}

// The committed container: all 41 dictionaries, whole node arrays, and the
// everyday words of a few languages found through the library's Dawg with its
// case variants (lower-case text finds capitalised nouns).
TEST(DictionaryBuildContainer, CommittedContainerHoldsEveryLanguage) {
  std::vector<std::uint8_t> file;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(std::string(ZL_TEST_DATA_DIR) + "/../../data/ZerinDictionaries.pdf", file, error))
      << error;
  std::vector<StoredDictionary> stored;
  ASSERT_TRUE(ReadContainerDictionaries(file, stored, error)) << error;
  std::set<std::string> codes(std::begin(kDictionaryCodes), std::end(kDictionaryCodes));
  ASSERT_EQ(codes.size(), 41u);
  std::set<std::string> found;
  std::map<std::string, Dawg*> dawgs;
  std::vector<std::unique_ptr<Dawg>> owned;
  for (const StoredDictionary& d : stored) {
    found.insert(d.code);
    EXPECT_GE(d.nodes.size(), sizeof(TrieNode)) << d.code;
    EXPECT_EQ(d.nodes.size() % sizeof(TrieNode), 0u) << d.code;
    owned.push_back(std::make_unique<Dawg>());
    Install(*owned.back(), ParseNodes(d.nodes.data(), d.nodes.size()));
    dawgs[d.code] = owned.back().get();
  }
  EXPECT_EQ(found, codes);
  const std::pair<const char*, const char16_t*> samples[] = {
      {"en", u"the"}, {"en", u"house"}, {"de", u"und"},  {"de", u"haus"}, {"de", u"Haus"}, {"fr", u"maison"},
      {"es", u"casa"}, {"ru", u"\u0434\u043e\u043c"}, {"fi", u"talo"}, {"mi", u"whare"}, {"xh", u"kwaye"},
  };
  for (const auto& [code, word] : samples) {
    ASSERT_TRUE(dawgs.count(code)) << code;
    EXPECT_GT(dawgs[code]->Lookup(word, false), 0.0f) << code << " " << Utf16ToUtf8(word);
  }
  EXPECT_EQ(dawgs["en"]->Lookup(u"xqzvbnk", false), 0.0f);
}

}  // namespace
}  // namespace zerin::dictbuild
