// SPDX-License-Identifier: Apache-2.0
// The text the dump tool prints for a dictionary: one `word<TAB>weight` line
// per stored word, in the order of the stored graph (sibling chains as stored,
// a word before its extensions), weights in %g form. Reentrant.
#ifndef ZERIN_TOOLS_DICTIONARIES_DICTIONARYDUMP_H_
#define ZERIN_TOOLS_DICTIONARIES_DICTIONARYDUMP_H_

#include <cstdint>
#include <ostream>
#include <vector>

namespace zerin::dictbuild {

// Far above any real dictionary; stops a damaged graph from listing forever.
inline constexpr std::size_t kMaxDumpedWords = 50'000'000;

// Writes the words of a plain (descrambled) node array; returns how many.
std::size_t DumpDictionaryWords(const std::vector<std::uint8_t>& nodes, std::ostream& out);

}  // namespace zerin::dictbuild

#endif  // ZERIN_TOOLS_DICTIONARIES_DICTIONARYDUMP_H_
