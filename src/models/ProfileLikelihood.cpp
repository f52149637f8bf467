// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include "detect/MissingScore.h"
#include "models/Languages.h"

namespace zerin {


const NGramMap* ProfileOf(std::string_view code) {
  for (const Language* language : Languages::Instance().Entries()) {
    const std::u16string& c = language->code;
    if (language->profile == nullptr || c.size() != code.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < c.size() && same; ++i) same = c[i] == static_cast<unsigned char>(code[i]);
    if (same) return &language->profile->NGrams();
  }
  return nullptr;
}

void AddLogLikelihoods(const std::u16string& word, const NGramMap* const* profiles, std::size_t count, double* sums,
                       NGramBag& bag) {
  const double missing = static_cast<double>(MissingScore());
  ExtractNGrams(word, bag);
  for (const auto& [gram, n] : bag)
    for (std::size_t i = 0; i < count; ++i) {
      const NGramRecord* record = profiles[i] != nullptr ? profiles[i]->Find(gram) : nullptr;
      sums[i] += n * (record != nullptr ? static_cast<double>(record->mid) : missing);
    }
}

}  // namespace zerin
