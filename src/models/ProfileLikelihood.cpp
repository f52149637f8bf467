// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include <set>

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

void AddLogLikelihoods(const std::u16string& word, std::vector<double>& sums, NGramBag& bag) {
  const NGramIndex& index = Languages::Instance().Index();
  const double step = index.Step();
  ExtractNGrams(word, bag);
  for (const auto& [gram, count] : bag) {
    if (gram.empty() || gram.size() > NGramKey::kMaxUnits) continue;
    const NGramIndex::Cell* entry = index.Find(NGramKey::Pack(gram.data(), gram.size()));
    if (entry == nullptr) continue;  // in no table: the same for every language
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(*entry))
      if (holder.value < sums.size()) sums[holder.value] += count * static_cast<double>(holder.mid) * step;
  }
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
