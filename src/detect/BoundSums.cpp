// SPDX-License-Identifier: Apache-2.0
#include "detect/BoundSums.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "detect/BufferBytes.h"

namespace zerin {

void BoundSums::Start(const std::vector<Language*>& entries, bool codesAscend, double step, double limit) {
  entries_ = &entries;
  codesAscend_ = codesAscend;
  step_ = step;
  limit_ = limit;
  budget_ = 0;
  exact_ = true;
  languageOf_.clear();
  std::fill(std::begin(common_), std::end(common_), 0);
  sums_.assign(4 * entries.size(), 0);
  low_ = mid_ = high_ = nullptr;
}

void BoundSums::AddExactRemembering(const NGramFinder& finder, double spend, WordMemo::Slot& remember,
                                    SumPath path) {
  budget_ += spend;
  // The word's own sums first, then added to the text's and remembered.
  std::uint64_t wordCommon[4] = {0, 0, 0, 0};
  wordSums_.assign(sums_.size(), 0);
  finder.AddExact(wordCommon, wordSums_.data(), path);
  for (std::size_t k = 0; k < 4; ++k) {
    common_[k] += wordCommon[k];
    remember.common[k] = static_cast<std::int64_t>(wordCommon[k]);
  }
  for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i] += wordSums_[i];
  WordMemo::Remember(remember, wordSums_.data(), Languages());
}

void BoundSums::AddRemembered(const WordMemo::Slot& slot, SumPath path) {
  budget_ += slot.spend;
  for (std::size_t k = 0; k < 4; ++k) common_[k] += static_cast<std::uint64_t>(slot.common[k]);
  const FoundNGram held{slot.cells, 1.0};
  std::uint64_t ignored[4];  // lane 0 of the memo's entry cells
  AddExactTerms(&held, 1, ignored, sums_.data(), path);
}

void BoundSums::LeaveExact() {
  const std::size_t eligible = Eligible();
  // Rows of whole blocks of lanes, with room for the spare slot.
  columns_ = TermColumns(eligible);
  slotOf_.assign(Languages(), static_cast<std::uint32_t>(eligible));
  for (std::size_t s = 0; s < eligible; ++s) slotOf_[languageOf_[s]] = static_cast<std::uint32_t>(s);
  // The scratch rows are written before they are read.
  bounds_.resize(TermRowsSize(columns_));
  std::fill(bounds_.begin(), bounds_.begin() + 3 * static_cast<std::ptrdiff_t>(columns_), 0.0);
  low_ = bounds_.data();
  mid_ = low_ + columns_;
  high_ = mid_ + columns_;
  for (std::size_t s = 0; s < eligible; ++s) {
    low_[s] = ExactBound(s, 1);
    mid_[s] = ExactBound(s, 2);
    high_[s] = ExactBound(s, 3);
  }
  exact_ = false;
}

// Most languages fall below the runner-up and cost one comparison. The exact
// sums compare as integers: their shared part cancels. Slots follow registry
// order; where that is also ascending code order (the built-in registry),
// the earlier of two equal mids is the one that ranks first, and the exact
// scan compares plain integers.
// With kRunnerUp false only the leader is kept (second stays kNone): the
// same first of the largest, at one comparison a language.
template <bool kRunnerUp>
std::pair<std::size_t, std::size_t> BoundSums::ScanExact() const {
  const auto* const lanes = reinterpret_cast<const std::int64_t*>(sums_.data()) + 2;
  const std::uint32_t* const language = languageOf_.data();
  const std::size_t eligible = Eligible();
  std::size_t first = 0, second = kNone;
  std::int64_t firstMid = lanes[4 * language[0]];
  std::int64_t secondMid = std::numeric_limits<std::int64_t>::min();
  for (std::size_t s = 1; s < eligible; ++s) {
    const std::int64_t m = lanes[4 * language[s]];
    if constexpr (kRunnerUp) {
      if (m <= secondMid && second != kNone) continue;
    }
    if (m > firstMid) {
      if constexpr (kRunnerUp) {
        second = first;
        secondMid = firstMid;
      }
      first = s;
      firstMid = m;
    } else if constexpr (kRunnerUp) {
      second = s;
      secondMid = m;
    }
  }
  return {first, second};
}

std::size_t BoundSums::Leader() const {
  return exact_ && codesAscend_ ? ScanExact<false>().first : TopTwo().first;
}

std::pair<std::size_t, std::size_t> BoundSums::TopTwo() const {
  if (exact_ && codesAscend_) return ScanExact<true>();
  auto midKey = [&](std::size_t s) {
    return exact_ ? static_cast<double>(static_cast<std::int64_t>(sums_[4 * languageOf_[s] + 2])) : mid_[s];
  };
  const std::size_t eligible = Eligible();
  std::size_t first = 0, second = kNone;
  double firstMid = midKey(0), secondMid = 0;
  for (std::size_t s = 1; s < eligible; ++s) {
    const double m = midKey(s);
    if (second != kNone && m < secondMid) continue;
    if (m > firstMid || (m == firstMid && Code(s) < Code(first))) {
      second = first;
      secondMid = firstMid;
      first = s;
      firstMid = m;
    } else if (second == kNone || m > secondMid || (m == secondMid && Code(s) < Code(second))) {
      second = s;
      secondMid = m;
    }
  }
  return {first, second};
}

void BoundSums::Save() {
  savedBudget_ = budget_;
  std::copy(std::begin(common_), std::end(common_), savedCommon_);
  savedSums_.assign(sums_.begin(), sums_.end());
}

void BoundSums::Restore() {
  budget_ = savedBudget_;
  std::copy(std::begin(savedCommon_), std::end(savedCommon_), common_);
  sums_.assign(savedSums_.begin(), savedSums_.end());
}

std::size_t BoundSums::BufferBytes() const {
  return BytesOf(languageOf_) + BytesOf(slotOf_) + BytesOf(sums_) + BytesOf(wordSums_) + BytesOf(savedSums_) +
         BytesOf(bounds_);
}

}  // namespace zerin
