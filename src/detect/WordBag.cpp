// SPDX-License-Identifier: Apache-2.0
#include "detect/WordBag.h"

#include <algorithm>
#include <cstdint>

#include "detect/BufferBytes.h"

namespace zerin {

std::span<const WordBag::Entry> WordBag::Of(std::u16string_view word) {
  size_ = 0;
  const std::size_t length = word.size();
  if (length == 0) return {};
  // Room for every n-gram of the word (at most kMaxUnits per padded
  // position), so that the loops below write without checks.
  const std::size_t room = NGramKey::kMaxUnits * (length + 2);
  if (bag_.size() < room) bag_.resize(room);
  const std::size_t maxN = std::min<std::size_t>(length, NGramKey::kMaxUnits);
  if (maxN == 1) {
    bag_[size_++] = {NGramKey::Pack(word.data(), 1), 1};
    return Bag();
  }
  Pad(word);
  const char16_t* const p = padded_.data();
  const std::size_t size = padded_.size();

  // The bag holds every n-gram that starts at a position k of the padded word:
  // lengths 1 (only inside the word, 1 <= k <= length) up to
  // min(maxN, size - k). Listing, for the positions sorted by their longest
  // n-gram, each position's n-grams by length, minus those it shares with the
  // position before, gives every distinct n-gram once, in the order of the
  // reference's ordered map (a prefix first). The shared ones add to counts.
  // A word with "_" of its own would share the boundary's prefix; it takes
  // the plain way.
  if (std::find(word.begin(), word.end(), u'_') != word.end()) {
    BuildBySorting(word, maxN);
    return Bag();
  }
  if (suffixes_.size() < size) suffixes_.resize(size);
  // A window of the five units from k (zero past the end), slid one unit at
  // a time; each suffix key is its prefix of the suffix's length.
  NGramKey window = NGramKey::Pack(p, std::min<std::size_t>(size, NGramKey::kMaxUnits));
  window.low = window.low & 0xFFFF0000u;
  for (std::size_t k = 0; k + 1 < size; ++k) {
    window.low = (window.low & 0xFFFF0000u) | NGramKey::kMaxUnits;
    suffixes_[k] = {window.Prefix(std::min(maxN, size - k)), static_cast<std::uint32_t>(k)};
    window.high = window.high << 16 | window.low >> 16;
    window.low = (k + 5 < size ? static_cast<std::uint32_t>(p[k + 5]) : 0u) << 16;
  }
  const auto suffixes = std::span(suffixes_).first(size - 1);
  std::sort(suffixes.begin(), suffixes.end(), [](const Suffix& a, const Suffix& b) { return a.key < b.key; });

  std::uint32_t open[NGramKey::kMaxUnits + 1] = {};  // bag position of each prefix length of the last suffix
  const Suffix* previous = nullptr;
  for (const Suffix& suffix : suffixes) {
    const std::size_t longest = suffix.key.Length();
    const std::size_t shortest = suffix.position == 0 ? 2 : 1;
    std::size_t shared = 0;
    if (previous != nullptr) {
      const std::size_t limit = std::min(longest, previous->key.Length());
      while (shared < limit && previous->key.Unit(shared) == suffix.key.Unit(shared)) ++shared;
    }
    for (std::size_t n = shortest; n <= shared; ++n) ++bag_[open[n]].count;
    for (std::size_t n = std::max(shared + 1, shortest); n <= longest; ++n) {
      open[n] = static_cast<std::uint32_t>(size_);
      bag_[size_++] = {suffix.key.Prefix(n), 1};
    }
    previous = &suffix;
  }
  return Bag();
}

std::span<const WordBag::Entry> WordBag::AnyOrder(std::u16string_view word) {
  const std::size_t length = word.size();
  if (length == 0 || std::find(word.begin(), word.end(), u'_') != word.end()) return Of(word);
  size_ = 0;
  const std::size_t room = NGramKey::kMaxUnits * (length + 2);
  if (bag_.size() < room) bag_.resize(room);
  if (starts_.size() < length + 2) starts_.resize(length + 2);
  Pad(word);
  ListByPosition(length, std::min<std::size_t>(length, NGramKey::kMaxUnits));
  return Bag();
}

void WordBag::Pad(std::u16string_view word) {
  padded_.clear();
  padded_.push_back(u'_');
  padded_ += word;
  padded_.push_back(u'_');
}

void WordBag::ListByPosition(std::size_t length, std::size_t maxN) {
  // Position k of the padded word starts its unigram (inside the word) and
  // its n-grams of lengths 2 to maxN that fit, listed together from
  // starts_[k] on. An n-gram at k equals one at an earlier position j only if
  // their units agree as far as its length, so j starts with the same unit:
  // a position whose unit came before (told apart by the low six bits of the
  // units, a clash only costs a comparison) adds its shared n-grams to the
  // counts of their first occurrence instead of listing them.
  const char16_t* const p = padded_.data();
  const std::size_t size = length + 2;
  NGramKey window = NGramKey::Pack(p, std::min<std::size_t>(size, NGramKey::kMaxUnits));
  std::uint64_t seen = 0;
  for (std::size_t k = 0; k + 1 < size; ++k) {
    window.low = (window.low & 0xFFFF0000u) | NGramKey::kMaxUnits;
    const std::size_t shortest = k == 0 ? 2 : 1;
    const std::size_t longest = std::min(maxN, size - k);
    const std::uint64_t bit = std::uint64_t{1} << (p[k] & 63);
    std::size_t n = shortest;
    if ((seen & bit) != 0) {
      // For each length, the first earlier position that shares it.
      for (std::size_t j = 1; j < k && n <= longest; ++j) {
        if (p[j] != p[k]) continue;
        std::size_t shared = 1;
        while (shared < longest && p[j + shared] == p[k + shared]) ++shared;
        for (; n <= shared; ++n) ++bag_[starts_[j] + static_cast<std::uint32_t>(n)].count;
      }
    }
    seen |= bit;
    // Length n of position k lands at starts_[k] + n (modulo 2^32).
    starts_[k] = static_cast<std::uint32_t>(size_) - static_cast<std::uint32_t>(n);
    for (; n <= longest; ++n) bag_[size_++] = {window.Prefix(n), 1};  // (the unigram too)
    window.high = window.high << 16 | window.low >> 16;
    window.low = (k + 5 < size ? static_cast<std::uint32_t>(p[k + 5]) : 0u) << 16;
  }
}

void WordBag::BuildBySorting(std::u16string_view word, std::size_t maxN) {
  keys_.clear();
  for (std::size_t k = 0; k < word.size(); ++k) keys_.push_back(NGramKey::Pack(&word[k], 1));
  for (std::size_t n = 2; n <= maxN; ++n)
    for (std::size_t k = 0; k + n <= padded_.size(); ++k) keys_.push_back(NGramKey::Pack(&padded_[k], n));
  std::sort(keys_.begin(), keys_.end());
  for (const NGramKey& key : keys_) {
    if (size_ != 0 && bag_[size_ - 1].key == key)
      ++bag_[size_ - 1].count;
    else
      bag_[size_++] = {key, 1};
  }
}


std::span<const NGramKey> WordBag::Window(std::u16string_view word, std::size_t begin, std::size_t end) {
  const std::size_t length = word.size();
  const std::size_t size = length + 2;  // padded
  const std::size_t maxN = std::min<std::size_t>(length, NGramKey::kMaxUnits);
  end = std::min(end, size - 1);  // the trailing "_" starts no n-gram
  padded_.clear();
  for (std::size_t k = begin; k < std::min(end + maxN - 1, size); ++k)
    padded_.push_back(k == 0 || k == size - 1 ? u'_' : word[k - 1]);
  keys_.clear();
  for (std::size_t k = begin; k < end; ++k) {
    const char16_t* const at = padded_.data() + (k - begin);
    if (k >= 1 && k <= length) keys_.push_back(NGramKey::Pack(at, 1));
    for (std::size_t n = 2; n <= maxN && k + n <= size; ++n) keys_.push_back(NGramKey::Pack(at, n));
  }
  std::sort(keys_.begin(), keys_.end());
  return keys_;
}

std::size_t WordBag::BufferBytes() const {
  return BytesOf(bag_) + BytesOf(suffixes_) + BytesOf(keys_) + BytesOf(padded_) + BytesOf(starts_);
}

void WordBag::ReleaseBuffersPast(std::size_t bytes) {
  GiveBackIfLarger(bag_, bytes);
  GiveBackIfLarger(suffixes_, bytes);
  GiveBackIfLarger(keys_, bytes);
  GiveBackIfLarger(padded_, bytes);
  GiveBackIfLarger(starts_, bytes);
}

}  // namespace zerin
