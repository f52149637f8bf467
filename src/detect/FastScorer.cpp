// SPDX-License-Identifier: Apache-2.0
#include "detect/FastScorer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "detect/BufferBytes.h"
#include "detect/RowSums.h"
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

bool IsInformative(const NGramKey& key) {
  const std::size_t n = key.Length();
  if (n >= 3) return true;
  if (n == 2) return key.Unit(0) != u'_' && key.Unit(1) != u'_';
  return n == 1 && IsIdeographic(key.Unit(0));
}

// An entry with its holders spans 1 + holders cells; fetching this many ahead
// covers the n-grams that most languages hold (with the dense rows, every
// entry summed by holder has fewer than DenseRows::kMinHolders, but for an
// n-gram repeated in its word).
constexpr std::size_t kCellsPerLine = 64 / sizeof(NGramIndex::Cell);
constexpr std::size_t kPrefetchCells = 24;
// A dense row is fetched ahead every fourth line: fetching every line, every
// fourth or only the first measured the same (the processor's prefetcher
// follows a row's sequential reads), and fewer instructions were kept.
constexpr std::size_t kRowPrefetchStride = 4 * 64 / sizeof(std::int32_t);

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

}  // namespace

std::uint32_t FastScorer::FindNGrams(const NGramIndex& index, std::u16string_view word, double times,
                                     double& spend, bool exact) {
  if (word.size() > bagWindow_) return FindNGramsInWindows(index, word, times, spend);
  const std::span<const WordBag::Entry> bag = exact ? bag_.AnyOrder(word) : bag_.Of(word);
  // First every look-up of the word, the slots fetched ahead and then each
  // entry with its holders, or its dense row (independent loads that the
  // processor overlaps); the sums follow in bag order.
  found_.clear();
  rowList_.clear();
  known_ = 0;
  const auto perCount = static_cast<double>(index.MaxUnits());
  std::uint32_t informative = 0;
  const std::size_t cells = rows_ != nullptr ? DenseRows::kMinHolders : kPrefetchCells;
  const std::size_t rowInts = rowInts_;  // (a local: the lists' stores cannot change it)
  auto found = [&](const NGramKey& key, const NGramIndex::Cell* entry, double count, const std::int32_t* row) {
    if (IsInformative(key)) ++informative;
    spend += count * perCount;
    ++known_;
    if (row != nullptr) {
      rowList_.push_back(row);
      for (std::size_t lane = 0; lane < rowInts; lane += kRowPrefetchStride) __builtin_prefetch(row + lane);
    } else {
      found_.push_back({entry, count});
      for (std::size_t line = 0; line < cells; line += kCellsPerLine) __builtin_prefetch(entry + line);
      __builtin_prefetch(entry + cells - 1);
    }
  };
  if (table_ != nullptr) {
    homes_.resize(bag.size());
    for (std::size_t i = 0; i < bag.size(); ++i) {
      homes_[i] = static_cast<std::uint32_t>(table_->Home(bag[i].key));
      table_->Prefetch(homes_[i]);
    }
    for (std::size_t i = 0; i < bag.size(); ++i) {
      const WordBag::Entry& gram = bag[i];
      const EntryTable::Hit hit = table_->FindFrom(homes_[i], gram.key);
      if (hit.entry == nullptr) continue;
      const double count = static_cast<double>(gram.count) * times;
      found(gram.key, hit.entry, count, exact && hit.row != 0 && count == 1.0 ? rows_->Row(hit.row - 1) : nullptr);
    }
    return informative;
  }
  for (const WordBag::Entry& gram : bag) index.PrefetchSlot(gram.key);
  for (const WordBag::Entry& gram : bag) {
    const NGramIndex::Cell* entry = index.Find(gram.key);
    if (entry != nullptr) found(gram.key, entry, static_cast<double>(gram.count) * times, nullptr);
  }
  return informative;
}

std::uint32_t FastScorer::FindNGramsInWindows(const NGramIndex& index, std::u16string_view word, double times,
                                              double& spend) {
  // The n-grams starting at the positions [begin, end) of the padded word are
  // bagged (sorted and counted) a window at a time and looked up; the known
  // ones are merged by their index entry, one per distinct n-gram, so the
  // merge holds at most one record per entry of the index. Sorted by key at
  // the end, they are the word's known n-grams in bag order with the word's
  // counts (counts are whole numbers, so how they are split does not matter).
  struct Known {
    NGramKey key;
    const NGramIndex::Cell* entry;
    std::uint64_t count;
  };
  std::vector<Known> known;
  std::unordered_map<const NGramIndex::Cell*, std::size_t> knownAt;
  const std::size_t size = word.size() + 2;  // padded
  for (std::size_t begin = 0; begin + 1 < size; begin += bagWindow_) {
    const std::span<const NGramKey> keys = bag_.Window(word, begin, begin + bagWindow_);
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i + 1;
      while (j < keys.size() && keys[j] == keys[i]) ++j;
      if (const NGramIndex::Cell* entry = index.Find(keys[i])) {
        const auto [at, fresh] = knownAt.try_emplace(entry, known.size());
        if (fresh)
          known.push_back({keys[i], entry, j - i});
        else
          known[at->second].count += j - i;
      }
      i = j;
    }
  }
  std::sort(known.begin(), known.end(), [](const Known& a, const Known& b) { return a.key < b.key; });
  found_.clear();
  rowList_.clear();
  known_ = known.size();
  const auto perCount = static_cast<double>(index.MaxUnits());
  std::uint32_t informative = 0;
  for (const Known& gram : known) {
    const double count = static_cast<double>(gram.count) * times;
    if (IsInformative(gram.key)) ++informative;
    found_.push_back({gram.entry, count});
    spend += count * perCount;
  }
  return informative;
}

void FastScorer::AddExact(std::uint64_t* common, std::uint64_t* sums) {
  AddExactTerms(found_.data(), found_.size(), common, sums, path_);
  if (!rowList_.empty()) AddRows(rowList_, rows_->Languages(), common, sums, path_);
}

std::size_t FastScorer::BufferBytesForTesting() const {
  return bag_.BufferBytes() + BytesOf(found_) + BytesOf(rowList_) + BytesOf(homes_) + BytesOf(word_) + BytesOf(languageOf_) + BytesOf(slotOf_) + BytesOf(sums_) + BytesOf(wordSums_) +
         BytesOf(savedSums_) + BytesOf(bounds_) + BytesOf(wins_) + BytesOf(order_);
}

void FastScorer::ReleaseLargeBuffers() {
  // Only a call with a long word or many distinct known n-grams in a word
  // grows these past the limit; the rest are sized by the languages.
  bag_.ReleaseBuffersPast(kKeptBufferBytes);
  GiveBackIfLarger(found_, kKeptBufferBytes);
  GiveBackIfLarger(rowList_, kKeptBufferBytes);
  GiveBackIfLarger(homes_, kKeptBufferBytes);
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
  if (finalState_ != nullptr) *finalState_ = FinalState{};
  if (read_ != nullptr) read_->words = 0;
  const Languages& registry = Languages::Instance();
  const std::vector<Language*>& entries = registry.Entries();
  const NGramIndex& index = registry.Index();
  // The dense rows of the built-in index, whose languages are the registry's.
  const DenseRows& rows = DenseRows::For(index);
  const EntryTable& table = EntryTable::For(index);
  const bool dense = useRows_ && !rows.Empty() && !table.Empty() && rows.Languages() == entries.size();
  rows_ = dense ? &rows : nullptr;
  table_ = dense ? &table : nullptr;
  rowInts_ = dense ? DenseRows::RowInts(rows.Languages()) : 0;

  const ScriptsPresent scripts(text);

  // Eligible languages get the slots 0..E-1 in registry order; in the rows of
  // doubles every other language maps to the spare slot E, whose sums nobody
  // reads.
  languageOf_.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string& code = entries[i]->code;
    if (!scripts.Admits(code)) continue;
    if (!candidates.empty() && !MatchesCandidate(code, candidates)) continue;
    languageOf_.push_back(static_cast<std::uint32_t>(i));
  }
  const std::size_t eligible = languageOf_.size();
  if (eligible == 0) return ResultUndetermined;

  // The sums are kept exact for as long as they can be. Every term is a
  // whole number of the index's steps, so the bounds are sums of integers:
  // while no sum can exceed 2^52 steps in magnitude, every double addition
  // of the reference is exact too (each result is representable), and the
  // order of the additions does not matter. A language's bound is then the
  // shared sum of the missing terms plus the differences of the n-grams it
  // holds (AddExactTerms), which costs work only for the holders. `budget`
  // bounds the magnitude that any bound can have reached. Past the limit the
  // bounds move to rows of doubles of every eligible language (AddTerms),
  // which add each term in the reference's order and rounding.
  const double step = index.Step();
  if (step == 0) return ReferenceScores(threshold, text, candidates, scanWholeText, results);
  const double limit = std::min(0x1p52, exactLimitCap_);
  double budget = 0;
  bool exact = true;
  std::uint64_t common[4] = {0, 0, 0, 0};
  sums_.assign(4 * entries.size(), 0);
  auto exactBound = [&](std::size_t s, std::size_t lane) {
    return static_cast<double>(static_cast<std::int64_t>(common[lane] + sums_[4 * languageOf_[s] + lane])) * step;
  };
  // Rows of whole blocks of lanes, with room for the spare slot; made when
  // the exact sums end.
  const std::size_t columns = TermColumns(eligible);
  double* low = nullptr;
  double* mid = nullptr;
  double* high = nullptr;
  auto leaveExact = [&] {
    slotOf_.assign(entries.size(), static_cast<std::uint32_t>(eligible));
    for (std::size_t s = 0; s < eligible; ++s) slotOf_[languageOf_[s]] = static_cast<std::uint32_t>(s);
    // The scratch rows are written before they are read.
    bounds_.resize(TermRowsSize(columns));
    std::fill(bounds_.begin(), bounds_.begin() + 3 * static_cast<std::ptrdiff_t>(columns), 0.0);
    low = bounds_.data();
    mid = low + columns;
    high = mid + columns;
    for (std::size_t s = 0; s < eligible; ++s) {
      low[s] = exactBound(s, 1);
      mid[s] = exactBound(s, 2);
      high[s] = exactBound(s, 3);
    }
    exact = false;
  };
  auto lowOf = [&](std::size_t s) { return exact ? exactBound(s, 1) : low[s]; };
  auto midOf = [&](std::size_t s) { return exact ? exactBound(s, 2) : mid[s]; };
  auto highOf = [&](std::size_t s) { return exact ? exactBound(s, 3) : high[s]; };
  wins_.assign(eligible, 0);

  auto code = [&](std::size_t s) -> const std::u16string& { return entries[languageOf_[s]]->code; };
  // Ranking order: mid bound descending, equal mids by code ascending.
  auto ranksBefore = [&](std::size_t a, std::size_t b) {
    const double ma = midOf(a), mb = midOf(b);
    if (ma != mb) return ma > mb;
    return code(a) < code(b);
  };
  // Tally order: wins descending, equal wins by code ascending; npos when the
  // tally is empty.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t tallyEntries = 0;
  std::uint64_t tallySum = 0;
  auto tallyFirst = [&] {
    std::size_t best = kNone;
    for (std::size_t s = 0; s < eligible; ++s) {
      if (wins_[s] == 0) continue;
      if (best == kNone || wins_[s] > wins_[best] || (wins_[s] == wins_[best] && code(s) < code(best))) best = s;
    }
    return best;
  };
  auto isDominant = [&](std::size_t s, std::int64_t percent) {
    if (s == kNone || wins_[s] == 0) return false;
    if (tallyEntries == 1) return true;
    if (tallyFirst() != s) return false;
    return static_cast<std::int64_t>(wins_[s]) * 100 / static_cast<std::int64_t>(tallySum) >= percent;
  };

  std::uint32_t wordCount = 0, ngramCount = 0, informativeCount = 0;
  // The words read so far, with a record of their sums on every way out
  // while those are exact.
  std::size_t wordsRead = 0;
  struct ReadRecord {
    const FastScorer& scorer;
    const std::size_t& words;
    const bool& exact;
    ~ReadRecord() {
      ReadSums* read = scorer.read_;
      if (read == nullptr || !exact || words == 0) return;
      read->words = words;
      read->mids.resize(scorer.sums_.size() / 4);
      for (std::size_t i = 0; i < read->mids.size(); ++i)
        read->mids[i] = static_cast<std::int64_t>(scorer.sums_[4 * i + 2]);
    }
  } readRecord{*this, wordsRead, exact};
  auto quality = [&] { return ngramCount != 0 && informativeCount >= ngramCount / 3; };
  auto record = [&] {
    if (finalState_ == nullptr) return;
    finalState_->ngramCount = ngramCount;
    finalState_->wordCount = wordCount;
    if (ngramCount == 0) return;
    finalState_->bounds.resize(eligible);
    for (std::size_t s = 0; s < eligible; ++s) finalState_->bounds[s] = {&code(s), lowOf(s), midOf(s), highOf(s)};
  };
  auto undetermined = [&] {
    record();
    return ResultUndetermined;
  };
  auto decide = [&](std::size_t s) {
    record();
    results.Add(code(s), midOf(s));
    AppendCounters(results, ngramCount, wordCount);
    return ResultSuccess;
  };
  // The leader and the runner-up (kNone with one eligible language). Most
  // languages fall below the runner-up and cost one comparison. The exact
  // sums compare as integers: their shared part cancels.
  auto midKey = [&](std::size_t s) {
    return exact ? static_cast<double>(static_cast<std::int64_t>(sums_[4 * languageOf_[s] + 2])) : mid[s];
  };
  // Slots follow registry order; where that is also ascending code order (the
  // built-in registry), the earlier of two equal mids is the one that ranks
  // first, and the exact scan compares plain integers.
  const bool codesAscend = registry.CodesAscend();
  auto topTwoExact = [&] {
    const auto* const lanes = reinterpret_cast<const std::int64_t*>(sums_.data()) + 2;
    const std::uint32_t* const language = languageOf_.data();
    std::size_t first = 0, second = kNone;
    std::int64_t firstMid = lanes[4 * language[0]];
    std::int64_t secondMid = std::numeric_limits<std::int64_t>::min();
    for (std::size_t s = 1; s < eligible; ++s) {
      const std::int64_t m = lanes[4 * language[s]];
      if (m <= secondMid && second != kNone) continue;
      if (m > firstMid) {
        second = first;
        secondMid = firstMid;
        first = s;
        firstMid = m;
      } else {
        second = s;
        secondMid = m;
      }
    }
    return std::pair{first, second};
  };
  auto topTwo = [&] {
    if (exact && codesAscend) return topTwoExact();
    std::size_t first = 0, second = kNone;
    double firstMid = midKey(0), secondMid = 0;
    for (std::size_t s = 1; s < eligible; ++s) {
      const double m = midKey(s);
      if (second != kNone && m < secondMid) continue;
      if (m > firstMid || (m == firstMid && code(s) < code(first))) {
        second = first;
        secondMid = firstMid;
        first = s;
        firstMid = m;
      } else if (second == kNone || m > secondMid || (m == secondMid && code(s) < code(second))) {
        second = s;
        secondMid = m;
      }
    }
    return std::pair{first, second};
  };

  // The memo is the call's own: made for a long text and released on every
  // way out, so that a thread's scorer keeps no more than its short buffers.
  const bool longText = text.size() >= kMemoMinUnits;
  bool memoize = false;
  struct MemoRelease {
    WordMemo& memo;
    const bool& made;
    ~MemoRelease() {
      if (made) memo.Release();
    }
  } memoRelease{memo_, memoize};
  std::uint64_t ignored[4];  // lane 0 of the memo's entry cells

  // Adds the word's terms to the sums; false when the background knows none
  // of its n-grams (the word is then not counted).
  auto scoreWord = [&](const std::u16string& word) {
    if (longText && !memoize && wordCount >= kMemoMinWords) {
      memo_.Reset(entries.size());
      memoize = true;
    }
    WordMemo::Slot* slot = memoize && exact ? memo_.SlotOf(word) : nullptr;
    const bool seen = slot != nullptr && WordMemo::Holds(*slot, word);
    if (seen && slot->remembered && budget + slot->spend < limit) {
      ngramCount += slot->ngrams;
      informativeCount += slot->informative;
      if (slot->ngrams == 0) return false;
      budget += slot->spend;
      for (std::size_t k = 0; k < 4; ++k) common[k] += static_cast<std::uint64_t>(slot->common[k]);
      const FoundNGram held{slot->cells, 1.0};
      AddExactTerms(&held, 1, ignored, sums_.data(), path_);
      return true;
    }

    double spend = 0;
    // In any order while the sums are exact (see below).
    const std::uint32_t informative = FindNGrams(index, word, 1, spend, exact);
    const auto ngrams = static_cast<std::uint32_t>(known_);
    ngramCount += ngrams;
    informativeCount += informative;
    // A word is remembered when it comes again: most words of a text come
    // once, and only their units are noted.
    if (slot != nullptr && !seen) {
      WordMemo::Note(*slot, word);
      slot = nullptr;
    }
    if (slot != nullptr) {
      slot->remembered = false;
      slot->ngrams = ngrams;
      slot->informative = informative;
      slot->spend = spend;
    }
    if (known_ == 0) {
      if (slot != nullptr) WordMemo::Remember(*slot, nullptr, entries.size());
      return false;
    }
    if (exact && !(budget + spend < limit)) {
      leaveExact();
      // The rows of doubles add in bag order: the same n-grams again, sorted.
      double again = 0;
      FindNGrams(index, word, 1, again, false);
    }
    if (!exact) {
      AddTerms(found_.data(), found_.size(), step, slotOf_.data(), columns, low, path_);
      return true;
    }
    budget += spend;
    if (slot == nullptr) {
      AddExact(common, sums_.data());
      return true;
    }
    // The word's own sums first, then added to the text's and remembered.
    std::uint64_t wordCommon[4] = {0, 0, 0, 0};
    wordSums_.assign(sums_.size(), 0);
    AddExact(wordCommon, wordSums_.data());
    for (std::size_t k = 0; k < 4; ++k) {
      common[k] += wordCommon[k];
      slot->common[k] = static_cast<std::int64_t>(wordCommon[k]);
    }
    for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i] += wordSums_[i];
    WordMemo::Remember(*slot, wordSums_.data(), entries.size());
    return true;
  };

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
  // Both ways give the same results; only the time differs. One language
  // that has led after nine words in ten of the first few hundred is what
  // makes final bounds that decide likely, so the rest of a long text is
  // added up by word type only then (in a text of many languages the bounds
  // overlap and the tally decides, and adding up first would only cost time).
  bool triedFinalBounds = false;
  auto tryFinalBounds = [&](std::size_t position) {
    if (triedFinalBounds || !scanWholeText || !exact) return false;
    // (The position may have passed the end by one.)
    const std::size_t left = position < text.size() ? text.size() - position : 0;
    if (!finalBoundsAlways_ && (wordCount < kFinalBoundsProbeWords || left < kFinalBoundsMinUnits)) return false;
    triedFinalBounds = true;
    return finalBoundsAlways_ || isDominant(tallyFirst(), 90);
  };
  auto decideByFinalBounds = [&](std::size_t from) -> std::optional<tZerinLanguageResult> {
    const std::uint32_t savedWords = wordCount, savedNGrams = ngramCount, savedInformative = informativeCount;
    const double savedBudget = budget;
    std::uint64_t savedCommon[4];
    std::copy(std::begin(common), std::end(common), savedCommon);
    savedSums_.assign(sums_.begin(), sums_.end());
    auto restore = [&] {
      wordCount = savedWords;
      ngramCount = savedNGrams;
      informativeCount = savedInformative;
      budget = savedBudget;
      std::copy(std::begin(savedCommon), std::end(savedCommon), common);
      sums_.assign(savedSums_.begin(), savedSums_.end());
      return std::nullopt;
    };
    // A text of that many distinct words gains little from adding up by
    // type, and its table would take memory in proportion to the text.
    WordCounts types;  // released on return
    for (std::size_t at = from;;) {
      NextWord(text, at, word_);
      if (word_.empty()) break;
      types.Add(word_);
      if (types.Words().size() > maxWordTypes_) return restore();
    }
    // The counters are unsigned 32-bit, so products wrap as repeated sums do.
    for (const WordCounts::Word& type : types.Words()) {
      const std::u16string_view word = types.Units(type);
      const auto times = static_cast<std::uint32_t>(type.count);
      double spend = 0;
      const std::uint32_t informative = FindNGrams(index, word, static_cast<double>(type.count), spend, true);
      // Counted as the words are, and uncounted by one each when the
      // background knows none of its n-grams.
      wordCount += times * CountedWords(word);
      if (known_ == 0) {
        wordCount -= times;
        continue;
      }
      ngramCount += times * static_cast<std::uint32_t>(known_);
      informativeCount += times * informative;
      budget += spend;
      if (!(budget < limit)) return restore();
      AddExact(common, sums_.data());
    }
    // Decided here, the sums hold every word of the text.
    const std::size_t readBefore = wordsRead;
    wordsRead = kAllWords;
    if (!quality()) return undetermined();
    const auto [first, second] = topTwo();
    if (second == kNone || lowOf(first) > highOf(second)) return decide(first);
    wordsRead = readBefore;
    return restore();
  };

  std::size_t position = 0;
  for (;;) {
    if (tryFinalBounds(position))
      if (const auto result = decideByFinalBounds(position)) return *result;
    NextWord(text, position, word_);
    const std::u16string& word = word_;
    if (word.empty()) break;
    wordCount += CountedWords(word);
    ++wordsRead;

    if (!scoreWord(word)) {
      wordCount -= 1;
      continue;
    }
    const auto [first, second] = topTwo();
    if (wins_[first]++ == 0) ++tallyEntries;
    ++tallySum;

    if (!scanWholeText && wordCount >= threshold && quality() && second != kNone &&
        lowOf(first) > highOf(second)) {
      if (isDominant(first, 90)) {
        const tZerinLanguageResult decided = decide(first);
        if (read_ != nullptr && readOn_ != nullptr && languageOf_[first] < readOn_->size() &&
            (*readOn_)[languageOf_[first]] != 0) {
          // The rest only into the sums, for the record; the results are given.
          while (exact) {
            NextWord(text, position, word_);
            if (word_.empty()) break;
            ++wordsRead;
            scoreWord(word_);
          }
        }
        return decided;
      }
      if (wordCount >= 100) scanWholeText = true;
    }
  }

  // End of the text. Before any scored word the quality test fails, so the
  // ranking's initial order is never read.
  if (!quality()) return undetermined();
  {
    const auto [first, second] = topTwo();
    if (second != kNone && lowOf(first) > highOf(second)) return decide(first);
    if (isDominant(first, 50)) return decide(first);
    const std::size_t winner = tallyFirst();
    if (isDominant(winner, 50)) return decide(winner);
  }

  // Final list: the whole ranking.
  order_.resize(eligible);
  for (std::size_t s = 0; s < eligible; ++s) order_[s] = static_cast<std::uint32_t>(s);
  std::sort(order_.begin(), order_.end(), ranksBefore);
  record();
  if (eligible > 2 && lowOf(order_[1]) > highOf(order_[2])) {
    results.Add(code(order_[0]), midOf(order_[0]));
    results.Add(code(order_[1]), midOf(order_[1]));
    AppendCounters(results, ngramCount, wordCount);
    return ResultSuccess;
  }
  const std::size_t top = order_[0];
  const double cutoff = midOf(top) - 10.0 * (midOf(top) - lowOf(top));
  results.Add(code(top), midOf(top));
  std::size_t listed = 1;
  for (std::size_t i = 1; i < eligible && listed < 3; ++i) {
    if (highOf(order_[i]) < cutoff) continue;
    results.Add(code(order_[i]), midOf(order_[i]));
    ++listed;
  }
  AppendCounters(results, ngramCount, wordCount);
  return ResultUndetermined;
}

}  // namespace zerin
