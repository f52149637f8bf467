// SPDX-License-Identifier: Apache-2.0
// Reading the prepared word lists: UTF-8 text, one `word<TAB>level` line per
// word, level an integer 1..kWeightLevels that becomes the weight
// level / kWeightLevels. Reentrant.
#ifndef ZERIN_TOOLS_DICTIONARIES_WORDLIST_H_
#define ZERIN_TOOLS_DICTIONARIES_WORDLIST_H_

#include <istream>
#include <string>
#include <vector>

#include "WordGraph.h"

namespace zerin::dictbuild {

// Weights are quantised to this many levels so that equal endings can share
// nodes; level k is the weight k / kWeightLevels (exact in binary).
inline constexpr int kWeightLevels = 4;

// The dictionary codes, in the order of the built-in container.
extern const char* const kDictionaryCodes[41];

// The UTF-16 form of UTF-8 text; false for malformed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included). Both conversions are the
// project's shared ones (tools/text).
bool Utf8ToUtf16(const std::string& utf8, std::u16string& out);

// UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// Parses a word list. On failure returns false and sets `error` to
// "<name>:<line>: <what>".
bool ReadWordList(std::istream& in, const std::string& name, std::vector<WeightedWord>& words,
                  std::string& error);

}  // namespace zerin::dictbuild

#endif  // ZERIN_TOOLS_DICTIONARIES_WORDLIST_H_
