// SPDX-License-Identifier: Apache-2.0
// The distinct words of a text with the number of times each occurs, in the
// order of their first occurrence. The scorer uses it to add up a long text
// word type by word type instead of word by word, which gives the same exact
// sums (see FastScorer).
//
// An open-addressing table over one arena of units: adding a word that is
// already there allocates nothing; the arena and the table grow by doubling.
// It holds fewer than 2^31 distinct words (the scorer stops far below).
#ifndef ZERIN_DETECT_WORDCOUNTS_H_
#define ZERIN_DETECT_WORDCOUNTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zerin {

class WordCounts {
 public:
  struct Word {
    std::size_t offset;  // into the arena
    std::size_t length;
    std::uint64_t count;
  };

  // Counts one occurrence of `word` (not empty).
  void Add(std::u16string_view word);
  // The distinct words in the order of their first occurrence.
  const std::vector<Word>& Words() const { return words_; }
  std::u16string_view Units(const Word& word) const { return std::u16string_view(arena_).substr(word.offset, word.length); }
  // Empties the table and gives its memory back.
  void Release();

  // The hash of a word's units that the table probes with (FNV-1a, its high
  // bits folded into the low ones); the scorer's word memo uses it too.
  static std::uint32_t Hash(std::u16string_view word);

 private:
  void Grow();

  std::u16string arena_;
  std::vector<Word> words_;
  // Per slot, 1 + the position of its word in words_, or 0 when empty.
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint32_t> hashes_;  // per word
};

}  // namespace zerin

#endif  // ZERIN_DETECT_WORDCOUNTS_H_
