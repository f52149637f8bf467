// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include <algorithm>
#include <set>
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

// Calls fn(count, cell) for each n-gram of ExtractNGrams that the index holds,
// in the bag's order (sorted, each once with its count): the scorer's own bag
// of the word, whose index slots are all fetched before the first look-up so
// that the probes' memory latencies overlap.
template <class Fn>
void ForEachIndexedNGram(const std::u16string& word, const NGramIndex& index, Fn&& fn) {
  if (word.empty()) return;
  thread_local WordBag bag;
  thread_local std::vector<const NGramIndex::Cell*> found;
  const std::span<const WordBag::Entry> grams = bag.Of(word);
  for (const WordBag::Entry& gram : grams) index.PrefetchSlot(gram.key);
  found.resize(grams.size());
  for (std::size_t i = 0; i < grams.size(); ++i) {
    found[i] = index.Find(grams[i].key);
    if (found[i] != nullptr) __builtin_prefetch(found[i] + 1);
  }
  // An n-gram in no table adds the same to every language: left out.
  for (std::size_t i = 0; i < grams.size(); ++i)
    if (found[i] != nullptr) fn(static_cast<double>(grams[i].count), *found[i]);
}

}  // namespace

void AddLogLikelihoods(const std::u16string& word, std::vector<double>& sums) {
  const NGramIndex& index = Languages::Instance().Index();
  const double step = index.Step();
  ForEachIndexedNGram(word, index, [&](double count, const NGramIndex::Cell& entry) {
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry))
      if (holder.value < sums.size()) sums[holder.value] += count * static_cast<double>(holder.mid) * step;
  });
}

void AddLogLikelihoods(const std::u16string& word, const std::size_t* positions, std::size_t count, double* sums) {
  const NGramIndex& index = Languages::Instance().Index();
  const double step = index.Step();
  ForEachIndexedNGram(word, index, [&](double n, const NGramIndex::Cell& entry) {
    // A language holds an n-gram at most once, and the holders are in
    // language order.
    const std::span<const NGramIndex::Cell> holders = NGramIndex::Holders(entry);
    for (std::size_t k = 0; k < count; ++k) {
      const auto holder = std::lower_bound(holders.begin(), holders.end(), positions[k],
                                           [](const NGramIndex::Cell& c, std::size_t p) { return c.value < p; });
      if (holder != holders.end() && holder->value == positions[k])
        sums[k] += n * static_cast<double>(holder->mid) * step;
    }
  });
}

std::vector<char> HoldsAllLetters(const std::vector<std::u16string>& words) {
  const NGramIndex& index = Languages::Instance().Index();
  std::vector<char> holds(Languages::Instance().Entries().size(), 1);
  std::set<char16_t> letters;
  for (const std::u16string& w : words)
    for (char16_t u : w)
      if (pal::IsWAlpha(u)) letters.insert(u);
  std::vector<char> has(holds.size());
  for (char16_t u : letters) {
    std::fill(has.begin(), has.end(), 0);
    if (const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(&u, 1)))
      for (const NGramIndex::Cell& holder : NGramIndex::Holders(*entry))
        if (holder.value < has.size()) has[holder.value] = 1;
    for (std::size_t i = 0; i < holds.size(); ++i) holds[i] = static_cast<char>(holds[i] && has[i]);
  }
  return holds;
}

}  // namespace zerin
