// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "detect/WordBag.h"
#include "models/Languages.h"
#include "models/NGramIndex.h"
#include "platform/Pal.h"

namespace zerin {

std::size_t PositionOf(std::string_view code) {
  const std::vector<Language*>& entries = Languages::Instance().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string& c = entries[i]->code;
    if (c.size() != code.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < c.size() && same; ++k) same = c[k] == static_cast<unsigned char>(code[k]);
    if (same) return i;
  }
  return kNoLanguage;
}

namespace {

// Looks up `grams` (found gets their entries, null where the background
// lacks one) and calls fn(count, entry) for each found one in turn.
template <class Fn>
void LookUpAndCall(const std::vector<WordBag::Entry>& grams, const NGramIndex& index,
                   std::vector<const NGramIndex::Cell*>& found, Fn&& fn) {
  constexpr std::size_t kAhead = 16;
  const std::size_t n = grams.size();
  for (std::size_t i = 0; i < std::min(n, kAhead); ++i) index.PrefetchSlot(grams[i].key);
  found.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) index.PrefetchSlot(grams[i + kAhead].key);
    found[i] = index.Find(grams[i].key);
    if (found[i] != nullptr) __builtin_prefetch(found[i] + 1);
  }
  // An n-gram in no table adds the same to every language: left out.
  for (std::size_t i = 0; i < n; ++i)
    if (found[i] != nullptr) fn(static_cast<double>(grams[i].count), *found[i]);
}

// Calls fn(count, cell) for each n-gram of ExtractNGrams that the index holds,
// word after word and in each word's bag order (sorted, each once with its
// count): the scorer's own bag of the word. The index slots are fetched a
// few n-grams ahead of their look-ups and every entry of a run of words
// found before the first call, so that the probes' memory latencies overlap.
template <class Fn>
void ForEachIndexedNGram(std::span<const std::u16string> words, const NGramIndex& index, Fn&& fn) {
  constexpr std::size_t kRun = 2048;  // n-grams looked up together
  thread_local WordBag bag;
  thread_local std::vector<WordBag::Entry> grams;
  thread_local std::vector<const NGramIndex::Cell*> found;
  for (std::size_t w = 0; w < words.size();) {
    grams.clear();
    for (; w < words.size() && grams.size() < kRun; ++w) {
      const std::span<const WordBag::Entry> of = bag.Of(words[w]);
      grams.insert(grams.end(), of.begin(), of.end());
    }
    LookUpAndCall(grams, index, found, fn);
  }
  // A thread keeps little between calls, whatever the words were.
  if (grams.capacity() > 2 * kRun) {
    std::vector<WordBag::Entry>().swap(grams);
    std::vector<const NGramIndex::Cell*>().swap(found);
  }
  bag.ReleaseBuffersPast(kRun * sizeof(WordBag::Entry));
}

}  // namespace

void AddLogLikelihoods(const std::u16string& word, std::vector<double>& sums) {
  AddLogLikelihoods(std::span(&word, 1), sums);
}

void AddLogLikelihoods(std::span<const std::u16string> words, std::vector<double>& sums) {
  const NGramIndex& index = Languages::Instance().Index();
  const double step = index.Step();
  ForEachIndexedNGram(words, index, [&](double count, const NGramIndex::Cell& entry) {
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry))
      if (holder.value < sums.size()) sums[holder.value] += count * static_cast<double>(holder.mid) * step;
  });
}

void AddLogLikelihoods(const std::u16string& word, const std::size_t* positions, std::size_t count, double* sums) {
  AddLogLikelihoods(std::span(&word, 1), positions, count, sums);
}

void AddLogLikelihoods(std::span<const std::u16string> words, const std::size_t* positions, std::size_t count,
                       double* sums) {
  const NGramIndex& index = Languages::Instance().Index();
  const double step = index.Step();
  // Which registry positions are asked for: a holder of another language is
  // passed over at the cost of one look-up.
  thread_local std::vector<char> asked;
  asked.assign(Languages::Instance().Entries().size(), 0);
  for (std::size_t k = 0; k < count; ++k)
    if (positions[k] < asked.size()) asked[positions[k]] = 1;
  ForEachIndexedNGram(words, index, [&](double n, const NGramIndex::Cell& entry) {
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry)) {
      if (holder.value >= asked.size() || asked[holder.value] == 0) continue;
      for (std::size_t k = 0; k < count; ++k)
        if (holder.value == positions[k]) sums[k] += n * static_cast<double>(holder.mid) * step;
    }
  });
}

namespace {

// The registry positions whose tables hold `unit` as a unigram, as bits (for
// fewer than 64 languages).
std::uint64_t UnigramHolders(const NGramIndex& index, char16_t unit, std::size_t languages) {
  const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(&unit, 1));
  std::uint64_t bits = 0;
  if (entry != nullptr)
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(*entry))
      if (holder.value < languages) bits |= std::uint64_t{1} << holder.value;
  return bits;
}

// The same for every unit, found once per process: the registry is built
// once, so each entry is a constant (bit 63 set once known), and threads that
// race store the same value.
constexpr std::uint64_t kKnown = std::uint64_t{1} << 63;
std::atomic<std::uint64_t> gUnigramHolders[0x10000];

}  // namespace

void HoldsAllLetters(std::span<const std::u16string> words, std::vector<char>& holds) {
  const NGramIndex& index = Languages::Instance().Index();
  const std::size_t languages = Languages::Instance().Entries().size();
  if (languages < 64) {
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::u16string& w : words) {
      for (char16_t u : w) {
        if (!pal::IsWAlpha(u)) continue;
        std::uint64_t bits = gUnigramHolders[u].load(std::memory_order_relaxed);
        if (bits == 0) {
          bits = UnigramHolders(index, u, languages) | kKnown;
          gUnigramHolders[u].store(bits, std::memory_order_relaxed);
        }
        all &= bits;
      }
    }
    holds.resize(languages);
    for (std::size_t i = 0; i < languages; ++i) holds[i] = static_cast<char>(all >> i & 1);
    return;
  }
  // The distinct letters, each looked up once.
  thread_local std::u16string letters;
  letters.clear();
  for (const std::u16string& w : words)
    for (char16_t u : w)
      if (pal::IsWAlpha(u)) letters.push_back(u);
  std::sort(letters.begin(), letters.end());
  letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
  // A word of bits per 64 languages: those that hold every letter so far.
  thread_local std::vector<std::uint64_t> all, has;
  all.assign((languages + 63) / 64, ~std::uint64_t{0});
  has.resize(all.size());
  for (char16_t u : letters) {
    const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(&u, 1));
    const std::span<const NGramIndex::Cell> holders =
        entry != nullptr ? NGramIndex::Holders(*entry) : std::span<const NGramIndex::Cell>();
    std::fill(has.begin(), has.end(), 0);
    for (const NGramIndex::Cell& holder : holders)
      if (holder.value < languages) has[holder.value / 64] |= std::uint64_t{1} << (holder.value % 64);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] &= has[i];
  }
  holds.resize(languages);
  for (std::size_t i = 0; i < languages; ++i) holds[i] = static_cast<char>(all[i / 64] >> (i % 64) & 1);
  if (letters.capacity() > 4096) std::u16string().swap(letters);
}

}  // namespace zerin
