// SPDX-License-Identifier: Apache-2.0
// Helpers of the dictionary tests: small dictionaries built in the test, and
// a readable form of wide strings for failure messages.
#ifndef ZERIN_TESTS_DICTIONARY_TESTDICTIONARY_H_
#define ZERIN_TESTS_DICTIONARY_TESTDICTIONARY_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/Trie.h"
#include "models/Languages.h"

namespace zerin::testing {

struct WeightedWord {
  std::u16string word;
  float weight = 1.0f;
};

// The node array of a trie holding `words`, as a Words stream holds it.
inline std::vector<unsigned char> NodesOf(const std::vector<WeightedWord>& words) {
  Trie trie;
  for (const WeightedWord& w : words) trie.AddWord(w.word, w.weight);
  return trie.ExportNodes();
}

// A malloc'd copy of `bytes`, ready for InstallNodes.
inline unsigned char* HeapCopy(const std::vector<unsigned char>& bytes) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

// A language dictionary whose built-in nodes hold `words`, with the entries
// every dictionary carries.
inline Dawg* NewDictionary(const std::vector<WeightedWord>& words) {
  auto* dawg = new Dawg;
  PutFixedEntries(*dawg);
  const std::vector<unsigned char> nodes = NodesOf(words);
  dawg->InstallNodes(HeapCopy(nodes), static_cast<std::uint32_t>(nodes.size()));
  return dawg;
}

// The process-wide dictionary registry, emptied before and after each test.
inline DictionaryRegistry& Registry() {
  Languages::Initialize();
  return Languages::Instance().Dictionaries();
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    Registry().ResetForTesting();
    Registry().SetContainerForTesting(std::nullopt);
  }
};

// ASCII as is, everything else as \uXXXX.
inline std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t u : text) {
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(static_cast<char>(u));
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
    }
  }
  return out;
}

}  // namespace zerin::testing

#endif  // ZERIN_TESTS_DICTIONARY_TESTDICTIONARY_H_
