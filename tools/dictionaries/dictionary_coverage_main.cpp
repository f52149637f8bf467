// SPDX-License-Identifier: Apache-2.0
// zl-dictionary-coverage: how much of each language's held-out running text
// the dictionaries know.
//
//   zl-dictionary-coverage --corpus DIR [--container FILE | --embedded]
//                          [--codes a,b,...] [--misses N] [--tokens FILE] [--compounds]
//   zl-dictionary-coverage --ask FILE [--container FILE] [--compounds]
//
// For every dictionary code with a text/<code>.txt in the corpus, the
// held-out lines (0-based index i with i % 10 == 9, which no dictionary word
// is taken from) are cut into alphabetic tokens: runs of letters (and
// combining marks) that may hold an apostrophe (' U+2019 U+02BC) between two
// letters. Tokens with no upper-case letter are looked up, and the table gives
// the share answered as words.
//
// With --container (default data/ZerinDictionaries.pdf), the file's node
// arrays are installed into Dawgs exactly as the library's loader does and
// asked through Dawg::Lookup, which is what IsWord answers from; with
// --embedded, the library's public IsWord is asked (the container compiled
// into this build; with --compounds, zerin::CheckWord). --misses N prints the N most frequent unknown tokens of
// each language. --tokens FILE also writes every distinct looked-up token
// as `code<TAB>token<TAB>occurrences<TAB>1 or 0` (known or not). --ask FILE
// reads `code<TAB>word` lines and prints each with `<TAB>1` or `<TAB>0`
// appended, the dictionary's answer (for word sets made elsewhere, such as
// OCR-style corruptions); the lookup is the same. --compounds also takes a
// word the lookup misses when it splits into known parts by the language's
// compounding, as zerin::CheckWord with WordCheckOptions::compounds does
// (modern/WordCompounds.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ContainerDictionaries.h"
#include "WordList.h"
#include "Zerin.h"
#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "modern/WordCompounds.h"
#include "platform/Pal.h"

namespace {

// The coverage targets: languages with a Debian spelling dictionary, and the
// others (corpus words only).
const char* const kWithSpellingDictionary[] = {"en", "ca", "af", "cy", "bg", "uk", "da", "de", "es", "fr", "it",
                                               "nl", "no", "pl", "pt", "ru", "sv", "tr", "ro", "hr", "hu", "cs",
                                               "sk", "lt", "sl", "gl", "lv", "et", "ga", "eu", "gd", "id", "is",
                                               "sq"};
constexpr double kTargetWithDictionary = 97.0;
constexpr double kTargetCorpusOnly = 90.0;

int Fail(const std::string& message) {
  std::fprintf(stderr, "zl-dictionary-coverage: %s\n", message.c_str());
  return 1;
}

bool IsMark(char16_t u) {
  // Combining diacritical marks and their extensions, enough for the corpus's
  // scripts (text is NFC, so marks are rare).
  return (u >= 0x0300 && u <= 0x036F) || (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) ||
         (u >= 0x20D0 && u <= 0x20FF) || (u >= 0xFE20 && u <= 0xFE2F);
}

bool IsLetter(char16_t u) { return zerin::pal::IsWAlpha(u) != 0; }

bool IsApostrophe(char16_t u) { return u == u'\'' || u == 0x2019 || u == 0x02BC; }

// The alphabetic tokens of one line.
std::vector<std::u16string> Tokens(const std::u16string& line) {
  std::vector<std::u16string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (!IsLetter(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    for (;;) {
      while (j < line.size() && (IsLetter(line[j]) || IsMark(line[j]))) ++j;
      if (j + 1 < line.size() && IsApostrophe(line[j]) && IsLetter(line[j + 1])) {
        j += 1;
        continue;
      }
      break;
    }
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool HasUpper(const std::u16string& w) {
  return std::any_of(w.begin(), w.end(), [](char16_t u) { return zerin::pal::IsWUpper(u) != 0; });
}

// The dictionary's answer, or with `compounds` also a split into known parts.
bool Knows(const zerin::Dawg& dawg, const std::string& code, const std::u16string& word, bool compounds) {
  if (dawg.Lookup(word, false) > 0.0f) return true;
  const zerin::modern::CompoundRule* rule = compounds ? zerin::modern::CompoundRuleOf(code) : nullptr;
  return rule != nullptr && zerin::modern::SplitsIntoWords(dawg, *rule, word);
}

struct Row {
  std::string code;
  std::size_t tokens = 0;
  std::size_t known = 0;
  std::unordered_map<std::u16string, std::size_t> misses;
  std::unordered_map<std::u16string, std::size_t> hits;
};

}  // namespace

int main(int argc, char** argv) {
  std::string corpus, containerPath = "data/ZerinDictionaries.pdf", tokensPath, askPath;
  bool embedded = false, compounds = false;
  std::size_t missCount = 0;
  std::vector<std::string> codes(std::begin(zerin::dictbuild::kDictionaryCodes),
                                 std::end(zerin::dictbuild::kDictionaryCodes));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--embedded") {
      embedded = true;
      continue;
    }
    if (arg == "--compounds") {
      compounds = true;
      continue;
    }
    if (i + 1 >= argc) return Fail("argument " + arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--corpus") {
      corpus = value;
    } else if (arg == "--container") {
      containerPath = value;
    } else if (arg == "--tokens") {
      tokensPath = value;
    } else if (arg == "--ask") {
      askPath = value;
    } else if (arg == "--misses") {
      missCount = std::strtoul(value.c_str(), nullptr, 10);
    } else if (arg == "--codes") {
      codes.clear();
      std::stringstream in(value);
      std::string item;
      while (std::getline(in, item, ',')) {
        if (!item.empty()) codes.push_back(item);
      }
    } else {
      return Fail("unknown argument " + arg);
    }
  }
  if (corpus.empty() && (askPath.empty() || embedded)) return Fail("usage: --corpus DIR [--container FILE | --embedded] [--codes a,b] [--misses N]");

  std::map<std::string, std::unique_ptr<zerin::Dawg>> dawgs;
  if (!embedded) {
    std::vector<std::uint8_t> file;
    std::vector<zerin::dictbuild::StoredDictionary> stored;
    std::string error;
    if (!zerin::dictbuild::ReadFileBytes(containerPath, file, error)) return Fail(error);
    if (!zerin::dictbuild::ReadContainerDictionaries(file, stored, error)) return Fail(containerPath + ": " + error);
    for (auto& d : stored) {
      auto dawg = std::make_unique<zerin::Dawg>();
      zerin::PutFixedEntries(*dawg);
      auto* buffer = static_cast<unsigned char*>(std::malloc(d.nodes.empty() ? 1 : d.nodes.size()));
      if (buffer == nullptr) return Fail("out of memory");
      if (!d.nodes.empty()) std::memcpy(buffer, d.nodes.data(), d.nodes.size());
      dawg->InstallNodes(buffer, static_cast<std::uint32_t>(d.nodes.size()));
      dawgs[d.code] = std::move(dawg);
    }
  }
  LanguageDetector detector;
  if (!askPath.empty()) {
    std::ifstream in(askPath, std::ios::binary);
    if (!in) return Fail(askPath + ": cannot open");
    std::string line;
    for (std::size_t lineNo = 1; std::getline(in, line); ++lineNo) {
      const std::size_t tab = line.find('\t');
      std::u16string word;
      if (tab == std::string::npos || !zerin::dictbuild::Utf8ToUtf16(line.substr(tab + 1), word)) {
        return Fail(askPath + ":" + std::to_string(lineNo) + ": expected <code><TAB><word> in UTF-8");
      }
      const auto it = dawgs.find(line.substr(0, tab));
      if (it == dawgs.end()) return Fail(askPath + ":" + std::to_string(lineNo) + ": no dictionary '" + line.substr(0, tab) + "'");
      std::printf("%s\t%d\n", line.c_str(), Knows(*it->second, it->first, word, compounds) ? 1 : 0);
    }
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
  }
  std::string tokenLines;

  std::vector<Row> rows;
  for (const std::string& code : codes) {
    const std::string path = corpus + "/text/" + code + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;  // no running text for this language
    const zerin::Dawg* dawg = nullptr;
    if (!embedded) {
      auto it = dawgs.find(code);
      if (it == dawgs.end()) return Fail(containerPath + ": no dictionary '" + code + "'");
      dawg = it->second.get();
    }
    Row row;
    row.code = code;
    std::string line;
    for (std::size_t index = 0; std::getline(in, line); ++index) {
      if (index % 10 != 9) continue;
      std::u16string text;
      if (!zerin::dictbuild::Utf8ToUtf16(line, text)) {
        return Fail(path + ":" + std::to_string(index + 1) + ": not valid UTF-8");
      }
      for (const std::u16string& token : Tokens(text)) {
        if (HasUpper(token)) continue;
        ++row.tokens;
        bool known = false;
        if (!embedded) {
          known = Knows(*dawg, code, token, compounds);
        } else if (compounds) {
          known = zerin::CheckWord(zerin::dictbuild::Utf16ToUtf8(token), code, zerin::WordCheckOptions{true}) ==
                  zerin::WordStatus::kWord;
        } else {
          known = detector.IsWord(token, code) == ResultYes;
        }
        if (known) {
          ++row.known;
          if (!tokensPath.empty()) ++row.hits[token];
        } else if (missCount > 0 || !tokensPath.empty()) {
          ++row.misses[token];
        }
      }
    }
    if (!tokensPath.empty()) {
      std::vector<std::pair<std::u16string, std::string>> items;
      for (const auto& [word, count] : row.hits) items.emplace_back(word, std::to_string(count) + "\t1");
      for (const auto& [word, count] : row.misses) items.emplace_back(word, std::to_string(count) + "\t0");
      std::sort(items.begin(), items.end());
      for (const auto& [word, tail] : items) tokenLines += code + "\t" + zerin::dictbuild::Utf16ToUtf8(word) + "\t" + tail + "\n";
    }
    rows.push_back(std::move(row));
  }
  if (!tokensPath.empty()) {
    std::ofstream out(tokensPath, std::ios::binary | std::ios::trunc);
    out << tokenLines;
    if (!out.flush()) return Fail(tokensPath + ": cannot write");
  }

  std::printf("| code | held-out tokens | known | coverage | target |\n|---|---:|---:|---:|---:|\n");
  std::size_t below = 0;
  for (const Row& row : rows) {
    const bool withDictionary =
        std::find_if(std::begin(kWithSpellingDictionary), std::end(kWithSpellingDictionary),
                     [&](const char* c) { return row.code == c; }) != std::end(kWithSpellingDictionary);
    const double target = withDictionary ? kTargetWithDictionary : kTargetCorpusOnly;
    const double coverage = row.tokens ? 100.0 * static_cast<double>(row.known) / static_cast<double>(row.tokens) : 0.0;
    if (coverage < target) ++below;
    std::printf("| %s | %zu | %zu | %.2f%% | %.0f%%%s |\n", row.code.c_str(), row.tokens, row.known, coverage, target,
                coverage < target ? " (below)" : "");
    if (missCount > 0) {
      std::vector<std::pair<std::u16string, std::size_t>> misses(row.misses.begin(), row.misses.end());
      std::sort(misses.begin(), misses.end(),
                [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
      if (misses.size() > missCount) misses.resize(missCount);
      std::string list;
      for (const auto& [word, count] : misses) list += " " + zerin::dictbuild::Utf16ToUtf8(word) + ":" + std::to_string(count);
      std::printf("    misses:%s\n", list.c_str());
    }
  }
  std::printf("\n%zu of %zu languages below their target\n", below, rows.size());
  return 0;
}
