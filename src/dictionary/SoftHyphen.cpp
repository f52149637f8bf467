// SPDX-License-Identifier: Apache-2.0
#include "dictionary/SoftHyphen.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dictionary/Dawg.h"
#include "dictionary/LetterTests.h"
#include "dictionary/WordChecks.h"

namespace zerin {
namespace {

constexpr std::u16string_view kOpeners = u"\"([{";
constexpr std::u16string_view kClosers = u"!\"),./:;?]}";
// Plural and possessive endings stripped from English second halves, in order.
constexpr std::u16string_view kEnglishSuffixes[] = {u"(s", u"'s", u"/s"};
// A second half may go on into a further compound part; tried in this order.
constexpr char16_t kInnerSeparators[] = {u'/', u'-'};

bool EndsWith(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

struct LetterProfile {
  bool hasLower = false;
  bool restLower = true;  // every unit after the first is lower case
  bool allLower = true;
};

// False when a unit is not a letter.
bool Profile(std::u16string_view part, LetterProfile& profile) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char16_t u = part[i];
    if (!IsLetter(u)) return false;
    const bool lower = PassesLowerTest(u);
    profile.hasLower |= lower;
    profile.allLower &= lower;
    if (i > 0) profile.restLower &= lower;
  }
  return true;
}

}  // namespace

// The dictionary is checked before the text, so a missing one gives ResultNoDictionary even for
// empty halves. The cleaning steps depend on their order: closers go before English endings, which
// go before the compound split.
tZerinLanguageResult DecideSoftHyphen(const std::u16string& firstPart, const std::u16string& secondPart,
                                      const std::string& language) {
  const Dawg* dictionary = DictionaryOf(language);
  if (dictionary == nullptr) return ResultNoDictionary;

  // Copying through c_str() cuts each half at its first NUL unit.
  std::u16string a(firstPart.c_str());
  std::u16string b(secondPart.c_str());
  if (a.size() < 2 || b.empty()) return ResultNo;
  a.pop_back();  // the hyphen, whatever it is

  // At least one unit is always left, so a half made up of brackets alone stays non-empty and
  // fails the letter test in Profile.
  std::size_t start = 0;
  while (a.size() - start > 1 && kOpeners.find(a[start]) != std::u16string_view::npos) ++start;
  a.erase(0, start);
  while (b.size() > 1 && kClosers.find(b.back()) != std::u16string_view::npos) b.pop_back();

  if (language == "en") {
    for (const std::u16string_view suffix : kEnglishSuffixes) {
      if (!EndsWith(b, suffix)) continue;
      // "book(s)" has lost its ")" by now and becomes "book". A half under four units keeps its
      // ending, so "a's" later fails on the apostrophe.
      if (b.size() >= 4) b.resize(b.size() - suffix.size());
      break;
    }
  }

  for (const char16_t separator : kInnerSeparators) {
    if (b.find(separator) == std::u16string::npos) continue;
    const std::vector<std::u16string> pieces = SplitWords(b, std::u16string_view(&separator, 1));
    if (pieces.size() < 2 || pieces[0].size() < 2) return ResultNo;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      // The later pieces must be words by themselves; only the first is joined to the first half.
      if (dictionary->Lookup(pieces[i], false) == 0.0f) return ResultNo;
    }
    b = pieces[0];
    break;
  }

  LetterProfile first, second;
  if (!Profile(a, first) || !Profile(b, second)) return ResultNo;
  bool fits;
  if (first.hasLower && second.hasLower) {
    // "Won" + "der" fits (true, true) and so does "iPh" + "One" (false, false), but "Won" + "Der"
    // does not.
    fits = first.restLower == second.allLower;
  } else if (!first.hasLower && !second.hasLower) {
    // "NA" + "TO" fits; "N" + "ATO" does not.
    fits = a.size() >= 2;
  } else if (first.hasLower) {
    fits = false;
  } else {
    // A single capital may start a lower-case word: "W" + "onder".
    fits = a.size() == 1 && second.allLower;
  }
  if (!fits) return ResultNo;

  return dictionary->Lookup(a + b, false) == 0.0f ? ResultNo : ResultYes;
}

}  // namespace zerin
