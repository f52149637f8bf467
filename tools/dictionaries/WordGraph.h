// SPDX-License-Identifier: Apache-2.0
// Builds a dictionary's node array: the minimised word graph of a word list in
// the 16-byte node format of dictionary/NodeLayout.h, ready to be scrambled
// and stored as a Words stream.
//
// The graph is a first-child/next-sibling trie in which equal sub-graphs are
// stored once: two nodes are merged when they hold the same unit and weight
// and their child and next links lead to merged nodes, so words with equal
// endings (and equal weights there) share their tail nodes. Sibling chains are
// ordered by code unit. Node 0 is the head of the root chain and no link ever
// points at it (a link of 0 means "none").
//
// Everything here is a pure function of its input: the same word list gives
// the same bytes. Reentrant; no shared state.
#ifndef ZERIN_TOOLS_DICTIONARIES_WORDGRAPH_H_
#define ZERIN_TOOLS_DICTIONARIES_WORDGRAPH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/NodeLayout.h"

namespace zerin::dictbuild {

// Longest word accepted, in UTF-16 units: lookups walk only this many.
inline constexpr std::size_t kMaxWordUnits = 255;

struct WeightedWord {
  std::u16string word;
  float weight;
};

// The minimised node array of `words` (in any order). Throws
// std::invalid_argument for an empty list, an empty word, a word with a 0
// unit or longer than kMaxWordUnits, a weight that is not a finite number
// above 0.0, or a word given twice; std::length_error when the array would not
// be addressable by 32-bit byte offsets.
std::vector<TrieNode> BuildWordGraph(std::vector<WeightedWord> words);

// Keeps the longest head of `words` (in the order given) whose graph has at
// most `budget` nodes, and returns that graph; 0 means no limit. The node
// count only grows as words are added, so the head is found by binary search.
// Throws like BuildWordGraph, and std::length_error when not even the first
// word fits.
std::vector<TrieNode> BuildWithinBudget(std::vector<WeightedWord>& words, std::size_t budget);

// The node array as stored: little-endian fields, reserved bytes zero, and
// every byte exclusive-or'ed with `key` (0 leaves the bytes plain).
std::vector<std::uint8_t> SerializeNodes(const std::vector<TrieNode>& nodes, std::uint8_t key);

// Reads back a plain (unscrambled) node array; a trailing partial node is
// ignored.
std::vector<TrieNode> ParseNodes(const std::uint8_t* data, std::size_t size);

// The weight of `word` in `nodes` by the exact walk of the library's lookup:
// root chain from node 0, follow child links, compare units exactly. 0.0 when
// the word is not stored. Links outside the array, or chains longer than the
// array, end the walk.
float FindWeight(const std::vector<TrieNode>& nodes, const std::u16string& word);

// Every word of `nodes` with its weight, in walk order (sibling chains as
// stored, a word before its extensions). Words are cut off at kMaxWordUnits
// units and the walk stops after `limit` words, so damaged data with cycles
// still ends.
std::vector<WeightedWord> ListWords(const std::vector<TrieNode>& nodes, std::size_t limit);

}  // namespace zerin::dictbuild

#endif  // ZERIN_TOOLS_DICTIONARIES_WORDGRAPH_H_
