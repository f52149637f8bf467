// SPDX-License-Identifier: Apache-2.0
#include "dictionary/WordChecks.h"

#include <algorithm>

#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/LetterTests.h"
#include "models/Languages.h"

namespace zerin {
namespace {

// The separators of a harvested text; the others are turned into the first.
constexpr std::u16string_view kHarvestSeparators = u" \r\n\t,.";
// Harvested words are at least this long.
constexpr std::size_t kMinHarvestUnits = 5;

// Without a 0 unit, find returns npos and substr keeps the whole text. The result is a view into
// the caller's storage.
std::u16string_view UpToZero(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

// All lower, capitalised or all upper: no upper-case letter after the first
// unit of a word that has lower-case letters.
bool IsSingleCase(std::u16string_view word) {
  // "HELLO" passes here; "Hello" passes the loop, which skips unit 0; "heLlo" fails at index 2.
  if (std::none_of(word.begin(), word.end(), PassesLowerTest)) return true;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (!PassesLowerTest(word[i]) && PassesUpperTest(word[i])) return false;
  }
  return true;
}

}  // namespace

// Throws code 5 through Instance() when the languages are not initialised.
Dawg* DictionaryOf(const std::string& language) {
  DictionaryRegistry& registry = Languages::Instance().Dictionaries();
  if (!registry.IsLoaded()) registry.LoadDictionaries();
  return registry.FindDictionary(language);
}

std::vector<std::u16string> SplitWords(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string> pieces;
  text = UpToZero(text);
  // With no separators the text stays whole, as a single piece.
  if (separators.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  // Runs one step past the last unit so that the end closes the final piece; the size test comes
  // first to keep text[i] in range. For "ab, cd" split at space and comma, index 2 yields "ab",
  // index 3 an empty piece that is dropped, and index 6 "cd".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::u16string_view::npos) {
      if (i > start) pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

tZerinLanguageResult CheckWord(const std::u16string& word, const std::string& language) {
  const Dawg* dictionary = DictionaryOf(language);
  if (dictionary == nullptr) return ResultNoDictionary;
  // Any weight above zero counts as known.
  return dictionary->Lookup(word, false) > 0.0f ? ResultYes : ResultNo;
}

tZerinLanguageResult HarvestWordsInto(const std::u16string& text, const std::string& language, bool temporary) {
  const std::u16string_view copy = UpToZero(text);
  Dawg* dictionary = DictionaryOf(language);
  if (dictionary == nullptr) return ResultNoDictionary;
  for (const std::u16string& piece : SplitWords(copy, kHarvestSeparators)) {
    // Counts UTF-16 units, so four are skipped and five go on.
    if (piece.size() < kMinHarvestUnits) continue;
    // One unit that is no letter drops the whole piece; it is not split there.
    if (!std::all_of(piece.begin(), piece.end(), IsLetter)) continue;
    // Known words are left out, so harvesting does not add them again with the harvest weight.
    if (dictionary->Lookup(piece, false) > 0.0f) continue;
    if (!IsSingleCase(piece)) continue;
    if (temporary) {
      dictionary->AddTemporaryWord(piece, kHarvestWeight);
    } else {
      dictionary->AddWord(piece, kHarvestWeight);
    }
  }
  return ResultSuccess;
}

// Goes through DictionaryOf, so a clear before any other use loads the dictionaries first.
tZerinLanguageResult ClearHarvested(const std::string& language) {
  Dawg* dictionary = DictionaryOf(language);
  if (dictionary != nullptr) dictionary->ClearTemporaryWords();
  return ResultNoDictionary;
}

}  // namespace zerin
