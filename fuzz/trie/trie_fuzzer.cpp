// SPDX-License-Identifier: Apache-2.0
// Fuzz target of the word store's walk over installed nodes. The input's
// first part is installed as a node array, whatever its bytes (links
// anywhere, unaligned or past the end, cycles, a trailing partial node); the
// rest is a run of operations on it. One copy walks through the chain tables,
// the other scans node by node; every answer must be the same, bit for bit,
// before and after removals and additions, and both walks must stay inside
// the buffer (the sanitizer builds check that).
//
// Input layout:
//   2 bytes     little-endian length of the node bytes that follow
//   ...         the node bytes
//   then, per operation:
//   byte        operation: bits 0-1: 0 exact look-up, 1 look-up with case
//               variants, 2 removal, 3 addition (weight 3.0)
//   byte        the number of UTF-16LE units that follow
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dictionary/Trie.h"

#include "../FuzzInput.h"

namespace {

using zerin::Trie;
using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

unsigned char* HeapCopy(const std::string& bytes) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  Require(buffer != nullptr);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string nodes = input.Bytes(input.Word());
  Trie indexed, scanned;
  indexed.InstallNodes(HeapCopy(nodes), static_cast<std::uint32_t>(nodes.size()));
  scanned.InstallNodes(HeapCopy(nodes), static_cast<std::uint32_t>(nodes.size()));
  scanned.DisableChainIndexForTesting();
  while (!input.Empty()) {
    const std::uint8_t operation = input.Byte() & 3;
    const std::u16string word = input.Units(input.Byte());
    switch (operation) {
      case 0:
      case 1:
        Require(SameBits(indexed.Lookup(word, operation == 0), scanned.Lookup(word, operation == 0)));
        break;
      case 2:
        Require(indexed.RemoveWord(word) == scanned.RemoveWord(word));
        break;
      default:
        indexed.AddWord(word, 3.0f);
        scanned.AddWord(word, 3.0f);
        Require(indexed.UsedNodes() == scanned.UsedNodes());
        break;
    }
  }
  return 0;
}
