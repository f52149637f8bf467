// SPDX-License-Identifier: Apache-2.0
// Trains the built-in n-gram tables from the corpus.
//
// Counting: every line of text/<code>.txt and every entry of words/<code>.tsv
// (with --split training only the training part, see corpus/HeldOut.h: the
// held-out lines are skipped and each entry counts its training tokens) goes
// through the library's own NextWord and ExtractNGrams, so training
// sees exactly the words and n-grams the scorer sees. A list entry counts with
// its frequency raised to a power below 1 (countExponent) as weight, a text
// line with weight 1.
//
// Combining the two sources: each source's n-gram counts are rescaled so that
// its share of the language's letters (unigram occurrences, as weighted) is
// proportional to the square root of its own letter total, the rule the
// corpus itself uses to merge its sources, with the running text's root
// counted textWeight times; the combined total equals the sum of both. A
// source with no data simply has no share.
//
// Model: per language L and n-gram g of length n,
//   p_L(g) = (c_L(g) + a) / (N_L,n + a V_L,n)
// (additive smoothing, N the count and V the number of distinct n-grams of
// length n in L). A language table holds its `tableSize` most frequent
// n-grams (count times a per-length weight; Japanese leaves out its boundary
// bigrams, see boundaryBigramWeight); for the members of the close
// pairs hr/bs, ms/id, no/da, xh/zu and cs/sk a share of the table instead
// holds the n-grams that mark the language against its partner (ranked by
// count times ln(p_L / p_partner), ratio above e). The background table holds
// the union of all language tables. A language record is ln p_L(g) - b(g), so
// that record plus background is ln p_L(g) for every language that lists g.
// The scorer gives a language whose table lacks g its fixed missing value
// plus b(g); by default b(g) is calibrated so that this sum is ln of the mean
// p_L(g) over exactly those languages (the expected probability of g in a
// language that does not list it), instead of ln of the mean over all
// languages, which would penalise a close relative whose table just missed g
// as hard as an unrelated language. Intervals come from the standard error
// of the log estimate, 1/sqrt(c + 1) for a language record (symmetric) and
// the delta-method error of the mean for the background.
//
// Deterministic: the result depends only on the corpus files and the options,
// not on the number of threads.
#ifndef ZERIN_TOOLS_TRAIN_NGRAMS_NGRAMTRAINER_H_
#define ZERIN_TOOLS_TRAIN_NGRAMS_NGRAMTRAINER_H_

#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "corpus/HeldOut.h"
#include "train_ngrams/LetterScript.h"

namespace zerin::trainer {

inline constexpr std::size_t kMaxNGramLength = 5;
// Chosen by the table-size sweep of data/ACCURACY.md: the largest size whose
// Languages::Initialize stays within its 60 ms budget.
inline constexpr std::size_t kDefaultTableSize = 7000;

// How the background record of an n-gram is estimated.
enum class BackgroundModel {
  kMean,         // ln of the mean of p_L(g) over all languages
  kLackingMean,  // calibrated: missing value + background = ln of the mean
                 // p_L(g) over the languages whose table lacks g
  kLackingMax,   // likewise with the largest such p_L(g)
};

// Larger tables for the languages written in scripts of their own, chosen by
// the sweep of data/ACCURACY.md: a Han or kana run carries few n-grams of its
// own, and the more of them the table knows, the less a few Latin words in
// the text outweigh it.
inline std::map<std::string, std::size_t> DefaultTableSizes() {
  return {{"ja", 10000}, {"ko", 10000}, {"zh", 40000}, {"zt", 40000}};
}

struct TrainerOptions {
  std::string corpusDir;
  corpus::Split split = corpus::Split::kAll;
  std::size_t tableSize = kDefaultTableSize;  // records per language table, at most
  // Per-language exceptions to tableSize.
  std::map<std::string, std::size_t> tableSizes = DefaultTableSizes();
  double smoothing = 0.5;                     // additive constant a
  // Selection weight of each n-gram length (index 0 = unigrams). Five-grams
  // count half: they are the most word-specific and carry over least to
  // words not seen in training.
  std::array<double, kMaxNGramLength> lengthWeights = {1.0, 1.0, 1.0, 1.0, 0.5};
  // Selection weight of boundary bigrams for the languages that ask for it.
  // Japanese: a kana word's known n-grams would otherwise be mostly kana
  // unigrams and boundary bigrams, and the text fails the scorer's quality
  // test (undetermined); leaving the boundary bigrams out of the table keeps
  // them out of its count. Kana unigrams stay: they tell Japanese from Chinese.
  double boundaryBigramWeight = 0.0;
  // Share of a close-pair member's table given to the n-grams that mark it
  // against its partner (0: none).
  double pairQuota = 0.1;
  // A word-list entry counts with its frequency to this power. The words a
  // detector meets are mostly words the training never saw; with counts as
  // they are, a language's n-gram estimates are dominated by a few very
  // frequent words, and the power keeps the frequency order while flattening
  // it, so that the estimates follow the n-grams of many words.
  double countExponent = 0.75;
  // Weight of the running text's square root in the share rule (1: the
  // corpus's own rule). Running text is the form detection sees; the lists are
  // mostly subtitle and web vocabularies.
  double textWeight = 2.0;
  // Count the n-grams of other scripts too (Latin words in Chinese text, say)
  // for the estimates, the background's among them, though a table holds its
  // own script's only: a language whose text does carry Latin words is then
  // not judged as if it never did.
  bool estimateAllScripts = true;
  BackgroundModel background = BackgroundModel::kLackingMean;
  unsigned jobs = 8;
};

// What to train for one language code.
struct LanguageSetup {
  std::string code;
  std::size_t maxLength = kMaxNGramLength;
  Script script = Script::kLatin;  // the table holds n-grams of its letters only
  bool scriptWordsOnly = false;  // keep only words holding a letter of `script`
  // Select the boundary bigrams ("_x", "x_"), which the scorer's quality test
  // counts as uninformative, with TrainerOptions::boundaryBigramWeight.
  bool reduceBoundaryBigrams = false;
};

// The settings every built-in language gets (lengths, script filter).
LanguageSetup SetupFor(const std::string& code);

struct TableRow {
  std::u16string ngram;
  float low, mid, high;
};

struct Table {
  std::string code;  // language code, or "Overall" for the background
  std::vector<TableRow> rows;  // in descending mid order
};

// Thrown with a message naming the file and line at fault.
class TrainerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Trains the tables of `languages` (in that order) and the background table,
// which comes last. Throws TrainerError on unreadable or malformed input.
std::vector<Table> TrainTables(const std::vector<LanguageSetup>& languages, const TrainerOptions& options,
                               std::string* report);

// One table in the text format of data/ngrams/ (header comment lines first).
std::string FormatTable(const Table& table, const std::string& header);

}  // namespace zerin::trainer

#endif  // ZERIN_TOOLS_TRAIN_NGRAMS_NGRAMTRAINER_H_
