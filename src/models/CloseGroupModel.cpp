// SPDX-License-Identifier: Apache-2.0
#include "models/CloseGroupModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "detect/MissingScore.h"
#include "detect/Tokenizer.h"
#include "models/CloseGroupData.h"
#include "models/Languages.h"

namespace zerin {
namespace {

using closegroup::Group;
using closegroup::kMaxMembers;
using closegroup::WordEntry;

const Group* GroupOf(std::string_view code) {
  for (std::size_t g = 0; g < closegroup::kGroupCount; ++g)
    for (std::size_t m = 0; m < closegroup::kGroups[g].memberCount; ++m)
      if (code == closegroup::kGroups[g].members[m]) return &closegroup::kGroups[g];
  return nullptr;
}

std::u16string_view WordOf(const WordEntry& e) { return {closegroup::kUnits + e.offset, e.length}; }

const WordEntry* Find(const Group& group, std::u16string_view word) {
  const WordEntry* end = group.words + group.wordCount;
  const WordEntry* it = std::lower_bound(group.words, end, word,
                                         [](const WordEntry& e, std::u16string_view w) { return WordOf(e) < w; });
  return it != end && WordOf(*it) == word ? it : nullptr;
}

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

}  // namespace

std::vector<std::string> CloseGroupOf(const std::string& code) {
  std::vector<std::string> out;
  if (const Group* group = GroupOf(code))
    for (std::size_t m = 0; m < group->memberCount; ++m) out.emplace_back(group->members[m]);
  return out;
}

std::string DecideCloseGroup(const std::u16string& text, const std::vector<std::string>& languages,
                             const CloseGroupSettings& settings) {
  auto first = std::find_if(languages.begin(), languages.end(), [](const std::string& c) { return !IsCounter(c); });
  if (first == languages.end()) return "";
  const std::string& leader = *first;
  const Group* group = GroupOf(leader);
  if (group == nullptr) return leader;

  // The members' profiles.
  const NGramMap* profiles[kMaxMembers] = {};
  for (const Language* language : Languages::Instance().Entries())
    for (std::size_t m = 0; m < group->memberCount; ++m)
      if (language->profile != nullptr && language->code.size() == 2 &&
          language->code[0] == static_cast<unsigned char>(group->members[m][0]) &&
          language->code[1] == static_cast<unsigned char>(group->members[m][1]))
        profiles[m] = &language->profile->NGrams();

  const double missing = static_cast<double>(MissingScore());
  double ngrams[kMaxMembers] = {}, words[kMaxMembers] = {};
  std::size_t known = 0;
  std::u16string word;
  NGramBag bag;
  for (std::size_t position = 0;;) {
    NextWord(text, position, word);
    if (word.empty()) break;
    ExtractNGrams(word, bag);
    for (const auto& [gram, count] : bag)
      for (std::size_t m = 0; m < group->memberCount; ++m) {
        const NGramRecord* record = profiles[m] != nullptr ? profiles[m]->Find(gram) : nullptr;
        ngrams[m] += count * (record != nullptr ? static_cast<double>(record->mid) : missing);
      }
    const WordEntry* entry = Find(*group, word);
    if (entry == nullptr) continue;
    ++known;
    for (std::size_t m = 0; m < group->memberCount; ++m)
      words[m] += std::log(static_cast<double>(entry->perBillion[m]) + settings.smoothing);
  }
  if (known == 0) return leader;

  // Ties keep the scorer's leader.
  std::size_t best = 0;
  while (group->members[best] != leader) ++best;
  auto total = [&](std::size_t m) { return settings.prior * ngrams[m] + words[m]; };
  for (std::size_t m = 0; m < group->memberCount; ++m)
    if (total(m) > total(best)) best = m;
  return group->members[best];
}

}  // namespace zerin
