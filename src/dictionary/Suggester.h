// SPDX-License-Identifier: Apache-2.0
// The suggestion search: the dictionary words that a recogniser most likely
// misread as a given string. A bounded depth-first walk of a dictionary's word
// graphs (built-in nodes, added words, temporary words, weight overrides) that
// keeps, along the path, one row of a weighted edit distance per depth: cell
// j is the cheapest way to read the path's units as the first j units of the
// input, with the costs of a ConfusionTable (a rule may read several units as
// several, or mark a unit as lost or extra) and kPlainEditCost for any other
// edit. A subtree is left as soon as no row it could still build can come in
// under the bound: the maximum cost, or the worst kept candidate once there
// are enough. In the built-in nodes the units below each node (UnitsBelow.h)
// tighten that: the input units after a cell that the subtree lacks cost at
// least their cheapest other way in; and once a row has spent its plain edit,
// only the few units that a cell of it can still take next are looked for,
// so a sibling list is left where none of them is left in it. Candidates
// rank by cost, then by weight (higher first), then by their units.
//
// The input is compared in lower case (FoldUnit) against the lower-case form
// of each node; a capitalised or all-upper input gets its candidates in the
// same case, any other input gets them as the dictionary holds them (among
// equal costs, those whose case agrees with the input's first). Inputs
// longer than kMaxInputUnits get no candidates. Splits: an input that is two
// words of the dictionary with the space lost ("thedog") also gets "the dog"
// at the table's cost of a lost space (more for a half of one unit).
//
// Memory: fixed arrays in the object (about 35 KB, meant for the stack), the
// per-query rule index (bounded by the table's rows that match the input) and
// the kept candidates; beside them, once per dictionary, the unit sets of its
// built-in nodes (Dawg::BuiltInUnitSets, 12 bytes a node). A Suggester serves one thread at a time; the
// dictionary's stores are read under their own locks (the built-in nodes
// without one), so any number of Suggesters may search one dictionary.
#ifndef ZERIN_DICTIONARY_SUGGESTER_H_
#define ZERIN_DICTIONARY_SUGGESTER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/ConfusionTable.h"
#include "dictionary/Trie.h"
#include "dictionary/UnitsBelow.h"

namespace zerin {

class Dawg;

struct SuggestLimits {
  int maxCost = 2 * kPlainEditCost;  // hundredths
  std::size_t maxCandidates = 5;
  bool splits = true;
};

struct SuggestCandidate {
  std::u16string word;  // in the input's case; a split holds one space
  int cost = 0;         // hundredths
  float weight = 0;     // for a split, the lower weight of its halves
  bool split = false;
  // Units the candidate has in upper case where the input has them in lower
  // case: among equal costs, "the" comes before "The" for "thc".
  int raised = 0;
};

class Suggester {
 public:
  static constexpr std::size_t kMaxInputUnits = 64;  // one bit each in UnitRules
  // Longest path walked: dictionary words have at most 64 units.
  static constexpr std::size_t kMaxDepth = 80;
  // Kept candidates, whatever the limits ask.
  static constexpr std::size_t kMaxCandidates = 100;

  Suggester(const ConfusionTable& table, const SuggestLimits& limits);
  Suggester(const Suggester&) = delete;
  Suggester& operator=(const Suggester&) = delete;

  // Best first; empty for an empty or over-long input.
  std::vector<SuggestCandidate> Suggest(const Dawg& dictionary, std::u16string_view input);

  // Counters of the last Suggest, for the tests and the benchmark.
  std::size_t NodesVisited() const { return nodesVisited_; }

 private:
  // An edit that reads input [start, end) as the path's last `meantLength`
  // units `meant` (empty: input units the page never had).
  struct Edge {
    std::uint8_t start;
    std::uint8_t end;
    std::uint8_t meantLength;
    std::uint16_t cost;
    char16_t meant[kMaxConfusionUnits];
  };
  // What the rules say about one node unit: its substitution costs per input
  // position (row of kMaxInputUnits + 1, or -1) and its edges (by end).
  struct UnitRules {
    char16_t unit;
    int subRow;
    std::uint32_t firstEdge;
    std::uint32_t edgeCount;
    // The edges of two or more meant units that start with this unit: while
    // the path holds their first units they may still come in cheaper than
    // the current row.
    std::uint32_t firstSpan;
    std::uint32_t spanCount;
    // The least a path unit of this kind adds to the cheapest cell of the row
    // before it: 0 for a unit of the input, kPlainEditCost for a unit no rule
    // means (such units have no entry).
    int minStep;
    // Bit i: input unit i is this unit; bit i: a substitution reads input
    // unit i as this unit for less than a plain edit.
    std::uint64_t matches;
    std::uint64_t cheapSubs;
  };
  // A multi-unit edit begun on the path: the unit it needs next and the cost
  // it would reach with it.
  struct OpenSpan {
    char16_t next;
    int reach;
  };
  static constexpr std::size_t kMaxOpenSpans = 16;

  // The bound of the first pass (see Suggest).
  static constexpr int kFirstPassCost = kPlainEditCost * 3 / 2;
  static constexpr std::size_t kFirstPassMaxUnits = 8;  // inputs this long skip it
  // Added to a split for each half of one unit ("T lie" for "Tlie").
  static constexpr int kLoneUnitCost = kPlainEditCost / 2;

  void Prepare(std::u16string_view input, const UnitSets& sets);
  void Search(const Dawg& dictionary, std::u16string_view input);
  const UnitRules* RulesOf(char16_t unit) const;
  // Fills row depth + 1 for a path unit (and its folded form); returns the
  // lowest cost any extension of the path can still reach.
  int Extend(std::size_t depth, char16_t raw, char16_t folded, int bound);
  // Whether a path unit after row `depth` can bring neither a cell of its row
  // nor an edit it begins within `bound`: then neither it nor its subtree
  // holds a candidate, and it is passed over without its row.
  bool Hopeless(std::size_t depth, char16_t folded, int bound) const;
  // The UnitSets bits of the path units after row `depth` that Hopeless may
  // let through within `bound` (a superset: a unit whose bit is missing is
  // hopeless there, whatever the bound falls to).
  std::uint64_t NextUnits(std::size_t depth, int bound) const;
  // Whether an extension of the path to row `depth` may still come within
  // `bound` when the rest of the path holds only units of `below` (a UnitSets
  // set): each input unit after a cell costs at least its cheapest way in
  // with those units. Edits begun on the path are left to spanReach_.
  bool MayReach(std::size_t depth, std::uint64_t below, int bound) const;
  // Whether a node after row `depth` and its subtree (units from below)
  // can hold no candidate within the bound, by MayReach on the row before it.
  template <class Valid>
  bool Unreachable(const TrieNode& node, char16_t folded, std::size_t depth, const UnitSets::NodeSets* below,
                   Valid valid) const;
  void Walk(const Trie::NodeArray& nodes, const Dawg* builtIn, const UnitSets* sets);
  void Offer(std::u16string_view word, int cost, float weight, bool split);
  int Bound() const;

  const ConfusionTable& table_;
  SuggestLimits limits_;
  int ceiling_ = 0;  // the bound of the current pass
  std::size_t n_ = 0;
  std::u16string_view input_;
  char16_t form_[kMaxInputUnits];  // folded input
  enum class Shape { kAsIs, kCapitalised, kUpper } shape_ = Shape::kAsIs;
  std::vector<std::uint16_t> subCosts_;  // rows of n_ + 1
  std::vector<Edge> edges_;             // grouped by unit, by end within a unit
  std::vector<Edge> noise_;             // meant empty, by end
  std::uint32_t noiseFirst_[kMaxInputUnits + 2];
  std::vector<UnitRules> units_;
  std::vector<std::int32_t> unitSlots_;  // open addressing into units_, -1 free
  std::vector<Edge> spans_;             // grouped by the first meant unit
  // Per number of path units back (0: the row before), the most input units
  // past that row's last cell within the bound that an edit can reach; and
  // the same for noise read after a cell of the row itself.
  std::size_t ahead_[kMaxConfusionUnits];
  std::size_t noiseAhead_ = 1;
  std::size_t longestSpan_ = 0;         // the most meant units of an edge in spans_
  // Per input unit: the ways to read it as other units, cheapest first, each
  // as its cost per input unit it reads and the units it needs on the path;
  // without one of them it costs a plain edit.
  struct Way {
    int cost;
    std::uint64_t needs;
  };
  std::vector<Way> ways_;
  std::uint32_t waysFirst_[kMaxInputUnits + 1];
  // Per cell j: the path units that can bring a cell of the next row, or an
  // edit begun with them, within a cost of the cell's own (a match, a cheap
  // substitution, an edit of one path unit or the first unit of a longer
  // one): in bucket b those of cost below (b + 1) * kStepWidth, and those of
  // every bucket before it. A budget reads the bucket it falls in, which may
  // claim units a little dearer (NextUnits is a superset).
  static constexpr int kStepWidth = 8;
  static constexpr std::size_t kStepBuckets = kPlainEditCost / kStepWidth + 1;
  std::uint64_t steps_[kMaxInputUnits + 1][kStepBuckets];
  const UnitSets* sets_ = nullptr;  // the dictionary's, for this search
  std::uint64_t inputUnits_ = 0;  // the set of the input's units
  std::uint64_t inputBits_[kMaxInputUnits];  // per input unit, its bit
  int spanReach_ = 0;             // the least an edit begun on the path reaches (Extend)
  std::uint16_t rows_[kMaxDepth + 1][kMaxInputUnits + 1];
  // Per row: its cheapest cell, and the edits begun on the path up to it
  // (openCount_ above kMaxOpenSpans: too many to list, no child is skipped).
  int rowMin_[kMaxDepth + 1];
  // Per row: its first and last cell within the bound (low_ > high_: none).
  std::size_t low_[kMaxDepth + 1];
  std::size_t high_[kMaxDepth + 1];
  // units_ entries of the units below kDirectUnits (Latin, Greek, Cyrillic), -1 for none.
  static constexpr char16_t kDirectUnits = 0x530;
  std::int16_t direct_[kDirectUnits];
  OpenSpan open_[kMaxDepth + 1][kMaxOpenSpans];
  std::size_t openCount_[kMaxDepth + 1];
  // Per depth of the walk: NextUnits of the row before it, when the walk went down.
  std::uint64_t nextUnits_[kMaxDepth + 1];
  char16_t path_[kMaxDepth];
  char16_t foldedPath_[kMaxDepth];
  std::vector<SuggestCandidate> kept_;
  std::size_t nodesVisited_ = 0;
};

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_SUGGESTER_H_
