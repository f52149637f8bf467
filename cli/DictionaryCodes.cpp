// SPDX-License-Identifier: Apache-2.0
#include "DictionaryCodes.h"

namespace zerin::cli {

// Answers from the caller's language list by scanning it in order, keeping no state of its own. An
// unlisted code gets the same false as a listed one without a dictionary.
bool HasDictionary(const std::vector<zerin::LanguageInfo>& languages, const std::string& code) {
  for (const zerin::LanguageInfo& info : languages)
    if (info.code == code) return info.dictionary;
  return false;
}

std::string NoDictionary(const std::vector<zerin::LanguageInfo>& languages, const std::string& language) {
  std::string list;
  for (const zerin::LanguageInfo& info : languages) {
    if (!info.dictionary) continue;
    // The blank goes before each code but the first.
    if (!list.empty()) list += ' ';
    list += info.code;
  }
  return "no word dictionary for language '" + language + "'; the languages with one are: " + list;
}

}  // namespace zerin::cli
