// SPDX-License-Identifier: Apache-2.0
// Compound words for the modern word check (WordCheckOptions::compounds): a
// word the dictionary lacks is taken as a word when it splits into two or
// three of the dictionary's words the way its language writes compounds as
// one word (Swedish "bokhylla" = "bok" + "hylla", German "Arbeitsplatz" =
// "Arbeit" + "s" + "Platz"). Not a lookup of LanguageDetector: the original
// interface never answers from it.
#ifndef ZERIN_MODERN_WORDCOMPOUNDS_H_
#define ZERIN_MODERN_WORDCOMPOUNDS_H_

#include <cstddef>
#include <string_view>

namespace zerin {

class Dawg;

namespace modern {

struct CompoundRule {
  std::size_t min_part_units;  // every part is at least this long (linking letters not counted)
  // A part shorter than this must be a frequent word: weight >= frequent_weight.
  std::size_t frequent_below_units;
  float frequent_weight;
  std::size_t max_parts;
  // What may stand between two parts, the empty joint first.
  const std::u16string_view* joints;
  std::size_t joint_count;
};

// The compounding of `language`, or null for a language this check does not
// split.
const CompoundRule* CompoundRuleOf(std::string_view language);

// Whether `word` (letters only, all lower, capitalised or all upper) is
// parts of `rule` that `dictionary` each knows, joined by the rule's joints.
// It does not ask whether `word` itself is a word.
bool SplitsIntoWords(const Dawg& dictionary, const CompoundRule& rule, std::u16string_view word);

}  // namespace modern
}  // namespace zerin

#endif  // ZERIN_MODERN_WORDCOMPOUNDS_H_
