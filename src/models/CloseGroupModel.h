// SPDX-License-Identifier: Apache-2.0
// A word-level decision among the members of a close group of languages whose
// n-gram profiles hardly separate them: hr/bs/sl, ms/id, no/da/sv, cs/sk,
// xh/zu/st and es/ca/pt. The frequencies of whole frequent words do separate
// them (Bosnian "šta" against Croatian "što", Danish "af" against Norwegian
// "av"), so the text's words are scored under each member's word-frequency
// list, with the n-gram scores as the prior.
//
// For the new interface only: the original interface never calls it, so its
// answers do not depend on the word model. Stateless, reads constant data
// only; safe from any number of threads at once.
#ifndef ZERIN_MODELS_CLOSEGROUPMODEL_H_
#define ZERIN_MODELS_CLOSEGROUPMODEL_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ProfileLikelihood.h"

namespace zerin {

// The two constants of the decision, chosen on the development set (see
// data/ACCURACY.md); callers use the defaults, the evaluation tool sweeps them.
struct CloseGroupSettings {
  double prior = 0.05;      // weight of the n-gram log-likelihood
  double smoothing = 50.0;  // added to every frequency per 10^9 words
};

// Decides among the members of the close group of the scorer's leader.
//
//   text       the text that was scored (UTF-16); its words are read with the
//              scorer's own rules (NextWord, ExtractNGrams), so pass the same text.
//   languages  the scorer's ranked result codes as LanguageDetector::
//              DetectLanguages returns them (best first; the counter entries
//              "NGramCount" and "WordCount" may stay in, they are skipped).
//
// When languages[0] belongs to a close group, returns the member m with the
// largest  prior * N(m) + sum over the text's words w known to the group's
// word model of ln(f_m(w) + smoothing) (a hyphenated word as its parts,
// ForEachWordPart),  where N(m) is the n-gram
// log-likelihood of the whole text under m's profile (its records' mid values,
// the scorer's missing value for an n-gram the profile lacks; the background
// is the same for every member and left out) and f_m(w) is w's frequency per
// 10^9 words in m. N is computed here for every member, because a scorer that
// has decided returns the leader alone. Words the group's model does not know
// do not count; ties keep languages[0]. Otherwise (no group, no known word)
// returns languages[0] unchanged, and an empty string when `languages` holds
// no language code. Needs Languages::Initialize (throws ZerinLanguageException
// code 5 like the scorer before it).
std::string DecideCloseGroup(const std::u16string& text, const std::vector<std::string>& languages,
                             const CloseGroupSettings& settings = {});

// The same decision as DecideCloseGroup, with N of those words taken from
// `summed` instead of looked up again: as the sums are exact, the answer is
// the same.
std::string DecideCloseGroup(const std::u16string& text, const std::vector<std::string>& languages,
                             const SummedWords& summed, const CloseGroupSettings& settings = {});

// The same decision with the n-gram term given: `prior(member)` returns N of
// that member (a code of CloseGroupOf(leader)) up to a constant shared by all
// members, for example the scorer's mid bounds after it read the whole text;
// nothing is scored again. Returns `leader` when it belongs to no group.
std::string DecideCloseGroupWithPrior(const std::u16string& text, const std::string& leader,
                                      const std::function<double(const std::string&)>& prior,
                                      const CloseGroupSettings& settings = {});

// Calls f(part) for each non-empty part of `word` between hyphens (the whole
// word when it holds none): the group model knows words by these parts, as
// some members' lists come from sources that split words at hyphens (the
// Malay list holds no "apa-apa" or "negara-negara", the Indonesian one
// thousands of such words), which would otherwise read every reduplicated
// form as a word of the other member. The trainer counts the same parts.
template <class F>
void ForEachWordPart(std::u16string_view word, F&& f) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != u'-') continue;
    if (i > start) f(word.substr(start, i - start));
    start = i + 1;
  }
}

// The members of the close group of `code` (itself included), or an empty
// list when it belongs to none.
std::vector<std::string> CloseGroupOf(const std::string& code);

}  // namespace zerin

#endif  // ZERIN_MODELS_CLOSEGROUPMODEL_H_
