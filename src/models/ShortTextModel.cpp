// SPDX-License-Identifier: Apache-2.0
#include "models/ShortTextModel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/ProfileLikelihood.h"
#include "models/WordModelData.h"
#include "platform/Pal.h"

namespace zerin {
namespace {

using wordmodel::ListEntry;
using wordmodel::WordList;

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

// Every letter of the words is a unigram of the profile.
bool PassesGate(const NGramMap* profile, const std::vector<std::u16string>& words) {
  if (profile == nullptr) return false;
  for (const std::u16string& w : words)
    for (char16_t u : w)
      if (pal::IsWAlpha(u) && profile->Find(std::u16string_view(&u, 1)) == nullptr) return false;
  return true;
}

}  // namespace

std::optional<std::string> DecideShortText(const std::u16string& text, const std::vector<std::string>& languages,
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
  auto first = std::find_if(languages.begin(), languages.end(), [](const std::string& c) { return !IsCounter(c); });
  const std::string leader = first != languages.end() ? *first : std::string();

  std::vector<std::string> keys(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) wordmodel::ToKey(words[w], keys[w]);
  std::string best;
  double bestScore = 0;
  NGramBag bag;
  for (std::size_t l = 0; l < wordmodel::kShortListCount; ++l) {
    const WordList& list = wordmodel::kShortLists[l];
    const NGramMap* profile = ProfileOf(list.code);
    if (!PassesGate(profile, words)) continue;
    double ngrams = 0, score = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
      AddLogLikelihoods(words[w], &profile, 1, &ngrams, bag);
      const ListEntry* entry = wordmodel::FindWord(list.words, list.wordCount, keys[w]);
      score += std::log(entry != nullptr ? wordmodel::FrequencyOf(entry->frequency)
                                         : settings.absentShare * std::max(1.0, wordmodel::FrequencyOf(list.lowest)));
    }
    score += settings.prior * ngrams;
    const bool better = best.empty() || score > bestScore || (score == bestScore && list.code == leader);
    if (better) {
      best = list.code;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace zerin
