// SPDX-License-Identifier: Apache-2.0
// zl-dictionary-dump: shows what the library holds in a dictionary container.
//
//   zl-dictionary-dump FILE          one line per dictionary: code, nodes, words,
//                                    compressed bytes
//   zl-dictionary-dump FILE CODE     that dictionary's words, "word<TAB>weight",
//                                    in the order of the stored graph
//
// The container is read with the library's own reader and the Words data is
// descrambled with the library's key. Exit 1 with a message on any failure.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ContainerDictionaries.h"
#include "DictionaryDump.h"
#include "WordGraph.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "zl-dictionary-dump: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: zl-dictionary-dump FILE [CODE]\n");
    return 2;
  }
  std::vector<std::uint8_t> file;
  std::string error;
  if (!zerin::dictbuild::ReadFileBytes(argv[1], file, error)) return Fail(error);
  std::vector<zerin::dictbuild::StoredDictionary> dictionaries;
  if (!zerin::dictbuild::ReadContainerDictionaries(file, dictionaries, error)) {
    return Fail(std::string(argv[1]) + ": " + error);
  }
  bool found = false;
  for (const auto& d : dictionaries) {
    if (argc == 3 && d.code != argv[2]) continue;
    found = true;
    if (argc == 2) {
      const std::vector<zerin::TrieNode> nodes = zerin::dictbuild::ParseNodes(d.nodes.data(), d.nodes.size());
      const std::size_t words = zerin::dictbuild::ListWords(nodes, zerin::dictbuild::kMaxDumpedWords).size();
      std::cout << d.code << '\t' << nodes.size() << " nodes\t" << words << " words\t" << d.compressedSize
                << " bytes compressed\n";
      continue;
    }
    zerin::dictbuild::DumpDictionaryWords(d.nodes, std::cout);
  }
  if (!found) return Fail(std::string(argv[1]) + ": no dictionary '" + argv[2] + "'");
  std::cout.flush();
  return std::cout.good() ? 0 : 1;
}
