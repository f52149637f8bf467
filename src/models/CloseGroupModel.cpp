// SPDX-License-Identifier: Apache-2.0
#include "models/CloseGroupModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/Languages.h"
#include "models/ProfileLikelihood.h"
#include "models/WordModelData.h"

namespace zerin {
namespace {

using wordmodel::Group;
using wordmodel::kMaxMembers;

const Group* GroupOf(std::string_view code) {
  for (std::size_t g = 0; g < wordmodel::kGroupCount; ++g)
    for (std::size_t m = 0; m < wordmodel::kGroups[g].memberCount; ++m)
      if (code == wordmodel::kGroups[g].members[m]) return &wordmodel::kGroups[g];
  return nullptr;
}

bool IsCounter(std::string_view code) { return code == "NGramCount" || code == "WordCount"; }

}  // namespace

std::vector<std::string> CloseGroupOf(const std::string& code) {
  std::vector<std::string> out;
  if (const Group* group = GroupOf(code))
    for (std::size_t m = 0; m < group->memberCount; ++m) out.emplace_back(group->members[m]);
  return out;
}

namespace {

// The members' frequencies in `group` of the word with this record of the
// word model's directory (null: no list holds it) into `frequency`; false
// when the group lacks the word.
bool InGroup(const Group& group, wordmodel::Record record, std::uint16_t* frequency) {
  const std::size_t table = static_cast<std::size_t>(&group - wordmodel::kGroups);
  if (record == nullptr) return false;
  for (wordmodel::Postings p(record);; p.Next()) {
    if (p.Table() == table) {
      for (std::size_t m = 0; m < group.memberCount; ++m) frequency[m] = p.Frequency(m);
      return true;
    }
    if (p.Table() > table || p.Last()) return false;
  }
}

// The decision among `group` given each member's n-gram term (`ngrams`, null:
// computed here from the text).
std::string Decide(const std::u16string& text, const std::string& leader, const Group& group, const double* given,
                   const CloseGroupSettings& settings, const SummedWords& summed = {}) {
  double ngramTerm[kMaxMembers] = {};
  // Only the members' n-gram terms are needed.
  double ngrams[kMaxMembers] = {};
  std::size_t positions[kMaxMembers];
  if (given == nullptr) {
    for (std::size_t m = 0; m < group.memberCount; ++m) positions[m] = PositionOf(group.members[m]);
    // The words the scorer added up: exact sums, so the same values as
    // adding their terms one by one here.
    if (summed.words > 0) {
      const double step = Languages::Instance().Index().Step();
      for (std::size_t m = 0; m < group.memberCount; ++m)
        if (positions[m] != kNoLanguage) ngrams[m] = static_cast<double>(summed.steps[positions[m]]) * step;
    }
  }
  std::size_t summedLeft = summed.words;  // of the words still to read
  double words[kMaxMembers] = {};
  std::size_t known = 0;
  // The text is read in batches of words: their n-grams and the keys of
  // their parts are looked up together, and what each adds is summed in the
  // text's order.
  thread_local std::vector<std::u16string> batch(wordmodel::kBatchKeys);
  thread_local std::string keys;
  thread_local std::vector<std::size_t> ends;  // ends[i] closes the key of part i
  std::string_view views[wordmodel::kBatchKeys];
  wordmodel::Record found[wordmodel::kBatchKeys];
  std::string key;
  for (std::size_t position = 0, n = wordmodel::kBatchKeys; n == wordmodel::kBatchKeys;) {
    keys.clear();
    ends.clear();
    for (n = 0; n < wordmodel::kBatchKeys; ++n) {
      NextWord(text, position, batch[n]);
      if (batch[n].empty()) break;
      ForEachWordPart(batch[n], [&](std::u16string_view part) {
        wordmodel::ToKey(part, key);
        keys += key;
        ends.push_back(keys.size());
      });
    }
    const std::size_t done = std::min(n, summedLeft);
    summedLeft -= done;
    if (given == nullptr && done < n)
      AddLogLikelihoods(std::span(batch).subspan(done, n - done), positions, group.memberCount, ngrams);
    for (std::size_t first = 0; first < ends.size(); first += wordmodel::kBatchKeys) {
      const std::size_t count = std::min(wordmodel::kBatchKeys, ends.size() - first);
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t begin = first + k == 0 ? 0 : ends[first + k - 1];
        views[k] = std::string_view(keys).substr(begin, ends[first + k] - begin);
      }
      wordmodel::FindRecords(views, count, found);
      for (std::size_t k = 0; k < count; ++k) {
        std::uint16_t frequency[kMaxMembers];
        if (!InGroup(group, found[k], frequency)) continue;
        ++known;
        for (std::size_t m = 0; m < group.memberCount; ++m)
          words[m] += std::log(wordmodel::FrequencyOf(frequency[m]) + settings.smoothing);
      }
    }
  }
  // A thread keeps little between calls, whatever the words were.
  constexpr std::size_t kKeptUnits = 4096;
  for (std::u16string& w : batch)
    if (w.capacity() > kKeptUnits) std::u16string().swap(w);
  if (keys.capacity() > kKeptUnits) {
    std::string().swap(keys);
    std::vector<std::size_t>().swap(ends);
  }
  if (known == 0) return leader;
  for (std::size_t m = 0; m < group.memberCount; ++m)
    ngramTerm[m] = given != nullptr ? given[m] : ngrams[m];

  // Ties keep the scorer's leader.
  std::size_t best = 0;
  while (group.members[best] != leader) ++best;
  auto total = [&](std::size_t m) { return settings.prior * ngramTerm[m] + words[m]; };
  for (std::size_t m = 0; m < group.memberCount; ++m)
    if (total(m) > total(best)) best = m;
  return group.members[best];
}

}  // namespace

std::string DecideCloseGroup(const std::u16string& text, const std::vector<std::string>& languages,
                             const CloseGroupSettings& settings) {
  return DecideCloseGroup(text, languages, SummedWords{}, settings);
}

std::string DecideCloseGroup(const std::u16string& text, const std::vector<std::string>& languages,
                             const SummedWords& summed, const CloseGroupSettings& settings) {
  auto first = std::find_if(languages.begin(), languages.end(), [](const std::string& c) { return !IsCounter(c); });
  if (first == languages.end()) return "";
  const Group* group = GroupOf(*first);
  if (group == nullptr) return *first;
  return Decide(text, *first, *group, nullptr, settings, summed);
}

std::string DecideCloseGroupWithPrior(const std::u16string& text, const std::string& leader,
                                      const std::function<double(const std::string&)>& prior,
                                      const CloseGroupSettings& settings) {
  const Group* group = GroupOf(leader);
  if (group == nullptr) return leader;
  double given[kMaxMembers] = {};
  for (std::size_t m = 0; m < group->memberCount; ++m) given[m] = prior(group->members[m]);
  return Decide(text, leader, *group, given, settings);
}

}  // namespace zerin
