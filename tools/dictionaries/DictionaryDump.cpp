// SPDX-License-Identifier: Apache-2.0
#include "DictionaryDump.h"

#include <cstdio>

#include "WordGraph.h"
#include "WordList.h"

namespace zerin::dictbuild {

// Parses a plain node array and prints its words as text, stopping at kMaxDumpedWords; an empty
// array prints nothing and returns 0.
std::size_t DumpDictionaryWords(const std::vector<std::uint8_t>& bytes, std::ostream& out) {
  const std::vector<TrieNode> nodes = ParseNodes(bytes.data(), bytes.size());
  const std::vector<WeightedWord> words = ListWords(nodes, kMaxDumpedWords);
  char weight[32];
  for (const WeightedWord& w : words) {
    // %g keeps six significant digits, so 0.12345678 prints as 0.123457.
    std::snprintf(weight, sizeof weight, "%g", static_cast<double>(w.weight));
    out << Utf16ToUtf8(w.word) << '\t' << weight << '\n';
  }
  return words.size();
}

}  // namespace zerin::dictbuild
