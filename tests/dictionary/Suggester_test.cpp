// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Suggester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "TestDictionary.h"
#include "dictionary/ConfusionTable.h"
#include "dictionary/Dawg.h"

namespace zerin {
namespace {

using testing::NewDictionary;
using testing::Printable;
using testing::WeightedWord;
using Rule = ConfusionTable::Rule;

// A small table with every kind of rule: one unit for another, merges and
// splits, a rule of three units, noise (meant empty), lost marks (seen
// empty) and the lost space.
std::vector<Rule> SmallRules() {
  // A rule is {seen, meant, cost}: {"rn", "m", 30} lets a printed "rn" stand for "m" at cost 30.
  // Some rules have no reverse, such as "vv" for "w", so swapping the two sides would change
  // results.
  return {{u"rn", u"m", 30},  {u"m", u"rn", 30}, {u"cl", u"d", 35}, {u"li", u"h", 45},  {u"vv", u"w", 30},
          {u"e", u"c", 30},   {u"c", u"e", 30},  {u"l", u"i", 30},  {u"1", u"l", 30},   {u"0", u"o", 30},
          {u"iii", u"m", 55}, {u"- ", u"", 10},  {u"-", u"", 35},   {u" ", u"", 30},    {u"", u"-", 40},
          {u"", u"e", 90},    {u"e", u"é", 30},  {u"é", u"e", 30},  {u"ﬁ", u"fi", 10}, {u"", u" ", 30},
          {u"ii", u"u", 45},  {u"u", u"ii", 45}, {u"o", u"ce", 70}};
}

// The weighted edit distance of reading `meant` as `seen`, from the rules and
// plain edits, by the full table of prefixes: the reference the search must
// agree with.
int Distance(const std::vector<Rule>& rules, std::u16string meant, std::u16string seen) {
  // Folding both sides makes units that fold alike match at no cost. The rules are applied to the
  // folded text.
  for (char16_t& u : meant) u = FoldUnit(u);
  for (char16_t& u : seen) u = FoldUnit(u);
  const std::size_t a = meant.size(), b = seen.size();
  // d[i][j] is the lowest cost of reading the first i units of `meant` as the first j of `seen`.
  // The start value stands for "not reached" and is far from overflowing when costs are added.
  std::vector<std::vector<int>> d(a + 1, std::vector<int>(b + 1, 1 << 20));
  for (std::size_t i = 0; i <= a; ++i) {
    for (std::size_t j = 0; j <= b; ++j) {
      int& v = d[i][j];
      if (i == 0 && j == 0) v = 0;
      // The plain edits: a meant unit that was lost, a seen unit that is extra, and a pair that
      // matches for free or counts as a replacement.
      if (i > 0) v = std::min(v, d[i - 1][j] + kPlainEditCost);
      if (j > 0) v = std::min(v, d[i][j - 1] + kPlainEditCost);
      if (i > 0 && j > 0) v = std::min(v, d[i - 1][j - 1] + (meant[i - 1] == seen[j - 1] ? 0 : kPlainEditCost));
      // Two neighbouring units swapped count as one edit, so "form" seen as "from" costs one plain
      // edit instead of two. Equal neighbours are left out because they already match unit by
      // unit.
      if (i > 1 && j > 1 && meant[i - 1] == seen[j - 2] && meant[i - 2] == seen[j - 1] && meant[i - 1] != meant[i - 2])
        v = std::min(v, d[i - 2][j - 2] + kPlainEditCost);
      for (const Rule& r : rules) {
        const std::size_t m = r.meant.size(), s = r.seen.size();
        // A lost space would join two words, while this table scores one word, so that rule is
        // skipped. The length checks must come before the compares, where i - m and j - s would
        // otherwise wrap around. A rule empty on both sides would refer to the cell being filled.
        if (r.meant == u" " || m > i || s > j || m + s == 0) continue;
        if (meant.compare(i - m, m, r.meant) != 0 || seen.compare(j - s, s, r.seen) != 0) continue;
        // Reading "modern" as "rnodern" reaches d[1][2] from d[0][0] at 30; the other five units
        // match, so the total stays 30.
        v = std::min(v, d[i - m][j - s] + r.cost);
      }
    }
  }
  return d[a][b];
}

struct Expected {
  std::u16string word;
  int cost;
  float weight;
};

// Scores every word by the full table, keeps those costing up to and including maxCost, and
// returns the best k in the order the suggester must use.
std::vector<Expected> BruteForce(const std::vector<Rule>& rules, const std::vector<WeightedWord>& words,
                                 const std::u16string& input, int maxCost, std::size_t k) {
  std::vector<Expected> all;
  for (const WeightedWord& w : words) {
    const int cost = Distance(rules, w.word, input);
    if (cost <= maxCost) all.push_back({w.word, cost, w.weight});
  }
  std::sort(all.begin(), all.end(), [](const Expected& x, const Expected& y) {
    // Lower cost comes first, then higher weight, then the word itself. As the words are unique,
    // the last step leaves no ties, and the results can be compared position by position.
    if (x.cost != y.cost) return x.cost < y.cost;
    if (x.weight != y.weight) return x.weight > y.weight;
    return x.word < y.word;
  });
  // Cut after sorting, so that the k best remain and not the first k found.
  if (all.size() > k) all.resize(k);
  return all;
}

std::vector<WeightedWord> TestWords() {
  std::vector<WeightedWord> words;
  const char16_t* fixed[] = {u"modern", u"model",  u"mode",   u"rode",    u"road",   u"dog",    u"the",    u"then",
                             u"there",  u"hello",  u"help",   u"world",   u"would",  u"word",   u"clean",  u"dean",
                             u"dear",   u"clear",  u"example", u"exam",   u"ample",  u"well-known", u"cafe", u"café",
                             u"office", u"offer",  u"minimum", u"rim",    u"him",    u"hum",    u"human",  u"a",
                             u"am",     u"arm",    u"warm",   u"worm",    u"corn",   u"com",    u"come",   u"cone",
                             u"once",   u"ounce",  u"union",  u"unit",    u"quit",   u"quiet",  u"quite",  u"suite"};
  // With just four weights many words tie on cost and weight, which exercises the ordering by
  // word. The values are exact in binary, so they can be compared with EXPECT_EQ.
  const float levels[] = {0.25f, 0.5f, 0.75f, 1.0f};
  // The seed is fixed, and the standard defines the generator's sequence, so each run uses the
  // same words.
  std::mt19937 random(7);
  for (const char16_t* w : fixed) words.push_back({w, levels[random() % 4]});
  const std::u16string alphabet = u"acdehilmnoruvw";
  for (int i = 0; i < 300; ++i) {
    std::u16string w;
    // Lengths run from 2 to 9 units.
    const std::size_t length = 2 + random() % 8;
    for (std::size_t j = 0; j < length; ++j) w.push_back(alphabet[random() % alphabet.size()]);
    words.push_back({w, levels[random() % 4]});
  }
  // One entry per word (the trie keeps the first weight).
  std::vector<WeightedWord> unique;
  // A repeated word would be listed twice by BruteForce but once by the trie, so the first entry
  // is kept here too.
  for (const WeightedWord& w : words) {
    if (std::none_of(unique.begin(), unique.end(), [&](const WeightedWord& u) { return u.word == w.word; }))
      unique.push_back(w);
  }
  return unique;
}

// Inputs: the words with one or two random edits of every kind, and strings
// unlike any word.
std::vector<std::u16string> TestInputs(const std::vector<WeightedWord>& words) {
  std::vector<std::u16string> inputs = {u"rnodern", u"rnodel", u"c1ean", u"vvorld", u"exam- ple", u"exarnple",
                                        u"-",       u"mm",     u"iiiinimum", u"xyzzy", u"wellknown", u"cafe",
                                        u"ﬁ",       u"oﬃce",   u"0nce",   u"arn",    u"e",         u"ee"};
  std::mt19937 random(11);
  // Adds "1", "-" and the space to the letters, so that random edits also hit the rules for noise
  // and misread digits.
  const std::u16string marks = u"acdehilmnoruvw1- ";
  for (int i = 0; i < 400; ++i) {
    std::u16string w = words[random() % words.size()].word;
    const int edits = 1 + static_cast<int>(random() % 2);
    // An erase can empty the word, and `random() % 0` would be undefined, so the loop checks
    // before each edit.
    for (int e = 0; e < edits && !w.empty(); ++e) {
      const std::size_t at = random() % w.size();
      switch (random() % 4) {
        case 0: w[at] = marks[random() % marks.size()]; break;
        case 1: w.erase(at, 1); break;
        case 2: w.insert(at, 1, marks[random() % marks.size()]); break;
        default:
          // The last unit has no right neighbour; the word then stays as it is for this edit.
          if (at + 1 < w.size()) std::swap(w[at], w[at + 1]);
      }
    }
    // Suggest returns nothing for empty input, while the reference would still find short words
    // such as "a" by dropping their letters.
    if (!w.empty()) inputs.push_back(w);
  }
  return inputs;
}

TEST(SuggesterTest, FindsWhatTheFullDistanceTableFinds) {
  const std::vector<Rule> rules = SmallRules();
  const ConfusionTable table(rules);
  const std::vector<WeightedWord> words = TestWords();
  // Built-in nodes only: no rejected words, no override.
  std::unique_ptr<Dawg> dawg(new Dawg);
  const std::vector<unsigned char> nodes = testing::NodesOf(words);
  dawg->InstallNodes(testing::HeapCopy(nodes), static_cast<std::uint32_t>(nodes.size()));
  for (const int maxCost : {0, 60, 100, 125, 200, 300}) {
    for (const std::size_t k : {std::size_t{1}, std::size_t{5}, std::size_t{40}}) {
      SuggestLimits limits;
      limits.maxCost = maxCost;
      limits.maxCandidates = k;
      // Distance scores single words, so candidates made of two words would have no counterpart in
      // the expected list.
      limits.splits = false;
      // One suggester serves all inputs of a setting, so state left over from one call would show
      // as a wrong result in a later one.
      Suggester suggester(table, limits);
      for (const std::u16string& input : TestInputs(words)) {
        SCOPED_TRACE(Printable(input) + " max " + std::to_string(maxCost) + " k " + std::to_string(k));
        const std::vector<Expected> expected = BruteForce(rules, words, input, maxCost, k);
        const std::vector<SuggestCandidate> got = suggester.Suggest(*dawg, input);
        // Must be an ASSERT, because the loop uses the same index for both lists.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_EQ(Printable(got[i].word), Printable(expected[i].word));
          EXPECT_EQ(got[i].cost, expected[i].cost);
          EXPECT_EQ(got[i].weight, expected[i].weight);
          EXPECT_FALSE(got[i].split);
        }
      }
    }
  }
}

TEST(SuggesterTest, SplitsCaseAndEveryStoreOfTheDictionary) {
  const ConfusionTable table(SmallRules());
  std::unique_ptr<Dawg> dawg(NewDictionary({{u"the", 1.0f}, {u"dog", 0.5f}, {u"modern", 1.0f}, {u"Paris", 1.0f},
                                            {u"ln", 1.0f}, {u"In", 1.0f}, {u"NASA", 1.0f}}));
  Suggester suggester(table, SuggestLimits{});
  // Returns the best candidate or a marker. It holds the dictionary by reference, so the calls
  // further down see the words added and cleared in between.
  auto first = [&](std::u16string_view input) {
    const std::vector<SuggestCandidate> got = suggester.Suggest(*dawg, input);
    return got.empty() ? std::u16string(u"(none)") : got[0].word;
  };
  struct Case {
    std::u16string input, first;
  };
  // A capital first letter or all capitals in the input carry over to the result, as in "Rnodern"
  // and "RNODERN"; other mixed case gives the stored form. Capitals of the stored word are kept,
  // so "nasa" and "Nasa" both give "NASA".
  const Case cases[] = {
      {u"rnodern", u"modern"}, {u"Rnodern", u"Modern"}, {u"RNODERN", u"MODERN"}, {u"rnoDern", u"modern"},
      {u"thedog", u"the dog"}, {u"Thedog", u"The dog"},  {u"paris", u"Paris"},    {u"nasa", u"NASA"},
      {u"Nasa", u"NASA"},      {u"mo- dern", u"modern"}, {u"zzzzzzzzz", u"(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.input));
    EXPECT_EQ(Printable(first(c.input)), Printable(c.first));
  }
  // A split keeps the input's units; "The" is a form of "the".
  const std::vector<SuggestCandidate> split = suggester.Suggest(*dawg, u"thedog");
  ASSERT_FALSE(split.empty());
  EXPECT_TRUE(split[0].split);
  // The cost is that of the lost-space rule, as both parts match exactly. The weight below equals
  // that of "dog", the lower of the two.
  EXPECT_EQ(split[0].cost, 30);
  EXPECT_EQ(split[0].weight, 0.5f);

  // A word rejected from the built-in nodes is never offered from them; added,
  // temporary and override words are.
  const std::vector<SuggestCandidate> rejected = suggester.Suggest(*dawg, u"ln");
  // "In" costs 30, for an "l" seen where "i" was meant. "Il" needs the same rule plus one plain
  // edit of 100 for the "n", which makes 130.
  ASSERT_EQ(rejected.size(), 2u);
  EXPECT_EQ(Printable(rejected[0].word), "In");
  EXPECT_EQ(Printable(rejected[1].word), "Il");  // the override, at 130
  EXPECT_EQ(rejected[1].cost, 130);
  dawg->AddWord(u"lmn", 0.25f);
  dawg->AddTemporaryWord(u"wxyz", 0.001f);
  // "rn" is read as "m" in the added word, and below "vv" as "w" in the temporary one, whose very
  // small weight does not keep it from being offered.
  EXPECT_EQ(Printable(first(u"lrnn")), "lmn");
  EXPECT_EQ(Printable(first(u"vvxyz")), "wxyz");
  dawg->ClearTemporaryWords();
  EXPECT_EQ(Printable(first(u"vvxyz")), "(none)");
}

TEST(SuggesterTest, LimitsAndHostileInput) {
  const ConfusionTable table(SmallRules());
  std::unique_ptr<Dawg> dawg(NewDictionary({{u"modern", 1.0f}}));
  SuggestLimits none;
  none.maxCandidates = 0;
  // A limit of zero candidates gives an empty list even for a word that is stored exactly.
  EXPECT_TRUE(Suggester(table, none).Suggest(*dawg, u"modern").empty());
  Suggester suggester(table, SuggestLimits{});
  EXPECT_TRUE(suggester.Suggest(*dawg, u"").empty());
  // One unit over the limit is refused. The next line uses the greatest accepted length, where no
  // stored word is near enough.
  EXPECT_TRUE(suggester.Suggest(*dawg, std::u16string(Suggester::kMaxInputUnits + 1, u'm')).empty());
  EXPECT_EQ(suggester.Suggest(*dawg, std::u16string(Suggester::kMaxInputUnits, u'm')).size(), 0u);

  // Damaged nodes: links off the end, misaligned and cyclic chains end the walk there.
  std::vector<unsigned char> nodes = testing::NodesOf({{u"ab", 1.0f}, {u"ac", 1.0f}});
  TrieNode* n = reinterpret_cast<TrieNode*>(nodes.data());
  const std::size_t count = nodes.size() / sizeof(TrieNode);
  n[count - 1].next = 0;
  // Links are byte offsets and a node takes 16 bytes. "ab" and "ac" share their first node, so
  // there are three nodes in 48 bytes and this link is 55.
  n[0].next = 16 * static_cast<std::uint32_t>(count) + 7;  // misaligned, past the end
  n[count - 1].child = 16;                // a cycle through the children
  auto* damaged = new Dawg;
  // The nodes are copied here, so the damage has to be done before this call.
  damaged->InstallNodes(testing::HeapCopy(nodes), static_cast<std::uint32_t>(nodes.size()));
  std::unique_ptr<Dawg> owner(damaged);
  (void)suggester.Suggest(*damaged, u"ab");
  // The candidates do not matter here, just that the walk ends. Following the cycle freely would
  // go on forever; the bound allows at most one pass over the nodes per level, down to kMaxDepth.
  EXPECT_LE(suggester.NodesVisited(), Suggester::kMaxDepth * count);
}

}  // namespace
}  // namespace zerin
