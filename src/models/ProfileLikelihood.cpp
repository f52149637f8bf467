// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include <algorithm>
#include <set>
#include <string_view>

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
// in the bag's order (sorted, each once with its count), without building the
// bag: views into the word and its padded form, sorted.
template <class Fn>
void ForEachIndexedNGram(const std::u16string& word, const NGramIndex& index, Fn&& fn) {
  if (word.empty()) return;
  thread_local std::u16string padded;
  thread_local std::vector<std::u16string_view> grams;
  padded.assign(1, kNGramBoundary);
  padded += word;
  padded.push_back(kNGramBoundary);
  grams.clear();
  const std::size_t maxN = std::min<std::size_t>(word.size(), 5);
  for (std::size_t n = 1; n <= maxN; ++n) {
    const std::u16string_view s = n == 1 ? std::u16string_view(word) : std::u16string_view(padded);
    for (std::size_t k = 0; k + n <= s.size(); ++k) grams.push_back(s.substr(k, n));
  }
  std::sort(grams.begin(), grams.end());
  for (std::size_t i = 0; i < grams.size();) {
    const std::u16string_view gram = grams[i];
    double count = 0;
    for (; i < grams.size() && grams[i] == gram; ++i) count += 1.0;
    if (gram.size() > NGramKey::kMaxUnits) continue;
    // An n-gram in no table adds the same to every language: left out.
    if (const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(gram.data(), gram.size()))) fn(count, *entry);
  }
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
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(entry))
      for (std::size_t k = 0; k < count; ++k)
        if (holder.value == positions[k]) sums[k] += n * static_cast<double>(holder.mid) * step;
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
