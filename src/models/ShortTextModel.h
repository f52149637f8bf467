// SPDX-License-Identifier: Apache-2.0
// A word-level decision for texts of one or two words, where the n-gram
// scorer has little to go on: a short word shared by many languages ("a",
// "se", "den") is answered by whichever profile happens to favour its
// n-grams, while how frequent the whole word is in each language tells far
// more. Every language written in no CJK script has a list of its most
// frequent words (data/wordmodel/short/); the text's words are scored under
// each list, with the n-gram log-likelihood as the prior.
//
// For the new interface only: the original interface never calls it. Reads
// constant data and the registry only; safe from any number of threads.
#ifndef ZERIN_MODELS_SHORTTEXTMODEL_H_
#define ZERIN_MODELS_SHORTTEXTMODEL_H_

#include <optional>
#include <string>
#include <vector>

#include "models/ProfileLikelihood.h"

namespace zerin {

// Constants of the decision, chosen on the development set (see
// data/ACCURACY.md); callers use the defaults, the evaluation tool sweeps them.
struct ShortTextSettings {
  double prior = 0.07;        // weight of the n-gram log-likelihood
  double absentShare = 0.05;  // a word missing from a list counts as this share of the list's rarest word
  std::size_t maxWords = 2;   // longer texts are not short
};

// Decides the language of a short text.
//
//   text       the text that was scored (UTF-16), read with the scorer's word
//              rules (NextWord, ExtractNGrams).
//   languages  the scorer's ranked result codes as LanguageDetector::
//              DetectLanguages returns them (the counter entries may stay in);
//              may be empty (an undetermined text).
//
// Applies when the text has one to `maxWords` words and none holds a unit of
// U+3000 or above (CJK text is left to the scorer). Then it returns the
// language L with the largest  prior * N(L) + sum over the words w of
// ln f_L(w),  over the languages with a word list whose profile holds every
// letter of the words as a unigram (the script gate: Serbian only for
// Cyrillic words, no Greek language for a Latin word), where N(L) is the
// n-gram log-likelihood under L's profile (ProfileLikelihood.h) and f_L(w) is
// w's frequency per 10^9 words in L's list, or absentShare times the list's
// rarest frequency when w is not listed (it is rarer than every listed word).
// Ties keep the scorer's leader. Returns std::nullopt when the decision does
// not apply (the caller keeps the scorer's answer or asks CloseGroupModel),
// and an empty string when no language passes the gate.
std::optional<std::string> DecideShortText(const std::u16string& text, const std::vector<std::string>& languages,
                                           const ShortTextSettings& settings = {});

// The scores DecideShortText compares: one per language that passes the gate,
// in the order of the lists (code order). std::nullopt when the decision does
// not apply; an empty list when no language passes the gate. Their margins
// give a short-text answer its confidence.
struct ShortTextScore {
  const char* code;  // static storage
  double score;
};
std::optional<std::vector<ShortTextScore>> ScoreShortText(const std::u16string& text,
                                                          const ShortTextSettings& settings = {});
// The same scores with N taken from `summed` when it covers every word of the
// text (otherwise looked up as above): the same values.
std::optional<std::vector<ShortTextScore>> ScoreShortText(const std::u16string& text, const SummedWords& summed,
                                                          const ShortTextSettings& settings = {});

}  // namespace zerin

#endif  // ZERIN_MODELS_SHORTTEXTMODEL_H_
