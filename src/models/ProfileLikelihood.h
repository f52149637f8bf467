// SPDX-License-Identifier: Apache-2.0
// The n-gram log-likelihood of words under every language profile at once,
// for the word-level decisions (CloseGroupModel, ShortTextModel), read from
// the registry's combined n-gram index: one probe per n-gram gives the terms
// of every language. A language gains, for each n-gram of a word
// (ExtractNGrams, with its count), count times (its record's mid value minus
// the scorer's missing value) when its table holds the n-gram, and nothing
// otherwise: the background and the missing value are the same for every
// language and left out, so only differences between languages mean anything.
// Reads the registry, so Languages::Initialize must have run (otherwise
// ZerinLanguageException code 5, as the scorer).
#ifndef ZERIN_MODELS_PROFILELIKELIHOOD_H_
#define ZERIN_MODELS_PROFILELIKELIHOOD_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "detect/Tokenizer.h"

namespace zerin {

inline constexpr std::size_t kNoLanguage = static_cast<std::size_t>(-1);

// The registry position of the language with this narrow code (its number in
// the combined index), or kNoLanguage.
std::size_t PositionOf(std::string_view code);

// Adds the word's log-likelihood terms to `sums`, one per registry position
// (sized by the caller to the number of languages), in the order of the
// word's NGramBag (so each sum is the one that bag gives, bit for bit).
void AddLogLikelihoods(const std::u16string& word, std::vector<double>& sums);

// The same for the `count` languages at `positions` alone: sums[k] gains the
// terms of positions[k], added in the same order as above (so to the same
// value).
void AddLogLikelihoods(const std::u16string& word, const std::size_t* positions, std::size_t count, double* sums);

// Both for every word of `words` in turn: the same sums as one call per word
// in that order, with the look-ups of all the words' n-grams overlapped.
void AddLogLikelihoods(std::span<const std::u16string> words, std::vector<double>& sums);
void AddLogLikelihoods(std::span<const std::u16string> words, const std::size_t* positions, std::size_t count,
                       double* sums);

// The n-gram terms of a text's first words already added up, by the scorer
// reading the same text (FastScorer::ReadSums): the first `words` words
// (NextWord's; SIZE_MAX: every word) gave registry position i the terms
// steps[i] times the index's step, which is exactly what the calls above add
// up for the same words (the sums are exact).
struct SummedWords {
  std::size_t words = 0;
  const std::int64_t* steps = nullptr;
};

// For each registry position, into `holds`: whether that language's table
// holds every letter of the words as a unigram (the letters of its script).
void HoldsAllLetters(std::span<const std::u16string> words, std::vector<char>& holds);

}  // namespace zerin

#endif  // ZERIN_MODELS_PROFILELIKELIHOOD_H_
