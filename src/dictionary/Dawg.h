// SPDX-License-Identifier: Apache-2.0
// One language's word dictionary: a Trie whose nodes are the built-in words,
// plus the words rejected from those nodes, weight overrides for words the
// nodes do not know, a trie of words added for the life of the process and an
// optional trie of temporary words.
//
// Ownership: the Dawg owns its node buffer (through Trie), `addedWords` and
// the temporary trie.
//
// Thread safety: the built-in nodes are read without a lock (nothing inserts
// into them; see Trie::ReadInstalledNodesWithoutLock), the added and temporary
// words' tries lock themselves and are asked only once they hold a word. The
// rejected words and the
// overrides are filled before the Dawg is shared and only read afterwards. The
// temporary trie is created, read and released only under `temporaryLock_`,
// so a lookup never walks a trie that a concurrent clear has freed. Lock
// order: built-in trie lock, then `temporaryLock_`, then the temporary trie's
// own lock; nothing takes them the other way round.
#ifndef ZERIN_DICTIONARY_DAWG_H_
#define ZERIN_DICTIONARY_DAWG_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/Trie.h"

namespace zerin {

struct UnitSets;

class Dawg : public Trie {
 public:
  Dawg();
  ~Dawg() override;

  // Adds to `addedWords`; the built-in nodes never change.
  void AddWord(std::u16string_view word, float weight) override;
  // The built-in nodes (unless the word is rejected, exact match), then the
  // override when they answer exactly 0.0, then `addedWords`, then the
  // temporary words.
  float Lookup(std::u16string_view word, bool exactOnly) const override;

  // Filling, before the Dawg is shared.
  void AddRejectedWord(std::u16string word);
  void SetWeightOverride(std::u16string word, float weight);

  // Adds to the temporary words, creating the store on first use.
  void AddTemporaryWord(std::u16string_view word, float weight);
  // Drops the temporary words; the next AddTemporaryWord starts a new store.
  void ClearTemporaryWords();
  bool HasTemporaryWords() const;

  // For the suggestion search (dictionary/Suggester.h), which walks the nodes
  // itself. The built-in nodes, valid for the Dawg's life and read without a
  // lock: they are installed before the Dawg is shared and a Dawg never
  // inserts into them (AddWord goes to the added words).
  NodeArray BuiltInNodes() const;
  // The unit sets (dictionary/UnitsBelow.h) of the built-in nodes, one entry
  // per node, made on first use (half the nodes' own size) and kept for the
  // Dawg's life.
  const UnitSets& BuiltInUnitSets() const;
  // Calls read(NodeArray) on the added words and on the temporary words, each
  // under its locks; not at all while the store is empty.
  template <class Read>
  void ReadAddedWords(Read&& read) const {
    if (addedWords_.MayHoldWords()) addedWords_.ReadNodes(read);
  }
  template <class Read>
  void ReadTemporaryWords(Read&& read) const {
    if (!hasTemporaryWords_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(temporaryLock_);
    if (temporaryWords_) temporaryWords_->ReadNodes(read);
  }
  // Whether the built-in nodes' answer for `word` is withheld.
  bool IsRejected(std::u16string_view word) const {
    return rejectedClasses_.MayHold(word) && rejectedWords_.find(word) != rejectedWords_.end();
  }
  // Calls visit(word, weight) for every weight override (a word the built-in
  // nodes do not hold that is a word all the same).
  template <class Visit>
  void ForEachWeightOverride(Visit&& visit) const {
    for (const auto& [word, weight] : weightOverrides_) visit(std::u16string_view(word), weight);
  }

 private:
  struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
  };
  template <class Value>
  using WordMap = std::unordered_map<std::u16string, Value, WordHash, std::equal_to<>>;

  // A bit per (length, first unit, last unit) class of the words in a set,
  // so that nearly all lookups of words that are not in it skip hashing them.
  class WordClasses {
   public:
    void Add(std::u16string_view word) {
      const std::size_t c = Of(word);
      bits_[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    bool MayHold(std::u16string_view word) const {
      const std::size_t c = Of(word);
      return (bits_[c / 64] >> (c % 64) & 1) != 0;
    }

   private:
    static std::size_t Of(std::u16string_view word) {
      if (word.empty()) return 0;
      return (word.size() * 11 + std::size_t{word.front()} * 3 + std::size_t{word.back()} * 7) & 255;
    }
    std::uint64_t bits_[4] = {0, 0, 0, 0};
  };

  WordMap<bool> rejectedWords_;
  WordMap<float> weightOverrides_;
  WordClasses rejectedClasses_;
  WordClasses overrideClasses_;
  Trie addedWords_;
  std::unique_ptr<Trie> temporaryWords_;  // guarded by temporaryLock_
  mutable std::mutex temporaryLock_;
  // Whether temporaryWords_ is set, written under temporaryLock_ and read
  // before it: a lookup that sees false skips the lock (as if it had come
  // before a concurrent first AddTemporaryWord).
  std::atomic<bool> hasTemporaryWords_{false};
  mutable std::once_flag unitSetsOnce_;
  mutable std::unique_ptr<UnitSets> unitSets_;
};

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_DAWG_H_
