// SPDX-License-Identifier: Apache-2.0
// Compiles the word model, data/wordmodel/<group>.tsv for the close groups and
// data/wordmodel/short/<code>.tsv for the short-text lists, into the constant
// data of models/WordModelData.h:
//   <out>/WordModelData.cpp   the groups' members and the lists' figures;
//   <out>/WordModelDirectory.bin  the directory of every distinct word: its
//                             hash slots (32-bit words in the build machine's
//                             byte order), then each word's bytes and
//                             postings (which groups and lists hold it, with
//                             their frequencies of it);
//   <out>/WordModelDirectory.S  assembler that embeds it as
//                             zl_wordmodel_directory.
//
// Usage: zl_wordmodel_compiler <data/wordmodel dir> <out dir> group... -- code...
//
// A group file: '#' comment lines, then "members<TAB>code..." (two or three
// codes), then one line per word, "word<TAB>n..." with the word in UTF-8 as
// the tokenizer gives it (lower case) and each member's frequency per 10^9
// words as a decimal integer. A short-text list: '#' comment lines, then
// "word<TAB>n" lines. Words are unique within a file. The output depends on
// nothing but the input files.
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
// bits above the byte offset of the word's record plus one), then the
// records, unaligned: the word's length and bytes, then one posting per
// table that holds the word, in table order (the groups, then the lists): a
// byte of the table's number, bit 7 set on the last, then the table's
// frequencies of the word (each member's for a group), two bytes each, low
// byte first.
struct Directory {
  std::vector<std::uint32_t> slots;
  std::string records;
  unsigned idBits = 0;
};

Directory BuildDirectory(const std::vector<const Group*>& tables, const std::string& where) {
  // Each distinct word's postings, in table order, and where its last begins.
  std::map<std::string, std::pair<std::string, std::size_t>> byWord;
  if (tables.size() > 127) Fail(where, "more than 127 groups and lists");
  for (std::size_t t = 0; t < tables.size(); ++t)
    for (const Word& w : tables[t]->words) {
      auto& [postings, last] = byWord[w.utf8];
      last = postings.size();
      postings.push_back(static_cast<char>(t));
      for (std::size_t k = 0; k < tables[t]->members.size(); ++k) {
        postings.push_back(static_cast<char>(w.frequency[k] & 0xFFu));
        postings.push_back(static_cast<char>(w.frequency[k] >> 8));
      }
    }
  Directory d;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> records;  // hash, offset
  for (auto& [word, entry] : byWord) {
    auto& [postings, last] = entry;
    records.emplace_back(HashWord(word), static_cast<std::uint32_t>(d.records.size()));
    postings[last] = static_cast<char>(postings[last] | 0x80);
    d.records.push_back(static_cast<char>(word.size()));  // 1 to 255, checked when read
    d.records += word;
    d.records += postings;
  }
  while ((std::uint64_t{1} << d.idBits) < d.records.size() + 1) ++d.idBits;
  if (d.idBits > 26) Fail(where, "the directory's records take more than 64 MiB");
  std::size_t size = 1024;
  while (size < records.size() + records.size() / 3) size *= 2;  // at most three quarters full
  d.slots.assign(size, 0);
  const unsigned tagBits = 32 - d.idBits;
  for (const auto& [hash, offset] : records) {
    std::size_t at = hash & (size - 1);
    while (d.slots[at] != 0) at = (at + 1) & (size - 1);
    d.slots[at] = static_cast<std::uint32_t>(hash >> (64 - tagBits)) << d.idBits | (offset + 1);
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

  std::vector<const Group*> tables;
  for (const auto* set : {&groups, &lists})
    for (const Group& g : *set) tables.push_back(&g);
  const Directory directory = BuildDirectory(tables, outDir);
  std::string directoryBytes(4 * directory.slots.size(), '\0');
  std::memcpy(directoryBytes.data(), directory.slots.data(), 4 * directory.slots.size());
  directoryBytes += directory.records;
  directoryBytes.append(8, '\0');  // never read: no look-up runs past the end
  WriteFile(outDir + "/WordModelDirectory.bin", directoryBytes);
  WriteFile(outDir + "/WordModelDirectory.S",
            "# Generated by zl_wordmodel_compiler from data/wordmodel; do not edit.\n"
            "\t.section .rodata.zl_wordmodel,\"a\"\n"
            "\t.globl zl_wordmodel_directory\n\t.hidden zl_wordmodel_directory\n"
            "\t.type zl_wordmodel_directory, @object\n\t.balign 64\nzl_wordmodel_directory:\n\t.incbin \"" +
                outDir + "/WordModelDirectory.bin\"\n\t.size zl_wordmodel_directory, " +
                std::to_string(directoryBytes.size()) + "\n\t.section .note.GNU-stack,\"\",@progbits\n");
  std::ostringstream out;
  out << "// Generated by zl_wordmodel_compiler from data/wordmodel/; do not edit.\n"
         "#include \"models/WordModelData.h\"\n\nnamespace zerin::wordmodel {\n\n";
  out << "const Group kGroups[] = {\n";
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    out << "  {{";
    for (std::size_t k = 0; k < kMaxMembers; ++k)
      out << (k ? ", " : "") << (k < groups[gi].members.size() ? "\"" + groups[gi].members[k] + "\"" : "nullptr");
    out << "}, " << groups[gi].members.size() << ", " << groups[gi].words.size() << "},\n";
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
