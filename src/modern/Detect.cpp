// SPDX-License-Identifier: Apache-2.0
// Detect: the detection of LanguageDetector::DetectLanguage (the stop-word
// fast path, then the scorer), answered as a Detection with its own status,
// ranked candidates and calibrated confidences. A text of several scripts is
// decided by its spans first (MixedScriptDecision).
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>

#include "Zerin.h"
#include "detect/FastScorer.h"
#include "detect/LanguageCode.h"
#include "detect/StopWords.h"
#include "models/CloseGroupModel.h"
#include "models/Languages.h"
#include "models/ShortTextModel.h"
#include "modern/CalibrationConstants.h"
#include "modern/Confidence.h"
#include "modern/MixedScriptDecision.h"
#include "modern/ScriptRuns.h"
#include "modern/Utf8Text.h"

namespace zerin {
inline namespace v1 {

const double kReliableConfidence = modern::calibration::kReliableConfidence;

namespace {

constexpr std::uint32_t kDefaultThreshold = 30;
constexpr std::uint32_t kConfidenceThreshold = 4;
constexpr std::size_t kKeptUnits = 64 * 1024;

// Each thread's scorer, with the record of its last call's bounds; all of it
// is working buffers, reused from call to call.
struct ThreadState {
  FastScorer scorer;
  FastScorer::FinalState final;
  std::vector<std::size_t> order;
  std::vector<FastScorer::LanguageBounds> listed;
  // What the scorer added up for the words it read, which the word model
  // then does not read again.
  FastScorer::ReadSums read;
  // The languages of close groups (by registry position), whose texts the
  // scorer adds up to the end for the word model.
  std::vector<char> grouped;
  // The same by code, for two-letter codes ('a' to 'z'), which all are.
  std::array<bool, 26 * 26> groupedCode = {};
  ThreadState() {
    scorer.RecordFinalState(&final);
    scorer.RecordReadSums(&read);
    const std::vector<Language*>& entries = Languages::Instance().Entries();
    grouped.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string code = NarrowCode(entries[i]->code);
      grouped[i] = !CloseGroupOf(code).empty();
      if (const std::optional<std::size_t> at = CodeSlot(code)) groupedCode[*at] = grouped[i] != 0;
    }
  }
  // Whether `code` belongs to a close group.
  bool InCloseGroup(const std::string& code) const {
    const std::optional<std::size_t> at = CodeSlot(code);
    return at ? groupedCode[*at] : !CloseGroupOf(code).empty();
  }
  static std::optional<std::size_t> CodeSlot(const std::string& code) {
    if (code.size() != 2 || code[0] < 'a' || code[0] > 'z' || code[1] < 'a' || code[1] > 'z') return std::nullopt;
    return static_cast<std::size_t>(code[0] - 'a') * 26 + static_cast<std::size_t>(code[1] - 'a');
  }
};

ThreadState& ForThisThread() {
  thread_local ThreadState state;
  return state;
}

// The language DetectLanguage answers from the scorer's list: the first entry,
// or a later one with a greater value that is still below 0 (the counters
// never are).
std::string ChosenLanguage(const ScoreList& scores) {
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < scores.Size(); ++i) {
    const double value = scores.At(i).value;
    if (value > scores.At(chosen).value && value < 0.0) chosen = i;
  }
  return NarrowCode(*scores.At(chosen).name);
}

using Bounds = std::span<const FastScorer::LanguageBounds>;

bool SameCode(const std::u16string& wide, const std::string& narrow) {
  if (wide.size() != narrow.size()) return false;
  for (std::size_t i = 0; i < wide.size(); ++i)
    if (static_cast<char>(wide[i] & 0xFF) != narrow[i]) return false;
  return true;
}

bool Eligible(const DetectOptions& options, std::string_view code) {
  return options.languages.empty() ||
         std::find(options.languages.begin(), options.languages.end(), code) != options.languages.end();
}

// Decides again with the word model (options.word_model): a text of one or two
// words among every eligible language by the short-text lists, a longer one
// among the close group of the answer (hr/bs/sl, ms/id, no/da/sv, es/ca/gl/pt,
// ...), never outside options.languages. The short-text model may answer a
// text the scorer left undetermined. When the model applies, its answer (the
// same or another) becomes the detection's with Method::kWordModel. Returns the answer's confidence when the short-text
// model decided (a softmax over its scores: the scorer's bounds say little
// about a word-level decision); otherwise the confidence follows from the
// bounds.
std::optional<double> Redecide(const ThreadState& state, const std::u16string& text, const DetectOptions& options,
                               std::uint32_t ngrams, Bounds whole, const SummedWords& summed, Detection& detection) {
  if (!options.word_model) return std::nullopt;
  // The short-text model applies to texts of at most maxWords words, none of
  // them ideographic; the scorer counted more only for a text of more words
  // or of an ideographic one (which counts its length), where it would not.
  const bool maybeShort = state.final.wordCount <= ShortTextSettings{}.maxWords;
  if (std::optional<std::vector<ShortTextScore>> scores =
          maybeShort ? ScoreShortText(text, summed) : std::nullopt) {
    // The best eligible language; ties keep the scorer's answer.
    const ShortTextScore* best = nullptr;
    for (const ShortTextScore& s : *scores) {
      if (!Eligible(options, s.code)) continue;
      if (best == nullptr || s.score > best->score || (s.score == best->score && detection.language == s.code))
        best = &s;
    }
    if (best == nullptr) return std::nullopt;
    const modern::Softmax softmax(best->score, ngrams, modern::Reading::kShortText);
    double sum = 0;
    for (const ShortTextScore& s : *scores)
      if (Eligible(options, s.code)) sum += softmax.Weight(s.score);
    detection.status = Status::kOk;
    detection.language = best->code;
    detection.method = Method::kWordModel;
    return 1.0 / sum;
  }
  if (detection.language.empty() || !state.InCloseGroup(detection.language)) return std::nullopt;
  const std::vector<std::string> members = CloseGroupOf(detection.language);
  if (members.empty()) return std::nullopt;
  // When the scorer read the whole text, its mid bounds are the members'
  // n-gram terms (up to a constant they share): nothing is scored again.
  const bool known = !whole.empty() && std::all_of(members.begin(), members.end(), [&](const std::string& m) {
    return std::any_of(whole.begin(), whole.end(), [&](const auto& b) { return SameCode(*b.code, m); });
  });
  std::string answer =
      known ? DecideCloseGroupWithPrior(text, detection.language,
                                        [&](const std::string& m) {
                                          for (const auto& b : whole)
                                            if (SameCode(*b.code, m)) return b.mid;
                                          return 0.0;
                                        })
            : DecideCloseGroup(text, {detection.language}, summed);
  if (answer.empty() || !Eligible(options, answer)) return std::nullopt;
  detection.language = std::move(answer);
  detection.method = Method::kWordModel;
  return std::nullopt;
}

// The candidates: the answer first (when there is one), then the others by
// mid bound (equal mids in registry order, which is code order), at most
// `max` (all when negative); the confidences from the softmax over all.
// `answerConfidence`, when given, replaces the answer's confidence, and the
// others' shrink in proportion so that all still sum to 1.
void FillCandidates(ThreadState& state, Bounds bounds, int max, std::optional<double> answerConfidence,
                    Detection& d) {
  const std::size_t n = bounds.size();
  if (n == 0) {
    // Nothing the scorer knows: a word-model answer alone.
    if (answerConfidence && !d.language.empty()) {
      d.confidence = *answerConfidence;
      if (max != 0) d.candidates.push_back({d.language, 0.0, d.confidence});
    }
    return;
  }
  double top = bounds[0].mid;
  for (const auto& b : bounds) top = std::max(top, b.mid);
  const modern::Softmax softmax(
      top, state.final.ngramCount,
      d.method == Method::kStopWords   ? modern::Reading::kStopWords
      : d.method == Method::kWordModel ? modern::Reading::kWordModel
                                       : modern::Reading::kScorer);
  double sum = 0;
  for (const auto& b : bounds) sum += softmax.Weight(b.mid);
  std::size_t answer = n;
  for (std::size_t i = 0; i < n && !d.language.empty(); ++i)
    if (SameCode(*bounds[i].code, d.language)) answer = i;
  // The others' confidences are their weights times `scale`.
  double scale = 1.0 / sum;
  if (answer < n) {
    const double weight = softmax.Weight(bounds[answer].mid);
    d.confidence = weight / sum;
    if (answerConfidence) {
      d.confidence = *answerConfidence;
      scale = sum > weight ? (1.0 - d.confidence) / (sum - weight) : 0.0;
    }
  }

  const std::size_t wanted = max < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(max), n);
  if (wanted == 0) return;
  // The first `ranked` by rank (the answer may be among them).
  const std::size_t ranked = std::min(n, wanted + 1);
  const auto before = [&](std::size_t x, std::size_t y) {
    if (bounds[x].mid != bounds[y].mid) return bounds[x].mid > bounds[y].mid;
    return x < y;
  };
  if (ranked <= 8) {
    // A few of many (the default): kept sorted as they come, which is the
    // same order, as ranks are a strict total order.
    state.order.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (state.order.size() == ranked && !before(i, state.order.back())) continue;
      if (state.order.size() == ranked) state.order.pop_back();
      state.order.insert(std::upper_bound(state.order.begin(), state.order.end(), i, before), i);
    }
  } else {
    state.order.resize(n);
    std::iota(state.order.begin(), state.order.end(), std::size_t{0});
    std::partial_sort(state.order.begin(), state.order.begin() + static_cast<std::ptrdiff_t>(ranked),
                      state.order.end(), before);
  }
  d.candidates.reserve(wanted);
  auto add = [&](std::size_t i) {
    d.candidates.push_back({NarrowCode(*bounds[i].code), bounds[i].mid,
                            i == answer ? d.confidence : softmax.Weight(bounds[i].mid) * scale});
  };
  if (answer < n) add(answer);
  for (std::size_t k = 0; k < ranked && d.candidates.size() < wanted; ++k)
    if (state.order[k] != answer) add(state.order[k]);
}

// The bounds when the scorer read the whole text (it may stop only once
// `threshold` words are counted), else none.
Bounds WholeRead(const ThreadState& state, std::uint32_t threshold, const DetectOptions& options, Bounds bounds) {
  return options.whole_text || state.final.wordCount < threshold ? bounds : Bounds{};
}

// `severalScripts`: the text's letters belong to more than one script.
Detection DetectWellFormed(const std::u16string& text, bool severalScripts, const DetectOptions& options) {
  Detection d;
  try {
    Languages::Initialize();
    for (const std::string& code : options.languages) {
      if (!Languages::IsKnownLanguage(code)) {
        d.status = Status::kUnknownLanguage;
        return d;
      }
    }
    // A text of several scripts is decided by its spans.
    if (severalScripts)
      if (std::optional<Detection> byScripts = modern::DetectBySeveralScripts(text, options))
        return std::move(*byScripts);
    // The stop-word fast path answers as DetectLanguage does; the scorer still
    // reads the text, as its bounds give the answer its confidence (the lists
    // are small and shared by related languages: Catalan and Dutch texts often
    // reach the Spanish list first).
    std::string byStopWords;
    if (options.languages.empty() && options.fast_path &&
        DetectByBuiltInStopWords(text, byStopWords) != ResultSuccess)
      byStopWords.clear();
    ThreadState& state = ForThisThread();
    state.scorer.ReadOnAfterDeciding(options.word_model ? &state.grouped : nullptr);
    // For a stop-word answer the scorer reads only until one language clearly
    // leads after a few words (with temperatures fitted apart): four words
    // calibrate as well as the whole text (one does not) at a fraction of
    // the cost.
    ScoreList scores;
    tZerinLanguageResult result = ResultUndetermined;
    Bounds bounds;
    std::uint32_t threshold = 0;
    auto score = [&] {
      threshold = !byStopWords.empty() && !options.whole_text ? kConfidenceThreshold
                                      : options.threshold > 0 ? static_cast<std::uint32_t>(options.threshold)
                                                              : kDefaultThreshold;
      result = state.scorer.ScoreText(threshold, text, options.languages, options.whole_text, scores);
      d.ngram_count = state.final.ngramCount;
      d.word_count = state.final.wordCount;
      // Without recorded bounds (a scorer without the n-gram index), the listed entries.
      bounds = state.final.bounds;
      state.listed.clear();
      if (bounds.empty() && scores.Size() > 2) {
        for (std::size_t i = 0; i + 2 < scores.Size(); ++i)
          state.listed.push_back({scores.At(i).name, scores.At(i).value, scores.At(i).value, scores.At(i).value});
        bounds = state.listed;
      }
    };
    score();
    // With the word model, a stop-word answer the scorer's leader contradicts
    // (Danish read as German, Sesotho as French) is not taken: the scorer
    // reads the text as it would without the fast path.
    if (!byStopWords.empty() && options.word_model && !bounds.empty()) {
      const auto leader = std::max_element(bounds.begin(), bounds.end(), [](const auto& x, const auto& y) {
        return x.mid < y.mid;
      });
      if (!SameCode(*leader->code, byStopWords)) {
        byStopWords.clear();
        score();
      }
    }
    const bool stopWordAnswer = !byStopWords.empty();
    if (stopWordAnswer) {
      d.status = Status::kOk;
      d.method = Method::kStopWords;
      d.language = std::move(byStopWords);
    } else if (result == ResultSuccess) {
      d.status = Status::kOk;
      d.method = Method::kNGrams;
      d.language = ChosenLanguage(scores);
    }
    // The stop-word lists are shared by close languages (Catalan sentences
    // often reach the Spanish list first) and say little about one or two
    // words, so the word model decides stop-word answers again as well.
    const std::optional<double> answerConfidence =
        Redecide(state, text, options, state.final.ngramCount, WholeRead(state, threshold, options, bounds),
                 {state.read.words, state.read.mids.data()}, d);
    // Without bounds (nothing the scorer knows), the share of right stop-word answers.
    if (stopWordAnswer && bounds.empty() && !answerConfidence) {
      d.confidence = modern::StopWordConfidence();
      if (options.max_candidates != 0) d.candidates.push_back({d.language, 0.0, d.confidence});
    }
    FillCandidates(state, bounds, options.max_candidates, answerConfidence, d);
  } catch (const ZerinLanguageException&) {
    Detection failed;
    failed.status = Status::kFailure;
    return failed;
  }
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
  // Into the thread's buffer, with the script test made as the text is
  // decoded. (Nothing that Detect calls decodes into it again.)
  thread_local std::u16string units;
  modern::ScriptClassSet scripts;
  std::size_t invalid = 0;
  if (!modern::DecodeUtf8Into(utf8, options.invalid == InvalidInput::kReplace, units, invalid, &scripts))
    return Invalid(invalid);
  Detection d = DetectWellFormed(units, scripts.Several(), options);
  // A thread keeps little between calls, whatever it read.
  if (units.capacity() > kKeptUnits) std::u16string().swap(units);
  return d;
}

Detection Detect(std::u16string_view utf16, const DetectOptions& options) {
  const std::size_t bad = modern::FirstLoneSurrogate(utf16);
  if (bad == std::u16string_view::npos) return DetectWellFormed(std::u16string(utf16), modern::HasSeveralScripts(utf16), options);
  if (options.invalid == InvalidInput::kReject) return Invalid(bad);
  const std::u16string replaced = modern::ReplaceLoneSurrogates(utf16);
  return DetectWellFormed(replaced, modern::HasSeveralScripts(replaced), options);
}

}  // namespace v1
}  // namespace zerin
