// SPDX-License-Identifier: Apache-2.0
#include "train_ngrams/NGramTrainer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "corpus/CjkSpacing.h"
#include "corpus/HeldOut.h"
#include "text/Utf8.h"
#include "detect/Scorer.h"
#include "detect/Tokenizer.h"
#include "platform/Pal.h"

namespace zerin::trainer {
namespace {

// An n-gram padded with zero units; array order equals code-unit string order
// (a prefix first) because n-gram units are never zero.
using Key = std::array<char16_t, kMaxNGramLength>;

struct KeyHash {
  // Hashes all slots, padding included. Equal n-grams hash alike because the unused slots are zero
  // in each key.
  std::size_t operator()(const Key& k) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (char16_t u : k) h = (h ^ u) * 1099511628211ull;
    return h;
  }
};

using CountMap = std::unordered_map<Key, double, KeyHash>;

// The length is not stored but found from the first zero unit. A five-unit n-gram fills the array
// and has no zero, so the bound on n ends the loop.
std::size_t LengthOf(const Key& k) {
  std::size_t n = 0;
  while (n < k.size() && k[n] != 0) ++n;
  return n;
}

std::u16string ToString(const Key& k) { return std::u16string(k.data(), LengthOf(k)); }

// Units a table may hold: lower-case letters, the apostrophe and the boundary
// mark. Hyphenated n-grams and anything a lower-case mapping would change are
// left out (the scorer could never match them against lower-cased text).
bool IsTableUnit(char16_t u) {
  if (u == u'_' || u == u'\'') return true;
  return pal::IsWAlpha(u) != 0 && pal::WToLower(u) == u;
}

struct SourceCounts {
  CountMap counts;
  double letters = 0;  // unigram occurrences, the source's size
};

// Whether every unit of the n-gram may stand in the language's table.
bool InTableScript(const std::u16string_view gram, const LanguageSetup& setup) {
  return std::all_of(gram.begin(), gram.end(), [&setup](char16_t u) {
    return IsTableUnit(u) && (u == u'_' || u == u'\'' || InScript(setup.script, u));
  });
}

// Counts the text's n-grams; with `allScripts` also those of other scripts
// (for the estimates only: the table still selects its own script's).
void CountText(const std::u16string& text, double weight, const LanguageSetup& setup, bool allScripts, NGramBag& bag,
               SourceCounts& out) {
  // NextWord moves position past the word it returns, so the continue below goes on to the next
  // word; an empty word means the end of the text.
  std::size_t position = 0;
  for (;;) {
    const std::u16string word = NextWord(text, position);
    if (word.empty()) break;
    // One letter of the script is enough to keep a word. Its n-grams are still checked one by one
    // below, so a mixed word can add foreign n-grams only when allScripts is set.
    if (setup.scriptWordsOnly &&
        std::none_of(word.begin(), word.end(), [&setup](char16_t u) { return InScript(setup.script, u); }))
      continue;
    ExtractNGrams(word, bag);
    for (const auto& [gram, count] : bag) {
      // This check also protects the copy into the fixed-size key below, so maxLength must not
      // exceed kMaxNGramLength.
      if (gram.size() > setup.maxLength) continue;
      const bool own = InTableScript(gram, setup);
      if (!own && !(allScripts && std::all_of(gram.begin(), gram.end(), IsTableUnit))) continue;
      Key key{};
      std::copy(gram.begin(), gram.end(), key.begin());
      out.counts[key] += count * weight;
      // Only the language's own unigrams add to the size. Counting other scripts therefore leaves
      // the shares of list and text in CountLanguage unchanged.
      if (gram.size() == 1 && own) out.letters += count * weight;
    }
  }
}

std::string Where(const std::string& path, std::size_t lineIndex) {
  return path + ":" + std::to_string(lineIndex + 1);
}

// Training entries of a word list: "word<TAB>count" per line.
SourceCounts CountWordList(const std::string& path, const LanguageSetup& setup, double exponent, corpus::Split split,
                           bool allScripts) {
  // Unlike the running text, the word list is required: a file that does not open ends the
  // training of this language with an error.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TrainerError(path + ": cannot open");
  SourceCounts out;
  NGramBag bag;
  std::u16string word;
  std::string line;
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) throw TrainerError(Where(path, i) + ": expected word<TAB>count");
    const std::string field = line.substr(0, tab);
    const std::string countText = line.substr(tab + 1);
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good count.
    errno = 0;
    char* end = nullptr;
    unsigned long long count = std::strtoull(countText.c_str(), &end, 10);
    // The number must reach the end of the line. "12x", a second tab or the carriage return of a
    // CRLF line (the file is read in binary mode) is an error, as is a count of zero.
    if (countText.empty() || *end != '\0' || errno == ERANGE || count == 0)
      throw TrainerError(Where(path, i) + ": bad count '" + countText + "'");
    // The count is unsigned, so this relies on HeldOutTokens returning at most count.
    if (split == corpus::Split::kTraining) count -= corpus::HeldOutTokens(field, count);
    // An entry with no training tokens left must stop here: with an exponent of 0, pow(0, 0) is 1
    // and the word would still count.
    if (count == 0) continue;
    if (!text::TryDecodeUtf8(field, word)) throw TrainerError(Where(path, i) + ": invalid UTF-8");
    // With the default exponent 0.75, counts of 10000 and 16 become weights of 1000 and 8, so a
    // ratio of 625 shrinks to 125.
    CountText(word, std::pow(static_cast<double>(count), exponent), setup, allScripts, bag, out);
  }
  return out;
}

// Training lines of running text; a missing file is no text.
SourceCounts CountRunningText(const std::string& path, const LanguageSetup& setup, corpus::Split split,
                              bool allScripts) {
  SourceCounts out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  NGramBag bag;
  std::u16string text;
  std::string line;
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    // The index counts physical lines, empty ones included, so inserting or removing a line
    // changes which later lines are held out.
    if (split == corpus::Split::kTraining && corpus::IsHeldOutLine(i)) continue;
    if (!text::TryDecodeUtf8(line, text)) throw TrainerError(Where(path, i) + ": invalid UTF-8");
    // Works on the text in place and has to come before CountText, because the spaces decide where
    // words end.
    if (corpus::IsUnspacedLanguage(setup.code)) corpus::JoinCjkSpaces(text);
    CountText(text, 1.0, setup, allScripts, bag, out);
  }
  return out;
}

// All counted n-grams of one language, sorted by key, with the per-length
// totals of the smoothed estimate.
struct LanguageCounts {
  // Must stay sorted by key, since Count finds entries by binary search.
  std::vector<std::pair<Key, double>> grams;
  std::array<double, kMaxNGramLength + 1> total{};     // N by length
  std::array<double, kMaxNGramLength + 1> distinct{};  // V by length
  // CountLanguage fills this in descending order of weighted count. The close-pair step in
  // TrainTables relies on that order; afterwards the keys are re-sorted for binary search.
  std::vector<Key> selected;                           // the table's n-grams
  double listShare = 0;

  double Count(const Key& k) const {
    auto it = std::lower_bound(grams.begin(), grams.end(), k,
                               [](const std::pair<Key, double>& e, const Key& x) { return e.first < x; });
    return (it != grams.end() && it->first == k) ? it->second : 0.0;
  }
  // Zero for a length the language does not model (longer than its limit).
  double Probability(const Key& k, double a) const {
    // With a = 0.5, a total of 100 and 20 distinct n-grams, a count of 3 gives 3.5 / 110 = 0.032
    // and an unseen n-gram 0.5 / 110 = 0.0045. The check below avoids a division by zero when the
    // length has no n-grams.
    const std::size_t n = LengthOf(k);
    if (distinct[n] == 0) return 0.0;
    return (Count(k) + a) / (total[n] + a * distinct[n]);
  }
};

// Counts both sources, rescales and merges them, sums the totals per length and then picks the
// table's n-grams. It touches nothing shared, so several threads can run it for different
// languages.
LanguageCounts CountLanguage(const LanguageSetup& setup, const TrainerOptions& options) {
  SourceCounts list =
      CountWordList(options.corpusDir + "/words/" + setup.code + ".tsv", setup, options.countExponent, options.split,
                   options.estimateAllScripts);
  SourceCounts text = CountRunningText(options.corpusDir + "/text/" + setup.code + ".txt", setup, options.split,
                                       options.estimateAllScripts);

  // Shares proportional to the square root of each source's size (the text's
  // weighted), scaled so that the combined letter total is the sum of both.
  const double rootList = std::sqrt(list.letters), rootText = options.textWeight * std::sqrt(text.letters);
  const double combined = list.letters + text.letters;
  LanguageCounts out;
  // Without a letter of its own script the language has no shares to compute. The empty result
  // makes TrainTables report that there is no training data.
  if (combined <= 0) return out;
  out.listShare = rootList / (rootList + rootText);
  // With 900 list letters, 100 text letters and textWeight 2, the roots are 30 and 20 and the
  // list's share is 0.6. The scales are 0.6 * 1000 / 900 = 0.667 and 0.4 * 1000 / 100 = 4, which
  // gives 600 and 400 letters, still 1000 together.
  const double listScale = list.letters > 0 ? out.listShare * combined / list.letters : 0.0;
  const double textScale = text.letters > 0 ? (1.0 - out.listShare) * combined / text.letters : 0.0;

  CountMap merged = std::move(list.counts);
  for (auto& [key, count] : merged) count *= listScale;
  for (const auto& [key, count] : text.counts) merged[key] += count * textScale;
  text.counts.clear();

  out.grams.assign(merged.begin(), merged.end());
  merged.clear();
  // Sorting before the totals are summed also fixes the order of the floating-point additions, so
  // rounding does not depend on the hash map's iteration order.
  std::sort(out.grams.begin(), out.grams.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [key, count] : out.grams) {
    const std::size_t n = LengthOf(key);
    out.total[n] += count;
    out.distinct[n] += 1;
  }

  // Selection: the most frequent n-grams, each length weighted; ties by key.
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(out.grams.size());
  for (std::size_t i = 0; i < out.grams.size(); ++i) {
    const Key& key = out.grams[i].first;
    const std::size_t n = LengthOf(key);
    if (n == 0) continue;  // never counted; keeps the weight look-up in range
    // N-grams of other scripts are dropped only now, after they have entered the totals, so they
    // shape the probabilities but take no place in the table.
    if (!InTableScript(ToString(key), setup)) continue;
    double w = options.lengthWeights[n - 1];
    const bool boundaryBigram = n == 2 && (key[0] == u'_' || key[1] == u'_');
    if (setup.reduceBoundaryBigrams && boundaryBigram) w *= options.boundaryBigramWeight;
    // A weight of zero excludes an n-gram altogether, even when the table has room left; by
    // default this happens to the Japanese boundary bigrams.
    if (w > 0) order.emplace_back(out.grams[i].second * w, i);
  }
  const auto size = options.tableSizes.find(setup.code);
  // A per-language size replaces the general one. The cap at order.size() keeps the partial sort
  // and the loop below in range when there are fewer candidates.
  const std::size_t keep = std::min(size != options.tableSizes.end() ? size->second : options.tableSize, order.size());
  // Equal weights are decided by the index, which is key order because grams is sorted. Without it
  // the choice at the cut-off could vary.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(),
                    [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
  for (std::size_t i = 0; i < keep; ++i) out.selected.push_back(out.grams[order[i].second].first);
  return out;
}

// The language each member of a close pair is most confused with.
std::string PartnerOf(const std::string& code) {
  // The look-up goes one way, so each pair is entered in both directions. A code without a partner
  // yields an empty string.
  static const std::pair<const char*, const char*> kPairs[] = {
      {"hr", "bs"}, {"bs", "hr"}, {"ms", "id"}, {"id", "ms"}, {"no", "da"},
      {"da", "no"}, {"xh", "zu"}, {"zu", "xh"}, {"cs", "sk"}, {"sk", "cs"},
  };
  for (const auto& [a, b] : kPairs)
    if (code == a) return b;
  return "";
}

void SortByMid(Table& table) {
  std::sort(table.rows.begin(), table.rows.end(), [](const TableRow& x, const TableRow& y) {
    return x.mid != y.mid ? x.mid > y.mid : x.ngram < y.ngram;
  });
}

}  // namespace

LanguageSetup SetupFor(const std::string& code) {
  LanguageSetup setup;
  setup.code = code;
  if (code == "ja") {
    setup.maxLength = 4;
    setup.reduceBoundaryBigrams = true;
  }
  // Longer n-grams are not counted for these languages, so Probability returns zero for them, also
  // for Latin words in their text.
  if (code == "zh" || code == "zt") setup.maxLength = 3;
  setup.script = ScriptOf(code);
  // The Serbian corpus mixes both scripts; the scorer only admits sr for
  // Cyrillic text, so its table is trained on Cyrillic words alone.
  if (code == "sr") setup.scriptWordsOnly = true;
  return setup;
}

std::vector<Table> TrainTables(const std::vector<LanguageSetup>& languages, const TrainerOptions& options,
                               std::string* report) {
  // Each language has its own slot in counts and errors, so the workers write without a lock and
  // share only the atomic index.
  std::vector<LanguageCounts> counts(languages.size());
  std::vector<std::string> errors(languages.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < languages.size();) {
      // An exception that left the thread function would end the program, so the message is stored
      // and thrown again after the join.
      try {
        counts[i] = CountLanguage(languages[i], options);
      } catch (const TrainerError& e) {
        errors[i] = e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::max(1u, options.jobs); ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  // Errors are looked through in language order, so with several bad inputs the one reported does
  // not depend on which thread failed first.
  for (const std::string& e : errors)
    if (!e.empty()) throw TrainerError(e);
  for (std::size_t i = 0; i < languages.size(); ++i)
    if (counts[i].grams.empty()) throw TrainerError(languages[i].code + ": no training data");

  const double a = options.smoothing;
  const double languageCount = static_cast<double>(languages.size());

  // Close pairs: part of each member's table goes to the n-grams that mark it
  // against its partner (frequent in it, much rarer in the partner), in
  // place of its least frequent ones.
  if (options.pairQuota > 0) {
    std::vector<std::vector<Key>> replaced(counts.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
      const std::string partner = PartnerOf(languages[i].code);
      // The partner may not be among the languages trained in this run; j then ends at
      // languages.size() and the table stays as selected.
      std::size_t j = 0;
      while (j < languages.size() && languages[j].code != partner) ++j;
      if (partner.empty() || j == languages.size()) continue;
      const LanguageCounts& own = counts[i];
      const LanguageCounts& other = counts[j];
      // The product is cut down to a whole number: a table of 7000 with the default quota of 0.1
      // gives up 700 places and keeps 6300.
      const std::size_t quota = std::min(own.selected.size(),
                                         static_cast<std::size_t>(options.pairQuota * static_cast<double>(own.selected.size())));
      // Cuts off the tail, which holds the lowest-weighted n-grams only while selected is still in
      // selection order. This step must therefore run before selected is sorted by key.
      std::vector<Key> kept(own.selected.begin(), own.selected.end() - static_cast<std::ptrdiff_t>(quota));
      std::vector<Key> keptSorted = kept;
      std::sort(keptSorted.begin(), keptSorted.end());
      std::vector<std::pair<double, std::size_t>> markers;
      for (std::size_t k = 0; k < own.grams.size(); ++k) {
        const Key& key = own.grams[k].first;
        if (options.lengthWeights[LengthOf(key) - 1] <= 0 || !InTableScript(ToString(key), languages[i])) continue;
        // Only the kept part is excluded, so an n-gram just cut from the tail can return as a
        // marker.
        if (std::binary_search(keptSorted.begin(), keptSorted.end(), key)) continue;
        const double ratio = std::log(own.Probability(key, a) / other.Probability(key, a));
        // A log ratio above 1 means more than e times as probable: three times passes (ln 3 =
        // 1.10), twice does not (0.69). Multiplying by the count ranks a common n-gram with a
        // modest ratio above a rare one with a high ratio.
        if (ratio > 1.0) markers.emplace_back(own.grams[k].second * ratio, k);
      }
      // With fewer markers than the quota the table becomes shorter, as the n-grams cut off are
      // not put back: 500 markers for 700 places leave 6800 rows.
      const std::size_t take = std::min(quota, markers.size());
      std::partial_sort(markers.begin(), markers.begin() + static_cast<std::ptrdiff_t>(take), markers.end(),
                        [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
      for (std::size_t k = 0; k < take; ++k) kept.push_back(own.grams[markers[k].second].first);
      replaced[i] = std::move(kept);
    }
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (!replaced[i].empty()) counts[i].selected = std::move(replaced[i]);
  }

  // Background: every n-gram of some language table.
  std::vector<Key> unionKeys;
  for (const LanguageCounts& c : counts) unionKeys.insert(unionKeys.end(), c.selected.begin(), c.selected.end());
  std::sort(unionKeys.begin(), unionKeys.end());
  // unique removes only adjacent duplicates, hence the sort before it.
  unionKeys.erase(std::unique(unionKeys.begin(), unionKeys.end()), unionKeys.end());

  for (LanguageCounts& c : counts) std::sort(c.selected.begin(), c.selected.end());
  const double missing = static_cast<double>(MissingScore());

  std::unordered_map<Key, double, KeyHash> logBackground;
  Table background{"Overall", {}};
  std::vector<double> p(counts.size());
  std::vector<bool> listed(counts.size());
  for (const Key& key : unionKeys) {
    double mean = 0, variance = 0;
    for (std::size_t l = 0; l < counts.size(); ++l) {
      p[l] = counts[l].Probability(key, a);
      listed[l] = std::binary_search(counts[l].selected.begin(), counts[l].selected.end(), key);
      mean += p[l];
      // Each probability is taken to have a relative error of 1/sqrt(count + 1). The squared
      // errors are summed here, and the root divided by the number of languages is the error of
      // the mean.
      variance += p[l] * p[l] / (counts[l].Count(key) + 1.0);
    }
    mean /= languageCount;
    const double sd = std::sqrt(variance) / languageCount;
    // The mean is above zero because at least one language lists the key and so has counted it.
    double lnBackground = std::log(mean);
    if (options.background != BackgroundModel::kMean) {
      // What a language whose table lacks the n-gram gets, missing value plus
      // background, is the probability of the n-gram among those languages.
      double q = 0, lacking = 0;
      for (std::size_t l = 0; l < counts.size(); ++l) {
        if (listed[l]) continue;
        if (options.background == BackgroundModel::kLackingMax) q = std::max(q, p[l]);
        else q += p[l];
        // Languages that do not model this length add zero to q but still count here, which lowers
        // the mean.
        lacking += 1;
      }
      if (options.background == BackgroundModel::kLackingMean && lacking > 0) q /= lacking;
      // If the missing value were -2 and ln q were -12, the background would be -10, and the two
      // add up to -12 again. When q is zero, as when every language lists the n-gram, the plain
      // mean stays.
      if (q > 0) lnBackground = std::log(q) - missing;
    }
    logBackground.emplace(key, lnBackground);
    TableRow row{ToString(key), 0, static_cast<float>(lnBackground), 0};
    // Capping sd at half the mean keeps the logarithm defined and low at most ln 2 below mid. For
    // a mean of 0.001 and an sd of 0.0002 the offsets are ln 0.8 = -0.223 and ln 1.2 = 0.182. The
    // outer min and max keep low <= mid <= high after rounding to float.
    row.low = std::min(row.mid, static_cast<float>(lnBackground + std::log1p(-std::min(sd, mean / 2) / mean)));
    row.high = std::max(row.mid, static_cast<float>(lnBackground + std::log1p(sd / mean)));
    background.rows.push_back(std::move(row));
  }
  SortByMid(background);

  std::vector<Table> tables;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const LanguageCounts& c = counts[i];
    Table table{languages[i].code, {}};
    for (const Key& key : c.selected) {
      // The at() look-up finds each key, because the background was built from the union of these
      // same selected lists.
      const float mid = static_cast<float>(std::log(c.Probability(key, a)) - logBackground.at(key));
      // The count is the rescaled one: 3 gives a half-width of 0.5, 99 gives 0.1.
      const float half = static_cast<float>(1.0 / std::sqrt(c.Count(key) + 1.0));
      table.rows.push_back(TableRow{ToString(key), static_cast<float>(static_cast<double>(mid) - half), mid,
                                    static_cast<float>(static_cast<double>(mid) + half)});
    }
    SortByMid(table);
    if (report) {
      char line[160];
      std::snprintf(line, sizeof line, "%s: %zu n-grams counted, %zu in table, list share %.3f\n",
                    languages[i].code.c_str(), c.grams.size(), table.rows.size(), c.listShare);
      *report += line;
    }
    tables.push_back(std::move(table));
  }
  if (report) *report += "Overall: " + std::to_string(background.rows.size()) + " n-grams\n";
  tables.push_back(std::move(background));
  return tables;
}

// The header is copied as it is and must end with a line break, or the first row would join its
// last line.
std::string FormatTable(const Table& table, const std::string& header) {
  std::string out = header;
  char numbers[64];
  for (const TableRow& row : table.rows) {
    out += text::EncodeUtf8(row.ngram);
    // Nine significant digits are enough to read a float back exactly.
    std::snprintf(numbers, sizeof numbers, "\t%.9g\t%.9g\t%.9g\n", static_cast<double>(row.low),
                  static_cast<double>(row.mid), static_cast<double>(row.high));
    out += numbers;
  }
  return out;
}

}  // namespace zerin::trainer
