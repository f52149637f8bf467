// SPDX-License-Identifier: Apache-2.0
#include "WordGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace zerin::dictbuild {
namespace {

// Turns weighted words into a compact trie that stores equal sub-chains once, and reads such
// arrays back. BuildWordGraph checks and sorts the words, lets GraphBuilder merge them from the
// leaves up, then lays the nodes out with byte offsets as links. SerializeNodes and ParseNodes
// convert between nodes and little-endian bytes. FindWeight and ListWords follow links through
// LinkTarget and limit their steps, so damaged arrays cannot make them loop forever.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kNodeBytes = sizeof(TrieNode);

// A node of the merged graph, linked by canonical ids (kNone = no link).
struct GraphNode {
  std::uint32_t next;
  std::uint32_t child;
  // Kept as raw bits so that equality and hash agree exactly. 0 means no word ends here.
  std::uint32_t weightBits;
  char16_t ch;
  bool operator==(const GraphNode&) const = default;
};

struct GraphNodeHash {
  std::size_t operator()(const GraphNode& n) const {
    std::uint64_t h = n.next;
    h = h * 0x9E3779B97F4A7C15ull + n.child;
    h = h * 0x9E3779B97F4A7C15ull + n.weightBits;
    h = h * 0x9E3779B97F4A7C15ull + n.ch;
    // Multiplication carries bits only upward, so the upper bits are folded back into the lower
    // ones that pick a bucket.
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Needs sorted, distinct, non-empty words and keeps only a reference to them, so the vector must
// outlive the builder unchanged. Ids are given to children and successors before the nodes that
// link to them. For "bat" and "cat" with equal weights, t and a are stored once and shared by b
// and c: four nodes instead of six.
class GraphBuilder {
 public:
  explicit GraphBuilder(const std::vector<WeightedWord>& words) : words_(words) {}

  // The chain of the words [lo, hi), which share their first `depth` units
  // and are all longer than that; returns the chain head.
  std::uint32_t Build(std::size_t lo, std::size_t hi, std::size_t depth) {
    struct Group {
      char16_t ch;
      std::uint32_t weightBits;
      std::uint32_t child;
    };
    std::vector<Group> groups;
    for (std::size_t i = lo; i < hi;) {
      const char16_t ch = words_[i].word[depth];
      std::size_t j = i;
      while (j < hi && words_[j].word[depth] == ch) ++j;
      std::size_t start = i;
      std::uint32_t weightBits = 0;
      // Sorted order puts the word that ends here first in its group.
      if (words_[i].word.size() == depth + 1) {
        // Words are distinct, so at most one ends here; the rest of the group is longer and goes
        // to the recursion.
        weightBits = std::bit_cast<std::uint32_t>(words_[i].weight);
        ++start;
      }
      // Each level uses up one unit, so the length limit in CheckWord also bounds the recursion
      // depth.
      const std::uint32_t child = start < j ? Build(start, j, depth + 1) : kNone;
      groups.push_back({ch, weightBits, child});
      i = j;
    }
    std::uint32_t next = kNone;
    // Goes backwards because a node's identity includes the id of its successor. Chains with equal
    // tails therefore share those tail nodes.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
      next = Intern({next, it->child, it->weightBits, it->ch});
    }
    return next;
  }

  const std::vector<GraphNode>& Nodes() const { return nodes_; }

 private:
  std::uint32_t Intern(const GraphNode& node) {
    // The next free id is only taken if no equal node exists; otherwise the earlier id is
    // returned.
    auto [it, inserted] = index_.try_emplace(node, static_cast<std::uint32_t>(nodes_.size()));
    if (inserted) {
      // Keeps ids below kNone, which stands for no link.
      if (nodes_.size() >= kNone - 1) throw std::length_error("word graph: too many nodes");
      nodes_.push_back(node);
    }
    return it->second;
  }

  const std::vector<WeightedWord>& words_;
  std::vector<GraphNode> nodes_;
  std::unordered_map<GraphNode, std::uint32_t, GraphNodeHash> index_;
};

// Enforces what the graph relies on: an empty word has no last node to hold its weight, and a
// weight of 0 would read as no word. The finite test also turns away NaN.
void CheckWord(const WeightedWord& w) {
  if (w.word.empty()) throw std::invalid_argument("word graph: empty word");
  if (w.word.size() > kMaxWordUnits) throw std::invalid_argument("word graph: word longer than 255 units");
  if (w.word.find(u'\0') != std::u16string::npos) throw std::invalid_argument("word graph: word with a 0 unit");
  if (!std::isfinite(w.weight) || !(w.weight > 0.0f)) {
    throw std::invalid_argument("word graph: weight not above 0.0");
  }
}

// Shifts fix the byte order as little-endian whatever the host uses.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Index of the node a link points at, or kNone when the link is 0 or leaves
// the array.
std::uint32_t LinkTarget(const std::vector<TrieNode>& nodes, std::uint32_t link) {
  // With 16-byte nodes, link 48 gives index 3 if the array has more than three nodes, while 40
  // points inside a node and gives kNone.
  if (link == 0 || link % kNodeBytes != 0 || link / kNodeBytes >= nodes.size()) return kNone;
  return static_cast<std::uint32_t>(link / kNodeBytes);
}

}  // namespace

std::vector<TrieNode> BuildWordGraph(std::vector<WeightedWord> words) {
  if (words.empty()) throw std::invalid_argument("word graph: no words");
  for (const WeightedWord& w : words) CheckWord(w);
  std::sort(words.begin(), words.end(),
            [](const WeightedWord& a, const WeightedWord& b) { return a.word < b.word; });
  // Sorting has made equal words adjacent. A second copy would reach Build's recursion with no
  // units left.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].word == words[i - 1].word) throw std::invalid_argument("word graph: word given twice");
  }

  GraphBuilder builder(words);
  const std::uint32_t root = builder.Build(0, words.size(), 0);
  const std::vector<GraphNode>& graph = builder.Nodes();

  // Lay out: the root instance at slot 0, then each chain in consecutive
  // slots, chains in breadth-first order. The root's canonical node gets a
  // slot of its own only if some link points at it, because slot 0 cannot be
  // a link target.
  std::vector<std::uint32_t> slotOf(graph.size(), kNone);
  std::vector<std::uint32_t> order{root};
  auto placeChain = [&](std::uint32_t id) {
    // Stops at a node that already has a slot, since the rest of its chain was placed with it; the
    // link then simply points back there.
    while (id != kNone && slotOf[id] == kNone) {
      slotOf[id] = static_cast<std::uint32_t>(order.size());
      order.push_back(id);
      id = graph[id].next;
    }
  };
  placeChain(graph[root].next);
  // order grows during this loop and serves as the breadth-first queue, so it is indexed and its
  // size is read again on each pass.
  for (std::size_t s = 0; s < order.size(); ++s) placeChain(graph[order[s]].child);

  // Checked before any slot is multiplied into a 32-bit link. With 16-byte nodes the limit is
  // 268435455 slots.
  if (order.size() > std::numeric_limits<std::uint32_t>::max() / kNodeBytes) {
    throw std::length_error("word graph: node array beyond 32-bit offsets");
  }
  auto link = [&](std::uint32_t id) {
    return id == kNone ? 0u : static_cast<std::uint32_t>(slotOf[id] * kNodeBytes);
  };
  std::vector<TrieNode> out(order.size());
  for (std::size_t s = 0; s < order.size(); ++s) {
    const GraphNode& g = graph[order[s]];
    out[s] = TrieNode{link(g.next), link(g.child), std::bit_cast<float>(g.weightBits),
                      static_cast<std::uint16_t>(g.ch), 0};
  }
  return out;
}

// The budget counts nodes, and 0 means no limit. Words are dropped from the end of the list, so
// the caller's order decides which ones stay, and words is shortened to match the returned graph.
std::vector<TrieNode> BuildWithinBudget(std::vector<WeightedWord>& words, std::size_t budget) {
  // The list is passed by value, so the sort inside leaves the caller's order intact for the
  // search below.
  std::vector<TrieNode> nodes = BuildWordGraph(words);
  if (budget == 0 || nodes.size() <= budget) return nodes;
  std::size_t lo = 0, hi = words.size();  // a head of lo words fits, one of hi does not
  std::vector<TrieNode> best;
  // With 8 words of which the first 5 fit, mid goes 4 (fits), 6 (too big), 5 (fits), and the
  // search ends with lo at 5.
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    std::vector<TrieNode> head =
        BuildWordGraph(std::vector<WeightedWord>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(mid)));
    if (head.size() <= budget) {
      lo = mid;
      // best always belongs to the head of lo words, so nothing is rebuilt after the search.
      best = std::move(head);
    } else {
      hi = mid;
    }
  }
  if (lo == 0) throw std::length_error("word graph: budget below one word");
  words.resize(lo);
  return best;
}

std::vector<std::uint8_t> SerializeNodes(const std::vector<TrieNode>& nodes, std::uint8_t key) {
  std::vector<std::uint8_t> bytes(nodes.size() * kNodeBytes);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::uint8_t* p = bytes.data() + i * kNodeBytes;
    PutU32(p, nodes[i].next);
    PutU32(p + 4, nodes[i].child);
    PutU32(p + 8, std::bit_cast<std::uint32_t>(nodes[i].weight));
    p[12] = static_cast<std::uint8_t>(nodes[i].ch);
    p[13] = static_cast<std::uint8_t>(nodes[i].ch >> 8);
    p[14] = static_cast<std::uint8_t>(nodes[i].reserved);
    p[15] = static_cast<std::uint8_t>(nodes[i].reserved >> 8);
  }
  // Key 0 leaves the bytes plain, as ParseNodes needs them.
  if (key != 0) {
    for (std::uint8_t& b : bytes) b ^= key;
  }
  return bytes;
}

std::vector<TrieNode> ParseNodes(const std::uint8_t* data, std::size_t size) {
  // Bytes after the last whole node are ignored: 40 bytes give two 16-byte nodes.
  std::vector<TrieNode> nodes(size / kNodeBytes);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::uint8_t* p = data + i * kNodeBytes;
    nodes[i].next = GetU32(p);
    nodes[i].child = GetU32(p + 4);
    nodes[i].weight = std::bit_cast<float>(GetU32(p + 8));
    nodes[i].ch = static_cast<std::uint16_t>(p[12] | p[13] << 8);
    nodes[i].reserved = static_cast<std::uint16_t>(p[14] | p[15] << 8);
  }
  return nodes;
}

// Returns 0.0 both for a word that is missing and for one that is only the beginning of stored
// words.
float FindWeight(const std::vector<TrieNode>& nodes, const std::u16string& word) {
  if (nodes.empty() || word.empty()) return 0.0f;
  std::uint32_t at = 0;  // head of the chain being searched
  for (std::size_t i = 0; i < word.size(); ++i) {
    std::uint32_t n = at;
    std::size_t steps = 0;
    while (n != kNone && nodes[n].ch != word[i]) {
      // A chain cannot have more nodes than the array, so going past that count means its links
      // form a loop.
      if (++steps > nodes.size()) return 0.0f;
      n = LinkTarget(nodes, nodes[n].next);
    }
    if (n == kNone) return 0.0f;
    if (i + 1 == word.size()) return nodes[n].weight;
    at = LinkTarget(nodes, nodes[n].child);
    if (at == kNone) return 0.0f;
  }
  return 0.0f;
}

std::vector<WeightedWord> ListWords(const std::vector<TrieNode>& nodes, std::size_t limit) {
  std::vector<WeightedWord> out;
  if (nodes.empty() || limit == 0) return out;
  std::u16string prefix;
  // Bounds the work on damaged data whose paths never end in a word.
  std::size_t budget = (limit > std::numeric_limits<std::size_t>::max() / 256 ? limit : limit * 256) + nodes.size();
  // Returning false ends the whole walk, not just one chain; the words found so far stay in out.
  std::function<bool(std::uint32_t)> walk = [&](std::uint32_t head) {
    std::size_t steps = 0;
    for (std::uint32_t n = head; n != kNone; n = LinkTarget(nodes, nodes[n].next)) {
      if (++steps > nodes.size() || budget == 0) return false;
      // Counts visits over the whole walk, because a shared node is visited again on each path
      // that reaches it.
      --budget;
      prefix.push_back(static_cast<char16_t>(nodes[n].ch));
      if (nodes[n].weight != 0.0f) {
        out.push_back({prefix, nodes[n].weight});
        if (out.size() >= limit) return false;
      }
      const std::uint32_t child = LinkTarget(nodes, nodes[n].child);
      // The length check also stops child links that form a loop from recursing without end; the
      // walk then carries on with the next sibling.
      if (child != kNone && prefix.size() < kMaxWordUnits && !walk(child)) return false;
      prefix.pop_back();
    }
    return true;
  };
  walk(0);
  return out;
}

}  // namespace zerin::dictbuild
