// SPDX-License-Identifier: Apache-2.0
#include "models/ProfileLikelihood.h"

#include "detect/MissingScore.h"
#include "models/Languages.h"
#include "models/WordModelData.h"

namespace zerin {

namespace wordmodel {

void ToKey(const std::u16string& word, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    char32_t c = word[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < word.size() && word[i + 1] >= 0xDC00 && word[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (word[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace wordmodel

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
