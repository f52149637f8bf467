// SPDX-License-Identifier: Apache-2.0
#include "detect/Scorer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "detect/LanguageCode.h"
#include "detect/ScriptGate.h"
#include "detect/Tokenizer.h"
#include "detect/WinTally.h"
#include "models/Languages.h"

namespace zerin {
namespace {

// Scores a text against the admitted languages and fills the result list with the best fits. Words
// are cut into n-grams, and each one the background knows adds a low, mid and high term to every
// candidate; the candidates are then ranked by mid and the leader gets a win in the tally. The
// early stop and the decision at the end of the text both read these totals, comparing one
// candidate's low with the next one's high and testing the wins for dominance.
struct CandidateScore {
  double low = 0.0;
  double mid = 0.0;
  double high = 0.0;
  const Language* language = nullptr;
};

// The counters travel as ordinary entries behind the languages, told apart only by name.
void AppendCounters(LanguageScores& results, std::uint32_t ngramCount, std::uint32_t wordCount) {
  results.Add(u"NGramCount", static_cast<double>(ngramCount));
  results.Add(u"WordCount", static_cast<double>(wordCount));
}

bool IsInformative(const std::u16string& g) {
  if (g.size() >= 3) return true;
  if (g.size() == 2) return g[0] != u'_' && g[1] != u'_';
  return g.size() == 1 && IsIdeographic(g[0]);
}

}  // namespace

tZerinLanguageResult ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                               const std::vector<std::string>& candidates, bool scanWholeText,
                               LanguageScores& results) {
  results.Clear();
  const Languages& registry = Languages::Instance();

  const ScriptsPresent scripts(text);

  std::unordered_map<std::u16string, CandidateScore> scores;
  std::vector<std::u16string> ranking;
  for (const Language* language : registry.Entries()) {
    if (!scripts.Admits(language->code)) continue;
    // An empty candidate list means no restriction.
    if (!candidates.empty() &&
        std::find(candidates.begin(), candidates.end(), NarrowCode(language->code)) == candidates.end())
      continue;
    CandidateScore candidate;
    candidate.language = language;
    scores.emplace(language->code, candidate);
    ranking.push_back(language->code);
  }
  if (ranking.empty()) return ResultUndetermined;

  const float missing = MissingScore();
  const NGramMap& background = registry.Background();
  // Ties on mid fall back to the code, so equal scores still rank in a fixed order.
  auto byRank = [&scores](const std::u16string& a, const std::u16string& b) {
    const double ma = scores.at(a).mid, mb = scores.at(b).mid;
    if (ma != mb) return ma > mb;
    return a < b;
  };

  std::size_t position = 0;
  std::uint32_t wordCount = 0, ngramCount = 0, informativeCount = 0;
  WinTally tally;
  NGramBag bag;
  auto& at = scores;
  auto low = [&at](const std::u16string& c) { return at.at(c).low; };
  auto mid = [&at](const std::u16string& c) { return at.at(c).mid; };
  auto high = [&at](const std::u16string& c) { return at.at(c).high; };
  // The division is integral: with 5 known n-grams, 5 / 3 is 1, so one informative n-gram is
  // enough.
  auto quality = [&] { return ngramCount != 0 && informativeCount >= ngramCount / 3; };
  auto decide = [&](const std::u16string& code) {
    results.Add(code, mid(code));
    AppendCounters(results, ngramCount, wordCount);
    return ResultSuccess;
  };

  for (;;) {
    const std::u16string word = NextWord(text, position);
    if (word.empty()) break;
    const bool allIdeographic = std::all_of(word.begin(), word.end(), IsIdeographic);
    // A word of four ideographs counts as four words, any other word as one.
    wordCount += allIdeographic ? static_cast<std::uint32_t>(word.size()) : 1u;

    ExtractNGrams(word, bag);
    bool known = false;
    for (const auto& [gram, count] : bag) {
      const NGramRecord* back = background.Find(gram);
      if (back == nullptr) continue;
      ++ngramCount;
      known = true;
      if (IsInformative(gram)) ++informativeCount;
      for (auto& [code, candidate] : scores) {
        const NGramRecord* own = candidate.language->profile->NGrams().Find(gram);
        // A candidate lacking the n-gram still gets a term, so all totals cover the same n-grams
        // and stay comparable.
        const float l = own ? own->low : missing;
        const float m = own ? own->mid : missing;
        const float h = own ? own->high : missing;
        // The sum is rounded to float before it is widened and multiplied by the count; changing
        // that order can change the totals.
        double dl = static_cast<float>(l + back->low);
        double dm = static_cast<float>(m + back->mid);
        double dh = static_cast<float>(h + back->high);
        if (count > 1.0) {
          dl *= count;
          dm *= count;
          dh *= count;
        }
        candidate.low += dl;
        candidate.mid += dm;
        candidate.high += dh;
      }
    }
    // No score changed, so the current leader earns no win from this word.
    if (!known) {
      wordCount -= 1;
      continue;
    }
    std::sort(ranking.begin(), ranking.end(), byRank);
    ++tally[ranking.front()];

    if (!scanWholeText && wordCount >= threshold && quality() && ranking.size() >= 2 &&
        low(ranking[0]) > high(ranking[1])) {
      if (IsDominant(tally, ranking[0], 90)) return decide(ranking[0]);
      // From 100 words on, a clear lead without dominance turns the early stop off for the rest of
      // the text.
      if (wordCount >= 100) scanWholeText = true;
    }
  }

  // End of the text.
  if (quality()) {
    // A passing quality test implies a known n-gram, so the ranking has been sorted at least once.
    const std::u16string& first = ranking.front();
    if (ranking.size() >= 2 && low(first) > high(ranking[1])) return decide(first);
    if (IsDominant(tally, first, 50)) return decide(first);
    // The language with the most wins may differ from the leader by mid, and is reported with its
    // own mid.
    const std::u16string winner = TopWinner(tally);
    if (IsDominant(tally, winner, 50)) return decide(winner);
  }

  // Final list.
  if (!quality() || ranking.empty()) return ResultUndetermined;
  // The first two stand clear of the third but not of each other, so both are reported.
  if (ranking.size() > 2 && low(ranking[1]) > high(ranking[2])) {
    results.Add(ranking[0], mid(ranking[0]));
    results.Add(ranking[1], mid(ranking[1]));
    AppendCounters(results, ngramCount, wordCount);
    return ResultSuccess;
  }
  // With mid -100 and low -102 the cutoff is -120: a candidate whose high is -121 is dropped, one
  // at -119 stays.
  const double cutoff = mid(ranking[0]) - 10.0 * (mid(ranking[0]) - low(ranking[0]));
  std::vector<std::u16string> kept{ranking[0]};
  for (std::size_t i = 1; i < ranking.size(); ++i) {
    if (high(ranking[i]) < cutoff)
      scores.erase(ranking[i]);
    else
      kept.push_back(ranking[i]);
  }
  // Up to three languages are listed even though the result is undetermined.
  for (std::size_t i = 0; i < kept.size() && i < 3; ++i) results.Add(kept[i], mid(kept[i]));
  AppendCounters(results, ngramCount, wordCount);
  return ResultUndetermined;
}

}  // namespace zerin
