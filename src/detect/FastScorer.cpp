// SPDX-License-Identifier: Apache-2.0
#include "detect/FastScorer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "detect/BufferBytes.h"
#include "detect/Scorer.h"
#include "detect/Tokenizer.h"
#include "detect/ScriptGate.h"
#include "detect/WordCounts.h"
#include "models/Languages.h"

namespace zerin {
namespace {

bool MatchesCandidate(const std::u16string& code, const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (candidate.size() != code.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < code.size() && same; ++i)
      same = static_cast<char>(code[i] & 0xFF) == candidate[i];
    if (same) return true;
  }
  return false;
}

// The counters' names, which a ScoreList's entries point to.
const std::u16string& NGramCountName() {
  static const std::u16string name = u"NGramCount";
  return name;
}
const std::u16string& WordCountName() {
  static const std::u16string name = u"WordCount";
  return name;
}

template <class Results>
void AppendCounters(Results& results, std::uint32_t ngramCount, std::uint32_t wordCount) {
  results.Add(NGramCountName(), static_cast<double>(ngramCount));
  results.Add(WordCountName(), static_cast<double>(wordCount));
}

// The reference scorer's results (for an index whose terms cannot be
// counted in steps) into `results`, names pointing to the registry's codes
// and the counters' names.
tZerinLanguageResult ReferenceScores(const std::uint32_t& threshold, const std::u16string& text,
                                     const std::vector<std::string>& candidates, bool scanWholeText,
                                     LanguageScores& results) {
  return zerin::ScoreText(threshold, text, candidates, scanWholeText, results);
}
tZerinLanguageResult ReferenceScores(const std::uint32_t& threshold, const std::u16string& text,
                                     const std::vector<std::string>& candidates, bool scanWholeText,
                                     ScoreList& results) {
  LanguageScores scores;
  const tZerinLanguageResult result = zerin::ScoreText(threshold, text, candidates, scanWholeText, scores);
  for (std::size_t i = 0; i < scores.Size(); ++i) {
    const std::u16string& name = scores.At(i).name;
    const std::u16string* stable = name == NGramCountName() ? &NGramCountName() : &WordCountName();
    for (const Language* language : Languages::Instance().Entries())
      if (language->code == name) stable = &language->code;
    results.Add(*stable, scores.At(i).value);
  }
  return result;
}

// Texts at least this long remember what their words add: a repeated word
// then costs a look-up and one add per language instead of its n-grams'
// look-ups and sums. Shorter texts repeat too few words to pay for the table,
// and the table is made only once this many words are read without a
// decision (most long texts are decided within their first hundred words).
constexpr std::size_t kMemoMinUnits = 16384;
constexpr std::uint32_t kMemoMinWords = 256;

// A text read to its end is added up by word type first (see ScoreText) when
// this many units are left after this many words.
constexpr std::size_t kFinalBoundsMinUnits = 4096;
constexpr std::uint32_t kFinalBoundsProbeWords = 256;

// What one occurrence of `word` adds to the word count: its length when every
// unit is an ideograph, 1 otherwise.
std::uint32_t CountedWords(std::u16string_view word) {
  const bool allIdeographic = std::all_of(word.begin(), word.end(), IsIdeographic);
  return allIdeographic ? static_cast<std::uint32_t>(word.size()) : 1u;
}

constexpr std::size_t kNone = BoundSums::kNone;
static_assert(kNone == WinCounts::kNone);

}  // namespace

std::size_t FastScorer::BufferBytesForTesting() const {
  return finder_.BufferBytes() + sums_.BufferBytes() + tally_.BufferBytes() + BytesOf(word_) + BytesOf(order_);
}

void FastScorer::ReleaseLargeBuffers() {
  // Only a call with a long word or many distinct known n-grams in a word
  // grows these past the limit; the rest are sized by the languages.
  finder_.ReleaseBuffersPast(kKeptBufferBytes);
  GiveBackIfLarger(word_, kKeptBufferBytes);
}

tZerinLanguageResult FastScorer::ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                                           const std::vector<std::string>& candidates, bool scanWholeText,
                                           LanguageScores& results) {
  return ScoreAndGiveBack(threshold, text, candidates, scanWholeText, results);
}

tZerinLanguageResult FastScorer::ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                                           const std::vector<std::string>& candidates, bool scanWholeText,
                                           ScoreList& results) {
  return ScoreAndGiveBack(threshold, text, candidates, scanWholeText, results);
}

template <class Results>
tZerinLanguageResult FastScorer::ScoreAndGiveBack(const std::uint32_t& threshold, const std::u16string& text,
                                                  const std::vector<std::string>& candidates, bool scanWholeText,
                                                  Results& results) {
  struct GiveBack {
    FastScorer& scorer;
    ~GiveBack() { scorer.ReleaseLargeBuffers(); }
  } giveBack{*this};
  return Score(threshold, text, candidates, scanWholeText, results);
}

template <class Results>
tZerinLanguageResult FastScorer::Score(const std::uint32_t& threshold, const std::u16string& text,
                                       const std::vector<std::string>& candidates, bool scanWholeText,
                                       Results& results) {
  results.Clear();
  if (finalState_ != nullptr) {
    // Cleared in place: the bounds' vector keeps its room from call to call.
    finalState_->bounds.clear();
    finalState_->ngramCount = finalState_->wordCount = 0;
  }
  if (read_ != nullptr) read_->words = 0;
  const Languages& registry = Languages::Instance();
  const std::vector<Language*>& entries = registry.Entries();
  const NGramIndex& index = registry.Index();
  finder_.Use(index, entries.size(), useRows_);
  sums_.Start(entries, registry.CodesAscend(), index.Step(), std::min(0x1p52, exactLimitCap_));
  AdmitLanguages(text, candidates, entries);
  if (sums_.Eligible() == 0) return ResultUndetermined;
  // An index whose terms cannot be counted in steps has no exact sums.
  if (index.Step() == 0) return ReferenceScores(threshold, text, candidates, scanWholeText, results);
  tally_.Reset(sums_.Eligible());
  counts_ = Counts{};
  triedByType_ = false;
  // The memo is the call's own: made for a long text and released on every
  // way out, so that a thread's scorer keeps no more than its short buffers;
  // the record of the sums is made on every way out too.
  longText_ = text.size() >= kMemoMinUnits;
  memoize_ = false;
  struct CallEnd {
    FastScorer& scorer;
    ~CallEnd() {
      if (scorer.memoize_) scorer.memo_.Release();
      scorer.RecordRead();
    }
  } callEnd{*this};

  std::size_t position = 0;
  for (;;) {
    if (ShouldAddUpByWordType(text, position, scanWholeText))
      if (const auto result = DecideByWordType(text, position, results)) return *result;
    NextWord(text, position, word_);
    if (word_.empty()) break;
    counts_.words += CountedWords(word_);
    ++counts_.read;
    if (!ScoreWord(word_)) {
      counts_.words -= 1;
      continue;
    }
    // Decided before the end by separated bounds and a dominant leader; a
    // text whose bounds separate without one is read to its end. Until a
    // decision can be taken, the tally needs only the leader.
    const bool mayDecide = !scanWholeText && counts_.words >= threshold && counts_.Quality();
    const auto [first, second] = mayDecide ? sums_.TopTwo() : std::pair{sums_.Leader(), kNone};
    tally_.Win(first);
    if (mayDecide && second != kNone && sums_.Low(first) > sums_.High(second)) {
      if (tally_.IsDominant(first, 90, Codes())) {
        const tZerinLanguageResult decided = Decide(first, results);
        if (ShouldReadOn(first)) ReadOn(text, position);
        return decided;
      }
      if (counts_.words >= 100) scanWholeText = true;
    }
  }
  return DecideAtEnd(results);
}

void FastScorer::AdmitLanguages(const std::u16string& text, const std::vector<std::string>& candidates,
                                const std::vector<Language*>& entries) {
  const ScriptsPresent scripts(text);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string& code = entries[i]->code;
    if (!scripts.Admits(code)) continue;
    if (!candidates.empty() && !MatchesCandidate(code, candidates)) continue;
    sums_.Admit(static_cast<std::uint32_t>(i));
  }
}

bool FastScorer::ScoreWord(const std::u16string& word) {
  if (longText_ && !memoize_ && counts_.words >= kMemoMinWords) {
    memo_.Reset(sums_.Languages());
    memoize_ = true;
  }
  WordMemo::Slot* slot = memoize_ && sums_.Exact() ? memo_.SlotOf(word) : nullptr;
  const bool seen = slot != nullptr && WordMemo::Holds(*slot, word);
  if (seen && slot->remembered && sums_.Fits(slot->spend)) {
    counts_.ngrams += slot->ngrams;
    counts_.informative += slot->informative;
    if (slot->ngrams == 0) return false;
    sums_.AddRemembered(*slot, path_);
    return true;
  }

  // In any order while the sums are exact.
  const NGramFinder::Found found = finder_.Find(word, 1, sums_.Exact());
  counts_.ngrams += found.known;
  counts_.informative += found.informative;
  // A word is remembered when it comes again: most words of a text come
  // once, and only their units are noted.
  if (slot != nullptr && !seen) {
    WordMemo::Note(*slot, word);
    slot = nullptr;
  }
  if (slot != nullptr) {
    slot->remembered = false;
    slot->ngrams = found.known;
    slot->informative = found.informative;
    slot->spend = found.spend;
  }
  if (found.known == 0) {
    if (slot != nullptr) WordMemo::Remember(*slot, nullptr, sums_.Languages());
    return false;
  }
  if (sums_.Exact() && !sums_.Fits(found.spend)) {
    sums_.LeaveExact();
    // The rows of doubles add in bag order: the same n-grams again, sorted.
    finder_.Find(word, 1, false);
  }
  if (!sums_.Exact())
    sums_.AddDoubles(finder_, path_);
  else if (slot == nullptr)
    sums_.AddExact(finder_, found.spend, path_);
  else
    sums_.AddExactRemembering(finder_, found.spend, *slot, path_);
  return true;
}

// A text read to its end is decided by its final bounds alone when the
// leader's low bound lies above the runner-up's high bound, or when one
// language is eligible: the order in which the words came, which the win
// tally records, then does not matter, and with exact sums the final bounds
// do not depend on it either. So the rest of a long text can first be added
// up word type by word type, each distinct word's n-grams looked up once and
// their terms multiplied by the word's number of occurrences. When those
// bounds do not decide, or the sums would not stay exact, the state is put
// back and the text is read word by word as usual.
//
// Both ways give the same results; only the time differs. One language that
// has led after nine words in ten of the first few hundred is what makes
// final bounds that decide likely, so the rest of a long text is added up by
// word type only then (in a text of many languages the bounds overlap and
// the tally decides, and adding up first would only cost time).
bool FastScorer::ShouldAddUpByWordType(const std::u16string& text, std::size_t position, bool scanWholeText) {
  if (triedByType_ || !scanWholeText || !sums_.Exact()) return false;
  // (The position may have passed the end by one.)
  const std::size_t left = position < text.size() ? text.size() - position : 0;
  if (!finalBoundsAlways_ && (counts_.words < kFinalBoundsProbeWords || left < kFinalBoundsMinUnits)) return false;
  triedByType_ = true;
  return finalBoundsAlways_ || tally_.IsDominant(tally_.First(Codes()), 90, Codes());
}

bool FastScorer::AddUpByWordType(const std::u16string& text, std::size_t from) {
  // A text of that many distinct words gains little from adding up by type,
  // and its table would take memory in proportion to the text.
  WordCounts types;  // released on return
  for (std::size_t at = from;;) {
    NextWord(text, at, word_);
    if (word_.empty()) break;
    types.Add(word_);
    if (types.Words().size() > maxWordTypes_) return false;
  }
  // The counters are unsigned 32-bit, so products wrap as repeated sums do.
  for (const WordCounts::Word& type : types.Words()) {
    const std::u16string_view word = types.Units(type);
    const auto times = static_cast<std::uint32_t>(type.count);
    const NGramFinder::Found found = finder_.Find(word, static_cast<double>(type.count), true);
    // Counted as the words are, and uncounted by one each when the
    // background knows none of its n-grams.
    counts_.words += times * CountedWords(word);
    if (found.known == 0) {
      counts_.words -= times;
      continue;
    }
    counts_.ngrams += times * found.known;
    counts_.informative += times * found.informative;
    if (!sums_.Fits(found.spend)) return false;
    sums_.AddExact(finder_, found.spend, path_);
  }
  return true;
}

template <class Results>
std::optional<tZerinLanguageResult> FastScorer::DecideByWordType(const std::u16string& text, std::size_t from,
                                                                 Results& results) {
  const Counts saved = counts_;
  sums_.Save();
  if (AddUpByWordType(text, from)) {
    // Decided here, the sums hold every word of the text.
    counts_.read = kAllWords;
    if (!counts_.Quality()) return Undetermined();
    const auto [first, second] = sums_.TopTwo();
    if (second == kNone || sums_.Low(first) > sums_.High(second)) return Decide(first, results);
  }
  counts_ = saved;
  sums_.Restore();
  return std::nullopt;
}

bool FastScorer::ShouldReadOn(std::size_t slot) const {
  const std::uint32_t language = sums_.LanguageOf(slot);
  return read_ != nullptr && readOn_ != nullptr && language < readOn_->size() && (*readOn_)[language] != 0;
}

void FastScorer::ReadOn(const std::u16string& text, std::size_t position) {
  // The rest only into the sums, for the record; the results are given.
  while (sums_.Exact()) {
    NextWord(text, position, word_);
    if (word_.empty()) break;
    ++counts_.read;
    ScoreWord(word_);
  }
}

template <class Results>
tZerinLanguageResult FastScorer::DecideAtEnd(Results& results) {
  // Before any scored word the quality test fails, so the ranking's initial
  // order is never read.
  if (!counts_.Quality()) return Undetermined();
  const auto [first, second] = sums_.TopTwo();
  if (second != kNone && sums_.Low(first) > sums_.High(second)) return Decide(first, results);
  // (A dominant leader is the tally's first, so one test covers both.)
  const std::size_t winner = tally_.First(Codes());
  if (tally_.IsDominant(winner, 50, Codes())) return Decide(winner, results);

  // Final list: the whole ranking, mid bound descending, equal mids by code
  // ascending (a strict total order, so the order does not depend on history).
  const std::size_t eligible = sums_.Eligible();
  order_.resize(eligible);
  for (std::size_t s = 0; s < eligible; ++s) order_[s] = static_cast<std::uint32_t>(s);
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const double ma = sums_.Mid(a), mb = sums_.Mid(b);
    if (ma != mb) return ma > mb;
    return sums_.Code(a) < sums_.Code(b);
  });
  RecordFinal();
  auto add = [&](std::size_t s) { results.Add(sums_.Code(s), sums_.Mid(s)); };
  if (eligible > 2 && sums_.Low(order_[1]) > sums_.High(order_[2])) {
    add(order_[0]);
    add(order_[1]);
    AppendCounters(results, counts_.ngrams, counts_.words);
    return ResultSuccess;
  }
  const std::size_t top = order_[0];
  const double cutoff = sums_.Mid(top) - 10.0 * (sums_.Mid(top) - sums_.Low(top));
  add(top);
  std::size_t listed = 1;
  for (std::size_t i = 1; i < eligible && listed < 3; ++i) {
    if (sums_.High(order_[i]) < cutoff) continue;
    add(order_[i]);
    ++listed;
  }
  AppendCounters(results, counts_.ngrams, counts_.words);
  return ResultUndetermined;
}

template <class Results>
tZerinLanguageResult FastScorer::Decide(std::size_t slot, Results& results) {
  RecordFinal();
  results.Add(sums_.Code(slot), sums_.Mid(slot));
  AppendCounters(results, counts_.ngrams, counts_.words);
  return ResultSuccess;
}

tZerinLanguageResult FastScorer::Undetermined() {
  RecordFinal();
  return ResultUndetermined;
}

void FastScorer::RecordFinal() {
  if (finalState_ == nullptr) return;
  finalState_->ngramCount = counts_.ngrams;
  finalState_->wordCount = counts_.words;
  if (counts_.ngrams == 0) return;
  const std::size_t eligible = sums_.Eligible();
  finalState_->bounds.resize(eligible);
  for (std::size_t s = 0; s < eligible; ++s)
    finalState_->bounds[s] = {&sums_.Code(s), sums_.Low(s), sums_.Mid(s), sums_.High(s)};
}

void FastScorer::RecordRead() {
  if (read_ == nullptr || !sums_.Exact() || counts_.read == 0) return;
  read_->words = counts_.read;
  read_->mids.resize(sums_.Languages());
  for (std::size_t i = 0; i < read_->mids.size(); ++i) read_->mids[i] = sums_.MidSteps(i);
}

}  // namespace zerin
