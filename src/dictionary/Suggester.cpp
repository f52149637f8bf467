// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Suggester.h"

#include <algorithm>
#include <bit>

#include "dictionary/Dawg.h"
#include "dictionary/LetterTests.h"
#include "dictionary/UnitsBelow.h"

namespace zerin {
namespace {

constexpr int kInfinity = 0x3FFF;  // above any bound; sums of it and a cost fit

bool Better(const SuggestCandidate& a, const SuggestCandidate& b) {
  if (a.cost != b.cost) return a.cost < b.cost;
  if (a.raised != b.raised) return a.raised < b.raised;
  if (a.weight != b.weight) return a.weight > b.weight;
  return a.word < b.word;
}

std::size_t SlotOf(char16_t unit, std::size_t mask) { return (std::size_t{unit} * 40503u >> 4) & mask; }

}  // namespace

Suggester::Suggester(const ConfusionTable& table, const SuggestLimits& limits) : table_(table), limits_(limits) {
  limits_.maxCandidates = std::min(limits_.maxCandidates, kMaxCandidates);
  limits_.maxCost = std::clamp(limits_.maxCost, 0, kInfinity - 1);
}

void Suggester::Prepare(std::u16string_view input, const UnitSets& sets) {
  n_ = input.size();
  input_ = input;
  std::size_t letters = 0, upper = 0;
  bool firstUpper = false;
  for (std::size_t i = 0; i < n_; ++i) {
    form_[i] = FoldUnit(input[i]);
    const LetterClass kind = ClassOf(input[i]);
    if (!kind.letter) continue;
    const bool isUpper = kind.upper && !kind.lower;
    if (letters == 0) firstUpper = isUpper;
    ++letters;
    if (isUpper) ++upper;
  }
  shape_ = Shape::kAsIs;
  if (upper >= 2 && upper == letters) {
    shape_ = Shape::kUpper;
  } else if (firstUpper && upper == 1) {
    shape_ = Shape::kCapitalised;
  }

  // Every rule whose seen units occur in the input, as substitution costs of
  // the unit it means, as an edge, or as noise.
  struct Pending {
    char16_t unit;
    Edge edge;
  };
  std::vector<Pending> pending;
  // Substitutions as unit << 32 | end << 16 | cost: in that order when sorted.
  std::vector<std::uint64_t> subs;
  const auto subUnit = [](std::uint64_t sub) { return static_cast<char16_t>(sub >> 32); };
  std::vector<Pending> spans;
  noise_.clear();
  auto noteSpan = [&](const Edge& e) {
    if (e.meantLength >= 2) spans.push_back(Pending{e.meant[0], e});
  };
  std::vector<std::pair<std::uint8_t, Way>> ways;  // input unit, way
  for (std::size_t j = 0; j <= n_; ++j) std::fill(std::begin(steps_[j]), std::end(steps_[j]), 0);
  for (std::size_t i = 0; i < n_; ++i) {
    const auto [first, last] = table_.RulesSeenFrom(form_[i]);
    for (const ConfusionTable::Rule* r = first; r != last; ++r) {
      const std::size_t s = r->seen.size();
      if (i + s > n_ || !std::equal(r->seen.begin(), r->seen.end(), form_ + i)) continue;
      const auto start = static_cast<std::uint8_t>(i);
      const auto end = static_cast<std::uint8_t>(i + s);
      const auto cost = static_cast<std::uint16_t>(r->cost);
      const std::size_t m = r->meant.size();
      std::uint64_t needs = 0;
      for (const char16_t u : r->meant) needs |= sets.Bit(u);
      for (std::size_t k = i; k < i + s; ++k) {
        ways.push_back({static_cast<std::uint8_t>(k), Way{r->cost / static_cast<int>(s), needs}});
      }
      if (m == 0) {
        noise_.push_back(Edge{start, end, 0, cost, {}});
      } else if (s == 1 && m == 1) {
        subs.push_back(std::uint64_t{r->meant[0]} << 32 | std::uint64_t{end} << 16 | cost);
        if (cost < kPlainEditCost) steps_[i][cost / kStepWidth] |= sets.Bit(r->meant[0]);
      } else {
        steps_[i][cost / kStepWidth] |= sets.Bit(r->meant[0]);
        Edge e{start, end, static_cast<std::uint8_t>(m), cost, {}};
        std::copy(r->meant.begin(), r->meant.end(), e.meant);
        pending.push_back(Pending{r->meant.back(), e});
        noteSpan(e);
      }
    }
  }
  for (const ConfusionTable::Rule& r : table_.LostMarks()) {
    for (std::size_t j = 0; j <= n_; ++j) {
      Edge e{static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(r.meant.size()),
             static_cast<std::uint16_t>(r.cost), {}};
      std::copy(r.meant.begin(), r.meant.end(), e.meant);
      pending.push_back(Pending{r.meant.back(), e});
      noteSpan(e);
      steps_[j][e.cost / kStepWidth] |= sets.Bit(r.meant[0]);
    }
  }
  for (std::size_t j = 0; j <= n_; ++j) {
    if (j < n_) steps_[j][0] |= sets.Bit(form_[j]);
    for (std::size_t b = 1; b < kStepBuckets; ++b) steps_[j][b] |= steps_[j][b - 1];
  }

  // The ways of each input unit, cheapest first, without those a cheaper
  // one needing no more units makes useless (MayReach takes the first whose
  // units are all there).
  std::sort(ways.begin(), ways.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.cost < b.second.cost;
  });
  ways_.clear();
  inputUnits_ = 0;
  for (std::size_t i = 0, w = 0; i <= n_; ++i) {
    waysFirst_[i] = static_cast<std::uint32_t>(ways_.size());
    for (; w < ways.size() && ways[w].first == i; ++w) {
      const Way& way = ways[w].second;
      if (std::none_of(ways_.begin() + waysFirst_[i], ways_.end(),
                       [&](const Way& cheaper) { return (cheaper.needs & ~way.needs) == 0; })) {
        ways_.push_back(way);
      }
    }
    if (i == n_) break;
    inputBits_[i] = sets.Bit(form_[i]);
    inputUnits_ |= inputBits_[i];
  }

  // Noise by end position.
  std::stable_sort(noise_.begin(), noise_.end(), [](const Edge& a, const Edge& b) { return a.end < b.end; });
  std::size_t at = 0;
  for (std::size_t j = 0; j <= n_ + 1; ++j) {
    while (at < noise_.size() && noise_[at].end < j) ++at;
    noiseFirst_[j] = static_cast<std::uint32_t>(at);
  }

  // The units that rules mean, each with its substitution row and its edges.
  // (The order of edges of one unit and end, of spans of one unit and of
  // noise of one end does not matter: the search takes the least of them.)
  std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    return a.unit != b.unit ? a.unit < b.unit : a.edge.end < b.edge.end;
  });
  std::sort(subs.begin(), subs.end());
  std::sort(spans.begin(), spans.end(), [](const Pending& a, const Pending& b) { return a.unit < b.unit; });
  // How far past a row's last cell within the bound an edit can reach, by the
  // rows back it reads from: one unit for a plain edit, two for a swap.
  ahead_[0] = 1;
  ahead_[1] = 2;
  ahead_[2] = ahead_[3] = 0;
  noiseAhead_ = 1;
  for (const Pending& p : pending) {
    const std::size_t back = p.edge.meantLength - 1, span = p.edge.end - p.edge.start;
    if (back < kMaxConfusionUnits) ahead_[back] = std::max(ahead_[back], span);
  }
  for (const Edge& e : noise_) noiseAhead_ = std::max<std::size_t>(noiseAhead_, e.end - e.start);
  longestSpan_ = 0;
  for (const Pending& span : spans) longestSpan_ = std::max<std::size_t>(longestSpan_, span.edge.meantLength);
  units_.clear();
  edges_.clear();
  spans_.clear();
  subCosts_.clear();
  std::vector<char16_t> own(form_, form_ + n_);
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  std::size_t p = 0, q = 0, o = 0, w = 0;
  while (p < pending.size() || q < subs.size() || o < spans.size() || w < own.size()) {
    char16_t unit = 0xFFFF;
    if (p < pending.size()) unit = pending[p].unit;
    if (q < subs.size()) unit = std::min(unit, subUnit(subs[q]));
    if (o < spans.size()) unit = std::min(unit, spans[o].unit);
    if (w < own.size()) unit = std::min(unit, own[w]);
    UnitRules rules{unit, -1, static_cast<std::uint32_t>(edges_.size()), 0,
                    static_cast<std::uint32_t>(spans_.size()), 0, kPlainEditCost, 0, 0};
    for (std::size_t i = 0; i < n_; ++i) {
      if (form_[i] == unit) rules.matches |= std::uint64_t{1} << i;
    }
    if (w < own.size() && own[w] == unit) {
      rules.minStep = 0;
      ++w;
    }
    while (p < pending.size() && pending[p].unit == unit) {
      rules.minStep = std::min<int>(rules.minStep, pending[p].edge.cost);
      edges_.push_back(pending[p++].edge);
    }
    rules.edgeCount = static_cast<std::uint32_t>(edges_.size()) - rules.firstEdge;
    while (o < spans.size() && spans[o].unit == unit) {
      rules.minStep = std::min<int>(rules.minStep, spans[o].edge.cost);
      spans_.push_back(spans[o++].edge);
    }
    rules.spanCount = static_cast<std::uint32_t>(spans_.size()) - rules.firstSpan;
    if (q < subs.size() && subUnit(subs[q]) == unit) {
      rules.subRow = static_cast<int>(subCosts_.size());
      subCosts_.resize(subCosts_.size() + n_ + 1, kPlainEditCost);
      for (; q < subs.size() && subUnit(subs[q]) == unit; ++q) {
        const std::size_t end = subs[q] >> 16 & 0xFF;
        const auto cost = static_cast<std::uint16_t>(subs[q] & 0xFFFF);
        std::uint16_t& cell = subCosts_[rules.subRow + end];
        cell = std::min(cell, cost);
        rules.minStep = std::min<int>(rules.minStep, cost);
        if (cell < kPlainEditCost) rules.cheapSubs |= std::uint64_t{1} << (end - 1);
      }
    }
    units_.push_back(rules);
  }
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, units_.size() * 2));
  unitSlots_.assign(slots, -1);
  for (std::size_t u = 0; u < units_.size(); ++u) {
    std::size_t slot = SlotOf(units_[u].unit, slots - 1);
    while (unitSlots_[slot] >= 0) slot = (slot + 1) & (slots - 1);
    unitSlots_[slot] = static_cast<std::int32_t>(u);
  }

  rowMin_[0] = 0;
  openCount_[0] = 0;
  low_[0] = 0;
  for (std::size_t j = 0; j <= n_; ++j) rows_[0][j] = static_cast<std::uint16_t>(kInfinity);
  rows_[0][0] = 0;
  // Noise may also stand at the start: "-word".
  for (std::size_t j = 1; j <= n_; ++j) {
    int v = rows_[0][j - 1] + kPlainEditCost;
    for (std::uint32_t e = noiseFirst_[j]; e < noiseFirst_[j + 1]; ++e) v = std::min(v, rows_[0][noise_[e].start] + noise_[e].cost);
    rows_[0][j] = static_cast<std::uint16_t>(std::min(v, kInfinity));
  }
  // The rule entries of the units of the common scripts, found directly.
  std::fill(std::begin(direct_), std::end(direct_), static_cast<std::int16_t>(-1));
  for (std::size_t u = 0; u < units_.size(); ++u) {
    if (units_[u].unit < kDirectUnits) direct_[units_[u].unit] = static_cast<std::int16_t>(u);
  }
}

const Suggester::UnitRules* Suggester::RulesOf(char16_t unit) const {
  if (unit < kDirectUnits) return direct_[unit] < 0 ? nullptr : &units_[direct_[unit]];
  const std::size_t mask = unitSlots_.size() - 1;
  for (std::size_t slot = SlotOf(unit, mask);; slot = (slot + 1) & mask) {
    const std::int32_t u = unitSlots_[slot];
    if (u < 0) return nullptr;
    if (units_[u].unit == unit) return &units_[u];
  }
}

int Suggester::Extend(std::size_t depth, char16_t raw, char16_t c, int bound) {
  path_[depth] = raw;
  foldedPath_[depth] = c;
  const std::size_t d = depth + 1;
  const std::uint16_t* prev = rows_[depth];
  std::uint16_t* cur = rows_[d];
  const UnitRules* rules = RulesOf(c);
  const std::uint16_t* sub = rules != nullptr && rules->subRow >= 0 ? subCosts_.data() + rules->subRow : nullptr;
  const Edge* edge = rules != nullptr ? edges_.data() + rules->firstEdge : nullptr;
  const Edge* edgeEnd = rules != nullptr ? edge + rules->edgeCount : nullptr;
  const bool swapPossible = d >= 2;
  const char16_t before = swapPossible ? foldedPath_[depth - 1] : 0;
  int rowMin = kInfinity;
  int swapReach = kInfinity;  // a swap of this unit and the next one
  std::size_t open = 0;
  // Only cells that can come within the bound are computed: from the first
  // cell within it of the rows an edit reaches back to, up to where those
  // rows and this one leave it (edits read at most kMaxConfusionUnits input
  // units). Bounds only fall during a search, so the cells left out stay
  // above any later bound.
  std::size_t low = n_ + 1, high = 0;
  for (std::size_t k = 0; k < kMaxConfusionUnits && k <= depth; ++k) {
    if (low_[depth - k] > high_[depth - k]) continue;
    low = std::min(low, low_[depth - k]);
    high = std::max(high, high_[depth - k] + ahead_[k]);
  }
  std::size_t first = n_ + 1, last = 0;
  std::size_t j = low;
  if (low <= n_) {
    while (edge != edgeEnd && edge->end < low) ++edge;
    std::fill(cur, cur + low, static_cast<std::uint16_t>(kInfinity));
  }
  for (; j <= n_; ++j) {
    if (j > high && j > last + noiseAhead_) break;
    int v = prev[j] + kPlainEditCost;  // the path's unit is missing from the input
    if (j > 0) {
      const int s = form_[j - 1] == c ? 0 : (sub != nullptr ? sub[j] : kPlainEditCost);
      v = std::min(v, prev[j - 1] + s);
      v = std::min(v, cur[j - 1] + kPlainEditCost);  // an extra input unit
      for (std::uint32_t e = noiseFirst_[j]; e < noiseFirst_[j + 1]; ++e) {
        v = std::min(v, cur[noise_[e].start] + noise_[e].cost);
      }
      if (swapPossible && j >= 2 && form_[j - 2] == c && form_[j - 1] == before && c != before) {
        v = std::min(v, rows_[d - 2][j - 2] + kPlainEditCost);
      }
      // A swap of this unit and the next one needs the next to be the input
      // unit before one equal to this.
      if (j >= 2 && form_[j - 1] == c && prev[j - 2] + kPlainEditCost <= bound) {
        swapReach = std::min(swapReach, prev[j - 2] + kPlainEditCost);
        if (open < kMaxOpenSpans) open_[d][open] = OpenSpan{form_[j - 2], prev[j - 2] + kPlainEditCost};
        ++open;
      }
    }
    for (; edge != edgeEnd && edge->end == j; ++edge) {
      const std::size_t m = edge->meantLength;
      if (m > d || !std::equal(edge->meant, edge->meant + m, foldedPath_ + (d - m))) continue;
      v = std::min(v, rows_[d - m][edge->start] + edge->cost);
    }
    v = std::min(v, kInfinity);
    cur[j] = static_cast<std::uint16_t>(v);
    rowMin = std::min(rowMin, v);
    if (v <= bound) {
      first = std::min(first, j);
      last = j;
    }
  }
  if (j <= n_) std::fill(cur + j, cur + n_ + 1, static_cast<std::uint16_t>(kInfinity));
  if (low > n_) std::fill(cur, cur + n_ + 1, static_cast<std::uint16_t>(kInfinity));
  low_[d] = first;
  high_[d] = first <= n_ ? last : 0;
  // Edits that read more than one path unit and have begun: their first k
  // units are the path's last k ones.
  rowMin_[d] = rowMin;
  int reach = swapReach;
  for (std::size_t k = 1; k < longestSpan_ && k <= d; ++k) {
    const UnitRules* begun = k == 1 ? rules : RulesOf(foldedPath_[d - k]);
    if (begun == nullptr) continue;
    const Edge* span = spans_.data() + begun->firstSpan;
    for (const Edge* end = span + begun->spanCount; span != end; ++span) {
      if (span->meantLength <= k || !std::equal(span->meant, span->meant + k, foldedPath_ + (d - k))) continue;
      const int value = rows_[d - k][span->start] + span->cost;
      if (value > bound) continue;
      reach = std::min(reach, value);
      if (open < kMaxOpenSpans) open_[d][open] = OpenSpan{span->meant[k], value};
      ++open;
    }
  }
  openCount_[d] = open;
  spanReach_ = reach;
  return std::min(rowMin, reach);
}

bool Suggester::MayReach(std::size_t depth, std::uint64_t below, int bound) const {
  const std::uint16_t* row = rows_[depth];
  const std::size_t low = low_[depth], high = high_[depth];
  if (low > high) return false;
  // From the end of the input back: the least the units after cell j cost.
  int rest = 0;
  for (std::size_t j = n_;; --j) {
    if (j <= high && row[j] + rest <= bound) return true;
    if (j == low) return false;
    const std::size_t i = j - 1;
    if ((below & inputBits_[i]) != 0) continue;
    int least = kPlainEditCost;
    for (std::uint32_t w = waysFirst_[i]; w < waysFirst_[i + 1]; ++w) {
      if ((ways_[w].needs & ~below) == 0) {
        least = ways_[w].cost;
        break;
      }
    }
    rest += least;
    // No cell of the row is below its cheapest.
    if (rest + rowMin_[depth] > bound) return false;
  }
}

bool Suggester::Hopeless(std::size_t depth, char16_t c, int bound) const {
  if (depth == 0 || openCount_[depth] > kMaxOpenSpans) return false;
  // Any plain edit costs as much; every other way in is listed below.
  if (rowMin_[depth] + kPlainEditCost <= bound) return false;
  for (std::size_t i = 0; i < openCount_[depth]; ++i) {
    if (open_[depth][i].next == c && open_[depth][i].reach <= bound) return false;
  }
  const UnitRules* rules = RulesOf(c);
  if (rules == nullptr || rowMin_[depth] + rules->minStep > bound) return true;
  const std::uint16_t* prev = rows_[depth];
  for (std::uint64_t bits = rules->matches; bits != 0; bits &= bits - 1) {
    if (prev[std::countr_zero(bits)] <= bound) return false;
  }
  const std::uint16_t* sub = subCosts_.data() + rules->subRow;
  for (std::uint64_t bits = rules->cheapSubs; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    if (prev[i] + sub[i + 1] <= bound) return false;
  }
  // Edits ending here that read one path unit (their other units are input
  // units), and edits that begin here.
  const Edge* edge = edges_.data() + rules->firstEdge;
  for (const Edge* end = edge + rules->edgeCount; edge != end; ++edge) {
    if (edge->meantLength == 1 && prev[edge->start] + edge->cost <= bound) return false;
  }
  const Edge* span = spans_.data() + rules->firstSpan;
  for (const Edge* end = span + rules->spanCount; span != end; ++span) {
    if (prev[span->start] + span->cost <= bound) return false;
  }
  return true;
}

std::uint64_t Suggester::NextUnits(std::size_t depth, int bound) const {
  if (depth == 0 || openCount_[depth] > kMaxOpenSpans || rowMin_[depth] + kPlainEditCost <= bound) {
    return ~std::uint64_t{0};
  }
  std::uint64_t units = 0;
  for (std::size_t i = 0; i < openCount_[depth]; ++i) {
    if (open_[depth][i].reach <= bound) units |= sets_->Bit(open_[depth][i].next);
  }
  const std::uint16_t* row = rows_[depth];
  for (std::size_t j = low_[depth]; j <= high_[depth]; ++j) {
    const int budget = bound - row[j];
    if (budget < 0) continue;
    units |= steps_[j][std::min<std::size_t>(static_cast<std::size_t>(budget) / kStepWidth, kStepBuckets - 1)];
  }
  return units;
}

int Suggester::Bound() const {
  if (kept_.size() < limits_.maxCandidates) return ceiling_;
  return std::min(ceiling_, kept_.back().cost);
}

void Suggester::Offer(std::u16string_view word, int cost, float weight, bool split) {
  if (cost > Bound()) return;
  SuggestCandidate candidate{std::u16string(word), cost, weight, split, 0};
  for (std::size_t i = 0; i < word.size() && i < n_; ++i) {
    if (PassesUpperTest(word[i]) && !PassesLowerTest(word[i]) && input_[i] != word[i]) ++candidate.raised;
  }
  if (!split && shape_ != Shape::kAsIs) {
    // A capitalised input raises the first unit only: a dictionary word in
    // capitals ("NASA") keeps them.
    const std::size_t raised = shape_ == Shape::kUpper ? candidate.word.size() : 1;
    for (std::size_t i = 0; i < raised; ++i) {
      if (PassesLowerTest(candidate.word[i])) candidate.word[i] = ToUpperUnit(candidate.word[i]);
    }
  }
  // One entry per word whatever its case ("clear" and "Clear"): the better one.
  const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const SuggestCandidate& k) {
    return k.word.size() == candidate.word.size() &&
           std::equal(k.word.begin(), k.word.end(), candidate.word.begin(),
                      [](char16_t a, char16_t b) { return FoldUnit(a) == FoldUnit(b); });
  });
  if (same != kept_.end()) {
    if (!Better(candidate, *same)) return;
    kept_.erase(same);
  } else if (kept_.size() == limits_.maxCandidates) {
    if (!Better(candidate, kept_.back())) return;
    kept_.pop_back();
  }
  kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), candidate, Better), std::move(candidate));
}

template <class Valid>
bool Suggester::Unreachable(const TrieNode& node, char16_t folded, std::size_t depth, const UnitSets::NodeSets* below,
                            Valid valid) const {
  if (below == nullptr || openCount_[depth] != 0) return false;
  std::uint64_t units = sets_->Bit(folded);
  if (node.child != 0 && valid(node.child)) units |= below[node.child / Trie::kNodeSize].Chain();
  return (inputUnits_ & ~units) != 0 && !MayReach(depth, units, Bound());
}

void Suggester::Walk(const Trie::NodeArray& array, const Dawg* builtIn, const UnitSets* sets) {
  if (array.nodes == nullptr || array.count == 0) return;
  const UnitSets::NodeSets* below = sets != nullptr ? sets->nodes.data() : nullptr;
  const std::uint32_t count = array.count;
  const auto valid = [count](std::uint32_t offset) {
    return offset % Trie::kNodeSize == 0 && offset / Trie::kNodeSize < count;
  };
  // A chain longer than this is a cycle of damaged data: left there.
  const std::uint32_t maxMoves = std::min<std::uint32_t>(count, 0x10000);
  std::uint32_t chain[kMaxDepth];
  std::uint32_t moves[kMaxDepth];
  std::size_t depth = 0;
  nextUnits_[0] = ~std::uint64_t{0};
  chain[0] = 0;
  moves[0] = 0;
  for (;;) {
    const std::uint32_t at = chain[depth] / Trie::kNodeSize;
    const TrieNode& node = array.nodes[at];
    // None of this node and its later siblings can be the path's next unit:
    // the list is done.
    bool listDone = below != nullptr && (below[at].level & UnitSets::Fold(nextUnits_[depth])) == 0;
    const bool wanted = !listDone && node.ch != 0 && (sets_->RawBit(node.ch) & nextUnits_[depth]) != 0;
    const char16_t folded = wanted ? FoldUnit(node.ch) : 0;
    if (wanted && node.child != 0 && valid(node.child)) {
      // Its children are read next if it is kept: fetched while its row is made.
      const std::uint32_t c = node.child / Trie::kNodeSize;
      for (std::uint32_t k = 0; k < 16 && c + k < count; k += 4) {
        __builtin_prefetch(array.nodes + c + k);
        if (below != nullptr) __builtin_prefetch(below + c + k);
      }
    }
    if (wanted && !Hopeless(depth, folded, Bound()) && !Unreachable(node, folded, depth, below, valid)) {
      ++nodesVisited_;
      int reach = Extend(depth, node.ch, folded, Bound());
      const int cost = rows_[depth + 1][n_];
      if (node.weight > 0.0f && cost <= Bound()) {
        const std::u16string_view word(path_, depth + 1);
        if (builtIn == nullptr || !builtIn->IsRejected(word)) Offer(word, cost, node.weight, false);
      }
      if (reach <= Bound() && below != nullptr && node.child != 0 && valid(node.child)) {
        const std::uint64_t units = below[node.child / Trie::kNodeSize].Chain();
        if ((inputUnits_ & ~units) != 0 && spanReach_ > Bound() && !MayReach(depth + 1, units, Bound())) {
          reach = kInfinity;
        }
      }
      if (reach <= Bound() && depth + 1 < kMaxDepth && node.child != 0 && valid(node.child) &&
          (nextUnits_[depth + 1] = NextUnits(depth + 1, Bound())) != 0) {
        ++depth;
        chain[depth] = node.child;
        moves[depth] = 0;
        continue;
      }
    }
    // The next sibling, here or further up.
    for (;; listDone = false) {
      const std::uint32_t next = array.nodes[chain[depth] / Trie::kNodeSize].next;
      if (!listDone && next != 0 && valid(next) && ++moves[depth] < maxMoves) {
        chain[depth] = next;
        break;
      }
      if (depth == 0) return;
      --depth;
    }
  }
}

std::vector<SuggestCandidate> Suggester::Suggest(const Dawg& dictionary, std::u16string_view input) {
  kept_.clear();
  nodesVisited_ = 0;
  if (input.empty() || input.size() > kMaxInputUnits || limits_.maxCandidates == 0) return {};
  sets_ = &dictionary.BuiltInUnitSets();
  {
    // The first lists the walk reads, fetched while the rules are prepared.
    const Trie::NodeArray& nodes = dictionary.BuiltInNodes();
    for (std::uint32_t k = 0; nodes.nodes != nullptr && k < 128 && k < nodes.count; k += 4) {
      __builtin_prefetch(nodes.nodes + k);
      if (k < sets_->nodes.size()) __builtin_prefetch(sets_->nodes.data() + k);
    }
  }
  Prepare(input, *sets_);
  // A first pass within one and a half plain edits: when it finds enough
  // candidates they are the best ones, at a fraction of the walk of the full
  // bound. Longer inputs seldom have enough such neighbours, so they go to
  // the full bound at once.
  const int firstPass = n_ >= kFirstPassMaxUnits ? limits_.maxCost : std::min(limits_.maxCost, kFirstPassCost);
  for (const int ceiling : {firstPass, limits_.maxCost}) {
    ceiling_ = ceiling;
    kept_.clear();
    high_[0] = 0;
    for (std::size_t j = 0; j <= n_; ++j) {
      if (rows_[0][j] <= ceiling_) high_[0] = j;
    }
    Search(dictionary, input);
    if (kept_.size() == limits_.maxCandidates || ceiling == limits_.maxCost) break;
  }
  return std::move(kept_);
}

void Suggester::Search(const Dawg& dictionary, std::u16string_view input) {
  Walk(dictionary.BuiltInNodes(), &dictionary, &dictionary.BuiltInUnitSets());
  dictionary.ReadAddedWords([this](const Trie::NodeArray& nodes) { Walk(nodes, nullptr, nullptr); });
  dictionary.ReadTemporaryWords([this](const Trie::NodeArray& nodes) { Walk(nodes, nullptr, nullptr); });
  // Words the built-in nodes lack that are words all the same.
  dictionary.ForEachWeightOverride([&](std::u16string_view word, float weight) {
    if (word.empty() || word.size() > kMaxDepth || dictionary.Trie::Lookup(word, false) != 0.0f) return;
    for (std::size_t i = 0; i < word.size(); ++i) Extend(i, word[i], FoldUnit(word[i]), Bound());
    Offer(word, rows_[word.size()][n_], weight, false);
  });

  if (limits_.splits && n_ >= 2 && table_.LostSpaceCost() <= Bound()) {
    for (std::size_t j = 1; j < n_; ++j) {
      const std::u16string_view left = input.substr(0, j), right = input.substr(j);
      if (left.find(u' ') != std::u16string_view::npos || right.find(u' ') != std::u16string_view::npos) continue;
      const float leftWeight = dictionary.Lookup(left, false);
      if (!(leftWeight > 0.0f)) continue;
      const float rightWeight = dictionary.Lookup(right, false);
      if (!(rightWeight > 0.0f)) continue;
      std::u16string both(left);
      both.push_back(u' ');
      both.append(right);
      // A lone unit is more often a misread mark than a word of its own.
      const int lone = (left.size() == 1 ? kLoneUnitCost : 0) + (right.size() == 1 ? kLoneUnitCost : 0);
      Offer(both, table_.LostSpaceCost() + lone, std::min(leftWeight, rightWeight), true);
    }
  }
}

}  // namespace zerin
