// SPDX-License-Identifier: Apache-2.0
#include "models/ShortTextModel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/Languages.h"
#include "models/ProfileLikelihood.h"
#include "models/WordModelData.h"

namespace zerin {
namespace {

using wordmodel::WordList;

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

// ln FrequencyOf(q), each found once per process: a constant per q, kept as
// its bits (0 until known; a value whose bits are 0 is computed every time),
// so threads that race store the same value.
std::atomic<std::uint64_t> gLogFrequencies[std::size_t{1} << 16];

double LogFrequency(std::uint16_t q) {
  const std::uint64_t known = gLogFrequencies[q].load(std::memory_order_relaxed);
  if (known != 0) return std::bit_cast<double>(known);
  const double value = std::log(wordmodel::FrequencyOf(q));
  gLogFrequencies[q].store(std::bit_cast<std::uint64_t>(value), std::memory_order_relaxed);
  return value;
}

// What the scores need of each list beside its words: its registry position
// and the term of a word it lacks, computed once at first use. The words are
// looked up once for all lists in the word model's directory.
class ShortLists {
 public:
  ShortLists() {
    for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
      positions_.push_back(PositionOf(wordmodel::kShortLists[l].code));
      absentLogs_.push_back(AbsentLog(wordmodel::kShortLists[l], kDefaultAbsentShare));
    }
  }

  // The term of a word missing from `list`.
  static double AbsentLog(const WordList& list, double absentShare) {
    return std::log(absentShare * std::max(1.0, wordmodel::FrequencyOf(list.lowest)));
  }
  // The same for list l and the default share, computed once.
  double DefaultAbsentLog(std::size_t l) const { return absentLogs_[l]; }
  static constexpr double kDefaultAbsentShare = ShortTextSettings{}.absentShare;

  // Each list's quantised frequency of the word whose directory record is
  // `record` (null: no list holds it) into `found`, sized kShortListCount;
  // kAbsent where the list lacks the word.
  static constexpr std::int32_t kAbsent = -1;
  static void Find(wordmodel::Record record, std::int32_t* found) {
    std::fill(found, found + wordmodel::kShortListCount, kAbsent);
    if (record == nullptr) return;
    for (wordmodel::Postings p(record);; p.Next()) {
      if (p.Table() >= wordmodel::kGroupCount) found[p.Table() - wordmodel::kGroupCount] = p.Frequency();
      if (p.Last()) break;
    }
  }

  // The lists' registry positions (kNoLanguage for a language not registered).
  const std::vector<std::size_t>& Positions() const { return positions_; }

  static const ShortLists& Instance() {
    static const ShortLists lists;
    return lists;
  }

 private:
  std::vector<std::size_t> positions_;
  std::vector<double> absentLogs_;
};

// The working buffers of a thread's decisions, reused from call to call.
struct Buffers {
  std::vector<std::u16string> words;
  std::vector<std::string> keys;
  std::vector<std::string_view> views;
  std::vector<wordmodel::Record> records;
  std::vector<char> gate;
  std::vector<double> ngrams;
  std::vector<std::int32_t> found;

  // Gives back what a long word left, so that a thread keeps little.
  void Trim() {
    constexpr std::size_t kKeptUnits = 4096;
    for (std::u16string& w : words)
      if (w.capacity() > kKeptUnits) std::u16string().swap(w);
    for (std::string& k : keys)
      if (k.capacity() > kKeptUnits) std::string().swap(k);
  }
};

}  // namespace

std::optional<std::vector<ShortTextScore>> ScoreShortText(const std::u16string& text,
                                                          const ShortTextSettings& settings) {
  return ScoreShortText(text, SummedWords{}, settings);
}

std::optional<std::vector<ShortTextScore>> ScoreShortText(const std::u16string& text, const SummedWords& summed,
                                                          const ShortTextSettings& settings) {
  thread_local Buffers buffers;
  struct Trim {
    ~Trim() { buffers.Trim(); }
  } trim;
  std::vector<std::u16string>& words = buffers.words;
  std::size_t count = 0;
  for (std::size_t position = 0;; ++count) {
    if (words.size() <= count) words.emplace_back();
    std::u16string& word = words[count];
    NextWord(text, position, word);
    if (word.empty()) break;
    if (count == settings.maxWords) return std::nullopt;
    if (std::any_of(word.begin(), word.end(), [](char16_t u) { return u >= 0x3000; })) return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  const std::span<const std::u16string> textWords = std::span(words).first(count);

  std::vector<std::string>& keys = buffers.keys;
  std::vector<std::string_view>& views = buffers.views;
  std::vector<wordmodel::Record>& records = buffers.records;
  if (keys.size() < count) keys.resize(count);
  views.resize(count);
  records.resize(count);
  for (std::size_t w = 0; w < count; ++w) {
    wordmodel::ToKey(words[w], keys[w]);
    views[w] = keys[w];
  }
  for (std::size_t w = 0; w < count; w += wordmodel::kBatchKeys)
    wordmodel::FindRecords(views.data() + w, count - w, records.data() + w);

  // Each word's n-grams once, for every language.
  std::vector<double>& ngrams = buffers.ngrams;
  const std::size_t languages = Languages::Instance().Entries().size();
  if (summed.words >= count) {
    // What the scorer added up for these words: exact, so the same values.
    const double step = Languages::Instance().Index().Step();
    ngrams.resize(languages);
    for (std::size_t i = 0; i < languages; ++i) ngrams[i] = static_cast<double>(summed.steps[i]) * step;
  } else {
    ngrams.assign(languages, 0.0);
    AddLogLikelihoods(textWords, ngrams);
  }

  // The lists' registry positions; a list whose table lacks a letter of the
  // words is out (the letters' entries are the unigrams just read, so they
  // are at hand).
  const ShortLists& index = ShortLists::Instance();
  const std::vector<std::size_t>& positions = index.Positions();
  std::vector<char>& gate = buffers.gate;
  HoldsAllLetters(textWords, gate);

  // found[w * kShortListCount + l]: word w's frequency in list l, or kAbsent.
  std::vector<std::int32_t>& found = buffers.found;
  found.resize(count * wordmodel::kShortListCount);
  for (std::size_t w = 0; w < count; ++w) index.Find(records[w], found.data() + w * wordmodel::kShortListCount);
  const bool defaultShare = settings.absentShare == ShortLists::kDefaultAbsentShare;

  std::vector<ShortTextScore> scores;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    if (positions[l] == kNoLanguage || !gate[positions[l]]) continue;
    const WordList& list = wordmodel::kShortLists[l];
    double score = settings.prior * ngrams[positions[l]];
    for (std::size_t w = 0; w < count; ++w) {
      const std::int32_t frequency = found[w * wordmodel::kShortListCount + l];
      score += frequency != ShortLists::kAbsent
                   ? LogFrequency(static_cast<std::uint16_t>(frequency))
               : defaultShare ? index.DefaultAbsentLog(l)
                              : ShortLists::AbsentLog(list, settings.absentShare);
    }
    scores.push_back({list.code, score});
  }
  return scores;
}

std::optional<std::string> DecideShortText(const std::u16string& text, const std::vector<std::string>& languages,
                                           const ShortTextSettings& settings) {
  const std::optional<std::vector<ShortTextScore>> scores = ScoreShortText(text, settings);
  if (!scores) return std::nullopt;
  auto first = std::find_if(languages.begin(), languages.end(), [](const std::string& c) { return !IsCounter(c); });
  const std::string leader = first != languages.end() ? *first : std::string();
  std::string best;
  double bestScore = 0;
  for (const ShortTextScore& s : *scores) {
    const bool better = best.empty() || s.score > bestScore || (s.score == bestScore && s.code == leader);
    if (better) {
      best = s.code;
      bestScore = s.score;
    }
  }
  return best;
}

}  // namespace zerin
