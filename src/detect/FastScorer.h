// The production form of profile scoring. It gives exactly the results of the
// reference scorer ScoreText (detect/Scorer.h), value for value, and is proven
// against it by an oracle test; only the way it gets there differs:
//  * one probe of the registry's combined n-gram index per n-gram, instead of
//    one hash look-up in the background map and one in every language profile;
//  * the n-gram bag as a sorted vector of packed keys in the same order as the
//    reference's ordered map, so each language adds its terms in the same order
//    (floating-point addition is not associative);
//  * the terms summed exactly while no sum is large enough to round, so that a
//    language's bounds are one shared sum plus its own differences and each
//    n-gram costs work only for the languages that hold it; past that, the
//    reference's order of additions in rows of all languages;
//  * per-language bounds in arrays, the leader and runner-up found by a scan
//    after every word, and the full ranking sorted only when the final list
//    reads it (the order of a strict total order does not depend on history);
//  * the win tally as counts per language.
//
// A FastScorer owns only its working buffers, reused from call to call; it is
// not thread-safe, so each thread uses its own (a call-local one is fine).
// The registry must be initialised; it is only read.
#ifndef ZERIN_DETECT_FASTSCORER_H_
#define ZERIN_DETECT_FASTSCORER_H_

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "ZerinLanguage.h"
#include "models/NGramIndex.h"

namespace zerin {

// An n-gram of the current word that the background knows, with its count.
struct FoundNGram {
  const NGramIndex::Cell* entry;
  double count;
};

class FastScorer {
 public:
  FastScorer() = default;
  FastScorer(const FastScorer&) = delete;
  FastScorer& operator=(const FastScorer&) = delete;

  // Same contract as ScoreText: fills `results` with language entries (code,
  // mid bound) and then the "NGramCount" and "WordCount" counters; throws
  // ZerinLanguageException (code 5) when the registry is not initialised.
  tZerinLanguageResult ScoreText(const std::uint32_t& threshold, const std::u16string& text,
                                 const std::vector<std::string>& candidates, bool scanWholeText,
                                 LanguageScores& results);

  // Ends the exact sums once they could reach `limit` steps (a test hook:
  // the built-in tables keep them exact for several megabytes of text).
  void LimitExactSumsForTesting(double limit) { exactLimitCap_ = limit; }

  // One distinct n-gram of a word with its number of occurrences.
  struct BagEntry {
    NGramKey key;
    std::uint32_t count;
  };
  // The n-gram bag of `word` as ExtractNGrams makes it, as a vector in the
  // same order (the scorer's summing order); valid until the next call.
  std::span<const BagEntry> Bag(const std::u16string& word) {
    BuildBag(word);
    return std::span(bag_).first(bagSize_);
  }

 private:
  struct Suffix {
    NGramKey key;  // the longest n-gram starting at `position`
    std::uint32_t position;
  };
  void BuildBag(const std::u16string& word);
  void BuildBagBySorting(const std::u16string& word, std::size_t maxN);

  std::vector<BagEntry> bag_;  // the first bagSize_ entries are the bag
  std::size_t bagSize_ = 0;
  std::vector<Suffix> suffixes_;
  std::vector<NGramKey> keys_;
  std::vector<FoundNGram> found_;
  std::u16string word_;
  std::u16string padded_;
  std::vector<std::uint32_t> languageOf_;  // slot -> registry position
  std::vector<std::uint32_t> slotOf_;      // registry position -> slot (or the spare slot)
  std::vector<std::uint64_t> sums_;        // exact sums in steps: per language, a lane 0 and low, mid, high
  std::vector<double> bounds_;             // low, mid, high rows of slot columns, then terms
  std::vector<std::uint32_t> wins_;
  std::vector<std::uint32_t> order_;
  double exactLimitCap_ = std::numeric_limits<double>::infinity();
};

}  // namespace zerin

#endif  // ZERIN_DETECT_FASTSCORER_H_
