// SPDX-License-Identifier: Apache-2.0
// A character trie in one flat buffer of 16-byte nodes (see NodeLayout.h):
// links are byte offsets from the start of the buffer and node 0 is the root,
// so a whole dictionary is installed by handing over one block of bytes, and
// the same layout grows in place when words are added.
//
// Ownership: the trie owns its node buffer (malloc/free). InstallNodes takes
// ownership of the buffer it is given.
//
// Thread safety: every operation holds the trie's own recursive lock for its
// whole run (AddWord from its insertion on), so one trie may be used from any
// number of threads. The lock is recursive because a lookup may ask the
// (possibly derived) object's Lookup again for a dotted abbreviation. A
// derived store whose installed nodes nothing ever inserts into (see
// ReadInstalledNodesWithoutLock) is looked up without the lock: its links and
// units never change once installed, the chain index is built once under the
// lock and then only read, and the one change left, RemoveWord clearing a
// weight, writes and reads that weight atomically.
//
// Installed nodes get a chain index on their first lookup: the sibling chains
// of at least kMinIndexedChain nodes that a walk reaches from the root through
// such chains are entered in small hash tables, so a walk finds a unit in such
// a chain with one or two probes instead of a scan node by node. The index
// gives exactly the node the scan would stop at (the first node of the chain
// with that unit) and is dropped for good as soon as a word is inserted into
// the installed nodes, which may lengthen a chain.
//
// Installed data is not trusted: a link past the last node, a link that is not
// a multiple of 16, or a sibling chain longer than the node count (a cycle) is
// treated as a missing node, and data shorter than one node holds no node.
#ifndef ZERIN_DICTIONARY_TRIE_H_
#define ZERIN_DICTIONARY_TRIE_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/NodeLayout.h"

namespace zerin {

class Trie {
 public:
  // The longest word a look-up walks (after ligatures are spelt out): a longer
  // one is no word here, whatever its start.
  static constexpr std::size_t kMaxLookupUnits = 255;
  // Nodes added to the buffer each time it grows (0x80000 bytes).
  static constexpr std::uint32_t kGrowthNodes = 32768;
  static constexpr std::uint32_t kNodeSize = sizeof(TrieNode);

  Trie();
  virtual ~Trie();
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;

  // Adds the word with `weight` unless it is already a word here. Curly quotes
  // become U+0027 and the Latin ligatures U+FB00..U+FB04 are spelt out; the
  // word ends at its first 0 unit. An existing non-zero weight is kept.
  virtual void AddWord(std::u16string_view word, float weight);
  // Clears the weight of a word whose weight is above 0.0; true if one was.
  // The nodes stay. The word is read as Lookup reads it.
  virtual bool RemoveWord(std::u16string_view word);
  // The weight of the word, 0.0 when it is none. The word is read as AddWord
  // stores it (curly quotes straight, ligatures spelt out); a word holding a
  // 0 unit, or longer than kMaxLookupUnits so read, is none. With `exactOnly`
  // false the lower-case, capitalised and all-upper forms are tried as well; a
  // dotted abbreviation ("a.b.") is looked up as its letters either way.
  virtual float Lookup(std::u16string_view word, bool exactOnly) const;

  // Takes ownership of a malloc'd node array of `size` bytes (a trailing
  // partial node is kept but never used); any earlier buffer is released.
  void InstallNodes(unsigned char* buffer, std::uint32_t size);

  // False while the trie has never held a node: every Lookup would answer
  // 0.0, so a caller may skip it (and its lock). Read without the lock; a
  // word being added concurrently may or may not be seen, as with Lookup.
  bool MayHoldWords() const { return mayHoldWords_.load(std::memory_order_acquire); }

  // A copy of the nodes in use, as stored in a Words stream before scrambling.
  std::vector<unsigned char> ExportNodes() const;
  std::uint32_t UsedNodes() const;
  std::uint32_t Capacity() const;

  // Walks without the chain index from now on (the tests compare both walks).
  void DisableChainIndexForTesting();

  // The node array as a search that walks the nodes itself (the suggestion
  // search) sees it: `count` nodes from `nodes`, whose links the reader checks
  // as Lookup does (untrusted data).
  struct NodeArray {
    const TrieNode* nodes = nullptr;
    std::uint32_t count = 0;
  };
  // Calls read(NodeArray) under the trie's lock: the nodes stay put meanwhile.
  template <class Read>
  void ReadNodes(Read&& read) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    read(NodeArray{reinterpret_cast<const TrieNode*>(buffer_), buffer_ != nullptr ? used_ : 0u});
  }

 protected:
  static constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

  // For a derived store whose AddWord never reaches this trie's own AddWord
  // (its words go to another store), so that its installed nodes only ever
  // change by RemoveWord: lookups then take no lock, and this trie's own
  // AddWord adds nothing. Call before the trie is shared, as InstallNodes.
  void ReadInstalledNodesWithoutLock() { lockFreeReads_ = true; }

  // The exact walk of a zero-terminated word of at most kMaxLookupUnits units:
  // the byte offset of its end node, or kNoNode. Lock held by the caller.
  std::uint32_t FindNode(const char16_t* word) const { return Walk(word).offset; }

 private:
  bool IsNodeOffset(std::uint32_t offset) const { return offset % kNodeSize == 0 && offset / kNodeSize < used_; }
  TrieNode& NodeAt(std::uint32_t offset) const { return *reinterpret_cast<TrieNode*>(buffer_ + offset); }
  // FindNode of the weight, 0.0 when there is no node.
  float WeightOf(const char16_t* word) const;
  // True when a lookup may go on without the lock (the chain index is then
  // built, once, under it).
  bool ReadyForLockFreeLookup() const;
  // Makes room for `nodes` more nodes, in whole growth steps.
  void Reserve(std::size_t nodes);
  // A fresh node at index `used`, holding `ch`; returns its offset.
  std::uint32_t NewNode(char16_t ch);
  void Insert(const std::u16string& word, float weight);

  // Chains shorter than this are scanned. A walk leaves the tables at the
  // first chain without one and scans from there on, so tables even for
  // chains of three keep most walks in them (known English words: about
  // 95 ns instead of 165 with tables from six nodes up).
  static constexpr std::uint32_t kMinIndexedChain = 3;
  // One entry of a chain's hash table: the first node of the chain with unit
  // `ch`, a copy of its weight, and where the walk goes on: the table of the
  // child's chain, or (childBits 0: it has none) the child node to scan from,
  // 0 when there is none or it leads off the nodes. A walk through indexed
  // chains therefore touches no node at all. `offset` kNoNode marks a free
  // entry.
  struct ChainEntry {
    std::uint32_t offset;
    std::uint32_t link;  // childBits ? first entry of the child's table : child offset
    float weight;
    char16_t ch;
    std::uint8_t childBits;  // the child's table has 1 << childBits entries
  };
  static_assert(sizeof(ChainEntry) == 16);
  // Where a walk ended: the end node, and the entry that led to it when the
  // last step went through a table (null when it scanned nodes).
  struct WalkEnd {
    std::uint32_t offset;
    const ChainEntry* entry;
  };
  WalkEnd Walk(const char16_t* word) const;
  // A chain's table: its entries [first, first + 2^bits), indexed by the
  // low bits of the unit (then the following entries, wrapping).
  struct ChainTable {
    std::uint32_t first;
    std::uint8_t bits;
  };
  // Builds the chain index of the installed nodes. Lock held by the caller.
  void BuildChainIndex() const;
  void DropChainIndex();

  unsigned char* buffer_ = nullptr;  // owned
  std::uint32_t size_ = 0;           // bytes
  std::uint32_t capacity_ = 0;       // nodes
  std::uint32_t used_ = 0;           // nodes
  mutable std::recursive_mutex lock_;
  std::atomic<bool> mayHoldWords_{false};  // set, never cleared, once a node is there
  // Chain index (see the top of this file), built lazily under the lock.
  bool indexable_ = false;  // installed nodes, nothing inserted since
  mutable bool indexed_ = false;
  mutable ChainTable rootTable_{0, 0};  // bits 0: the root chain has none
  mutable std::vector<ChainEntry> entries_;
  // The entries' weight copies stay exact until a node's weight changes in
  // place (RemoveWord); from then on weights are read from the nodes.
  mutable std::atomic<bool> entryWeightsExact_{true};
  // Lookups without the lock (ReadInstalledNodesWithoutLock), and whether
  // the chain index they read has been prepared.
  bool lockFreeReads_ = false;
  mutable std::atomic<bool> lockFreeReady_{false};
};

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_TRIE_H_
