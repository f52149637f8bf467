// SPDX-License-Identifier: Apache-2.0
#include "models/ShortTextModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/ProfileLikelihood.h"
#include "models/WordModelData.h"

namespace zerin {
namespace {

using wordmodel::ListEntry;
using wordmodel::WordList;

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

// Every entry of every short-text list in one open-addressing table keyed by
// its word, so that a word is looked up once for all lists instead of by a
// binary search in each. Entries of the same word hash alike and so sit in
// one probe run: a lookup walks that run up to the first empty slot and
// collects every list's entry. Built once at first use (a few milliseconds,
// 4 bytes per slot at a load under one half), read-only afterwards.
class ShortListIndex {
 public:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  ShortListIndex() {
    std::size_t total = 0;
    for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) total += wordmodel::kShortLists[l].wordCount;
    std::size_t size = 1024;
    while (size < 2 * total + 1) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, kEmpty);
    for (std::uint32_t l = 0; l < wordmodel::kShortListCount; ++l) {
      const WordList& list = wordmodel::kShortLists[l];
      for (std::uint32_t e = 0; e < list.wordCount; ++e) {
        std::size_t at = Hash(wordmodel::WordOf(list.words[e])) & mask_;
        while (slots_[at] != kEmpty) at = (at + 1) & mask_;
        slots_[at] = l << kEntryBits | e;
      }
    }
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

  // Each list's entry of `key` (null where the list lacks it) into `found`,
  // sized kShortListCount.
  void Find(std::string_view key, const ListEntry** found) const {
    std::fill(found, found + wordmodel::kShortListCount, nullptr);
    for (std::size_t at = Hash(key) & mask_; slots_[at] != kEmpty; at = (at + 1) & mask_) {
      const std::uint32_t slot = slots_[at];
      const ListEntry& entry = wordmodel::kShortLists[slot >> kEntryBits].words[slot & kEntryMask];
      if (wordmodel::WordOf(entry) == key) found[slot >> kEntryBits] = &entry;
    }
  }

  // The lists' registry positions (kNoLanguage for a language not registered).
  const std::vector<std::size_t>& Positions() const { return positions_; }

  static const ShortListIndex& Instance() {
    static const ShortListIndex index;
    return index;
  }

 private:
  static constexpr std::uint32_t kEntryBits = 24;
  static constexpr std::uint32_t kEntryMask = (1u << kEntryBits) - 1;

  static std::size_t Hash(std::string_view key) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
  std::vector<std::size_t> positions_;
  std::vector<double> absentLogs_;
};

}  // namespace

std::optional<std::vector<ShortTextScore>> ScoreShortText(const std::u16string& text,
                                                          const ShortTextSettings& settings) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (std::size_t position = 0;;) {
    NextWord(text, position, word);
    if (word.empty()) break;
    if (words.size() == settings.maxWords) return std::nullopt;
    if (std::any_of(word.begin(), word.end(), [](char16_t u) { return u >= 0x3000; })) return std::nullopt;
    words.push_back(word);
  }
  if (words.empty()) return std::nullopt;

  std::vector<std::string> keys(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) wordmodel::ToKey(words[w], keys[w]);

  // The lists' registry positions; a list whose table lacks a letter of the
  // words is out.
  const ShortListIndex& index = ShortListIndex::Instance();
  const std::vector<std::size_t>& positions = index.Positions();
  const std::vector<char> gate = HoldsAllLetters(words);

  // Each word's n-grams once, for every language.
  std::vector<double> ngrams(gate.size(), 0.0);
  for (const std::u16string& w : words) AddLogLikelihoods(w, ngrams);

  // found[w * kShortListCount + l]: word w's entry in list l, or null.
  std::vector<const ListEntry*> found(words.size() * wordmodel::kShortListCount);
  for (std::size_t w = 0; w < words.size(); ++w) index.Find(keys[w], found.data() + w * wordmodel::kShortListCount);
  const bool defaultShare = settings.absentShare == ShortListIndex::kDefaultAbsentShare;

  std::vector<ShortTextScore> scores;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    if (positions[l] == kNoLanguage || !gate[positions[l]]) continue;
    const WordList& list = wordmodel::kShortLists[l];
    double score = settings.prior * ngrams[positions[l]];
    for (std::size_t w = 0; w < words.size(); ++w) {
      const ListEntry* entry = found[w * wordmodel::kShortListCount + l];
      score += entry != nullptr ? std::log(wordmodel::FrequencyOf(entry->frequency))
               : defaultShare   ? index.DefaultAbsentLog(l)
                                : ShortListIndex::AbsentLog(list, settings.absentShare);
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
