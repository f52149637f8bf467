// SPDX-License-Identifier: Apache-2.0
// The 16-byte trie node, as laid out in memory and in the stored Words data of
// the dictionary container, and the one-byte key that scrambles that data.
#ifndef ZERIN_DICTIONARY_NODELAYOUT_H_
#define ZERIN_DICTIONARY_NODELAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace zerin {

// Little-endian; links are byte offsets from the start of the node buffer and
// 0 means "none" (offset 0 is only ever reached as the root).
struct TrieNode {
  std::uint32_t next;   // next sibling
  std::uint32_t child;  // first child
  float weight;         // 0.0: a prefix only; any other value ends a word
  std::uint16_t ch;     // one UTF-16 code unit
  std::uint16_t reserved;
};
static_assert(sizeof(TrieNode) == 16);
static_assert(offsetof(TrieNode, next) == 0 && offsetof(TrieNode, child) == 4);
static_assert(offsetof(TrieNode, weight) == 8 && offsetof(TrieNode, ch) == 12);

// Every byte of a stored node array is exclusive-or'ed with this key.
inline constexpr unsigned char kWordsScrambleKey = 0x5A;

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_NODELAYOUT_H_
