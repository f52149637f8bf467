// SPDX-License-Identifier: Apache-2.0
// The word commands' view of which codes have a dictionary, from zerin::Languages().
#ifndef ZERINLANGUAGE_CLI_DICTIONARYCODES_H_
#define ZERINLANGUAGE_CLI_DICTIONARYCODES_H_

#include <string>
#include <vector>

#include "Zerin.h"

namespace zerin::cli {

// Whether `code` has a word dictionary.
bool HasDictionary(const std::vector<zerin::LanguageInfo>& languages, const std::string& code);

// The message for a code without one, listing the codes that have one.
std::string NoDictionary(const std::vector<zerin::LanguageInfo>& languages, const std::string& language);

}  // namespace zerin::cli

#endif  // ZERINLANGUAGE_CLI_DICTIONARYCODES_H_
