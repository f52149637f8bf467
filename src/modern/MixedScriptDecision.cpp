// SPDX-License-Identifier: Apache-2.0
#include "modern/MixedScriptDecision.h"

#include <algorithm>
#include <map>

#include "modern/ScriptRuns.h"
#include "modern/SpanDetection.h"

namespace zerin::modern {

// Decides the language of a text that mixes scripts from its spans instead of from its n-grams as
// a whole. A quick scan for a second script class comes first, then DetectSpansIn cuts the text,
// and the spans' weights and scores are summed per language and ranked by weight. The caller must
// be ready for std::nullopt, which stands for one script, a failed span detection or no span that
// counts.
std::optional<Detection> DetectByScripts(std::u16string_view text, const DetectOptions& options) {
  if (!HasSeveralScripts(text)) return std::nullopt;
  return DetectBySeveralScripts(text, options);
}

std::optional<Detection> DetectBySeveralScripts(std::u16string_view text, const DetectOptions& options) {
  std::vector<SpanDetail> details;
  // Entry i of `details` describes spans.spans[i], so the loops below index both with one i.
  const SpanResult spans = DetectSpansIn(text, options, {}, &details);
  if (spans.status != Status::kOk) return std::nullopt;

  // Letters per language. Spans in capitals (names, acronyms: "TRUE", "NASA")
  // are left out while any other span has a language.
  const bool anyPlain = [&] {
    for (std::size_t i = 0; i < spans.spans.size(); ++i)
      if (!spans.spans[i].language.empty() && !details[i].capitals) return true;
    return false;
  }();
  struct Share {
    double weight = 0;
    double weighted_confidence = 0;
    double score = 0;
  };
  std::map<std::string, Share> shares;
  double total = 0;
  std::int64_t ngrams = 0, words = 0;
  for (std::size_t i = 0; i < spans.spans.size(); ++i) {
    const Span& s = spans.spans[i];
    // Counted before the skip below, so the reported n-gram and word counts include spans that
    // have no vote.
    ngrams += details[i].ngrams;
    words += details[i].words;
    if (s.language.empty() || (anyPlain && details[i].capitals)) continue;
    Share& share = shares[s.language];
    share.weight += details[i].weight;
    share.weighted_confidence += details[i].weight * s.confidence;
    share.score += details[i].score;
    total += details[i].weight;
  }
  if (shares.empty() || total <= 0) return std::nullopt;

  // The answer is as sure as its own spans are; the other languages share
  // the rest by their letters.
  std::vector<Candidate> ranked;
  for (const auto& [code, share] : shares) ranked.push_back({code, share.score, 0.0});
  std::sort(ranked.begin(), ranked.end(), [&](const Candidate& a, const Candidate& b) {
    const double wa = shares[a.language].weight, wb = shares[b.language].weight;
    // Weight ranks, not the summed score; the code breaks ties, so equal weights give a stable
    // order.
    if (wa != wb) return wa > wb;
    return a.language < b.language;
  });
  const Share& top = shares[ranked.front().language];
  const double sure = top.weighted_confidence / top.weight;
  ranked.front().confidence = sure;
  // With weights 60, 30 and 10 and a top confidence of 0.8, the others get 0.2 * 30 / 40 = 0.15
  // and 0.05.
  for (std::size_t i = 1; i < ranked.size(); ++i)
    ranked[i].confidence = (1.0 - sure) * shares[ranked[i].language].weight / (total - top.weight);
  Detection d;
  d.status = Status::kOk;
  d.method = Method::kScripts;
  d.language = ranked.front().language;
  d.confidence = ranked.front().confidence;
  d.reliable = d.confidence >= kReliableConfidence;
  d.ngram_count = ngrams;
  d.word_count = words;
  // Trimmed only after language and confidence are copied, so a limit of 0 still leaves the
  // answer; a negative limit keeps every candidate.
  if (options.max_candidates >= 0 && ranked.size() > static_cast<std::size_t>(options.max_candidates))
    ranked.resize(static_cast<std::size_t>(options.max_candidates));
  d.candidates = std::move(ranked);
  return d;
}

}  // namespace zerin::modern
