// SPDX-License-Identifier: Apache-2.0
#include "models/ShortTextModel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/ProfileLikelihood.h"
#include "models/WordModelData.h"

namespace zerin {
namespace {

using wordmodel::ListEntry;
using wordmodel::WordList;

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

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
  std::vector<std::size_t> positions(wordmodel::kShortListCount);
  for (std::size_t l = 0; l < positions.size(); ++l) positions[l] = PositionOf(wordmodel::kShortLists[l].code);
  const std::vector<char> gate = HoldsAllLetters(words);

  // Each word's n-grams once, for every language.
  std::vector<double> ngrams(gate.size(), 0.0);
  NGramBag bag;
  for (const std::u16string& w : words) AddLogLikelihoods(w, ngrams, bag);

  std::vector<ShortTextScore> scores;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    if (positions[l] == kNoLanguage || !gate[positions[l]]) continue;
    const WordList& list = wordmodel::kShortLists[l];
    double score = settings.prior * ngrams[positions[l]];
    for (std::size_t w = 0; w < words.size(); ++w) {
      const ListEntry* entry = wordmodel::FindWord(list.words, list.wordCount, keys[w]);
      score += std::log(entry != nullptr ? wordmodel::FrequencyOf(entry->frequency)
                                         : settings.absentShare * std::max(1.0, wordmodel::FrequencyOf(list.lowest)));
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
