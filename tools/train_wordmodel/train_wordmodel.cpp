// SPDX-License-Identifier: Apache-2.0
// zl_train_wordmodel: writes the word model of the close groups
// (models/CloseGroupModel.h), one file per group, <out>/<a>-<b>[-<c>].tsv,
// and the short-text word lists (models/ShortTextModel.h), one file per
// language written in letters of no CJK script, <out>/short/<code>.tsv.
//
// Usage: zl_train_wordmodel --corpus <dir> --out <dir> [--split all|training]
//                           [--words-per-member K] [--short-words N]
//
// Counting: each member's words/<code>.tsv entries (their counts; with
// --split training only their training tokens, corpus/HeldOut.h) and the
// lines of text/<code>.txt (with --split training the training lines), every
// word as the scorer's NextWord gives it. A member's frequency of a word is
// the list's and the text's relative frequencies mixed by the n-gram
// trainer's share rule (square roots of the two sizes, the text's counted
// twice).
//
// Selection: for each member the K words (default 10 000) that mark it most
// against the other members, ranked by f_own ln((f_own + e) / (f_rest + e))
// (f_rest the mean frequency of the others, e 10^-7); the group's file lists
// the union with every member's frequency per 10^9 words, so a word selected
// for one member tells the others too. Sorted by word, UTF-16 order.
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
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "corpus/HeldOut.h"
#include "detect/Tokenizer.h"
#include "models/CloseGroupModel.h"
#include "models/NGramRecord.h"
#include "text/Utf8.h"
#include "train_ngrams/LetterScript.h"

namespace {

using zerin::corpus::Split;

const std::vector<std::vector<std::string>> kGroups = {
    {"hr", "bs", "sl"}, {"ms", "id"}, {"no", "da", "sv"}, {"cs", "sk"}, {"xh", "zu", "st"}, {"es", "ca", "pt"},
};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "zl_train_wordmodel: " << message << "\n";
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

Frequencies Count(const std::string& corpus, const std::string& code, Split split, bool parts) {
  Frequencies out;
  Counts list, text;
  double listTotal = 0, textTotal = 0;
  {
    const std::string path = corpus + "/words/" + code + ".tsv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      out.error = path + ": cannot open";
      return out;
    }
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

double Frequency(const Frequencies& f, const std::u16string& w) {
  auto it = f.f.find(w);
  return it == f.f.end() ? 0.0 : it->second;
}

std::string GroupFile(const std::vector<std::string>& members, const std::vector<Frequencies>& freq,
                      std::size_t perMember, Split split) {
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

}  // namespace

int main(int argc, char** argv) {
  std::string corpus, outDir;
  Split split = Split::kAll;
  std::size_t perMember = 10000;
  std::size_t shortWords = 20000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Fail("missing value for " + arg);
    const std::string v = argv[++i];
    if (arg == "--corpus") corpus = v;
    else if (arg == "--out") outDir = v;
    else if (arg == "--split" && (v == "all" || v == "training")) split = v == "all" ? Split::kAll : Split::kTraining;
    else if (arg == "--words-per-member" && std::atol(v.c_str()) > 0) perMember = static_cast<std::size_t>(std::atol(v.c_str()));
    else if (arg == "--short-words" && std::atol(v.c_str()) > 0) shortWords = static_cast<std::size_t>(std::atol(v.c_str()));
    else Fail("bad argument '" + arg + " " + v + "'\nusage: zl_train_wordmodel --corpus <dir> --out <dir> "
              "[--split all|training] [--words-per-member K] [--short-words N]");
  }
  if (corpus.empty() || outDir.empty()) Fail("--corpus and --out are required");

  std::vector<std::pair<std::string, std::string>> written;
  for (const std::vector<std::string>& members : kGroups) {
    std::vector<Frequencies> freq(members.size());
    std::vector<std::thread> threads;
    for (std::size_t m = 0; m < members.size(); ++m)
      threads.emplace_back([&, m] { freq[m] = Count(corpus, members[m], split, true); });
    for (std::thread& t : threads) t.join();
    for (const Frequencies& f : freq)
      if (!f.error.empty()) Fail(f.error);
    std::string name;
    for (const std::string& m : members) name += (name.empty() ? "" : "-") + m;
    const std::string path = outDir + "/" + name + ".tsv", tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << GroupFile(members, freq, perMember, split);
    out.close();
    if (!out) Fail(tmp + ": cannot write");
    written.emplace_back(tmp, path);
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
    written.emplace_back(tmp, path);
  }
  for (const auto& [tmp, path] : written)
    if (std::rename(tmp.c_str(), path.c_str()) != 0) Fail(path + ": cannot rename " + tmp);
  return 0;
}
