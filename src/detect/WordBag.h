// SPDX-License-Identifier: Apache-2.0
// The n-gram bag of a word as the scorer sums it: every distinct n-gram with
// its number of occurrences (unigrams of the bare word, lengths 2 to 5 of the
// word padded with "_" on both sides), in the order of the tokenizer's
// ordered map (plain code-unit order, a prefix first), without building the
// map: the padded word's suffixes are sorted by their first five units and
// each suffix adds the n-grams it does not share with the one before.
//
// Where the order does not matter (the scorer's exact sums), AnyOrder gives
// the same entries in an order of its choosing, by position without sorting:
// two n-grams at different positions can only be equal if they start with
// the same unit, so only the positions of a repeated unit are compared with
// the earlier ones (a word with "_" of its own gets the sorted bag).
//
// For words too long to bag at once, Window gives the n-grams that start in
// a range of the padded word's positions, sorted, one per occurrence; the
// scorer merges the windows' known n-grams (see FastScorer).
//
// A WordBag owns only its buffers, reused from word to word; not thread-safe.
#ifndef ZERIN_DETECT_WORDBAG_H_
#define ZERIN_DETECT_WORDBAG_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/NGramIndex.h"

namespace zerin {

class WordBag {
 public:
  struct Entry {
    NGramKey key;
    std::uint32_t count;
  };

  // The bag of `word`; valid until the next call.
  std::span<const Entry> Of(std::u16string_view word);
  // The same entries in any order; valid until the next call.
  std::span<const Entry> AnyOrder(std::u16string_view word);
  // The n-grams of `word` that start at the positions [begin, end) of the
  // padded word (0 is the leading "_", word.size() + 1 the trailing one),
  // sorted, each as often as it occurs there; valid until the next call.
  std::span<const NGramKey> Window(std::u16string_view word, std::size_t begin, std::size_t end);

  // The bytes the buffers hold, and giving back every buffer past `bytes`.
  std::size_t BufferBytes() const;
  void ReleaseBuffersPast(std::size_t bytes);

 private:
  struct Suffix {
    NGramKey key;  // the longest n-gram starting at `position`
    std::uint32_t position;
  };
  std::span<const Entry> Bag() const { return std::span(bag_).first(size_); }
  void BuildBySorting(std::u16string_view word, std::size_t maxN);
  // Every n-gram of the padded word in padded_ by position, each once with
  // its count.
  void ListByPosition(std::size_t length, std::size_t maxN);
  void Pad(std::u16string_view word);

  std::vector<Entry> bag_;  // the first size_ entries are the bag
  std::size_t size_ = 0;
  std::vector<Suffix> suffixes_;
  std::vector<NGramKey> keys_;
  std::u16string padded_;
  std::vector<std::uint32_t> starts_;  // AnyOrder: bag position of each padded position's first n-gram
};

}  // namespace zerin

#endif  // ZERIN_DETECT_WORDBAG_H_
