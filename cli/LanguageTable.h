// SPDX-License-Identifier: Apache-2.0
// The languages the tool knows by code: English names, which codes the
// library detects and which have a word dictionary. The library itself is the
// authority (SupportsLanguage, and IsWord answering ResultNoDictionary); this
// table names the languages and serves when the dictionaries cannot be probed.
// Constant data; safe from any thread.
#ifndef ZERIN_CLI_LANGUAGETABLE_H_
#define ZERIN_CLI_LANGUAGETABLE_H_

#include <span>
#include <string>
#include <string_view>

namespace zerin::cli {

struct LanguageInfo {
  std::string_view code;
  std::string_view name;
  bool detection;   // one of the detection languages
  bool dictionary;  // one of the languages with a built-in word dictionary
};

// Every known language, ordered by code.
std::span<const LanguageInfo> AllLanguages();

// The entry for `code` (exact match), or null.
const LanguageInfo* FindLanguage(std::string_view code);

// The dictionary codes, blank-separated, for messages.
std::string DictionaryCodeList();

}  // namespace zerin::cli

#endif  // ZERIN_CLI_LANGUAGETABLE_H_
