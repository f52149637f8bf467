// SPDX-License-Identifier: Apache-2.0
// The production form of profile scoring. It gives exactly the results of the
// reference scorer ScoreText (detect/Scorer.h), value for value, and is proven
// against it by an oracle test; only the way it gets there differs:
//  * one probe of the registry's combined n-gram index per n-gram (of the
//    scorer's own table of it, EntryTable, for the built-in index), instead
//    of one hash look-up in the background map and one in every language
//    profile;
//  * the n-gram bag as a sorted vector of packed keys in the same order as the
//    reference's ordered map, so each language adds its terms in the same order
//    (floating-point addition is not associative); while the sums are exact,
//    where the order does not matter, the bag in any order (WordBag::AnyOrder);
//  * the terms summed exactly while no sum is large enough to round, so that a
//    language's bounds are one shared sum plus its own differences and each
//    n-gram costs work only for the languages that hold it (TermSums), or,
//    for the n-grams that many languages hold, one dense row of every
//    language's differences added in wide registers (DenseRows, RowSums),
//    found by the same probe as the entry (EntryTable); past the exact range,
//    the reference's order of additions in rows of all languages;
//  * per-language bounds in arrays, the leader found by a scan after every
//    word (with the runner-up once a decision can be taken), and the full
//    ranking sorted only when the final list reads it (the order of a strict
//    total order does not depend on history);
//  * the win tally as counts per language;
//  * in long texts, what each word adds remembered by the word (WordMemo):
//    with exact sums a repeated word adds the same integers again;
//  * a long text read to its end with one clear leader added up by word type
//    first (each distinct word looked up once, its terms times its number of
//    occurrences), which decides when the final bounds separate, as then the
//    order of the words does not matter;
//  * a word longer than kBagWindow units bagged window by window, its known
//    n-grams merged by index entry, so that its buffers are bounded by the
//    window and the index rather than by the word.
//
// The steps have units of their own: the look-ups of a word (NGramFinder,
// over WordBag and EntryTable), the bounds and their exact or double sums
// (BoundSums, over TermSums and RowSums), the word memo (WordMemo) and the
// win tally (WinCounts); ScoreText reads each word, scores it, takes the top
// two and the tally, and decides.
//
// A FastScorer owns only its working buffers, reused from call to call; a
// call gives back every buffer past kKeptBufferBytes before it returns, so a
// thread's scorer holds a bounded amount between calls, whatever it scored.
// It is not thread-safe, so each thread uses its own (a call-local one is
// fine).
// The registry must be initialised; it is only read.
#ifndef ZERIN_DETECT_FASTSCORER_H_
#define ZERIN_DETECT_FASTSCORER_H_

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZerinLanguage.h"
#include "detect/BoundSums.h"
#include "detect/NGramFinder.h"
#include "detect/SumPath.h"
#include "detect/WinCounts.h"
#include "detect/WordBag.h"
#include "detect/WordMemo.h"
#include "models/Languages.h"

namespace zerin {

// The scorer's results as a list that allocates nothing, for callers that
// read them at once: at most three languages and the two counters, each
// entry naming a registry code or a counter name that outlives the list.
class ScoreList {
 public:
  struct Entry {
    const std::u16string* name;
    double value;
  };
  static constexpr std::size_t kMaxEntries = 5;

  void Clear() { size_ = 0; }
  void Add(const std::u16string& name, double value) {
    if (size_ < kMaxEntries) entries_[size_++] = {&name, value};
  }
  std::size_t Size() const { return size_; }
  const Entry& At(std::size_t i) const { return entries_[i]; }

 private:
  Entry entries_[kMaxEntries] = {};
  std::size_t size_ = 0;
};

class FastScorer {
 public:
  FastScorer() = default;
  FastScorer(const FastScorer&) = delete;
  FastScorer& operator=(const FastScorer&) = delete;

  // Same contract as ScoreText: fills `results` with language entries (code,
  // mid bound) and then the "NGramCount" and "WordCount" counters; throws
  // ZerinLanguageException (code 5) when the registry is not initialised.
  tZerinLanguageResult ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                                 const std::vector<std::string>& candidates, bool scanWholeText,
                                 LanguageScores& results);
  // The same results, into a list that allocates nothing.
  tZerinLanguageResult ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                                 const std::vector<std::string>& candidates, bool scanWholeText, ScoreList& results);

  // The bounds of every eligible language at the moment a call answered, in
  // registry order, with the call's counters: for callers that weigh all
  // languages, not only the listed ones. Empty bounds when the call answered
  // before scoring a word or without the index.
  struct LanguageBounds {
    const std::u16string* code;
    double low, mid, high;
  };
  struct FinalState {
    std::vector<LanguageBounds> bounds;
    std::uint32_t ngramCount = 0, wordCount = 0;
  };
  // Every following ScoreText also fills `state` (null: stops; the default).
  // Recording reads the bounds only; the results do not change.
  void RecordFinalState(FinalState* state) { finalState_ = state; }

  // What a call added up for the words it read, for a caller that reads the
  // same text again (the word model): the first `words` words of the text
  // (NextWord's; kAllWords: every one) gave each registry language the sum
  // over their known n-grams of the count times its holder cell's mid
  // difference (0 where it lacks the n-gram), in steps of the index. Times
  // the step, that is exactly the log-likelihood ProfileLikelihood adds up
  // for the same words, as the sums are exact integers below 2^52 steps.
  // `words` is 0 when the call read no word or its sums left the exact range.
  static constexpr std::size_t kAllWords = std::numeric_limits<std::size_t>::max();
  struct ReadSums {
    std::size_t words = 0;
    std::vector<std::int64_t> mids;  // by registry position
  };
  // Every following ScoreText also fills `read` (null: stops; the default).
  // Recording reads the sums only; the results do not change.
  void RecordReadSums(ReadSums* read) { read_ = read; }
  // While recording: when a call decides before the end of the text for a
  // language whose entry in `languages` (by registry position) is non-zero,
  // it still adds up the rest of the text into its sums, so that the record
  // holds every word (null: never; the default). The results do not change.
  void ReadOnAfterDeciding(const std::vector<char>* languages) { readOn_ = languages; }

  // Ends the exact sums once they could reach `limit` steps (a test hook:
  // the built-in tables keep them exact for several megabytes of text).
  void LimitExactSumsForTesting(double limit) { exactLimitCap_ = limit; }
  // Sums without the processor's wide instructions where it has them, or
  // with narrower ones than it has (test hooks: every way must give the same
  // sums; a path the processor lacks falls back to a narrower one).
  void UsePlainSumsForTesting() { path_ = SumPath::kPlain; }
  void UseSumPathForTesting(SumPath path) { path_ = path; }
  // Sums every n-gram by holder, without the built-in index's dense rows (a
  // test hook: indexes made at run time have no rows, and both ways must
  // give the same sums).
  void UseDenseRowsForTesting(bool use) { useRows_ = use; }
  // Adds up every text read to its end by word type first, from its first
  // word on and however short (a test hook: the scorer does so only for long
  // texts with a clear leader, see ScoreText).
  void AddUpByWordTypeForTesting(bool always = true) { finalBoundsAlways_ = always; }
  // A text with more distinct words than this (after the first ones read) is
  // read word by word instead; a test hook to make that happen with short
  // texts.
  static constexpr std::size_t kMaxWordTypes = std::size_t{1} << 18;
  void LimitWordTypesForTesting(std::size_t types) { maxWordTypes_ = types; }

  // Words longer than this are bagged window by window (a test hook makes
  // the window smaller; the results are the same either way).
  static constexpr std::size_t kBagWindow = NGramFinder::kDefaultWindow;
  void LimitBagWindowForTesting(std::size_t units) { finder_.SetWindow(std::max<std::size_t>(units, 1)); }
  // Buffers larger than this are given back at the end of every call.
  static constexpr std::size_t kKeptBufferBytes = 256 * 1024;
  // The bytes the scorer's buffers hold (their capacities), for the tests.
  std::size_t BufferBytesForTesting() const;

  // The n-gram bag of `word` in the scorer's summing order (see WordBag);
  // valid until the next call.
  using BagEntry = WordBag::Entry;
  std::span<const BagEntry> Bag(const std::u16string& word) { return finder_.Bag(word); }

 private:
  // ScoreText (Results: LanguageScores or ScoreList), and Score the same
  // without giving buffers back.
  template <class Results>
  tZerinLanguageResult ScoreAndGiveBack(const std::uint32_t& threshold, const std::u16string& text,
                                        const std::vector<std::string>& candidates, bool scanWholeText,
                                        Results& results);
  template <class Results>
  tZerinLanguageResult Score(const std::uint32_t& threshold, const std::u16string& text,
                             const std::vector<std::string>& candidates, bool scanWholeText, Results& results);
  void ReleaseLargeBuffers();

  // The steps of Score. Each reads and moves the call's state below.
  //
  // Makes eligible the registry's languages that the scripts of `text`
  // admit and `candidates` (if any) name.
  void AdmitLanguages(const std::u16string& text, const std::vector<std::string>& candidates,
                      const std::vector<Language*>& entries);
  // Adds the word's terms to the sums (or what the memo remembered of it),
  // leaving the exact sums first when the word would make them inexact;
  // false when the background knows none of its n-grams (the word is then
  // not counted). Counts its n-grams, not the word.
  bool ScoreWord(const std::u16string& word);
  // Whether the rest of the text from `position` is to be added up by word
  // type now (at most once a call; see AddUpByWordType).
  bool ShouldAddUpByWordType(const std::u16string& text, std::size_t position, bool scanWholeText);
  // Adds up the words of `text` from `from` to its end by word type: each
  // distinct word looked up once, its terms and counters times its number
  // of occurrences. False when the types are too many or the sums would
  // leave the exact range (the state is then partly added: restore it).
  bool AddUpByWordType(const std::u16string& text, std::size_t from);
  // The decision by the final bounds after AddUpByWordType, or none (the
  // state put back as it was at `from`, to be read word by word).
  template <class Results>
  std::optional<tZerinLanguageResult> DecideByWordType(const std::u16string& text, std::size_t from,
                                                       Results& results);
  // After a decision for `slot` before the end of the text: whether the
  // caller's record wants the rest read into the sums, and the reading.
  bool ShouldReadOn(std::size_t slot) const;
  void ReadOn(const std::u16string& text, std::size_t position);
  // The end of the text: the decision by bounds or tally, or the final list.
  template <class Results>
  tZerinLanguageResult DecideAtEnd(Results& results);
  // The answers: `slot`'s language with the counters, and none.
  template <class Results>
  tZerinLanguageResult Decide(std::size_t slot, Results& results);
  tZerinLanguageResult Undetermined();
  // The records the callers asked for (RecordFinalState, RecordReadSums).
  void RecordFinal();
  void RecordRead();

  // The call's counters: the counted words, the known and the informative
  // n-grams, and the words read (NextWord's; kAllWords once the sums hold
  // every word of the text).
  struct Counts {
    std::uint32_t words = 0, ngrams = 0, informative = 0;
    std::size_t read = 0;
    // Enough informative n-grams for a decision.
    bool Quality() const { return ngrams != 0 && informative >= ngrams / 3; }
  };
  // The slots' codes, for the tally's order.
  struct CodeOf {
    const BoundSums& sums;
    const std::u16string& operator()(std::size_t slot) const { return sums.Code(slot); }
  };
  CodeOf Codes() const { return {sums_}; }

  // The call's state.
  NGramFinder finder_;
  BoundSums sums_;
  WinCounts tally_;
  Counts counts_;
  WordMemo memo_;
  bool longText_ = false;       // long enough for the memo
  bool memoize_ = false;        // the memo made for this call
  bool triedByType_ = false;    // AddUpByWordType tried in this call
  std::u16string word_;
  std::vector<std::uint32_t> order_;

  // The settings (test hooks) and the records.
  double exactLimitCap_ = std::numeric_limits<double>::infinity();
  bool finalBoundsAlways_ = false;
  std::size_t maxWordTypes_ = kMaxWordTypes;
  SumPath path_ = BestSumPath();
  bool useRows_ = true;
  FinalState* finalState_ = nullptr;
  ReadSums* read_ = nullptr;
  const std::vector<char>* readOn_ = nullptr;
};

}  // namespace zerin

#endif  // ZERIN_DETECT_FASTSCORER_H_
