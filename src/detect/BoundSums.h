// SPDX-License-Identifier: Apache-2.0
// The fast scorer's bounds of the eligible languages over the words read so
// far, each value for value the reference scorer's.
//
// The sums are kept exact for as long as they can be. Every term is a whole
// number of the index's steps, so the bounds are sums of integers: while no
// sum can exceed 2^52 steps in magnitude, every double addition of the
// reference is exact too (each result is representable), and the order of
// the additions does not matter. A language's bound is then the shared sum
// of the missing terms plus the differences of the n-grams it holds
// (AddExactTerms, AddRows), which costs work only for the holders. The
// budget bounds the magnitude that any bound can have reached; a word whose
// spend would reach the limit must first LeaveExact, which moves the bounds
// to rows of doubles of every eligible language (AddTerms) that add each
// term in the reference's order and rounding from then on.
//
// Eligible languages get the slots 0..E-1 in the order they are admitted
// (registry order); in the rows of doubles every other language maps to the
// spare slot E, whose sums nobody reads. Not thread-safe.
#ifndef ZERIN_DETECT_BOUNDSUMS_H_
#define ZERIN_DETECT_BOUNDSUMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "detect/NGramFinder.h"
#include "detect/SumPath.h"
#include "detect/WordMemo.h"
#include "models/Languages.h"

namespace zerin {

class BoundSums {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A new text over the registry's `entries` (whose codes ascend when
  // `codesAscend`): no language eligible yet, every sum 0 and exact, terms
  // in steps of `step`, exact while every sum stays below `limit` steps.
  void Start(const std::vector<Language*>& entries, bool codesAscend, double step, double limit);
  // Makes registry language `language` eligible, in the next slot.
  void Admit(std::uint32_t language) { languageOf_.push_back(language); }

  std::size_t Eligible() const { return languageOf_.size(); }
  std::uint32_t LanguageOf(std::size_t slot) const { return languageOf_[slot]; }
  const std::u16string& Code(std::size_t slot) const { return (*entries_)[languageOf_[slot]]->code; }

  bool Exact() const { return exact_; }
  // Whether a word that costs `spend` keeps the sums exact.
  bool Fits(double spend) const { return budget_ + spend < limit_; }
  // Adds the last look-ups of `finder` (made for the exact sums), which cost
  // `spend`, to the exact sums; with `remember`, also into it (see WordMemo).
  void AddExact(const NGramFinder& finder, double spend, SumPath path) {
    budget_ += spend;
    finder.AddExact(common_, sums_.data(), path);
  }
  void AddExactRemembering(const NGramFinder& finder, double spend, WordMemo::Slot& remember, SumPath path);
  // Adds what the memo's `slot` remembered to the exact sums.
  void AddRemembered(const WordMemo::Slot& slot, SumPath path);
  // Ends the exact sums: the bounds as they are go into the rows of doubles.
  void LeaveExact();
  // Adds the last look-ups of `finder` (in bag order) to the rows of doubles.
  void AddDoubles(const NGramFinder& finder, SumPath path) {
    const std::span<const FoundNGram> found = finder.Holders();
    AddTerms(found.data(), found.size(), step_, slotOf_.data(), columns_, low_, path);
  }

  // The bounds of the language in `slot`.
  double Low(std::size_t slot) const { return exact_ ? ExactBound(slot, 1) : low_[slot]; }
  double Mid(std::size_t slot) const { return exact_ ? ExactBound(slot, 2) : mid_[slot]; }
  double High(std::size_t slot) const { return exact_ ? ExactBound(slot, 3) : high_[slot]; }
  // The leader and the runner-up in ranking order (mid bound descending,
  // equal mids by code ascending); the runner-up is kNone with one eligible
  // language.
  std::pair<std::size_t, std::size_t> TopTwo() const;
  // The leader alone (TopTwo's first), for the words after which no decision
  // can be taken: the exact scan then has no runner-up to keep.
  std::size_t Leader() const;

  // While exact: the sum of registry language `language`'s mid differences
  // of the n-grams read, in steps (the shared part left out).
  std::int64_t MidSteps(std::size_t language) const { return static_cast<std::int64_t>(sums_[4 * language + 2]); }
  std::size_t Languages() const { return sums_.size() / 4; }

  // Keeps the exact sums as they are, and puts them back.
  void Save();
  void Restore();

  std::size_t BufferBytes() const;

 private:
  double ExactBound(std::size_t slot, std::size_t lane) const {
    return static_cast<double>(static_cast<std::int64_t>(common_[lane] + sums_[4 * languageOf_[slot] + lane])) *
           step_;
  }
  template <bool kRunnerUp>
  std::pair<std::size_t, std::size_t> ScanExact() const;

  const std::vector<Language*>* entries_ = nullptr;
  bool codesAscend_ = false;
  double step_ = 0, limit_ = 0, budget_ = 0;
  bool exact_ = true;
  std::vector<std::uint32_t> languageOf_;  // slot -> registry position
  std::vector<std::uint32_t> slotOf_;      // registry position -> slot (or the spare slot)
  // The exact sums in steps: the shared sum, and per registry language a
  // lane 0 (never read) and low, mid, high.
  std::uint64_t common_[4] = {0, 0, 0, 0};
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint64_t> wordSums_;  // the same, of one word
  // The rows of doubles: low, mid, high rows of `columns_` slot columns,
  // then the scratch rows of AddTerms.
  std::size_t columns_ = 0;
  std::vector<double> bounds_;
  double* low_ = nullptr;
  double* mid_ = nullptr;
  double* high_ = nullptr;
  // What Save kept.
  double savedBudget_ = 0;
  std::uint64_t savedCommon_[4] = {0, 0, 0, 0};
  std::vector<std::uint64_t> savedSums_;
};

}  // namespace zerin

#endif  // ZERIN_DETECT_BOUNDSUMS_H_
