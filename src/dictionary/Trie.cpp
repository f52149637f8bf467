// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Trie.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "dictionary/LetterTests.h"
#include "platform/Pal.h"

namespace zerin {

// Nodes are read in place; the stored data is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// The letters a Latin ligature U+FB00..U+FB04 stands for; empty for any
// other unit.
std::u16string_view LigatureLetters(char16_t u) {
  switch (u) {
    case 0xFB00:
      return u"ff";
    case 0xFB01:
      return u"fi";
    case 0xFB02:
      return u"fl";
    case 0xFB03:
      return u"ffi";
    case 0xFB04:
      return u"ffl";
    default:
      return {};
  }
}

// The stored form of a word: quotes normalised, Latin ligatures spelt out, cut
// at the first 0 unit (a 0 unit cannot be walked, and a node holding one would
// be taken over by the next insertion that passes it).
std::u16string StoredForm(std::u16string_view word) {
  std::u16string out;
  out.reserve(word.size());
  for (const char16_t u : word) {
    if (u == 0) break;
    const std::u16string_view letters = LigatureLetters(u);
    if (letters.empty()) {
      out.push_back(NormaliseQuote(u));
    } else {
      out += letters;
    }
  }
  return out;
}

// The form a look-up walks, zero-terminated in `form`, its length in `n`: the
// word as AddWord stores it. False when the word cannot be a stored word of a
// walk: it holds a 0 unit, or its form is longer than kMaxLookupUnits. (Walking
// only a start, or only up to the 0 unit, would take "known\0junk" or a known
// word followed by anything for that word.)
bool LookupForm(std::u16string_view word, char16_t (&form)[Trie::kMaxLookupUnits + 1], std::size_t& n) {
  n = 0;
  for (const char16_t u : word) {
    if (u == 0) return false;
    const std::u16string_view letters = LigatureLetters(u);
    if (letters.empty()) {
      if (n == Trie::kMaxLookupUnits) return false;
      form[n++] = NormaliseQuote(u);
    } else {
      if (Trie::kMaxLookupUnits - n < letters.size()) return false;
      for (const char16_t letter : letters) form[n++] = letter;
    }
  }
  form[n] = 0;
  return true;
}

enum class Shape { kAllLower, kAllUpper, kCapitalised, kApostrophe, kNone };

Shape ShapeOf(const char16_t* form, std::size_t n) {
  std::size_t lower = 0, upper = 0, other = 0, lastPunctuation = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = form[i];
    const LetterClass kind = ClassOf(u);
    if (kind.lower) {
      ++lower;
    } else if (kind.upper) {
      ++upper;
    } else if (!kind.letter) {
      const bool punctuation = u == u'-' || u == kApostrophe;
      if (punctuation || pal::IsDigit0to9(u) != 0) ++other;
      if (punctuation) lastPunctuation = i;
    }
  }
  if (lower + other == n) return Shape::kAllLower;
  if (upper + other == n) return Shape::kAllUpper;
  const bool oneCapital = upper == 1 && lower + other + 1 == n;
  if (oneCapital && PassesUpperTest(form[0])) return Shape::kCapitalised;
  if (oneCapital && lastPunctuation == 1 && n >= 4 && PassesUpperTest(form[2])) return Shape::kApostrophe;
  return Shape::kNone;
}

}  // namespace

Trie::Trie() = default;

Trie::~Trie() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::free(buffer_);
}

Trie::WalkEnd Trie::Walk(const char16_t* word) const {
  constexpr WalkEnd kNone{kNoNode, nullptr};
  if (buffer_ == nullptr || used_ == 0 || word[0] == 0) return kNone;
  if (indexable_ && !indexed_) BuildChainIndex();
  std::uint32_t offset = 0;
  // The current chain's table, if it has one (bits 0: scan it).
  std::uint32_t first = rootTable_.first;
  std::uint32_t bits = indexed_ ? rootTable_.bits : 0;
  for (std::size_t i = 0;; ++i) {
    const char16_t unit = word[i];
    if (bits != 0) {
      // Every table has a free entry, so the probe ends.
      const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
      std::uint32_t slot = unit & mask;
      const ChainEntry* entry = &entries_[first + slot];
      while (entry->ch != unit || entry->offset == kNoNode) {
        if (entry->offset == kNoNode) return kNone;
        slot = (slot + 1) & mask;
        entry = &entries_[first + slot];
      }
      if (word[i + 1] == 0) return WalkEnd{entry->offset, entry};
      bits = entry->childBits;
      if (bits != 0) {
        first = entry->link;
        continue;
      }
      if (entry->link == 0) return kNone;
      offset = entry->link;
      continue;
    }
    // An acyclic chain has at most used_ nodes, so more moves mean a cycle.
    std::uint32_t moves = 0;
    while (NodeAt(offset).ch != unit) {
      const std::uint32_t next = NodeAt(offset).next;
      if (next == 0 || !IsNodeOffset(next) || ++moves >= used_) return kNone;
      offset = next;
    }
    if (word[i + 1] == 0) return WalkEnd{offset, nullptr};
    const std::uint32_t child = NodeAt(offset).child;
    if (child == 0 || !IsNodeOffset(child)) return kNone;
    offset = child;
  }
}

void Trie::BuildChainIndex() const {
  indexed_ = true;
  entryWeightsExact_.store(true, std::memory_order_relaxed);
  rootTable_ = ChainTable{0, 0};
  entries_.clear();
  // Damaged data may make chains long, cyclic or overlapping; the walks below
  // are capped in total, and what is not indexed is scanned as before.
  std::uint64_t steps = 4 * std::uint64_t{used_} + 1024;
  std::vector<std::uint32_t> chain;
  // The nodes of the chain from `head` as the scan meets them; false when it
  // is too short to index, cyclic, or the step cap is reached.
  auto collect = [&](std::uint32_t head) {
    chain.clear();
    for (std::uint32_t offset = head;;) {
      if (steps == 0) return false;
      --steps;
      chain.push_back(offset);
      const std::uint32_t next = NodeAt(offset).next;
      if (next == 0 || !IsNodeOffset(next)) break;
      if (chain.size() >= used_) return false;  // a cycle: left to the scan
      offset = next;
    }
    return chain.size() >= kMinIndexedChain;
  };
  // Per node, the table of the chain it heads once looked at (bits kUnseen:
  // not yet).
  constexpr std::uint8_t kUnseen = 0xFF;
  std::vector<ChainTable> tableOfHead(used_, ChainTable{0, kUnseen});
  std::vector<ChainTable> pending;  // tables whose entries' child tables are still to be set
  auto addTable = [&](std::uint32_t head) -> ChainTable {
    if (tableOfHead[head / kNodeSize].bits != kUnseen) return tableOfHead[head / kNodeSize];
    ChainTable table{0, 0};
    if (collect(head)) {
      // At least one free entry ends every probe; most chains are short,
      // so the tables are kept small rather than sparse.
      const std::uint32_t size = std::bit_ceil(static_cast<std::uint32_t>(chain.size() + 1));
      const std::uint32_t mask = size - 1;
      table = ChainTable{static_cast<std::uint32_t>(entries_.size()), static_cast<std::uint8_t>(std::countr_zero(size))};
      entries_.resize(entries_.size() + size, ChainEntry{kNoNode, 0, 0, 0, 0});
      for (const std::uint32_t offset : chain) {
        const TrieNode& node = NodeAt(offset);
        std::uint32_t slot = node.ch & mask;
        ChainEntry* entry = &entries_[table.first + slot];
        while (entry->offset != kNoNode && entry->ch != node.ch) {
          slot = (slot + 1) & mask;
          entry = &entries_[table.first + slot];
        }
        // The scan stops at the first node with the unit; later ones are never reached.
        if (entry->offset != kNoNode) continue;
        const std::uint32_t child = node.child != 0 && IsNodeOffset(node.child) ? node.child : 0;
        *entry = ChainEntry{offset, child, node.weight, node.ch, 0};
      }
      pending.push_back(table);
    }
    tableOfHead[head / kNodeSize] = table;
    return table;
  };
  rootTable_ = addTable(0);
  while (!pending.empty() && steps > 0) {
    const ChainTable table = pending.back();
    pending.pop_back();
    for (std::uint32_t slot = 0; slot < (std::uint32_t{1} << table.bits); ++slot) {
      // Indexing may grow entries_, so the entry is found again afterwards.
      const std::uint32_t child = entries_[table.first + slot].link;
      if (entries_[table.first + slot].offset == kNoNode || child == 0) continue;
      const ChainTable childTable = addTable(child);
      if (childTable.bits == 0) continue;  // the link stays the child node, to scan from
      entries_[table.first + slot].link = childTable.first;
      entries_[table.first + slot].childBits = childTable.bits;
    }
  }
}

void Trie::DropChainIndex() {
  indexed_ = false;
  rootTable_ = ChainTable{0, 0};
  entries_ = {};
}

void Trie::DisableChainIndexForTesting() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  indexable_ = false;
  DropChainIndex();
}

float Trie::WeightOf(const char16_t* word) const {
  const WalkEnd end = Walk(word);
  if (end.offset == kNoNode) return 0.0f;
  if (end.entry != nullptr && entryWeightsExact_.load(std::memory_order_acquire)) return end.entry->weight;
  return std::atomic_ref<float>(NodeAt(end.offset).weight).load(std::memory_order_relaxed);
}

bool Trie::ReadyForLockFreeLookup() const {
  if (!lockFreeReads_) return false;
  if (!lockFreeReady_.load(std::memory_order_acquire)) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (indexable_ && !indexed_) BuildChainIndex();
    lockFreeReady_.store(true, std::memory_order_release);
  }
  return true;
}

float Trie::Lookup(std::u16string_view word, bool exactOnly) const {
  std::unique_lock<std::recursive_mutex> guard(lock_, std::defer_lock);
  if (!ReadyForLockFreeLookup()) guard.lock();
  char16_t form[kMaxLookupUnits + 1];
  std::size_t n = 0;
  if (!LookupForm(word, form, n)) return 0.0f;

  float result = 0.0f;
  if (buffer_ != nullptr) {
    result = WeightOf(form);
    if (result == 0.0f && !exactOnly) {
      // Case variants: the lower-case form, then first letter upper and the
      // rest lower, then all upper; each only for the shapes that allow it.
      const Shape shape = ShapeOf(form, n);
      if (shape != Shape::kNone && n >= 3) {
        char16_t variant[kMaxLookupUnits + 1];
        std::copy(form, form + n + 1, variant);
        // An all-lower form is its own lower-case form: its units are lower
        // case (the sharp s maps to itself), digits, hyphens and apostrophes.
        if (shape != Shape::kAllLower) {
          for (std::size_t i = 0; i < n; ++i) {
            if (PassesUpperTest(variant[i])) variant[i] = ToLowerUnit(variant[i]);
          }
          result = WeightOf(variant);
        }
        if (result == 0.0f && shape != Shape::kCapitalised && !(shape == Shape::kAllUpper && n <= 3) &&
            IsLetter(variant[0])) {
          variant[0] = ToUpperUnit(variant[0]);
          result = WeightOf(variant);
        }
        if (result == 0.0f && shape != Shape::kAllUpper && n > 4) {
          for (std::size_t i = 0; i < n; ++i) {
            if (PassesLowerTest(variant[i])) variant[i] = ToUpperUnit(variant[i]);
          }
          result = WeightOf(variant);
        }
      }
    }
  }

  // Dotted abbreviation: "a.b." is looked up as "ab", through the most
  // derived Lookup. Each step halves the length, so the recursion is shallow.
  if (result == 0.0f && n > 2 && n % 2 == 0) {
    char16_t letters[kMaxLookupUnits / 2 + 1];
    for (std::size_t i = 0; i < n; i += 2) {
      if (form[i + 1] != u'.') return 0.0f;
      letters[i / 2] = form[i];
    }
    result = Lookup(std::u16string_view(letters, n / 2), true);
  }
  return result;
}

void Trie::Reserve(std::size_t nodes) {
  const std::uint32_t spare = capacity_ - used_;
  if (spare >= nodes) return;
  const std::uint64_t steps = (nodes - spare + kGrowthNodes - 1) / kGrowthNodes;
  const std::uint64_t newSize = size_ + steps * kGrowthNodes * kNodeSize;
  if (newSize > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  auto* grown = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(newSize), 1));
  if (grown == nullptr) throw std::bad_alloc();
  if (buffer_ != nullptr) std::memcpy(grown, buffer_, size_);
  std::free(buffer_);
  buffer_ = grown;
  size_ = static_cast<std::uint32_t>(newSize);
  capacity_ += static_cast<std::uint32_t>(steps * kGrowthNodes);
}

std::uint32_t Trie::NewNode(char16_t ch) {
  const std::uint32_t offset = used_ * kNodeSize;
  NodeAt(offset) = TrieNode{0, 0, 0.0f, ch, 0};
  ++used_;
  return offset;
}

void Trie::Insert(const std::u16string& word, float weight) {
  // New nodes may lengthen any chain: installed nodes are scanned from now on.
  if (indexable_) {
    indexable_ = false;
    DropChainIndex();
  }
  // Iterative, so that a very long word cannot exhaust the stack. Room for one
  // new node per unit has been reserved, so node references stay valid.
  const std::size_t length = word.size();
  std::size_t i = 0;
  std::uint32_t offset = 0;
  std::uint32_t moves = 0;  // along the current sibling chain
  for (;;) {
    TrieNode& node = NodeAt(offset);
    if (node.ch == 0) node.ch = word[i];
    if (node.ch == word[i]) {
      if (i + 1 == length) {
        if (node.weight == 0.0f) node.weight = weight;
        return;
      }
      ++i;
      moves = 0;
      if (node.child != 0 && IsNodeOffset(node.child)) {
        offset = node.child;
      } else {
        const std::uint32_t child = NewNode(word[i]);
        node.child = child;
        offset = child;
      }
    } else if (node.next != 0 && IsNodeOffset(node.next)) {
      if (++moves >= used_) return;  // a cycle in installed data: leave it alone
      offset = node.next;
    } else {
      const std::uint32_t sibling = NewNode(word[i]);
      node.next = sibling;
      offset = sibling;
    }
  }
}

void Trie::AddWord(std::u16string_view word, float weight) {
  const std::u16string stored = StoredForm(word);
  // Lookups read such a trie's nodes without the lock: nothing is inserted.
  if (stored.empty() || lockFreeReads_) return;
  if (Lookup(stored, true) != 0.0f) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Look-ups never find a word longer than their walk, so such a word is
  // looked for whole here: adding it twice takes no room.
  if (stored.size() > kMaxLookupUnits && WeightOf(stored.c_str()) != 0.0f) return;
  Reserve(stored.size());
  if (used_ == 0) NewNode(stored[0]);  // the root of an empty trie
  Insert(stored, weight);
  mayHoldWords_.store(true, std::memory_order_release);
}

bool Trie::RemoveWord(std::u16string_view word) {
  char16_t form[kMaxLookupUnits + 1];
  std::size_t n = 0;
  if (!LookupForm(word, form, n)) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const std::uint32_t offset = FindNode(form);
  if (offset == kNoNode || !(NodeAt(offset).weight > 0.0f)) return false;
  std::atomic_ref<float>(NodeAt(offset).weight).store(0.0f, std::memory_order_relaxed);
  entryWeightsExact_.store(false, std::memory_order_release);
  return true;
}

void Trie::InstallNodes(unsigned char* buffer, std::uint32_t size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::free(buffer_);
  buffer_ = buffer;
  size_ = buffer == nullptr ? 0 : size;
  capacity_ = used_ = size_ / kNodeSize;
  DropChainIndex();
  indexable_ = buffer_ != nullptr && used_ > 0;
  lockFreeReady_.store(false, std::memory_order_relaxed);
  if (used_ > 0) mayHoldWords_.store(true, std::memory_order_release);
}

std::vector<unsigned char> Trie::ExportNodes() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (buffer_ == nullptr) return {};
  return std::vector<unsigned char>(buffer_, buffer_ + std::size_t{used_} * kNodeSize);
}

std::uint32_t Trie::UsedNodes() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return used_;
}

std::uint32_t Trie::Capacity() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return capacity_;
}

}  // namespace zerin
