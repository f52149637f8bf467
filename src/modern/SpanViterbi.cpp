// SPDX-License-Identifier: Apache-2.0
#include "modern/SpanViterbi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <string_view>
#include <utility>

namespace zerin::modern {
namespace {

// The Viterbi path of the run's words over its n languages: one column per word.
void LanguagePath(const ScriptRun& run, std::size_t n, const WordScorer& scorer, double cost,
                  std::vector<std::int32_t>& path) {
  const std::size_t k = run.last - run.first;
  path.assign(k, 0);
  if (n <= 1) return;
  std::vector<double> delta(n, 0.0);
  // One bit per word and language: the best path to it changed language there.
  std::vector<std::uint64_t> switched((k * n + 63) / 64, 0);
  std::vector<std::uint8_t> leader(k, 0);  // the best language before word t (fewer than 256)
  for (std::size_t t = 0; t < k; ++t) {
    const float* e = scorer.Vector(run.first + t);
    std::size_t best = 0;
    for (std::size_t l = 1; l < n; ++l)
      if (delta[l] > delta[best]) best = l;
    leader[t] = static_cast<std::uint8_t>(best);
    const double from = delta[best] - cost;
    for (std::size_t l = 0; l < n; ++l) {
      double d = delta[l];
      if (t > 0 && from > d) {
        d = from;
        const std::size_t bit = t * n + l;
        switched[bit / 64] |= std::uint64_t{1} << (bit % 64);
      }
      delta[l] = d + e[l];
    }
    // Kept near zero, so that long runs lose no precision.
    const double top = *std::max_element(delta.begin(), delta.end());
    for (double& d : delta) d -= top;
  }
  std::size_t l = static_cast<std::size_t>(std::max_element(delta.begin(), delta.end()) - delta.begin());
  for (std::size_t t = k; t-- > 0;) {
    path[t] = static_cast<std::int32_t>(l);
    const std::size_t bit = t * n + l;
    if ((switched[bit / 64] >> (bit % 64)) & 1) l = leader[t];
  }
}

double Sum(const WordScorer& scorer, std::uint32_t first, std::uint32_t last, std::int32_t column) {
  double s = 0;
  for (std::uint32_t w = first; w < last; ++w) s += scorer.Vector(w)[column];
  return s;
}

struct Piece {
  std::uint32_t first, last, weight;
  std::int32_t column;
  std::int32_t prev, next;
  bool alive;
};

// Merges the run's pieces lighter than `minWeight` into the neighbour whose
// language scores them better, lightest first; neighbours of one language join.
void MergeLightPieces(std::vector<Piece>& pieces, const WordScorer& scorer, std::uint32_t minWeight) {
  using Item = std::pair<std::uint32_t, std::int32_t>;  // weight, piece
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].weight < minWeight) queue.push({pieces[i].weight, static_cast<std::int32_t>(i)});
  std::size_t alive = pieces.size();
  auto join = [&](std::int32_t into, std::int32_t other) {  // `other` follows or precedes `into`
    Piece& a = pieces[static_cast<std::size_t>(into)];
    Piece& b = pieces[static_cast<std::size_t>(other)];
    a.first = std::min(a.first, b.first);
    a.last = std::max(a.last, b.last);
    a.weight += b.weight;
    if (b.prev == into) {
      a.next = b.next;
      if (b.next >= 0) pieces[static_cast<std::size_t>(b.next)].prev = into;
    } else {
      a.prev = b.prev;
      if (b.prev >= 0) pieces[static_cast<std::size_t>(b.prev)].next = into;
    }
    b.alive = false;
    --alive;
  };
  while (!queue.empty() && alive > 1) {
    const auto [weight, i] = queue.top();
    queue.pop();
    Piece& p = pieces[static_cast<std::size_t>(i)];
    if (!p.alive || p.weight != weight) continue;
    std::int32_t into = p.prev;
    if (into < 0 || (p.next >= 0 && Sum(scorer, p.first, p.last, pieces[static_cast<std::size_t>(p.next)].column) >
                                        Sum(scorer, p.first, p.last, pieces[static_cast<std::size_t>(into)].column)))
      into = p.next;
    join(into, i);
    // Now next to each other: the pieces on both sides of the merged one.
    Piece& q = pieces[static_cast<std::size_t>(into)];
    for (const std::int32_t side : {q.prev, q.next})
      if (side >= 0 && pieces[static_cast<std::size_t>(side)].column == q.column) {
        join(into, side);
        break;
      }
    if (q.weight < minWeight) queue.push({q.weight, into});
  }
}


// Languages that the n-gram scorer tells apart poorly on a sentence: in one
// document, spans of two of them are far more often the scorer's doubt than
// a text that mixes them, so all the document's spans of such a group take
// the one language that all their text together scores best.
constexpr std::u16string_view kCloseGroups[][3] = {{u"bs", u"hr", u"sl"}, {u"id", u"ms", u""}, {u"da", u"no", u"sv"}};

void DecideCloseLanguagesTogether(std::vector<WordSpan>& spans, const ScannedText& scanned, const WordScorer& scorer) {
  for (const auto& group : kCloseGroups) {
    auto inGroup = [&](const WordSpan& s) {
      if (s.column < 0 || s.script != ScriptClass::kLatin) return false;
      const std::u16string& code = scorer.Code(s.script, static_cast<std::size_t>(s.column));
      return std::find(std::begin(group), std::end(group), code) != std::end(group);
    };
    std::int32_t seen = -1;
    bool several = false;
    std::vector<double> total;
    for (const WordSpan& s : spans) {
      if (!inGroup(s)) continue;
      several = several || (seen >= 0 && seen != s.column);
      seen = s.column;
    }
    if (!several) continue;
    total.assign(scorer.Columns(ScriptClass::kLatin), 0.0);
    for (const WordSpan& s : spans) {
      if (!inGroup(s)) continue;
      for (std::uint32_t w = s.first; w < s.last; ++w) {
        if (scanned.words[w].script != ScriptClass::kLatin) continue;
        const float* e = scorer.Vector(w);
        for (std::size_t l = 0; l < total.size(); ++l) total[l] += e[l];
      }
    }
    std::int32_t best = -1;
    for (std::size_t l = 0; l < total.size(); ++l) {
      const std::u16string& code = scorer.Code(ScriptClass::kLatin, l);
      if (std::find(std::begin(group), std::end(group), code) == std::end(group)) continue;
      if (best < 0 || total[l] > total[static_cast<std::size_t>(best)]) best = static_cast<std::int32_t>(l);
    }
    for (WordSpan& s : spans)
      if (inGroup(s)) s.column = best;
  }
}
}  // namespace

std::vector<WordSpan> FindSpans(const ScannedText& scanned, const WordScorer& scorer, const SpanSettings& settings) {
  std::vector<WordSpan> spans;
  std::vector<std::int32_t> path;
  std::vector<Piece> pieces;
  for (const ScriptRun& run : scanned.runs) {
    const std::size_t n = scorer.Columns(run.script);
    LanguagePath(run, n, scorer, settings.switch_cost, path);
    pieces.clear();
    for (std::uint32_t t = 0; t < path.size(); ++t) {
      const std::uint32_t w = run.first + t;
      const std::int32_t column = n == 0 ? -1 : path[t];
      if (pieces.empty() || pieces.back().column != column) {
        const auto at = static_cast<std::int32_t>(pieces.size());
        pieces.push_back({w, w, 0, column, at - 1, -1, true});
        if (at > 0) pieces[static_cast<std::size_t>(at - 1)].next = at;
      }
      pieces.back().last = w + 1;
      pieces.back().weight += scanned.words[w].weight;
    }
    MergeLightPieces(pieces, scorer, settings.min_weight);
    for (const Piece& p : pieces) {
      if (!p.alive) continue;
      WordSpan s;
      s.first = p.first;
      s.last = p.last;
      s.script = run.script;
      s.column = p.column;
      s.weight = s.own_weight = p.weight;
      s.capitals = std::all_of(scanned.words.begin() + p.first, scanned.words.begin() + p.last,
                               [](const TextWord& w) { return w.capitals; });
      spans.push_back(s);
    }
  }

  // Runs lighter than the minimum (islands: a brand name in Japanese text, a
  // Japanese particle beside it) join the spans around them: between two
  // spans, the islands of the left one's script that follow it go to it, the
  // rest to the right one. With no span heavy enough, they stay as they are.
  std::vector<WordSpan> joined;
  {
    // A few words in capitals (names, acronyms, "TRUE") are islands too while
    // anything else is heavy enough to hold them.
    auto anchorsOf = [&](bool capitalsToo) {
      std::vector<std::size_t> out;
      for (std::size_t i = 0; i < spans.size(); ++i)
        if (spans[i].weight >= settings.min_weight &&
            (capitalsToo || !spans[i].capitals || spans[i].weight >= 3 * settings.min_weight))
          out.push_back(i);
      return out;
    };
    std::vector<std::size_t> anchors = anchorsOf(false);
    // Only capitals heavy enough: they hold the islands unless those are of
    // another script (a few capitals beside Chinese words stay apart).
    if (anchors.empty()) {
      anchors = anchorsOf(true);
      for (const WordSpan& s : spans)
        if (!anchors.empty() && s.script != spans[anchors[0]].script) anchors.clear();
    }
    if (anchors.empty()) {
      joined = std::move(spans);
    } else {
      auto absorb = [](WordSpan& into, const WordSpan& s) {
        into.first = std::min(into.first, s.first);
        into.last = std::max(into.last, s.last);
        into.weight += s.weight;
      };
      WordSpan current = spans[anchors[0]];
      for (std::size_t i = 0; i < anchors[0]; ++i) absorb(current, spans[i]);
      for (std::size_t a = 0; a < anchors.size(); ++a) {
        const std::size_t from = anchors[a] + 1;
        const std::size_t to = a + 1 < anchors.size() ? anchors[a + 1] : spans.size();
        std::size_t cut = from;
        if (a + 1 == anchors.size()) {
          cut = to;
        } else {
          while (cut < to && spans[cut].script == current.script) ++cut;
        }
        for (std::size_t i = from; i < cut; ++i) absorb(current, spans[i]);
        joined.push_back(current);
        if (a + 1 == anchors.size()) break;
        current = spans[anchors[a + 1]];
        for (std::size_t i = cut; i < to; ++i) absorb(current, spans[i]);
      }
    }
  }

  spans = {};

  // Neighbours that name one language join (in place).
  auto joinNeighbours = [](std::vector<WordSpan>& v) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (k > 0 && v[k - 1].script == v[i].script && v[k - 1].column == v[i].column) {
        WordSpan& b = v[k - 1];
        b.last = v[i].last;
        b.weight += v[i].weight;
        b.own_weight += v[i].own_weight;
        b.capitals = b.capitals && v[i].capitals;
        continue;
      }
      v[k++] = v[i];
    }
    v.resize(k);
  };
  // The summed vector of a span's words of its script, and its known n-grams.
  std::vector<double> sums;
  auto sum = [&](WordSpan& s) {
    const std::size_t n = scorer.Columns(s.script);
    if (s.column < 0 || n == 0) return false;
    sums.assign(n, 0.0);
    s.ngrams = 0;
    for (std::uint32_t w = s.first; w < s.last; ++w) {
      if (scanned.words[w].script != s.script) continue;
      const float* e = scorer.Vector(w);
      for (std::size_t l = 0; l < n; ++l) sums[l] += e[l];
      s.ngrams += scorer.NGrams(w);
    }
    return true;
  };

  // Languages from the spans' text as a whole.
  joinNeighbours(joined);
  for (WordSpan& s : joined)
    if (sum(s)) s.column = static_cast<std::int32_t>(std::max_element(sums.begin(), sums.end()) - sums.begin());
  DecideCloseLanguagesTogether(joined, scanned, scorer);
  joinNeighbours(joined);
  for (WordSpan& s : joined) {
    if (!sum(s)) continue;
    const auto column = static_cast<std::size_t>(s.column);
    s.score = sums[column];
    if (s.ngrams == 0) {
      s.confidence = 0.0;
    } else if (sums.size() == 1) {
      s.confidence = 1.0;
    } else {
      const double t = settings.temperature * std::sqrt(static_cast<double>(s.ngrams));
      double total = 0;
      for (const double x : sums) total += std::exp((x - sums[column]) / t);
      s.confidence = 1.0 / total;
    }
  }
  return joined;
}

}  // namespace zerin::modern
