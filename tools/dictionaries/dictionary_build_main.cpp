// SPDX-License-Identifier: Apache-2.0
// zl-dictionary-build: turns the prepared word lists into the dictionary
// container.
//
//   zl-dictionary-build --lists DIR --out FILE [--budgets FILE] [--stats FILE]
//                       [--codes a,b,...]
//
// Reads DIR/<code>.tsv (see WordList.h) for each dictionary code, in the
// order of the built-in container (or the codes given), builds each minimised
// word graph, scrambles it and writes the container. --budgets names a file of
// `code<TAB>nodes` lines: a language with a budget keeps the longest head of
// its list (the lists are most frequent first) whose graph has at most that
// many nodes. Before the file is
// written, the container is read back with the library's reader and every
// word of every list must be found there with its weight. --stats writes one
// tab-separated line per code: code, words, nodes, node bytes, compressed
// bytes, words in the list. Each Words stream is compressed with the Zopfli
// encoder (StrongDeflate.h). Output files are written to a temporary name and renamed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ContainerDictionaries.h"
#include "ContainerWriter.h"
#include "StrongDeflate.h"
#include "WordGraph.h"
#include "WordList.h"
#include "dictionary/NodeLayout.h"

namespace {

using zerin::dictbuild::WeightedWord;

struct Built {
  std::string code;
  std::size_t budget = 0;  // 0: no limit
  std::size_t listed = 0;  // words in the list before the budget
  std::vector<WeightedWord> words;
  std::vector<zerin::TrieNode> nodes;
  std::vector<std::uint8_t> stored;      // scrambled node array
  std::vector<std::uint8_t> compressed;  // its zlib data
  std::string error;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "zl-dictionary-build: %s\n", message.c_str());
  return 1;
}

std::vector<std::string> SplitCodes(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

bool ReadBudgets(const std::string& path, std::vector<Built>& built, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::string line;
  for (std::size_t lineNo = 1; std::getline(in, line); ++lineNo) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    std::size_t value = 0;
    bool ok = tab != std::string::npos && tab + 1 < line.size();
    if (ok) {
      try {
        std::size_t used = 0;
        value = std::stoul(line.substr(tab + 1), &used);
        ok = used == line.size() - tab - 1 && value > 0;
      } catch (const std::exception&) {
        ok = false;
      }
    }
    if (!ok) {
      error = path + ":" + std::to_string(lineNo) + ": expected <code><TAB><nodes above 0>";
      return false;
    }
    for (Built& b : built) {
      if (b.code == line.substr(0, tab)) b.budget = value;
    }
  }
  return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      error = tmp + ": cannot write";
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot rename " + tmp + " into place";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listsDir, outPath, statsPath, budgetsPath;
  std::vector<std::string> codes(std::begin(zerin::dictbuild::kDictionaryCodes),
                                 std::end(zerin::dictbuild::kDictionaryCodes));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Fail("argument " + arg + " needs a value (usage: --lists DIR --out FILE [--stats FILE] [--codes a,b])");
    const std::string value = argv[++i];
    if (arg == "--lists") {
      listsDir = value;
    } else if (arg == "--out") {
      outPath = value;
    } else if (arg == "--budgets") {
      budgetsPath = value;
    } else if (arg == "--stats") {
      statsPath = value;
    } else if (arg == "--codes") {
      codes = SplitCodes(value);
    } else {
      return Fail("unknown argument " + arg);
    }
  }
  if (listsDir.empty() || outPath.empty()) return Fail("usage: --lists DIR --out FILE [--stats FILE] [--codes a,b]");
  if (codes.empty()) return Fail("--codes: no code given");

  std::vector<Built> built(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) built[i].code = codes[i];
  std::string error;
  if (!budgetsPath.empty() && !ReadBudgets(budgetsPath, built, error)) return Fail(error);
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::size_t i = t; i < built.size(); i += threads) {
        Built& b = built[i];
        const std::string path = listsDir + "/" + b.code + ".tsv";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
          b.error = path + ": cannot open";
          continue;
        }
        if (!zerin::dictbuild::ReadWordList(in, path, b.words, b.error)) continue;
        b.listed = b.words.size();
        try {
          b.nodes = zerin::dictbuild::BuildWithinBudget(b.words, b.budget);
          b.stored = zerin::dictbuild::SerializeNodes(b.nodes, zerin::kWordsScrambleKey);
          b.compressed = zerin::dictbuild::StrongDeflate(b.stored);
        } catch (const std::exception& e) {
          b.error = path + ": " + e.what();
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  std::size_t totalNodes = 0;
  for (const Built& b : built) {
    if (!b.error.empty()) return Fail(b.error);
    totalNodes += b.nodes.size();
    std::fprintf(stderr, "%s: %zu of %zu words, %zu nodes\n", b.code.c_str(), b.words.size(), b.listed,
                 b.nodes.size());
  }
  std::fprintf(stderr, "all: %zu nodes, %zu bytes\n", totalNodes, totalNodes * sizeof(zerin::TrieNode));

  std::vector<zerin::ContainerStream> streams;
  std::vector<std::vector<std::uint8_t>> compressed;
  for (const Built& b : built) {
    streams.push_back({b.code, b.stored});
    compressed.push_back(b.compressed);
  }
  std::vector<std::uint8_t> file;
  try {
    file = zerin::WriteContainer(streams, compressed);
  } catch (const std::exception& e) {
    return Fail(std::string("cannot write the container: ") + e.what());
  }

  // Read back what the library will see.
  std::vector<zerin::dictbuild::StoredDictionary> stored;
  if (!zerin::dictbuild::ReadContainerDictionaries(file, stored, error)) return Fail("read-back: " + error);
  if (stored.size() != built.size()) return Fail("read-back: wrong number of dictionaries");
  std::string stats;
  for (const Built& b : built) {
    const zerin::dictbuild::StoredDictionary* s = nullptr;
    for (const auto& candidate : stored) {
      if (candidate.code == b.code) s = &candidate;
    }
    if (s == nullptr) return Fail("read-back: dictionary '" + b.code + "' missing");
    const std::vector<zerin::TrieNode> nodes = zerin::dictbuild::ParseNodes(s->nodes.data(), s->nodes.size());
    if (s->nodes != zerin::dictbuild::SerializeNodes(b.nodes, 0)) {
      return Fail("read-back: dictionary '" + b.code + "' differs from what was written");
    }
    for (const WeightedWord& w : b.words) {
      if (zerin::dictbuild::FindWeight(nodes, w.word) != w.weight) {
        return Fail("read-back: '" + zerin::dictbuild::Utf16ToUtf8(w.word) + "' of '" + b.code +
                    "' not found with its weight");
      }
    }
    stats += b.code + "\t" + std::to_string(b.words.size()) + "\t" + std::to_string(b.nodes.size()) + "\t" +
             std::to_string(s->nodes.size()) + "\t" + std::to_string(s->compressedSize) + "\t" + std::to_string(b.listed) + "\n";
  }

  if (!zerin::SaveContainer(outPath, file, error)) return Fail(error);
  if (!statsPath.empty() && !WriteTextFile(statsPath, stats, error)) return Fail(error);
  return 0;
}
