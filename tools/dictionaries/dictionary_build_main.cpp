// SPDX-License-Identifier: Apache-2.0
// zl-dictionary-build: turns the prepared word lists into the dictionary
// container.
//
//   zl-dictionary-build --lists DIR --out FILE [--budgets FILE] [--stats FILE]
//                       [--codes a,b,...]
//   zl-dictionary-build --lists DIR --curve FILE [--codes a,b,...]
//
// Reads DIR/<code>.tsv (see WordList.h) for each dictionary code, in the
// order of the built-in container (or the codes given), builds each minimised
// word graph, scrambles it and writes the container. --budgets names a file of
// `code<TAB>nodes` lines: a language with a budget keeps the longest head of
// its list (the lists are most frequent first) whose graph has at most that
// many nodes. A line `code<TAB>nodes<TAB>words` keeps exactly the first
// `words` words (a point of the --curve output, as the budget allocation
// chooses it; adding words can shrink a minimised graph, so a head found by
// node count alone need not be that one) and fails when their graph has more
// than `nodes` nodes. Before the file is
// written, the container is read back with the library's reader and every
// word of every list must be found there with its weight. --stats writes one
// tab-separated line per code: code, words, nodes, node bytes, compressed
// bytes, words in the list. Each Words stream is compressed with the Zopfli
// encoder (StrongDeflate.h). Output files are written to a temporary name and renamed.
// --curve writes no container: for each code it writes `code<TAB>words<TAB>nodes`
// lines for heads of the list growing by a quarter from 2 000 words to the
// whole list (the node cost of a head, for the budget allocation).
#include <cctype>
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
  std::size_t head = 0;    // words to keep exactly (0: the longest head within the budget)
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
    std::size_t value = 0, head = 0;
    bool ok = tab != std::string::npos && tab + 1 < line.size();
    if (ok) {
      try {
        const std::string rest = line.substr(tab + 1);
        std::size_t used = 0;
        value = std::stoul(rest, &used);
        ok = value > 0;
        if (ok && used < rest.size()) {
          std::size_t usedHead = 0;
          ok = rest[used] == '\t' && used + 1 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[used + 1]));
          if (ok) head = std::stoul(rest.substr(used + 1), &usedHead);
          ok = ok && used + 1 + usedHead == rest.size() && head > 0;
        }
      } catch (const std::exception&) {
        ok = false;
      }
    }
    if (!ok) {
      error = path + ":" + std::to_string(lineNo) + ": expected <code><TAB><nodes above 0>[<TAB><words above 0>]";
      return false;
    }
    for (Built& b : built) {
      if (b.code == line.substr(0, tab)) {
        b.budget = value;
        b.head = head;
      }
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

// Reads each code's list on a few threads and hands it to `use` (with the
// code's index); a list that cannot be read leaves its error in the Built.
template <typename Use>
void ForEachList(std::vector<Built>& built, const std::string& listsDir, Use use) {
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
        if (zerin::dictbuild::ReadWordList(in, path, b.words, b.error)) use(i, b);
      }
    });
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::string listsDir, outPath, statsPath, budgetsPath, curvePath;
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
    } else if (arg == "--curve") {
      curvePath = value;
    } else if (arg == "--codes") {
      codes = SplitCodes(value);
    } else {
      return Fail("unknown argument " + arg);
    }
  }
  if (listsDir.empty() || (outPath.empty() && curvePath.empty())) return Fail("usage: --lists DIR --out FILE [--stats FILE] [--codes a,b]");
  if (codes.empty()) return Fail("--codes: no code given");

  std::vector<Built> built(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) built[i].code = codes[i];
  std::string error;
  if (!budgetsPath.empty() && !ReadBudgets(budgetsPath, built, error)) return Fail(error);
  if (!curvePath.empty()) {
    std::vector<std::string> curves(built.size());
    ForEachList(built, listsDir, [&curves](std::size_t i, Built& b) {
      for (std::size_t n = std::min<std::size_t>(2000, b.words.size());; n = std::min(b.words.size(), n + n / 4)) {
        const std::vector<WeightedWord> head(b.words.begin(), b.words.begin() + static_cast<std::ptrdiff_t>(n));
        curves[i] += b.code + "\t" + std::to_string(n) + "\t" +
                     std::to_string(zerin::dictbuild::BuildWordGraph(head).size()) + "\n";
        if (n == b.words.size()) break;
      }
    });
    std::string text;
    for (std::size_t i = 0; i < built.size(); ++i) {
      if (!built[i].error.empty()) return Fail(built[i].error);
      text += curves[i];
    }
    return WriteTextFile(curvePath, text, error) ? 0 : Fail(error);
  }
  if (outPath.empty()) return Fail("--out: no output file given");
  ForEachList(built, listsDir, [](std::size_t, Built& b) {
    b.listed = b.words.size();
    try {
      if (b.head > 0) {
        if (b.head > b.words.size()) throw std::length_error("budget keeps more words than the list has");
        b.words.resize(b.head);
        b.nodes = zerin::dictbuild::BuildWordGraph(b.words);
        if (b.nodes.size() > b.budget) throw std::length_error("the kept head has more nodes than its budget");
      } else {
        b.nodes = zerin::dictbuild::BuildWithinBudget(b.words, b.budget);
      }
      b.stored = zerin::dictbuild::SerializeNodes(b.nodes, zerin::kWordsScrambleKey);
      b.compressed = zerin::dictbuild::StrongDeflate(b.stored);
    } catch (const std::exception& e) {
      b.error = b.code + ".tsv: " + e.what();
    }
  });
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
