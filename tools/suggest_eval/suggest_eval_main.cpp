// SPDX-License-Identifier: Apache-2.0
// zl-suggest-eval: how often zerin::Suggest puts the meant word first and
// among the first five, beside Hunspell's suggest on the same items, for every
// language with a dictionary; writes data/SUGGESTIONS.md.
//
// Items: distinct held-out corpus tokens (the held-out lines of text/<code>.txt;
// for a language without text, the held-out types of words/<code>.tsv, drawn by
// their counts) of three units or more, letters and inner apostrophes only,
// that the language's dictionary accepts, and Hunspell's where it has one.
// Each item is corrupted three ways: one OCR-style misreading drawn from the
// confusion table, two of them, and one typing error; a corruption that is a
// word of the dictionary is drawn again (up to 20 times, else the item is left
// out of that condition). Both sides answer the same corrupted strings.
//
// Usage: zl-suggest-eval --corpus DIR --table data/ocr_confusions.tsv
//          [--out data/SUGGESTIONS.md] [--items N] [--threads N] [--languages a,b]
//          [--items-out FILE]   (the items as code<TAB>condition<TAB>corrupted<TAB>meant)
//          [--max-cost C]       (the search's bound; the default options' bound without it)
//          [--answers-out FILE] (every answer of ours: code, condition, corrupted, then each
//                                candidate as word|cost|weight|split; two builds that answer
//                                alike write the same bytes)
#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <hunspell/hunspell.hxx>

#include "Zerin.h"
#include "common/SplitMix64.h"
#include "corpus/HeldOut.h"
#include "dictionary/LetterTests.h"
#include "dictionary/WordChecks.h"
#include "models/Languages.h"
#include "ocr_confusions/ConfusionRows.h"
#include "suggest_eval/Corruptor.h"
#include "text/Utf8.h"

namespace {

using zerin::SplitMix64;
// CPU time of the calling thread: the machine's other load does not count.
double ThreadSeconds() {
  // Readings mean something as differences on one thread: Evaluate takes one before and one after
  // a query and subtracts.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The position in this list is the condition number that indexes the arrays of Item and
// LanguageResult and the titles in Report. Number 2 is the typing error; the other two use
// Misread.
constexpr const char* kConditions[] = {"ocr1", "ocr2", "typing"};

// Ends the whole process with status 1. Callers such as ReadFile go on after it without a check of
// their own because it does not return.
[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "zl-suggest-eval: " << what << "\n";
  std::exit(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot be read");
  std::stringstream s;
  // For an empty file this insertion sets the fail bit of s, which does no harm: str() then gives
  // an empty string.
  s << in.rdbuf();
  return s.str();
}

// Tests by opening, so a file that exists but cannot be read counts as absent.
bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// The Hunspell dictionary Debian has for a code, or "".
std::string HunspellDictionary(const std::string& code) {
  // Codes whose usual dictionary is not simply the code doubled need an entry, as "en" would
  // otherwise be tried as "en_EN" first. Others with an entry just get the same name earlier.
  static const std::map<std::string, std::string> kPreferred = {
      {"en", "en_US"}, {"no", "nb_NO"}, {"pt", "pt_PT"}, {"sv", "sv_SE"}, {"ga", "ga_IE"}, {"gd", "gd_GB"},
      {"de", "de_DE"}, {"fr", "fr_FR"}, {"es", "es_ES"}, {"it", "it_IT"}, {"nl", "nl_NL"}, {"ca", "ca_ES"},
      {"eu", "eu_ES"}};
  const std::string base = "/usr/share/hunspell/";
  std::vector<std::string> tries;
  if (kPreferred.count(code)) tries.push_back(kPreferred.at(code));
  std::string upper = code;
  // This arithmetic holds for 'a' to 'z' alone, which is what main builds its codes from: "de"
  // becomes "DE" and the name tried is "de_DE".
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  tries.push_back(code + "_" + upper);
  tries.push_back(code);
  // Then the first of the code's regional dictionaries.
  std::vector<std::string> regional;
  std::error_code error;
  // With the error code passed, a directory that cannot be opened gives an empty range instead of
  // an exception, and the regional list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    // For a two-letter code, "xx_" and ".aff" make seven characters, so a longer name has at least
    // one character for the region.
    if (name.size() > 7 && name.compare(0, code.size() + 1, code + "_") == 0 && name.ends_with(".aff"))
      regional.push_back(name.substr(0, name.size() - 4));
  }
  // Directory order is unspecified; sorting makes the same dictionary win on each run over the
  // same files.
  std::sort(regional.begin(), regional.end());
  tries.insert(tries.end(), regional.begin(), regional.end());
  for (const std::string& t : tries) {
    // Hunspell is opened with both files, so a name with just one of them is passed over.
    if (FileExists(base + t + ".aff") && FileExists(base + t + ".dic")) return base + t;
  }
  return "";
}

// Hunspell with conversion to and from the dictionary's encoding.
class Peer {
 public:
  explicit Peer(const std::string& path) : speller_((path + ".aff").c_str(), (path + ".dic").c_str()) {
    std::string encoding = speller_.get_dict_encoding();
    // A dictionary that reports no encoding is read as ISO8859-1.
    if (encoding.empty()) encoding = "ISO8859-1";
    utf8_ = encoding == "UTF-8" || encoding == "utf-8";
    if (!utf8_) {
      // iconv_open takes the target encoding first: to_ leads into the dictionary's encoding,
      // from_ back to UTF-8.
      to_ = iconv_open(encoding.c_str(), "UTF-8");
      from_ = iconv_open("UTF-8", encoding.c_str());
      if (to_ == reinterpret_cast<iconv_t>(-1) || from_ == reinterpret_cast<iconv_t>(-1))
        Fail(path + ": encoding " + encoding + " is not known to iconv");
    }
  }
  ~Peer() {
    // For a UTF-8 dictionary the descriptors were not opened, so there is nothing to close.
    if (!utf8_) {
      iconv_close(to_);
      iconv_close(from_);
    }
  }
  // Evaluate asks this before it accepts a token or a corruption, so that a string Hunspell's
  // encoding cannot hold does not become a query.
  bool Convertible(const std::string& utf8) {
    std::string out;
    return Convert(to_, utf8, out);
  }
  bool Spell(const std::string& utf8) {
    std::string word;
    // A word the dictionary's encoding cannot hold counts as not spelled correctly.
    if (!Convert(to_, utf8, word)) return false;
    return speller_.spell(word);
  }
  std::vector<std::string> Suggest(const std::string& utf8) {
    std::string word;
    std::vector<std::string> out;
    if (!Convert(to_, utf8, word)) return out;
    for (const std::string& s : speller_.suggest(word)) {
      std::string back;
      // A suggestion that cannot be turned back into UTF-8 is dropped, and those after it move up
      // one rank.
      if (Convert(from_, s, back)) out.push_back(back);
    }
    return out;
  }

 private:
  bool Convert(iconv_t cd, const std::string& in, std::string& out) {
    // With a UTF-8 dictionary the text is copied and cd is not touched, as no descriptor was
    // opened.
    if (utf8_) {
      out = in;
      return true;
    }
    // Room for four output bytes per input byte and eight more; if that were too little, iconv
    // would report an error and the conversion would count as failed. The unused tail is cut off
    // below.
    out.assign(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    // Puts the descriptor back into its initial state, since a conversion that failed earlier may
    // have left it in the middle of one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // On failure out still holds the padded buffer, so callers must use it after a true result
    // alone.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
  }
  Hunspell speller_;
  bool utf8_ = true;
  iconv_t to_{};
  iconv_t from_{};
};

// The library's own word check (the one zerin::CheckWord gives).
bool IsDictionaryWord(const std::u16string& word, const std::string& code) {
  // Any answer other than ResultYes counts as not being a word.
  return zerin::CheckWord(word, code) == ResultYes;
}

bool IsWordUnit(char16_t u) { return zerin::IsLetter(u) || u == u'\''; }

// Tokens of letters (apostrophes inside) with their occurrence counts.
std::map<std::u16string, double> TokensOf(const std::string& corpus, const std::string& code) {
  std::map<std::u16string, double> counts;
  const std::string textPath = corpus + "/text/" + code + ".txt";
  // The text is preferred and the word list is read when there is no text. Without either file,
  // ReadFile below ends the program.
  if (FileExists(textPath)) {
    std::istringstream in(ReadFile(textPath));
    std::string line;
    for (std::size_t i = 0; std::getline(in, line); ++i) {
      // The index counts from 0 over all lines, also those skipped or not decodable, so one bad
      // line does not shift which later lines are held out.
      if (!zerin::corpus::IsHeldOutLine(i)) continue;
      std::u16string units;
      if (!zerin::text::TryDecodeUtf8(line, units)) continue;
      std::size_t start = 0;
      // j runs one past the last unit so that a token reaching the end of the line is closed as
      // well. "l'eau 'tis" gives "l'eau" and "tis": inner apostrophes stay, outer ones are
      // stripped.
      for (std::size_t j = 0; j <= units.size(); ++j) {
        if (j < units.size() && IsWordUnit(units[j])) continue;
        std::u16string token = units.substr(start, j - start);
        while (!token.empty() && token.front() == u'\'') token.erase(0, 1);
        while (!token.empty() && token.back() == u'\'') token.pop_back();
        // The length is taken after the stripping, so "'ab'" is dropped.
        if (token.size() >= 3) counts[token] += 1;
        start = j + 1;
      }
    }
    return counts;
  }
  std::istringstream in(ReadFile(corpus + "/words/" + code + ".tsv"));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string word = line.substr(0, tab);
    if (!zerin::corpus::IsHeldOutWord(word)) continue;
    std::u16string units;
    // The length test also guarantees that front() and back() below have a unit to look at.
    if (!zerin::text::TryDecodeUtf8(word, units) || units.size() < 3) continue;
    // Unlike the text branch, nothing is stripped here: a listed word with an outer apostrophe is
    // left out altogether.
    if (!std::all_of(units.begin(), units.end(), IsWordUnit) || units.front() == u'\'' || units.back() == u'\'') continue;
    // A word listed on several rows gets the sum of its counts.
    counts[units] += std::atof(line.c_str() + tab + 1);
  }
  return counts;
}

// One meant word with its three corruptions. corrupted[c] and answers[c] are filled just where
// present[c] is true; a condition without a usable corruption stays empty while the others still
// count.
struct Item {
  std::string meant;
  std::string corrupted[3];
  bool present[3] = {false, false, false};
  std::string answers[3];  // for --answers-out
};

// Running totals for one side in one condition. A hit in first place raises both top1 and top5, so
// top1 cannot exceed top5.
struct Score {
  int items = 0, top1 = 0, top5 = 0;
  double seconds = 0;
  void Add(const std::vector<std::string>& answers, const std::string& meant, double s) {
    ++items;
    seconds += s;
    for (std::size_t i = 0; i < answers.size() && i < 5; ++i) {
      // The comparison is byte for byte, so a candidate differing in case alone is a miss.
      // Stopping at the first match keeps a repeated answer from counting twice.
      if (answers[i] == meant) {
        if (i == 0) ++top1;
        ++top5;
        break;
      }
    }
  }
  // With no items the three figures are 0 instead of a division by zero. 150 hits in 200 items
  // give 75.
  double Top1() const { return items ? 100.0 * top1 / items : 0; }
  double Top5() const { return items ? 100.0 * top5 / items : 0; }
  double Micros() const { return items ? 1e6 * seconds / items : 0; }
};

struct LanguageResult {
  std::string code;
  std::string peerName;  // "" without Hunspell
  Score ours[3], peer[3];
  std::vector<Item> items;
};

// Builds the items of one language, then queries both sides with them. The generators are seeded
// from the code and the Hunspell object is local to the call, so calls can run on several threads
// and the number of threads does not change the items.
LanguageResult Evaluate(const std::string& code, const std::string& corpus, const zerin::eval::Corruptor& corruptor,
                        std::size_t wanted, const zerin::SuggestOptions& options) {
  LanguageResult result;
  result.code = code;
  const std::string peerPath = HunspellDictionary(code);
  std::unique_ptr<Peer> peer;
  if (!peerPath.empty()) {
    peer = std::make_unique<Peer>(peerPath);
    // "/usr/share/hunspell/de_DE" gives the name "de_DE" for the report.
    result.peerName = peerPath.substr(peerPath.rfind('/') + 1);
  }
  // Distinct tokens drawn by their counts (a fixed seed per language).
  const std::map<std::u16string, double> counts = TokensOf(corpus, code);
  std::vector<std::pair<double, std::u16string>> keyed;
  SplitMix64 draw(zerin::corpus::Fnv1a32(code));
  // The map hands out tokens in sorted order, so each token meets the same random number on every
  // run over the same corpus.
  for (const auto& [token, count] : counts) {
    // Weighted sampling without replacement: the largest u^(1/count).
    keyed.emplace_back(std::log(draw.Unit()) / count, token);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::u16string alphabet;
  std::set<char16_t> letters;
  for (const auto& [token, count] : counts) {
    for (const char16_t u : token) {
      // insert reports whether the unit is new, so each letter enters the alphabet once and
      // Mistype draws them with equal chance, however common they are.
      if (zerin::PassesLowerTest(u) && letters.insert(u).second) alphabet.push_back(u);
    }
  }
  // A generator apart from draw: the number of tokens keyed above does not shift the random
  // numbers used for the corruptions.
  SplitMix64 random(zerin::corpus::Fnv1a32(code) * 31 + 7);
  for (const auto& [key, token] : keyed) {
    // Tokens refused below do not use up the quota; the walk goes on down the keys until enough
    // are accepted or none are left.
    if (result.items.size() >= wanted) break;
    const std::string utf8 = zerin::text::EncodeUtf8(token);
    if (!IsDictionaryWord(token, code)) continue;
    // A meant word that Hunspell itself rejects would be an item it could hardly win, so both
    // sides must know the word.
    if (peer && (!peer->Convertible(utf8) || !peer->Spell(utf8))) continue;
    Item item;
    item.meant = utf8;
    for (int condition = 0; condition < 3; ++condition) {
      // Each continue below costs one attempt. After 20 without success present stays false for
      // this condition, but the item is still kept.
      for (int attempt = 0; attempt < 20; ++attempt) {
        std::u16string corrupted;
        if (condition == 2) {
          corrupted = zerin::eval::Corruptor::Mistype(token, alphabet, random);
        } else {
          corrupted = corruptor.Misread(token, random);
          // The second misreading works on the result of the first and may undo it; the comparison
          // with token below catches that case.
          if (condition == 1) corrupted = corruptor.Misread(corrupted, random);
        }
        const std::string c = zerin::text::EncodeUtf8(corrupted);
        // Misread and Mistype can return the word unchanged, which leaves no error to correct. A
        // corruption that is another valid word is likewise drawn again.
        if (corrupted == token || IsDictionaryWord(corrupted, code)) continue;
        if (peer && !peer->Convertible(c)) continue;
        item.corrupted[condition] = c;
        item.present[condition] = true;
        break;
      }
    }
    result.items.push_back(item);
  }
  // The items are complete before the first query and do not depend on options, so runs with
  // different --max-cost values ask the same questions.
  for (Item& item : result.items) {
    for (int condition = 0; condition < 3; ++condition) {
      if (!item.present[condition]) continue;
      const std::string& query = item.corrupted[condition];
      double start = ThreadSeconds();
      const zerin::SuggestResult r = zerin::Suggest(query, code, options);
      // The reading is taken before the answers are copied and formatted, so that work is not
      // charged to the search.
      const double ours = ThreadSeconds() - start;
      std::vector<std::string> answers;
      std::string& line = item.answers[condition];
      for (const zerin::Suggestion& s : r.candidates) {
        answers.push_back(s.word);
        char numbers[64];
        // Costs are written with two decimals, so smaller differences between two builds do not
        // show in the answers file. snprintf keeps within the buffer.
        std::snprintf(numbers, sizeof numbers, "|%.2f|%.9g|%d", s.cost, s.weight, s.split ? 1 : 0);
        // Each candidate brings its own leading tab, which writeLines relies on.
        line += '\t' + s.word + numbers;
      }
      result.ours[condition].Add(answers, item.meant, ours);
      if (peer) {
        start = ThreadSeconds();
        const std::vector<std::string> theirs = peer->Suggest(query);
        // This time includes Peer's conversions to and from the dictionary's encoding.
        result.peer[condition].Add(theirs, item.meant, ThreadSeconds() - start);
      }
    }
  }
  return result;
}

std::string Fixed(double v, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

std::string Report(const std::vector<LanguageResult>& results, std::size_t wanted, std::size_t rows, double maxCost) {
  // Compares the value, not whether the option was given: passing the default bound explicitly
  // produces the same wording.
  const bool defaults = maxCost == zerin::SuggestOptions{}.max_cost;
  std::ostringstream out;
  out << "# Suggestions for OCR output\n\n"
      << "Generated by `tools/suggest_eval/run.sh` (`zl-suggest-eval`); rerun it to rebuild this file. "
      << "Figures of `zerin::Suggest` at " << (defaults ? "its default options (maximum cost " : "maximum cost ")
      << Fixed(maxCost, 2) << (defaults ? ", " : " with the other options at their defaults: ")
      << "five candidates, splits on) "
      << "and of Hunspell's `suggest` (Debian's libhunspell with Debian's dictionaries), on the same items.\n\n"
      << "## Items\n\n"
      << "For every language with a dictionary, up to " << wanted << " distinct held-out corpus tokens (the held-out "
      << "lines of `text/<code>.txt`, drawn by their counts; for a language without text, the held-out types of "
      << "`words/<code>.tsv`), three units or more, letters and inner apostrophes only, that the language's "
      << "dictionary accepts, and Hunspell's where Debian has one. Each item is corrupted three ways: one OCR-style "
      << "misreading drawn from the " << rows << " rows of `data/ocr_confusions.tsv` (a row whose meant units "
      << "occur in the word, with probability proportional to 1.05 - cost), two such misreadings, and one typing "
      << "error (a unit deleted, doubled, replaced or inserted from the language's letters, or two neighbours "
      << "swapped). A corruption that is itself a word of the dictionary is drawn again (up to 20 times). "
      << "Top-1: the meant word, exactly as the token was written, is the first candidate; top-5: among the "
      << "first five. Time: CPU time of the querying thread per query (each language runs on one thread; "
      << "several languages run at once, so caches are shared and figures carry some of the machine's load; "
      << "`bench/SuggestBench.cpp` measures both sides in one run).\n\n"
      << "The confusion table is built from the published OCR confusion classes "
      << "(`tools/ocr_confusions/make_confusions.py`), not measured on recognised text, and the OCR-style items "
      << "are drawn from the same table: the figures say how well the search recovers the errors its table "
      << "models; the typing errors are the check on errors it does not.\n\n";
  const char* titles[] = {"One OCR-style misreading per word", "Two OCR-style misreadings per word",
                          "One typing error per word"};
  for (int condition = 0; condition < 3; ++condition) {
    out << "## " << titles[condition] << "\n\n"
        << "| code | items | top-1 % | top-5 % | µs/query | Hunspell | top-1 % | top-5 % | µs/query | speed ratio |\n"
        << "|---|---:|---:|---:|---:|---|---:|---:|---:|---:|\n";
    // These add up percentages per language, so each language weighs the same in the means: 80 %
    // over 100 items and 60 % over 10 average to 70 %. ours1Both and ours5Both take in just the
    // languages that have Hunspell figures, to set both sides against each other on the same ones.
    double sum1 = 0, sum5 = 0, peer1 = 0, peer5 = 0, ours1Both = 0, ours5Both = 0;
    int languages = 0, withPeer = 0, better = 0;
    // The huge start value gives way to the first real ratio and is not printed unless a language
    // had Hunspell figures.
    double worstMicros = 0, minRatio = 1e18;
    for (const LanguageResult& r : results) {
      const Score& s = r.ours[condition];
      // A language without items in this condition gets no row and does not enter the means.
      if (s.items == 0) continue;
      ++languages;
      sum1 += s.Top1();
      sum5 += s.Top5();
      worstMicros = std::max(worstMicros, s.Micros());
      out << "| " << r.code << " | " << s.items << " | " << Fixed(s.Top1(), 1) << " | " << Fixed(s.Top5(), 1) << " | "
          << Fixed(s.Micros(), 1) << " | ";
      const Score& p = r.peer[condition];
      // Our own figures were already added to the overall means above; just the comparison is
      // skipped.
      if (r.peerName.empty() || p.items == 0) {
        out << "- | | | | |\n";
        continue;
      }
      ++withPeer;
      peer1 += p.Top1();
      peer5 += p.Top5();
      ours1Both += s.Top1();
      ours5Both += s.Top5();
      // A tie does not count as better.
      if (s.Top1() > p.Top1()) ++better;
      // 500 µs for Hunspell against 20 µs here gives 25. If no time was measured on our side the
      // ratio is 0, which avoids the division.
      const double ratio = s.Micros() > 0 ? p.Micros() / s.Micros() : 0;
      minRatio = std::min(minRatio, ratio);
      out << r.peerName << " | " << Fixed(p.Top1(), 1) << " | " << Fixed(p.Top5(), 1) << " | " << Fixed(p.Micros(), 0)
          << " | " << Fixed(ratio, 0) << "x |\n";
    }
    if (languages == 0) continue;
    out << "\nMean over " << languages << " languages: top-1 " << Fixed(sum1 / languages, 1) << " %, top-5 "
        << Fixed(sum5 / languages, 1) << " %; slowest language " << Fixed(worstMicros, 1) << " µs per query.";
    if (withPeer > 0) {
      out << " Where Hunspell has a dictionary (" << withPeer << " languages): top-1 " << Fixed(ours1Both / withPeer, 1)
          << " % against Hunspell's " << Fixed(peer1 / withPeer, 1) << " %, top-5 " << Fixed(ours5Both / withPeer, 1)
          << " % against " << Fixed(peer5 / withPeer, 1) << " %; better top-1 in " << better << " of " << withPeer
          << "; Hunspell at least " << Fixed(minRatio, 0) << " times slower per query.";
    }
    out << "\n\n";
  }
  return out.str();
}

}  // namespace

// Reads the options, checks the table before any language is loaded, evaluates the languages on a
// pool of threads and writes the outputs after all of them are done.
int main(int argc, char** argv) {
  std::string corpus, table, outPath, itemsOut, answersOut;
  std::size_t wanted = 200, threads = 4;
  zerin::SuggestOptions options;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value after " + arg);
      // Moves i past the value, so the loop does not take it for an option next.
      return argv[++i];
    };
    if (arg == "--corpus") {
      corpus = value();
    } else if (arg == "--table") {
      table = value();
    } else if (arg == "--out") {
      outPath = value();
    } else if (arg == "--items-out") {
      itemsOut = value();
    } else if (arg == "--answers-out") {
      answersOut = value();
    } else if (arg == "--items") {
      wanted = std::stoul(value());
    } else if (arg == "--threads") {
      // 0 is raised to 1: without a worker the pool would be empty and all results would stay
      // blank.
      threads = std::max<std::size_t>(1, std::stoul(value()));
    } else if (arg == "--max-cost") {
      const std::string v = value();
      char* end = nullptr;
      options.max_cost = std::strtod(v.c_str(), &end);
      // The negated comparison also refuses NaN, which strtod can return. The test on end refuses
      // trailing characters as in "1.5x", and an empty value needs its own test because strtod
      // stops right at its end.
      if (v.empty() || *end != '\0' || !(options.max_cost >= 0)) Fail("--max-cost: '" + v + "' is not a cost");
    } else if (arg == "--languages") {
      std::istringstream list(value());
      for (std::string code; std::getline(list, code, ',');) only.push_back(code);
    } else {
      Fail("unknown argument '" + arg + "'");
    }
  }
  if (corpus.empty() || table.empty()) Fail("usage: zl-suggest-eval --corpus DIR --table FILE [--out FILE]");
  const zerin::ocr::ParsedRows parsed = zerin::ocr::ParseConfusionRows(ReadFile(table));
  // Printed as file:line: message. Rows read before the bad line are not used.
  if (!parsed.error.empty()) Fail(table + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error);
  // The rows are copied, as parsed still supplies their number for the report.
  const zerin::eval::Corruptor corruptor(parsed.rows);

  zerin::Languages::Initialize();
  std::vector<std::string> codes;
  // Every dictionary code is two small letters.
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      const std::string code{a, b};
      if (!only.empty() && std::find(only.begin(), only.end(), code) == only.end()) continue;
      if (zerin::DictionaryOf(code) != nullptr) codes.push_back(code);
    }
  }
  // Sized before the threads start, so the vector does not move and each worker writes to slots of
  // its own without a lock. The order stays that of codes, whichever language finishes first.
  std::vector<LanguageResult> results(codes.size());
  std::atomic<std::size_t> next{0};
  std::mutex progress;
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < std::min(threads, codes.size()); ++t) {
    pool.emplace_back([&] {
      // The atomic increment gives each index to one worker. A thread that finishes a language
      // takes the next free one, so a slow language does not hold up the rest.
      for (std::size_t i; (i = next++) < codes.size();) {
        results[i] = Evaluate(codes[i], corpus, corruptor, wanted, options);
        // Keeps the parts of one progress line together when several workers report; the
        // evaluation above runs outside the lock.
        std::lock_guard<std::mutex> guard(progress);
        std::cerr << codes[i] << ": " << results[i].items.size() << " items, ocr1 top-1 "
                  << Fixed(results[i].ours[0].Top1(), 1) << " (peer " << Fixed(results[i].peer[0].Top1(), 1) << ")\n";
      }
    });
  }
  // After the joins the results are complete and may be read here without a lock.
  for (std::thread& t : pool) t.join();

  // One line per item and condition present, in the order of the languages.
  const auto writeLines = [&](const std::string& path, bool answers) {
    std::ostringstream out;
    for (const LanguageResult& r : results) {
      for (const Item& item : r.items) {
        for (int c = 0; c < 3; ++c) {
          if (!item.present[c]) continue;
          out << r.code << '\t' << kConditions[c] << '\t' << item.corrupted[c];
          // The stored answers begin with a tab already, while the meant word needs one put before
          // it. A query without candidates ends its line after the corrupted string.
          out << (answers ? item.answers[c] : '\t' + item.meant) << '\n';
        }
      }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // The explicit flush brings out a write error here; in the destructor it would pass unnoticed.
    if (!(f << out.str()) || !f.flush()) Fail(path + ": cannot be written");
  };
  if (!itemsOut.empty()) writeLines(itemsOut, false);
  if (!answersOut.empty()) writeLines(answersOut, true);
  const std::string report = Report(results, wanted, parsed.rows.size(), options.max_cost);
  if (outPath.empty()) {
    std::cout << report;
    return 0;
  }
  // The report is written beside its target and renamed once complete, so a failed write leaves
  // the earlier report as it was.
  const std::string tmp = outPath + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!(f << report) || !f.flush()) Fail(tmp + ": cannot be written");
  }
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) Fail(outPath + ": cannot be written");
  return 0;
}
