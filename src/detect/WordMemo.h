// SPDX-License-Identifier: Apache-2.0
// What the words of a long text add to the exact sums, remembered per
// word in a direct-mapped table: the counters, the shared sum and, as
// index cells (language, low, mid, high), the differences of the
// languages that hold any of the word's n-grams. A word that the
// background does not know at all is remembered with no n-gram.
// The fast scorer keeps one while it reads a long text (see FastScorer);
// not thread-safe.
#ifndef ZERIN_DETECT_WORDMEMO_H_
#define ZERIN_DETECT_WORDMEMO_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/NGramIndex.h"

namespace zerin {

class WordMemo {
 public:
  static constexpr std::size_t kMaxUnits = 23;  // the longest word remembered
  struct Slot {
    std::uint32_t ngrams = 0, informative = 0;
    double spend = 0;
    std::int64_t common[4] = {0, 0, 0, 0};
    std::uint8_t length = 0;  // 0 for an empty slot
    bool remembered = false;  // false: the word was seen once, its sums not kept
    char16_t units[kMaxUnits] = {};
    // An entry cell (the number of holders, no terms) and the holders.
    NGramIndex::Cell* cells = nullptr;
  };

  // `languages` holders at most per slot; all slots empty.
  void Reset(std::size_t languages);
  void Release();
  // The slot of `word` (empty or another word's when it is not there), or
  // null for a word too long to remember.
  Slot* SlotOf(const std::u16string& word);
  // Remembers the per-language sums of the word that `slot` holds, 4 lanes
  // per language as the scorer keeps them (null: the word adds nothing to
  // any language); the counters and the shared sum are set by the caller.
  // A word whose sums do not fit the cells stays seen, not remembered.
  static void Remember(Slot& slot, const std::uint64_t* sums, std::size_t languages);
  // Makes `slot` the slot of `word`, seen once and not remembered.
  static void Note(Slot& slot, const std::u16string& word);
  static bool Holds(const Slot& slot, const std::u16string& word) {
    return slot.length == word.size() && std::equal(word.begin(), word.end(), slot.units);
  }

 private:
  std::vector<Slot> slots_;
  std::unique_ptr<NGramIndex::Cell[]> cells_;  // written before it is read
};

}  // namespace zerin

#endif  // ZERIN_DETECT_WORDMEMO_H_
