// SPDX-License-Identifier: Apache-2.0
// Detect: the detection of LanguageDetector::DetectLanguage (the stop-word
// fast path, then the scorer), answered as a Detection with its own status,
// ranked candidates and calibrated confidences. A text of several scripts is
// decided by its spans first (MixedScriptDecision).
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "Zerin.h"
#include "detect/FastScorer.h"
#include "detect/LanguageCode.h"
#include "detect/StopWords.h"
#include "models/Languages.h"
#include "modern/CalibrationConstants.h"
#include "modern/Confidence.h"
#include "modern/MixedScriptDecision.h"
#include "modern/Utf8Text.h"

namespace zerin {
inline namespace v1 {

const double kReliableConfidence = modern::calibration::kReliableConfidence;

namespace {

constexpr std::uint32_t kDefaultThreshold = 30;

// Each thread's scorer, with the record of its last call's bounds; all of it
// is working buffers, reused from call to call.
struct ThreadState {
  FastScorer scorer;
  FastScorer::FinalState final;
  std::vector<std::size_t> order;
  std::vector<double> mids;
  std::vector<double> confidences;
  ThreadState() { scorer.RecordFinalState(&final); }
};

ThreadState& ForThisThread() {
  thread_local ThreadState state;
  return state;
}

// The built-in stop-word lists, built once and only read afterwards.
const StopWordMap& DefaultStopWords() {
  static const StopWordMap map = [] {
    StopWordMap m;
    FillDefaultStopWords(m);
    return m;
  }();
  return map;
}

// The language DetectLanguage answers from the scorer's list: the first entry,
// or a later one with a greater value that is still below 0 (the counters
// never are).
std::string ChosenLanguage(const LanguageScores& scores) {
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < scores.Size(); ++i) {
    const double value = scores.At(i).value;
    if (value > scores.At(chosen).value && value < 0.0) chosen = i;
  }
  return NarrowCode(scores.At(chosen).name);
}

// The place where a ranked scorer answer among close languages may be decided
// again (by the word model, with Method::kWordModel, when options.word_model).
// `detection` holds the scorer's answer and every eligible language as a
// ranked candidate with its confidence; a re-decision sets language and
// method, and the answer's confidence is then read from its candidate.
void Redecide(const std::u16string& /*text*/, const DetectOptions& /*options*/, Detection& /*detection*/) {}

// Every eligible language as a candidate, ranked by mid bound (equal mids by
// code), with its confidence.
void RankCandidates(ThreadState& state, const LanguageScores& scores, Detection& d) {
  const auto& bounds = state.final.bounds;
  state.mids.clear();
  std::vector<std::string> codes;
  if (!bounds.empty()) {
    state.order.resize(bounds.size());
    std::iota(state.order.begin(), state.order.end(), std::size_t{0});
    std::sort(state.order.begin(), state.order.end(), [&](std::size_t a, std::size_t b) {
      if (bounds[a].mid != bounds[b].mid) return bounds[a].mid > bounds[b].mid;
      return *bounds[a].code < *bounds[b].code;
    });
    for (const std::size_t i : state.order) {
      state.mids.push_back(bounds[i].mid);
      codes.push_back(NarrowCode(*bounds[i].code));
    }
  } else {
    // Without recorded bounds (a scorer without the n-gram index): the listed entries.
    for (std::size_t i = 0; i + 2 < scores.Size(); ++i) {
      state.mids.push_back(scores.At(i).value);
      codes.push_back(NarrowCode(scores.At(i).name));
    }
  }
  modern::SoftmaxConfidences(state.mids, state.final.ngramCount, state.confidences);
  d.candidates.clear();
  d.candidates.reserve(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i)
    d.candidates.push_back({std::move(codes[i]), state.mids[i], state.confidences[i]});
}

// The answer first, the others in rank order; at most `max` (all when negative).
void FinishCandidates(Detection& d, int max) {
  if (!d.language.empty()) {
    const auto it = std::find_if(d.candidates.begin(), d.candidates.end(),
                                 [&](const Candidate& c) { return c.language == d.language; });
    if (it != d.candidates.end()) {
      d.confidence = it->confidence;
      std::rotate(d.candidates.begin(), it, it + 1);
    }
  }
  if (max >= 0 && d.candidates.size() > static_cast<std::size_t>(max)) d.candidates.resize(static_cast<std::size_t>(max));
}

Detection DetectWellFormed(const std::u16string& text, const DetectOptions& options) {
  if (std::optional<Detection> byScripts = modern::DetectByScripts(text, options)) return std::move(*byScripts);
  Detection d;
  try {
    Languages::Initialize();
    for (const std::string& code : options.languages) {
      if (!Languages::IsKnownLanguage(code)) {
        d.status = Status::kUnknownLanguage;
        return d;
      }
    }
    // The stop-word fast path answers as DetectLanguage does; the scorer still
    // reads the text, as its bounds give the answer its confidence (the lists
    // are small and shared by related languages: Catalan and Dutch texts often
    // reach the Spanish list first).
    std::string byStopWords;
    if (options.languages.empty() && options.fast_path &&
        DetectByStopWords(text, DefaultStopWords(), byStopWords) != ResultSuccess)
      byStopWords.clear();
    ThreadState& state = ForThisThread();
    const std::uint32_t threshold =
        options.threshold > 0 ? static_cast<std::uint32_t>(options.threshold) : kDefaultThreshold;
    LanguageScores scores;
    const tZerinLanguageResult result =
        state.scorer.ScoreText(threshold, text, options.languages, options.whole_text, scores);
    d.ngram_count = state.final.ngramCount;
    d.word_count = state.final.wordCount;
    RankCandidates(state, scores, d);
    if (!byStopWords.empty()) {
      d.status = Status::kOk;
      d.method = Method::kStopWords;
      d.language = std::move(byStopWords);
      // Without bounds (nothing the scorer knows), the share of right stop-word answers.
      if (d.candidates.empty()) d.candidates.push_back({d.language, 0.0, modern::StopWordConfidence()});
    } else if (result == ResultSuccess) {
      d.status = Status::kOk;
      d.method = Method::kNGrams;
      d.language = ChosenLanguage(scores);
      Redecide(text, options, d);
    }
  } catch (const ZerinLanguageException&) {
    Detection failed;
    failed.status = Status::kFailure;
    return failed;
  }
  FinishCandidates(d, options.max_candidates);
  d.reliable = d.status == Status::kOk && d.confidence >= kReliableConfidence;
  return d;
}

Detection Invalid(std::size_t offset) {
  Detection d;
  d.status = Status::kInvalidInput;
  d.invalid_offset = offset;
  return d;
}

}  // namespace

Detection Detect(std::string_view utf8, const DetectOptions& options) {
  modern::Utf16Text text = modern::DecodeUtf8(utf8, options.invalid == InvalidInput::kReplace, false);
  if (!text.valid) return Invalid(text.invalid_offset);
  return DetectWellFormed(text.units, options);
}

Detection Detect(std::u16string_view utf16, const DetectOptions& options) {
  const std::size_t bad = modern::FirstLoneSurrogate(utf16);
  if (bad != std::u16string_view::npos && options.invalid == InvalidInput::kReject) return Invalid(bad);
  std::u16string text(utf16);
  for (std::size_t at = bad; at != std::u16string_view::npos;) {
    text[at] = u'\uFFFD';
    const std::size_t next = modern::FirstLoneSurrogate(std::u16string_view(text).substr(at + 1));
    at = next == std::u16string_view::npos ? next : at + 1 + next;
  }
  return DetectWellFormed(text, options);
}

}  // namespace v1
}  // namespace zerin
