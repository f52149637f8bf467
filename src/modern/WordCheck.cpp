// SPDX-License-Identifier: Apache-2.0
// CheckWord and CheckSoftHyphen: the word checks of LanguageDetector::IsWord
// and IsSoftHyphen for UTF-8 text, answered as a WordStatus; CheckWord with
// options may also take compounds (modern/WordCompounds.h).
#include <string>

#include "Zerin.h"
#include "dictionary/Dawg.h"
#include "dictionary/SoftHyphen.h"
#include "dictionary/WordChecks.h"
#include "models/Languages.h"
#include "modern/Utf8Text.h"
#include "modern/WordCompounds.h"

namespace zerin {
inline namespace v1 {
namespace {

// Results other than the three named ones are reported as a failure.
WordStatus FromResult(tZerinLanguageResult result) {
  switch (result) {
    case ResultYes:
      return WordStatus::kWord;
    case ResultNo:
      return WordStatus::kNotAWord;
    case ResultNoDictionary:
      return WordStatus::kNoDictionary;
    default:
      return WordStatus::kFailure;
  }
}

template <class Check>
WordStatus Run(Check&& check) {
  // Initialize is inside the try, so a ZerinLanguageException from loading the languages becomes
  // kFailure just like one from the check itself.
  try {
    Languages::Initialize();
    return FromResult(check());
  } catch (const ZerinLanguageException&) {
    return WordStatus::kFailure;
  }
}

// Accepts the ASCII hyphen, the soft hyphen U+00AD, U+2010 and the non-breaking U+2011; empty text
// has none.
bool EndsWithHyphen(std::u16string_view s) {
  if (s.empty()) return false;
  const char16_t last = s.back();
  return last == u'-' || last == u'\u00AD' || last == u'\u2010' || last == u'\u2011';
}

}  // namespace

WordStatus CheckWord(std::string_view word, std::string_view language) {
  return CheckWord(word, language, WordCheckOptions{});
}

WordStatus CheckWord(std::string_view word, std::string_view language, const WordCheckOptions& options) {
  const modern::Utf16Text text = modern::DecodeUtf8(word, false, false);
  if (!text.valid) return WordStatus::kInvalidInput;
  return Run([&] {
    const std::string code(language);
    // The UTF-16 argument selects another overload, so this does not call back into this function.
    const tZerinLanguageResult plain = zerin::CheckWord(text.units, code);
    const modern::CompoundRule* rule = options.compounds ? modern::CompoundRuleOf(code) : nullptr;
    // Only a plain ResultNo goes on to the compound split. A word already found needs none, and
    // ResultNoDictionary must return here, before the dictionary pointer is dereferenced below.
    if (plain != ResultNo || rule == nullptr) return plain;
    return modern::SplitsIntoWords(*DictionaryOf(code), *rule, text.units) ? ResultYes : ResultNo;
  });
}

WordStatus CheckSoftHyphen(std::string_view first, std::string_view second, std::string_view language) {
  modern::Utf16Text a = modern::DecodeUtf8(first, false, false);
  const modern::Utf16Text b = modern::DecodeUtf8(second, false, false);
  if (!a.valid || !b.valid) return WordStatus::kInvalidInput;
  // The first part is passed on with a hyphen at its end in either case: "Zu" becomes "Zu-", while
  // a part that already ends in one of the accepted hyphens is unchanged.
  if (!EndsWithHyphen(a.units)) a.units.push_back(u'-');
  return Run([&] { return DecideSoftHyphen(a.units, b.units, std::string(language)); });
}

}  // namespace v1
}  // namespace zerin
