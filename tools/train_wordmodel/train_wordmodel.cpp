// SPDX-License-Identifier: Apache-2.0
// zl_train_wordmodel: writes the word model of the close groups
// (models/CloseGroupModel.h), one file per group, <out>/<a>-<b>[-<c>].tsv,
// and the short-text word lists (models/ShortTextModel.h), one file per
// language written in letters of no CJK script, <out>/short/<code>.tsv.
//
// Usage: zl_train_wordmodel --corpus <dir> --out <dir> [--split all|training]
//                           [--words-per-member K] [--short-words N] [--written-share A]
//
// Counting: each member's words/<code>.tsv entries (their counts; with
// --split training only their training tokens, corpus/HeldOut.h) and the
// lines of text/<code>.txt (with --split training the training lines), every
// word as the scorer's NextWord gives it and, for the groups, split at
// hyphens (ForEachWordPart: some members' lists hold no hyphenated word). A
// member's frequency of a word is the list's and the text's relative
// frequencies mixed by the n-gram trainer's share rule (square roots of the
// two sizes, the text's counted twice). Malay, whose list has no written
// register, takes a share (kWrittenShares, or --written-share A for all of
// them) from the written-language list sources/wordfreq/ms.tsv.gz.
//
// Selection: for each member the K words (kGroups: 40 000 for hr/bs/sl,
// 20 000 for ms/id, 5 000 for the others; --words-per-member K for all) that
// mark it most against the other members, ranked by
// f_own ln((f_own + e) / (f_rest + e)) (f_rest the mean frequency of the
// others, e 10^-7); the group's file lists the union with every member's
// frequency per 10^9 words, so a word selected for one member tells the
// others too. Sorted by word, UTF-16 order.
//
// Short-text lists: each language's N most frequent words (default 20 000)
// made of its own script's letters (train_ngrams/LetterScript.h: Serbian
// keeps its Cyrillic words), with their frequency per 10^9 of those words;
// sorted by word. Chinese, Japanese and Korean have none (their text is not decided by
// words).
// Deterministic; files are written under temporary names and renamed at the end.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include "corpus/HeldOut.h"
#include "detect/Tokenizer.h"
#include "models/CloseGroupModel.h"
#include "models/NGramRecord.h"
#include "text/Utf8.h"
#include "train_ngrams/LetterScript.h"

namespace {

using zerin::corpus::Split;

struct GroupSetting {
  std::vector<std::string> members;
  std::size_t perMember;  // K, chosen on the development set (data/ACCURACY.md)
};

// The pairs the n-grams separate worst get the most words; the groups whose
// members the scorer already tells apart keep fewer, for the size budget.
const std::vector<GroupSetting> kGroups = {
    {{"hr", "bs", "sl"}, 40000}, {{"ms", "id"}, 20000},   {{"no", "da", "sv"}, 5000},
    {{"cs", "sk"}, 5000},        {{"xh", "zu", "st"}, 5000}, {{"es", "ca", "pt"}, 5000},
};

// Members whose merged list lacks the written register of its partners'
// (the Malay list is subtitles and a Bible, the Indonesian one subtitles,
// news and treebank text, so news words read as Indonesian) take this share
// of their frequencies from the written-language list sources/wordfreq/.
const std::vector<std::pair<std::string, double>> kWrittenShares = {{"ms", 0.5}};

// (temporary name, final name) of every file written so far: renamed at the
// end, removed when the run fails, so a failed run leaves nothing behind.
std::vector<std::pair<std::string, std::string>> gWritten;

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "zl_train_wordmodel: " << message << "\n";
  for (const auto& [tmp, path] : gWritten) std::remove(tmp.c_str());
  std::exit(1);
}

using Counts = std::unordered_map<std::u16string, double>;

struct Frequencies {
  std::unordered_map<std::u16string, double> f;
  std::string error;
};

// With `parts`, a hyphenated word counts as its parts (CloseGroupModel.h).
void AddWords(const std::u16string& text, double weight, bool parts, Counts& counts, double& total) {
  std::u16string word;
  for (std::size_t position = 0;;) {
    zerin::NextWord(text, position, word);
    if (word.empty()) break;
    if (!parts) {
      counts[word] += weight;
      total += weight;
      continue;
    }
    zerin::ForEachWordPart(word, [&](std::u16string_view part) {
      counts[std::u16string(part)] += weight;
      total += weight;
    });
  }
}

// Opens `path` for reading; false with `error` set when it cannot.
bool Open(const std::string& path, std::ifstream& in, std::string& error) {
  in.open(path, std::ios::binary);
  if (!in) error = path + ": cannot open";
  return static_cast<bool>(in);
}

Frequencies Count(const std::string& corpus, const std::string& code, Split split, bool parts) {
  Frequencies out;
  Counts list, text;
  double listTotal = 0, textTotal = 0;
  {
    const std::string path = corpus + "/words/" + code + ".tsv";
    std::ifstream in;
    if (!Open(path, in, out.error)) return out;
    std::string line;
    std::u16string word;
    for (std::size_t i = 1; std::getline(in, line); ++i) {
      if (line.empty()) continue;
      const std::size_t tab = line.find('\t');
      errno = 0;
      char* end = nullptr;
      unsigned long long count = tab == std::string::npos ? 0 : std::strtoull(line.c_str() + tab + 1, &end, 10);
      if (count == 0 || *end != '\0' || errno == ERANGE) {
        out.error = path + ":" + std::to_string(i) + ": expected word<TAB>count";
        return out;
      }
      const std::string field = line.substr(0, tab);
      if (split == Split::kTraining) count -= zerin::corpus::HeldOutTokens(field, count);
      if (count == 0) continue;
      if (!zerin::text::TryDecodeUtf8(field, word)) {
        out.error = path + ":" + std::to_string(i) + ": invalid UTF-8";
        return out;
      }
      AddWords(word, static_cast<double>(count), parts, list, listTotal);
    }
  }
  {
    const std::string path = corpus + "/text/" + code + ".txt";
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::u16string s;
    for (std::size_t i = 0; in && std::getline(in, line); ++i) {
      if (split == Split::kTraining && zerin::corpus::IsHeldOutLine(i)) continue;
      if (!zerin::text::TryDecodeUtf8(line, s)) {
        out.error = path + ":" + std::to_string(i + 1) + ": invalid UTF-8";
        return out;
      }
      AddWords(s, 1.0, parts, text, textTotal);
    }
  }
  const double rootList = std::sqrt(listTotal), rootText = 2.0 * std::sqrt(textTotal);
  const double listShare = rootList + rootText > 0 ? rootList / (rootList + rootText) : 0;
  for (const auto& [w, c] : list) out.f[w] += listShare * c / listTotal;
  for (const auto& [w, c] : text) out.f[w] += (1 - listShare) * c / textTotal;
  return out;
}

// Calls f(field, value, line) for each "field<TAB>value" line of a gzip file
// (value a positive number); false with `error` set when the file cannot be
// read or a line is malformed.
template <class F>
bool ReadGzTable(const std::string& path, std::string& error, F&& f) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = path + ": cannot open";
    return false;
  }
  std::string line;
  char buffer[4096];
  for (std::size_t i = 1; gzgets(in, buffer, sizeof buffer) != nullptr; ++i) {
    line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    errno = 0;
    char* end = nullptr;
    const double value = tab == std::string::npos ? 0 : std::strtod(line.c_str() + tab + 1, &end);
    if (!(value > 0) || *end != '\0' || errno == ERANGE) {
      error = path + ":" + std::to_string(i) + ": expected word<TAB>count";
      break;
    }
    if (!f(line.substr(0, tab), value, i)) break;
  }
  if (gzclose(in) != Z_OK && error.empty()) error = path + ": cannot read";
  return error.empty();
}

// The written-language list sources/wordfreq/<code>.tsv.gz (frequencies per
// 10^9 tokens), each word as NextWord gives it, split at hyphens, relative to
// the list's sum. With --split training each entry keeps only the training
// share of the same entry of words/<code>.tsv (corpus/HeldOut.h), so a word
// whose tokens the development set holds is not learnt from here instead.
Frequencies CountWritten(const std::string& corpus, const std::string& code, Split split) {
  Frequencies out;
  std::unordered_map<std::string, double> kept;  // training share per words/ entry
  if (split == Split::kTraining) {
    const std::string path = corpus + "/words/" + code + ".tsv";
    std::ifstream in;
    if (!Open(path, in, out.error)) return out;
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      const unsigned long long count = tab == std::string::npos ? 0 : std::strtoull(line.c_str() + tab + 1, nullptr, 10);
      if (count == 0) continue;
      const std::string field = line.substr(0, tab);
      kept[field] = static_cast<double>(count - zerin::corpus::HeldOutTokens(field, count)) / static_cast<double>(count);
    }
  }
  const std::string path = corpus + "/sources/wordfreq/" + code + ".tsv.gz";
  Counts counts;
  double total = 0, listed = 0;
  std::u16string word;
  const bool read = ReadGzTable(path, out.error, [&](const std::string& field, double value, std::size_t line) {
    if (!zerin::text::TryDecodeUtf8(field, word)) {
      out.error = path + ":" + std::to_string(line) + ": invalid UTF-8";
      return false;
    }
    listed += value;
    const auto it = kept.find(field);
    AddWords(word, it == kept.end() ? value : value * it->second, true, counts, total);
    return true;
  });
  if (!read) return out;
  for (const auto& [w, c] : counts) out.f[w] = c / listed;
  return out;
}

// f = (1 - share) f + share written, word by word.
void MixWritten(Frequencies& f, const Frequencies& written, double share) {
  for (auto& [w, v] : f.f) v *= 1 - share;
  for (const auto& [w, v] : written.f) f.f[w] += share * v;
}

double Frequency(const Frequencies& f, const std::u16string& w) {
  auto it = f.f.find(w);
  return it == f.f.end() ? 0.0 : it->second;
}

std::string GroupFile(const std::vector<std::string>& members, const std::vector<Frequencies>& freq,
                      std::size_t perMember, Split split, const std::string& alsoRead) {
  constexpr double e = 1e-7;
  std::vector<std::u16string> chosen;
  for (std::size_t m = 0; m < members.size(); ++m) {
    std::vector<std::pair<double, std::u16string>> ranked;
    for (const auto& [w, own] : freq[m].f) {
      double rest = 0;
      for (std::size_t k = 0; k < members.size(); ++k)
        if (k != m) rest += Frequency(freq[k], w);
      rest /= static_cast<double>(members.size() - 1);
      const double score = own * std::log((own + e) / (rest + e));
      if (score > 0) ranked.emplace_back(score, w);
    }
    const std::size_t take = std::min(perMember, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.end(),
                      [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
    for (std::size_t i = 0; i < take; ++i) chosen.push_back(ranked[i].second);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

  std::string out = "# Generated by zl_train_wordmodel from the corpus; do not edit.\n"
                    "# Rerun: tools/regenerate-ngrams.sh [corpus dir]";
  if (split == Split::kTraining) out += " (trained with --split training)";
  out += alsoRead;
  out += "\n# Fields: word, then its frequency per 10^9 words in each member, in the order of the members line.\n"
         "members";
  for (const std::string& m : members) out += "\t" + m;
  out += "\n";
  for (const std::u16string& w : chosen) {
    out += zerin::text::EncodeUtf8(w);
    for (std::size_t m = 0; m < members.size(); ++m)
      out += "\t" + std::to_string(std::llround(std::min(1.0, Frequency(freq[m], w)) * 1e9));
    out += "\n";
  }
  return out;
}

bool IsCjkCode(const std::string& code) { return code == "ja" || code == "zh" || code == "zt" || code == "ko"; }

std::string ShortFile(const std::string& code, const Frequencies& freq, std::size_t count, Split split) {
  const zerin::trainer::Script script = zerin::trainer::ScriptOf(code);
  // Frequencies among the words of the language's script, so that a list
  // written mostly in another script (Serbian's, mostly Latin) does not
  // understate its own script's words.
  std::vector<std::pair<double, std::u16string>> ranked;
  double total = 0;
  for (const auto& [w, f] : freq.f) {
    const bool letters = std::any_of(w.begin(), w.end(), [&](char16_t u) { return zerin::trainer::InScript(script, u); });
    const bool foreign = std::any_of(w.begin(), w.end(), [&](char16_t u) {
      return u >= 0x0041 && !zerin::trainer::InScript(script, u) && u != u'\'' && u != u'-' && u != u'.';
    });
    if (letters && !foreign) {
      ranked.emplace_back(f, w);
      total += f;
    }
  }
  for (auto& [f, w] : ranked) f /= total;
  const std::size_t take = std::min(count, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.end(),
                    [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
  ranked.resize(take);
  std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  std::string out = "# Generated by zl_train_wordmodel from the corpus; do not edit.\n"
                    "# Rerun: tools/regenerate-ngrams.sh [corpus dir]";
  if (split == Split::kTraining) out += " (trained with --split training)";
  out += "\n# The " + std::to_string(take) + " most frequent words of " + code +
         "; fields: word, frequency per 10^9 words.\n";
  for (const auto& [f, w] : ranked)
    out += zerin::text::EncodeUtf8(w) + "\t" + std::to_string(std::llround(std::min(1.0, f) * 1e9)) + "\n";
  return out;
}

// A number from 0 to 1, written in full.
bool IsShare(const std::string& v) {
  char* end = nullptr;
  const double x = std::strtod(v.c_str(), &end);
  return !v.empty() && *end == '\0' && x >= 0 && x <= 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string corpus, outDir;
  Split split = Split::kAll;
  std::size_t perMember = 0;  // 0: each group's own K
  std::size_t shortWords = 20000;
  double writtenShare = -1;  // < 0: the shares of kWrittenShares
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Fail("missing value for " + arg);
    const std::string v = argv[++i];
    if (arg == "--corpus") corpus = v;
    else if (arg == "--out") outDir = v;
    else if (arg == "--split" && (v == "all" || v == "training")) split = v == "all" ? Split::kAll : Split::kTraining;
    else if (arg == "--words-per-member" && std::atol(v.c_str()) > 0) perMember = static_cast<std::size_t>(std::atol(v.c_str()));
    else if (arg == "--short-words" && std::atol(v.c_str()) > 0) shortWords = static_cast<std::size_t>(std::atol(v.c_str()));
    else if (arg == "--written-share" && IsShare(v)) writtenShare = std::strtod(v.c_str(), nullptr);
    else Fail("bad argument '" + arg + " " + v + "'\nusage: zl_train_wordmodel --corpus <dir> --out <dir> "
              "[--split all|training] [--words-per-member K] [--short-words N] [--written-share A]");
  }
  if (corpus.empty() || outDir.empty()) Fail("--corpus and --out are required");

  for (const GroupSetting& group : kGroups) {
    const std::vector<std::string>& members = group.members;
    std::vector<Frequencies> freq(members.size());
    std::vector<std::thread> threads;
    for (std::size_t m = 0; m < members.size(); ++m)
      threads.emplace_back([&, m] {
        freq[m] = Count(corpus, members[m], split, true);
        for (const auto& [code, share] : kWrittenShares) {
          if (code != members[m] || !freq[m].error.empty()) continue;
          const Frequencies list = CountWritten(corpus, code, split);
          if (!list.error.empty()) freq[m].error = list.error;
          else MixWritten(freq[m], list, writtenShare >= 0 ? writtenShare : share);
        }
      });
    for (std::thread& t : threads) t.join();
    for (const Frequencies& f : freq)
      if (!f.error.empty()) Fail(f.error);
    std::string name;
    for (const std::string& m : members) name += (name.empty() ? "" : "-") + m;
    const std::string path = outDir + "/" + name + ".tsv", tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // The sources read besides words/ and text/, for the licence records
    // (tools/licenses/provenance.py reads these lines).
    std::string alsoRead;
    for (const auto& [code, share] : kWrittenShares)
      if (std::find(members.begin(), members.end(), code) != members.end()) {
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, "%g", writtenShare >= 0 ? writtenShare : share);
        alsoRead += "\n# Also read: sources/wordfreq/" + code + ".tsv.gz (a share of " + fraction + " of " + code + "'s frequencies)";
      }
    out << GroupFile(members, freq, perMember > 0 ? perMember : group.perMember, split, alsoRead);
    out.close();
    if (!out) Fail(tmp + ": cannot write");
    gWritten.emplace_back(tmp, path);
  }
  std::vector<std::string> codes;
  for (std::size_t i = 0; i + 1 < zerin::kNGramIndexSize; ++i) {
    const std::string code = zerin::text::EncodeUtf8(zerin::kNGramIndex[i].code);
    if (!IsCjkCode(code)) codes.push_back(code);
  }
  std::vector<Frequencies> freq(codes.size());
  std::vector<std::thread> threads;
  std::atomic<std::size_t> next{0};
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < codes.size();) freq[i] = Count(corpus, codes[i], split, false);
    });
  for (std::thread& t : threads) t.join();
  std::filesystem::create_directories(outDir + "/short");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!freq[i].error.empty()) Fail(freq[i].error);
    const std::string path = outDir + "/short/" + codes[i] + ".tsv", tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << ShortFile(codes[i], freq[i], shortWords, split);
    out.close();
    if (!out) Fail(tmp + ": cannot write");
    gWritten.emplace_back(tmp, path);
  }
  for (const auto& [tmp, path] : gWritten)
    if (std::rename(tmp.c_str(), path.c_str()) != 0) Fail(path + ": cannot rename " + tmp);
  return 0;
}
