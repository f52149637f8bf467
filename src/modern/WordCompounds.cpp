// SPDX-License-Identifier: Apache-2.0
#include "modern/WordCompounds.h"

#include <algorithm>
#include <array>
#include <string>

#include "dictionary/Dawg.h"
#include "dictionary/LetterTests.h"

namespace zerin::modern {
namespace {

// Linking letters between the parts of a compound, the empty joint first.
constexpr std::u16string_view kDanishNorwegian[] = {u"", u"s", u"e"};
constexpr std::u16string_view kDutch[] = {u"", u"s", u"e", u"en"};
constexpr std::u16string_view kGerman[] = {u"", u"s", u"es", u"n", u"en", u"e", u"er", u"ens"};
constexpr std::u16string_view kSwedish[] = {u"", u"s"};

// Chosen on the held-out words and their OCR-style misreadings
// (tools/dictionaries/evaluate.py --compounds): parts of three letters, or
// rare four-letter ones, split too many misread words into "words" (a
// misread letter turns a long word into a rare short one plus a rest).
constexpr std::size_t kMinPartUnits = 4;
constexpr std::size_t kFrequentBelowUnits = 5;
constexpr float kFrequentWeight = 0.75f;
constexpr std::size_t kMaxParts = 3;

template <std::size_t N>
constexpr CompoundRule Rule(const std::u16string_view (&joints)[N]) {
  return CompoundRule{kMinPartUnits, kFrequentBelowUnits, kFrequentWeight, kMaxParts, joints, N};
}

struct Entry {
  std::string_view code;
  CompoundRule rule;
};
constexpr Entry kRules[] = {
    {"da", Rule(kDanishNorwegian)}, {"de", Rule(kGerman)}, {"nl", Rule(kDutch)},
    {"no", Rule(kDanishNorwegian)}, {"sv", Rule(kSwedish)},
};

bool IsPart(const Dawg& dictionary, const CompoundRule& rule, std::u16string_view part) {
  const float weight = dictionary.Lookup(part, false);
  return part.size() < rule.frequent_below_units ? weight >= rule.frequent_weight : weight > 0.0f;
}

// Whether word[from..] is one to `parts` known parts joined by joints; from
// the start of the word, two at least (the word itself is not asked).
bool Splits(const Dawg& dictionary, const CompoundRule& rule, std::u16string_view word, std::size_t from,
            std::size_t parts) {
  const std::size_t n = word.size(), least = rule.min_part_units;
  if (from > 0 && n - from >= least && IsPart(dictionary, rule, word.substr(from))) return true;
  if (parts < 2) return false;
  for (std::size_t end = from + least; end + least <= n; ++end) {
    if (!IsPart(dictionary, rule, word.substr(from, end - from))) continue;
    for (std::size_t j = 0; j < rule.joint_count; ++j) {
      const std::u16string_view joint = rule.joints[j];
      if (word.substr(end, joint.size()) == joint && Splits(dictionary, rule, word, end + joint.size(), parts - 1))
        return true;
    }
  }
  return false;
}

}  // namespace

const CompoundRule* CompoundRuleOf(std::string_view language) {
  for (const Entry& e : kRules) {
    if (e.code == language) return &e.rule;
  }
  return nullptr;
}

bool SplitsIntoWords(const Dawg& dictionary, const CompoundRule& rule, std::u16string_view word) {
  if (word.size() < 2 * rule.min_part_units || word.size() > Dawg::kMaxLookupUnits) return false;
  if (!std::all_of(word.begin(), word.end(), IsLetter)) return false;
  // The parts are looked up in lower case (the lookup finds capitalised
  // entries from there), so the word must be of one case throughout.
  const bool upperAfterFirst = std::any_of(word.begin() + 1, word.end(),
                                           [](char16_t u) { return PassesUpperTest(u) && !PassesLowerTest(u); });
  const bool lowerAfterFirst = std::any_of(word.begin() + 1, word.end(),
                                           [](char16_t u) { return PassesLowerTest(u) && !PassesUpperTest(u); });
  if (upperAfterFirst && lowerAfterFirst) return false;
  std::array<char16_t, Dawg::kMaxLookupUnits> lower{};
  for (std::size_t i = 0; i < word.size(); ++i) lower[i] = PassesUpperTest(word[i]) ? ToLowerUnit(word[i]) : word[i];
  return Splits(dictionary, rule, std::u16string_view(lower.data(), word.size()), 0, rule.max_parts);
}

}  // namespace zerin::modern
