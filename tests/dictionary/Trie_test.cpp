// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Trie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestDictionary.h"

namespace zerin {
namespace {

using testing::HeapCopy;
using testing::Printable;

struct LookupCase {
  std::u16string query;
  float expected;
};

void ExpectLookups(const Trie& trie, const std::vector<LookupCase>& cases, bool exactOnly = false) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(Printable(c.query));
    EXPECT_EQ(trie.Lookup(c.query, exactOnly), c.expected);
  }
}

TEST(TrieTest, CaseVariantsFollowTheShapeOfTheQuery) {
  Trie trie;
  trie.AddWord(u"example", 1.0f);
  trie.AddWord(u"ab", 2.0f);
  trie.AddWord(u"cat", 3.0f);
  trie.AddWord(u"Paris", 4.0f);
  trie.AddWord(u"Rom", 5.0f);
  trie.AddWord(u"NASA", 6.0f);
  trie.AddWord(u"UNESCO", 7.0f);
  trie.AddWord(u"l'ecole", 8.0f);
  trie.AddWord(u"x-ray", 9.0f);
  trie.AddWord(u"stra\u00DFe", 10.0f);
  ExpectLookups(trie, {
                          {u"", 0.0f},
                          {std::u16string(u"\0example", 8), 0.0f},
                          {u"example", 1.0f},
                          {u"Example", 1.0f},   // capitalised: the lower-case form
                          {u"EXAMPLE", 1.0f},   // all upper: the lower-case form
                          {u"ExAmple", 0.0f},   // mixed case: exact only
                          {u"eXAMPLE", 0.0f},
                          {u"exampl", 0.0f},    // a prefix is no word
                          {u"examples", 0.0f},
                          {u"Ab", 0.0f},        // two units: no variants
                          {u"AB", 0.0f},
                          {u"CAT", 3.0f},       // three units all upper: lower-case form
                          {u"Cat", 3.0f},
                          {u"paris", 4.0f},     // first letter upper, rest lower
                          {u"PARIS", 4.0f},
                          {u"ROM", 0.0f},       // all upper of three units: never capitalised
                          {u"rom", 5.0f},
                          {u"nasa", 0.0f},      // all-upper form only above four units
                          {u"unesco", 7.0f},
                          {u"Unesco", 7.0f},
                          {u"l'Ecole", 8.0f},   // elided article before a capital
                          {u"L'ECOLE", 8.0f},
                          {u"X-RAY", 9.0f},     // hyphen and digits count with either case
                          {u"STRASSE", 0.0f},
                          {u"Stra\u00DFe", 10.0f},
                      });
}

TEST(TrieTest, ExactOnlySkipsTheVariants) {
  Trie trie;
  trie.AddWord(u"example", 1.0f);
  ExpectLookups(trie, {{u"example", 1.0f}, {u"Example", 0.0f}, {u"EXAMPLE", 0.0f}}, true);
}

TEST(TrieTest, CurlyApostrophesMatchStraightOnes) {
  Trie trie;
  trie.AddWord(u"don\u2019t", 1.0f);  // stored straight
  trie.AddWord(u"it's", 2.0f);
  ExpectLookups(trie, {
                          {u"don't", 1.0f},
                          {u"don\u2018t", 1.0f},
                          {u"it\u2019s", 2.0f},
                          {u"It\u2019s", 2.0f},
                      });
  EXPECT_TRUE(trie.RemoveWord(u"it\u2018s"));
  EXPECT_EQ(trie.Lookup(u"it's", true), 0.0f);
}

TEST(TrieTest, DottedAbbreviationsAreLookedUpAsTheirLetters) {
  Trie trie;
  trie.AddWord(u"ab", 1.0f);
  trie.AddWord(u"abc", 2.0f);
  ExpectLookups(trie, {
                          {u"a.b.", 1.0f},
                          {u"a.b.c.", 2.0f},
                          {u"a.b", 0.0f},    // odd length
                          {u"a,b.", 0.0f},   // an odd position that is no full stop
                          {u"A.B.", 0.0f},   // the letters are looked up exactly
                      });
  EXPECT_EQ(trie.Lookup(u"a.b.", true), 1.0f);  // also for exact look-ups
  EXPECT_EQ(Trie().Lookup(u"a.b.", false), 0.0f);
}

// A look-up reads the word as AddWord stores it and walks all of it: a word
// holding a 0 unit, or longer than the walk once its ligatures are spelt out,
// is no word, whatever its start.
TEST(TrieTest, LookupsReadTheWholeWordWithLigaturesSpeltOut) {
  const std::u16string q255(255, u'q');
  const std::u16string q253(253, u'q');
  Trie trie;
  trie.AddWord(u"example", 1.0f);
  trie.AddWord(q255, 2.0f);
  trie.AddWord(u"o\uFB03ce", 3.0f);  // stored as "office"
  trie.AddWord(u"final", 4.0f);
  trie.AddWord(q253 + u"ff", 5.0f);
  trie.AddWord(std::u16string(127, u'q'), 6.0f);  // the letters of q255's dotted form
  std::u16string dotted;  // 256 units, 128 letters
  for (int i = 0; i < 128; ++i) dotted += u"q.";
  for (const bool exactOnly : {true, false}) {
    SCOPED_TRACE(exactOnly);
    ExpectLookups(trie,
                  {
                      {std::u16string(u"example\0zzzz", 12), 0.0f},
                      {std::u16string(u"example\0", 8), 0.0f},
                      {std::u16string(u"\0example", 8), 0.0f},
                      {q255, 2.0f},
                      {q255 + u"#", 0.0f},
                      {q255 + std::u16string(1000, u'#'), 0.0f},
                      {std::u16string(300, u'q'), 0.0f},
                      {u"office", 3.0f},
                      {u"o\uFB03ce", 3.0f},
                      {u"of\uFB01ce", 3.0f},
                      {u"o\uFB00ice", 3.0f},
                      {u"\uFB01nal", 4.0f},
                      {u"\uFB00", 0.0f},
                      {q253 + u"\uFB00", 5.0f},       // 255 units spelt out
                      {q253 + u"\uFB03", 0.0f},       // 256
                      {q255.substr(1) + u"\uFB01", 0.0f},  // 256
                      {dotted, 0.0f},                  // past the walk, though its letters are a word
                      {dotted.substr(0, 254), 6.0f},
                  },
                  exactOnly);
  }
  ExpectLookups(trie, {{u"O\uFB03ce", 3.0f}, {u"\uFB01NAL", 0.0f}});  // case variants of the spelt-out form

  // Removal reads the word the same way.
  EXPECT_FALSE(trie.RemoveWord(std::u16string(u"example\0zzzz", 12)));
  EXPECT_FALSE(trie.RemoveWord(q255 + u"#"));
  EXPECT_EQ(trie.Lookup(u"example", true), 1.0f);
  EXPECT_EQ(trie.Lookup(q255, true), 2.0f);
  EXPECT_TRUE(trie.RemoveWord(u"of\uFB01ce"));
  EXPECT_EQ(trie.Lookup(u"office", true), 0.0f);
}

TEST(TrieTest, AWordLongerThanTheWalkIsStoredOnce) {
  Trie trie;
  const std::u16string word(300, u'q');
  trie.AddWord(word.substr(0, 255), 1.0f);
  trie.AddWord(word, 2.0f);  // a known start does not make it present
  EXPECT_EQ(trie.UsedNodes(), 300u);
  EXPECT_EQ(trie.Lookup(word, true), 0.0f);
  EXPECT_EQ(trie.Lookup(word.substr(0, 255), true), 1.0f);
  trie.AddWord(word, 3.0f);  // present: no new node, the weight stays
  EXPECT_EQ(trie.UsedNodes(), 300u);
  float last;
  std::memcpy(&last, &trie.ExportNodes()[299 * 16 + 8], sizeof last);
  EXPECT_EQ(last, 2.0f);
}

TEST(TrieTest, AddWordSpellsOutLigatures) {
  Trie trie;
  trie.AddWord(u"\uFB01nal", 1.0f);
  trie.AddWord(u"o\uFB00\uFB03ce", 2.0f);
  trie.AddWord(u"\uFB02\uFB04", 3.0f);
  ExpectLookups(trie, {
                          {u"final", 1.0f},
                          {u"offffice", 2.0f},
                          {u"flffl", 3.0f},
                      });
  EXPECT_EQ(trie.UsedNodes(), 5u + 8u + 4u);
}

TEST(TrieTest, AddingAPresentWordChangesNothing) {
  Trie trie;
  trie.AddWord(u"examples", 1.0f);
  trie.AddWord(u"ab", 2.0f);
  const std::uint32_t used = trie.UsedNodes();
  trie.AddWord(u"examples", 5.0f);
  trie.AddWord(u"a.b.", 5.0f);  // present through the abbreviation step
  trie.AddWord(u"", 5.0f);
  EXPECT_EQ(trie.UsedNodes(), used);
  EXPECT_EQ(trie.Lookup(u"examples", true), 1.0f);
  EXPECT_EQ(trie.Lookup(u"a.b.", true), 2.0f);

  // A prefix gains a weight on its existing end node; its children stay.
  trie.AddWord(u"example", 3.0f);
  EXPECT_EQ(trie.UsedNodes(), used);
  EXPECT_EQ(trie.Lookup(u"example", true), 3.0f);
  EXPECT_EQ(trie.Lookup(u"examples", true), 1.0f);
}

TEST(TrieTest, AddWordStopsAtAZeroUnit) {
  Trie trie;
  trie.AddWord(std::u16string(u"ab\0cd", 5), 1.0f);
  trie.AddWord(u"abxcd", 2.0f);
  EXPECT_EQ(trie.Lookup(u"ab", true), 1.0f);
  EXPECT_EQ(trie.Lookup(u"abxcd", true), 2.0f);
  EXPECT_EQ(trie.Lookup(u"abxc", true), 0.0f);
  EXPECT_EQ(trie.UsedNodes(), 5u);
}

TEST(TrieTest, GrowsInStepsAndEnoughAtOnceForAVeryLongWord) {
  Trie trie;
  EXPECT_EQ(trie.Capacity(), 0u);
  trie.AddWord(u"", 1.0f);
  EXPECT_EQ(trie.Capacity(), 0u);  // nothing to add, nothing allocated
  trie.AddWord(u"a", 1.0f);
  EXPECT_EQ(trie.Capacity(), Trie::kGrowthNodes);
  // Needs more nodes than one step frees; inserted without recursion.
  const std::u16string huge(100000, u'z');
  trie.AddWord(huge, 2.0f);
  EXPECT_EQ(trie.UsedNodes(), 100001u);
  EXPECT_EQ(trie.Capacity(), 4 * Trie::kGrowthNodes);
  EXPECT_EQ(trie.Lookup(u"a", true), 1.0f);
  const std::vector<unsigned char> nodes = trie.ExportNodes();
  ASSERT_EQ(nodes.size(), 100001u * 16);
  float last;
  std::memcpy(&last, &nodes[100000u * 16 + 8], sizeof last);
  EXPECT_EQ(last, 2.0f);
}

TEST(TrieTest, RemoveWordClearsOnlyPositiveWeights) {
  Trie trie;
  trie.AddWord(u"plus", 1.0f);
  trie.AddWord(u"minus", -1.0f);
  trie.AddWord(u"pluses", 1.0f);
  EXPECT_FALSE(Trie().RemoveWord(u"plus"));
  EXPECT_FALSE(trie.RemoveWord(u"plu"));  // a prefix
  EXPECT_FALSE(trie.RemoveWord(u"minus"));
  EXPECT_EQ(trie.Lookup(u"minus", true), -1.0f);
  EXPECT_FALSE(trie.RemoveWord(u"Plus"));  // exact form only
  EXPECT_TRUE(trie.RemoveWord(u"plus"));
  EXPECT_FALSE(trie.RemoveWord(u"plus"));
  EXPECT_EQ(trie.Lookup(u"plus", false), 0.0f);
  EXPECT_EQ(trie.Lookup(u"pluses", true), 1.0f);
  // The node stays, so adding the word again takes no new node.
  const std::uint32_t used = trie.UsedNodes();
  trie.AddWord(u"plus", 4.0f);
  EXPECT_EQ(trie.UsedNodes(), used);
  EXPECT_EQ(trie.Lookup(u"plus", true), 4.0f);
}

// Node arrays written by hand: {next, child, weight, ch}.
std::vector<unsigned char> Nodes(const std::vector<TrieNode>& nodes) {
  std::vector<unsigned char> bytes(nodes.size() * sizeof(TrieNode));
  std::memcpy(bytes.data(), nodes.data(), bytes.size());
  return bytes;
}

TEST(TrieTest, InstalledNodesAreAnsweredLikeAddedOnes) {
  Trie source;
  for (const char16_t* word : {u"alpha", u"alps", u"beta", u"Be"}) source.AddWord(word, 1.5f);
  std::vector<unsigned char> bytes = source.ExportNodes();
  bytes.resize(bytes.size() + 5, 0xEE);  // a trailing partial node is never used
  Trie installed;
  installed.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(installed.UsedNodes(), source.UsedNodes());
  ExpectLookups(installed, {{u"alpha", 1.5f}, {u"ALPS", 1.5f}, {u"Beta", 1.5f}, {u"Be", 1.5f}, {u"alp", 0.0f}});
  installed.AddWord(u"gamma", 2.0f);  // grows past the installed data
  EXPECT_EQ(installed.Lookup(u"gamma", true), 2.0f);
  EXPECT_EQ(installed.Lookup(u"alpha", true), 1.5f);
}

TEST(TrieTest, InstalledNodesMayShareSuffixes) {
  // "ab" and "cb" end on the same node.
  const std::vector<TrieNode> nodes = {
      {32, 16, 0.0f, u'a', 0},
      {0, 0, 1.0f, u'b', 0},
      {0, 16, 0.0f, u'c', 0},
  };
  const std::vector<unsigned char> bytes = Nodes(nodes);
  Trie trie;
  trie.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
  ExpectLookups(trie, {{u"ab", 1.0f}, {u"cb", 1.0f}, {u"b", 0.0f}});
}

TEST(TrieTest, HostileNodeDataIsNeverFollowedOutside) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::u16string query;
  };
  const Case cases[] = {
      {"empty data", {}, u"a"},
      {"shorter than one node", std::vector<unsigned char>(10, 0x61), u"a"},
      {"child past the end", Nodes({{0, 32, 0.0f, u'a', 0}, {0, 0, 1.0f, u'b', 0}}), u"ab"},
      {"sibling past the end", Nodes({{0x7FFFFFF0u, 0, 1.0f, u'a', 0}}), u"b"},
      {"child not on a node", Nodes({{0, 8, 0.0f, u'a', 0}, {0, 0, 1.0f, u'b', 0}}), u"ab"},
      {"sibling cycle", Nodes({{16, 0, 0.0f, u'a', 0}, {16, 0, 0.0f, u'b', 0}}), u"z"},
      {"two-node cycle", Nodes({{16, 0, 0.0f, u'a', 0}, {32, 0, 0.0f, u'b', 0}, {16, 0, 0.0f, u'c', 0}}), u"z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trie trie;
    trie.InstallNodes(HeapCopy(c.bytes), static_cast<std::uint32_t>(c.bytes.size()));
    EXPECT_EQ(trie.Lookup(c.query, false), 0.0f);
    EXPECT_FALSE(trie.RemoveWord(c.query));
    trie.AddWord(c.query + u"yz", 2.0f);  // terminates; stays inside the buffer
    trie.AddWord(u"fresh", 3.0f);
  }
}

TEST(TrieTest, NodesWithAChildCycleAreWalkedOnlyAsFarAsTheWord) {
  // 'x' -> 'a' whose child is itself: every x followed by a run of a is a word.
  const std::vector<unsigned char> bytes = Nodes({{0, 16, 0.0f, u'x', 0}, {0, 16, 1.0f, u'a', 0}});
  Trie trie;
  trie.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(trie.Lookup(u"xaaaa", true), 1.0f);
  EXPECT_EQ(trie.Lookup(u"x" + std::u16string(254, u'a'), true), 1.0f);
  EXPECT_EQ(trie.Lookup(u"x" + std::u16string(400, u'a'), true), 0.0f);  // longer than a walk
}

// Installed nodes are walked through the chain tables, which keep their own
// copies of the weights: a removal must still be seen by every later look-up.
TEST(TrieTest, RemovingAnInstalledWordIsSeenByLaterLookups) {
  // Chains of three or more, so that both walks end in a table.
  Trie source;
  for (const char16_t* word : {u"b", u"c", u"ab", u"ac", u"ad"}) source.AddWord(word, 2.0f);
  const std::vector<unsigned char> bytes = source.ExportNodes();
  Trie trie;
  trie.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(trie.Lookup(u"ac", true), 2.0f);  // builds the tables
  EXPECT_TRUE(trie.RemoveWord(u"ac"));
  EXPECT_TRUE(trie.RemoveWord(u"b"));
  EXPECT_EQ(trie.Lookup(u"ac", false), 0.0f);
  EXPECT_EQ(trie.Lookup(u"b", true), 0.0f);
  EXPECT_EQ(trie.Lookup(u"ad", true), 2.0f);
  EXPECT_EQ(trie.Lookup(u"c", true), 2.0f);
}

// Random word sets against a std::map holding the same words (exact look-ups,
// removal, and a round trip through the stored node form).
TEST(TrieTest, AgreesWithAMapOfTheSameWords) {
  std::mt19937 random(20261222);
  const std::u16string alphabet = u"abcdeAB'-\u00E9\u4E2D";
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Trie trie;
    std::map<std::u16string, float> oracle;
    auto randomWord = [&] {
      std::u16string word(1 + random() % 8, u'a');
      for (char16_t& u : word) u = alphabet[random() % alphabet.size()];
      return word;
    };
    for (int i = 0; i < 400; ++i) {
      const std::u16string word = randomWord();
      const float weight = static_cast<float>(static_cast<int>(random() % 7) - 2);  // zero and negatives too
      trie.AddWord(word, weight);
      float& expected = oracle[word];
      if (expected == 0.0f) expected = weight;
    }
    for (int i = 0; i < 50; ++i) {
      const std::u16string word = randomWord();
      const auto it = oracle.find(word);
      const bool removable = it != oracle.end() && it->second > 0.0f;
      EXPECT_EQ(trie.RemoveWord(word), removable) << Printable(word);
      if (removable) it->second = 0.0f;
    }
    const std::vector<unsigned char> bytes = trie.ExportNodes();
    Trie copy;
    copy.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
    for (int i = 0; i < 1000; ++i) {
      const std::u16string word = randomWord();
      const auto it = oracle.find(word);
      const float expected = it == oracle.end() ? 0.0f : it->second;
      EXPECT_EQ(trie.Lookup(word, true), expected) << Printable(word);
      EXPECT_EQ(copy.Lookup(word, true), expected) << Printable(word);
    }
    for (const auto& [word, weight] : oracle) EXPECT_EQ(trie.Lookup(word, true), weight) << Printable(word);
  }
}

// The chain index of installed nodes must give the answers of the plain scan:
// on tries written by AddWord (long chains of distinct units) and on random
// node arrays (shared nodes, repeated units in a chain, cycles, links off the
// nodes), before and after words are added to and removed from them.
TEST(TrieTest, ChainIndexAnswersLikeTheScan) {
  std::mt19937 random(7031);
  auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const std::u16string alphabet = u"abcdefghijklmnopqrsABCDEF'-\u00E9\u00DF\u4E2D";
  auto randomWord = [&](std::uint32_t maxLength) {
    std::u16string word(1 + below(maxLength), u'a');
    for (char16_t& u : word) u = alphabet[below(static_cast<std::uint32_t>(alphabet.size()))];
    return word;
  };
  auto expectSameAnswers = [&](Trie& indexed, Trie& scanned, const char* stage) {
    SCOPED_TRACE(stage);
    for (int i = 0; i < 400; ++i) {
      std::u16string query = randomWord(7);
      if (i % 5 == 0) query = u"a.b.";  // the abbreviation step walks again
      for (const bool exactOnly : {true, false}) {
        ASSERT_EQ(indexed.Lookup(query, exactOnly), scanned.Lookup(query, exactOnly)) << Printable(query);
      }
    }
  };
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::vector<unsigned char> bytes;
    if (round % 2 == 0) {
      Trie source;
      for (int i = 0; i < 300; ++i) source.AddWord(randomWord(6), static_cast<float>(1 + below(3)));
      bytes = source.ExportNodes();
    } else {
      // Random nodes: sibling links mostly a few nodes ahead, so that chains
      // are long and repeat units, some anywhere (cycles), some off the nodes
      // or unaligned; child links anywhere.
      const std::uint32_t count = 20 + below(200);
      std::vector<TrieNode> nodes(count);
      auto offLink = [&] { return below(count * 16 + 64); };
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t r = below(20);
        const std::uint32_t ahead = i + 1 + below(3);
        const std::uint32_t next = r < 3 || ahead >= count ? 0
                                   : r == 3             ? 16 * (1 + below(count - 1))
                                   : r == 4             ? offLink()
                                                        : 16 * ahead;
        const std::uint32_t c = below(20);
        const std::uint32_t child = c < 2 ? 0 : c == 2 ? offLink() : 16 * (1 + below(count - 1));
        nodes[i] = TrieNode{next, child, below(3) == 0 ? 0.0f : static_cast<float>(1 + below(4)), alphabet[below(8)], 0};
      }
      bytes = Nodes(nodes);
    }
    Trie indexed, scanned;
    indexed.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
    scanned.InstallNodes(HeapCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
    scanned.DisableChainIndexForTesting();
    expectSameAnswers(indexed, scanned, "installed");
    for (int i = 0; i < 20; ++i) {
      const std::u16string word = randomWord(5);
      ASSERT_EQ(indexed.RemoveWord(word), scanned.RemoveWord(word)) << Printable(word);
    }
    expectSameAnswers(indexed, scanned, "after removals");
    for (int i = 0; i < 20; ++i) {
      const std::u16string word = randomWord(6);
      indexed.AddWord(word, 5.0f);
      scanned.AddWord(word, 5.0f);
    }
    expectSameAnswers(indexed, scanned, "after additions");
  }
}

}  // namespace
}  // namespace zerin
