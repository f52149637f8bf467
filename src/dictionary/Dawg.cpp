// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Dawg.h"

#include <utility>

#include "dictionary/UnitsBelow.h"

namespace zerin {

// The built-in nodes are only read (and a weight cleared by RemoveWord): added
// words go to addedWords_, so lookups of the built-in nodes take no lock.
Dawg::Dawg() { ReadInstalledNodesWithoutLock(); }

Dawg::~Dawg() = default;

void Dawg::AddWord(std::u16string_view word, float weight) { addedWords_.AddWord(word, weight); }

float Dawg::Lookup(std::u16string_view word, bool exactOnly) const {
  // A rejection hides the trie and the override only; the same word can still be found among added
  // or temporary words.
  if (!rejectedClasses_.MayHold(word) || rejectedWords_.find(word) == rejectedWords_.end()) {
    float builtIn = Trie::Lookup(word, exactOnly);
    // An override fills in for a trie weight of zero and never replaces a nonzero one.
    if (builtIn == 0.0f && overrideClasses_.MayHold(word)) {
      const auto it = weightOverrides_.find(word);
      if (it != weightOverrides_.end()) builtIn = it->second;
    }
    if (builtIn > 0.0f) return builtIn;
  }
  // Most dictionaries never learn a word: the empty stores are not asked.
  const float added = addedWords_.MayHoldWords() ? addedWords_.Lookup(word, exactOnly) : 0.0f;
  if (added > 0.0f) return added;
  // Avoids the mutex while there are no temporary words. They may be cleared between this read and
  // the lock, hence the second test of the pointer.
  if (!hasTemporaryWords_.load(std::memory_order_acquire)) return added;
  std::lock_guard<std::mutex> guard(temporaryLock_);
  return temporaryWords_ ? temporaryWords_->Lookup(word, exactOnly) : added;
}

void Dawg::AddRejectedWord(std::u16string word) {
  // Must precede the move below, which may empty the word. Lookup consults the map only when this
  // filter says it may hold the word.
  rejectedClasses_.Add(word);
  rejectedWords_.insert_or_assign(std::move(word), true);
}

void Dawg::SetWeightOverride(std::u16string word, float weight) {
  overrideClasses_.Add(word);
  weightOverrides_.insert_or_assign(std::move(word), weight);
}

void Dawg::AddTemporaryWord(std::u16string_view word, float weight) {
  std::lock_guard<std::mutex> guard(temporaryLock_);
  if (!temporaryWords_) temporaryWords_ = std::make_unique<Trie>();
  temporaryWords_->AddWord(word, weight);
  hasTemporaryWords_.store(true, std::memory_order_release);
}

void Dawg::ClearTemporaryWords() {
  std::unique_ptr<Trie> dropped;
  {
    std::lock_guard<std::mutex> guard(temporaryLock_);
    dropped = std::move(temporaryWords_);
    hasTemporaryWords_.store(false, std::memory_order_release);
  }
  // Freed outside the lock: no one else can reach it any more.
}

Trie::NodeArray Dawg::BuiltInNodes() const {
  NodeArray nodes;
  ReadNodes([&](NodeArray n) { nodes = n; });
  return nodes;
}

const UnitSets& Dawg::BuiltInUnitSets() const {
  std::call_once(unitSetsOnce_, [this] { unitSets_ = std::make_unique<UnitSets>(MakeUnitSets(BuiltInNodes())); });
  return *unitSets_;
}

bool Dawg::HasTemporaryWords() const {
  std::lock_guard<std::mutex> guard(temporaryLock_);
  return temporaryWords_ != nullptr;
}

}  // namespace zerin
