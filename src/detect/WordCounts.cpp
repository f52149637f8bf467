// SPDX-License-Identifier: Apache-2.0
#include "detect/WordCounts.h"

#include <algorithm>

namespace zerin {

// Counts distinct words in an open-addressing table whose slots lead to parallel lists of words
// and hashes, with the units end to end in one arena. Add probes linearly from the low bits of the
// hash and calls Grow first when room is short. Grow rebuilds the slots from the stored hashes, so
// no word is read again.
std::uint32_t WordCounts::Hash(std::u16string_view word) {
  std::uint32_t hash = 2166136261u;  // FNV-1a over the units
  for (const char16_t unit : word) hash = (hash ^ unit) * 16777619u;
  return hash ^ hash >> 15;
}

void WordCounts::Add(std::u16string_view word) {
  // At most half full, so that probes stay short.
  if (2 * (words_.size() + 1) > slots_.size()) Grow();
  const std::uint32_t hash = Hash(word);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) {
      words_.push_back({arena_.size(), word.size(), 1});
      hashes_.push_back(hash);
      arena_.append(word);
      slots_[i] = static_cast<std::uint32_t>(words_.size());
      return;
    }
    Word& known = words_[slot - 1];
    // Units are compared only when all 32 hash bits agree.
    if (hashes_[slot - 1] == hash && Units(known) == word) {
      ++known.count;
      return;
    }
  }
}

void WordCounts::Grow() {
  // The size stays a power of two, as the masks need. With 512 words held, the next Add turns 1024
  // slots into 2048, even for a known word.
  slots_.assign(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t w = 0; w < words_.size(); ++w) {
    std::size_t i = hashes_[w] & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(w + 1);
  }
}

void WordCounts::Release() {
  arena_ = {};
  words_ = {};
  slots_ = {};
  hashes_ = {};
}

}  // namespace zerin
