// SPDX-License-Identifier: Apache-2.0
// Compiles the word model, data/wordmodel/<group>.tsv for the close groups and
// data/wordmodel/short/<code>.tsv for the short-text lists, into the constant
// data of models/WordModelData.h:
//   <out>/WordModelData.cpp   the groups with their entries (each member's
//                             frequency of a word), the lists' figures;
//   <out>/WordModelBytes.bin  the words' UTF-8 bytes, one after another;
//   <out>/WordModelDirectory.bin  the directory of every distinct word: its
//                             hash slots, then each word's place and postings
//                             (which groups and lists hold it), 32-bit words
//                             in the build machine's byte order;
//   <out>/WordModelBytes.S    assembler that embeds both as zl_wordmodel_bytes
//                             and zl_wordmodel_directory.
//
// Usage: zl_wordmodel_compiler <data/wordmodel dir> <out dir> group... -- code...
//
// A group file: '#' comment lines, then "members<TAB>code..." (two or three
// codes), then one line per word, "word<TAB>n..." with the word in UTF-8 as
// the tokenizer gives it (lower case) and each member's frequency per 10^9
// words as a decimal integer. A short-text list: '#' comment lines, then
// "word<TAB>n" lines. Words are unique within a file; a group's entries are
// numbered in the order of their UTF-8 bytes. The output depends on nothing
// but the input files.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "text/Utf8.h"

namespace {

constexpr std::size_t kMaxMembers = 3;
constexpr double kLogScale = 2048.0;  // as models/WordModelData.h

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::cerr << "zl_wordmodel_compiler: " << where << ": " << what << "\n";
  std::exit(1);
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, '\t')) out.push_back(f);
  return out;
}

struct Word {
  std::string utf8;
  unsigned frequency[kMaxMembers] = {};  // quantised
};

struct Group {
  std::vector<std::string> members;
  std::vector<Word> words;
};

unsigned Quantise(unsigned long long perBillion) {
  return static_cast<unsigned>(std::lround(kLogScale * std::log1p(static_cast<double>(perBillion))));
}

// A short list reads as a group of one member whose members line is implied.
Group ReadGroup(const std::string& path, const std::string& impliedMember = "") {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open");
  Group group;
  if (!impliedMember.empty()) group.members.push_back(impliedMember);
  std::string line;
  std::u16string decoded;
  for (std::size_t i = 1; std::getline(in, line); ++i) {
    const std::string where = path + ":" + std::to_string(i);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Fields(line);
    if (group.members.empty()) {
      if (f.size() < 3 || f.size() > kMaxMembers + 1 || f[0] != "members")
        Fail(where, "expected members<TAB>code<TAB>code[<TAB>code]");
      for (std::size_t k = 1; k < f.size(); ++k) {
        if (f[k].size() != 2) Fail(where, "bad language code '" + f[k] + "'");
        group.members.push_back(f[k]);
      }
      continue;
    }
    if (f.size() != group.members.size() + 1) Fail(where, "expected a word and one frequency per member");
    if (f[0].empty() || f[0].size() > 255 || !zerin::text::TryDecodeUtf8(f[0], decoded))
      Fail(where, "bad word (UTF-8 of 1 to 255 bytes)");
    Word w{f[0], {}};
    for (std::size_t k = 0; k < group.members.size(); ++k) {
      errno = 0;
      char* end = nullptr;
      const unsigned long long v = std::strtoull(f[k + 1].c_str(), &end, 10);
      if (f[k + 1].empty() || *end != '\0' || errno == ERANGE || v > 1000000000ull)
        Fail(where, "bad frequency '" + f[k + 1] + "'");
      w.frequency[k] = Quantise(v);
      if (w.frequency[k] > 0xFFFFu) Fail(where, "frequency '" + f[k + 1] + "' does not fit 16 bits");
    }
    group.words.push_back(std::move(w));
  }
  if (group.members.empty()) Fail(path, "no members line");
  std::sort(group.words.begin(), group.words.end(), [](const Word& a, const Word& b) { return a.utf8 < b.utf8; });
  for (std::size_t k = 1; k < group.words.size(); ++k)
    if (group.words[k].utf8 == group.words[k - 1].utf8) Fail(path, "word '" + group.words[k].utf8 + "' listed twice");
  return group;
}

// FNV-1a over the word's UTF-8 bytes, as models/WordModelData.h hashes a key.
std::uint64_t HashWord(const std::string& word) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : word) h = (h ^ c) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// The directory of models/WordModelData.h: every distinct word once in an
// open-addressing table of 32-bit slots (0 empty; otherwise the hash's top
// bits above the number of the word's record plus one), then the records: the
// word's place in the bytes (offset, and its length in the top 8 bits), then
// one posting per table that holds the word, in table order (the groups, then
// the lists): bit 31 marks the word's last posting, bits 24 to 30 give the
// table, bits 0 to 23 the word's entry in a group or its frequency in a list.
struct Directory {
  std::vector<std::uint32_t> slots, records;
  unsigned idBits = 0;
};

Directory BuildDirectory(const std::vector<const Group*>& tables, std::size_t groupCount,
                         const std::map<std::string, std::uint64_t>& offsets, const std::string& where) {
  // Each distinct word's postings, in table order.
  std::map<std::string, std::vector<std::uint32_t>> byWord;
  if (tables.size() > 127) Fail(where, "more than 127 groups and lists");
  for (std::uint32_t t = 0; t < tables.size(); ++t) {
    if (tables[t]->words.size() > 0xFFFFFFu) Fail(where, "a group of more than 2^24 words");
    for (std::uint32_t e = 0; e < tables[t]->words.size(); ++e) {
      const Word& w = tables[t]->words[e];
      byWord[w.utf8].push_back(t << 24 | (t < groupCount ? e : w.frequency[0]));
    }
  }
  Directory d;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> records;  // hash, record
  for (auto& [word, postings] : byWord) {
    records.emplace_back(HashWord(word), static_cast<std::uint32_t>(d.records.size()));
    d.records.push_back(static_cast<std::uint32_t>(offsets.at(word) | word.size() << 24));
    postings.back() |= 0x80000000u;
    d.records.insert(d.records.end(), postings.begin(), postings.end());
  }
  while ((std::uint64_t{1} << d.idBits) < d.records.size() + 1) ++d.idBits;
  if (d.idBits > 24) Fail(where, "more than 2^24 postings");
  std::size_t size = 1024;
  while (size < records.size() + records.size() / 3) size *= 2;  // at most three quarters full
  d.slots.assign(size, 0);
  const unsigned tagBits = 32 - d.idBits;
  for (const auto& [hash, record] : records) {
    std::size_t at = hash & (size - 1);
    while (d.slots[at] != 0) at = (at + 1) & (size - 1);
    d.slots[at] = static_cast<std::uint32_t>(hash >> (64 - tagBits)) << d.idBits | (record + 1);
  }
  return d;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) Fail(tmp, "cannot write");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) Fail(path, "cannot rename " + tmp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: zl_wordmodel_compiler <data/wordmodel dir> <out dir> group... -- code...\n";
    return 2;
  }
  const std::string dir = argv[1], outDir = argv[2];
  std::vector<Group> groups, lists;
  int i = 3;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) groups.push_back(ReadGroup(dir + "/" + argv[i] + ".tsv"));
  for (++i; i < argc; ++i) lists.push_back(ReadGroup(dir + "/short/" + argv[i] + ".tsv", argv[i]));

  // Each distinct word once, in the order first met.
  std::string bytes;
  std::map<std::string, std::uint64_t> offsets;
  for (const auto* set : {&groups, &lists})
    for (const Group& g : *set)
      for (const Word& w : g.words)
        if (offsets.emplace(w.utf8, bytes.size()).second) bytes += w.utf8;
  if (bytes.size() > 0xFFFFFFull) Fail(outDir, "the words take more than 16 MiB");
  bytes.push_back('\0');  // never read; keeps the symbol non-empty
  std::vector<const Group*> tables;
  for (const auto* set : {&groups, &lists})
    for (const Group& g : *set) tables.push_back(&g);
  const Directory directory = BuildDirectory(tables, groups.size(), offsets, outDir);
  std::string directoryBytes(4 * (directory.slots.size() + directory.records.size()), '\0');
  std::memcpy(directoryBytes.data(), directory.slots.data(), 4 * directory.slots.size());
  std::memcpy(directoryBytes.data() + 4 * directory.slots.size(), directory.records.data(),
              4 * directory.records.size());
  WriteFile(outDir + "/WordModelBytes.bin", bytes);
  WriteFile(outDir + "/WordModelDirectory.bin", directoryBytes);
  auto embed = [&outDir](const std::string& symbol, const std::string& file, std::size_t size) {
    return "\t.globl " + symbol + "\n\t.hidden " + symbol + "\n\t.type " + symbol + ", @object\n\t.balign 64\n" +
           symbol + ":\n\t.incbin \"" + outDir + "/" + file + "\"\n\t.size " + symbol + ", " + std::to_string(size) +
           "\n";
  };
  WriteFile(outDir + "/WordModelBytes.S",
            "# Generated by zl_wordmodel_compiler from data/wordmodel; do not edit.\n"
            "\t.section .rodata.zl_wordmodel,\"a\"\n" +
                embed("zl_wordmodel_bytes", "WordModelBytes.bin", bytes.size()) +
                embed("zl_wordmodel_directory", "WordModelDirectory.bin", directoryBytes.size()) +
                "\t.section .note.GNU-stack,\"\",@progbits\n");
  std::ostringstream out;
  out << "// Generated by zl_wordmodel_compiler from data/wordmodel/; do not edit.\n"
         "#include \"models/WordModelData.h\"\n\nnamespace zerin::wordmodel {\n\n";
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    out << "static const WordEntry kWords" << gi << "[] = {\n";
    for (const Word& w : groups[gi].words) {
      out << "  {{";
      for (std::size_t k = 0; k < kMaxMembers; ++k) out << (k ? ", " : "") << w.frequency[k];
      out << "}},\n";
    }
    if (groups[gi].words.empty()) out << "  {{0, 0, 0}},\n";
    out << "};\n\n";
  }
  out << "const Group kGroups[] = {\n";
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    out << "  {{";
    for (std::size_t k = 0; k < kMaxMembers; ++k)
      out << (k ? ", " : "") << (k < groups[gi].members.size() ? "\"" + groups[gi].members[k] + "\"" : "nullptr");
    out << "}, " << groups[gi].members.size() << ", kWords" << gi << ", " << groups[gi].words.size() << "},\n";
  }
  out << "};\n\nconst std::size_t kGroupCount = " << groups.size() << ";\n\n";
  // The lists' words and frequencies are in the directory only.
  std::vector<unsigned> lowest;
  for (const Group& list : lists) {
    unsigned low = list.words.empty() ? 0 : 0xFFFFu;
    for (const Word& w : list.words) low = std::min(low, w.frequency[0]);
    lowest.push_back(low);
  }
  out << "const WordList kShortLists[] = {\n";
  for (std::size_t li = 0; li < lists.size(); ++li)
    out << "  {\"" << lists[li].members[0] << "\", " << lists[li].words.size() << ", " << lowest[li] << "},\n";
  if (lists.empty()) out << "  {\"\", 0, 0},\n";
  out << "};\n\nconst std::size_t kShortListCount = " << lists.size() << ";\n\n";
  out << "const DirectoryShape kDirectory = {" << directory.slots.size() << ", " << directory.records.size() << ", "
      << directory.idBits << "};\n\n}  // namespace zerin::wordmodel\n";

  WriteFile(outDir + "/WordModelData.cpp", out.str());
  return 0;
}
