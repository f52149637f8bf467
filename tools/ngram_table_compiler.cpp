// SPDX-License-Identifier: Apache-2.0
// Compiles the text n-gram tables of data/ngrams/ into what the library embeds:
//   <out>/NGramRecords.bin  the 24-byte records of all tables, each table ended
//                           by a zero record, tables one after another;
//   <out>/NGramRecords.S    assembler that embeds the blob with one hidden
//                           symbol per table;
//   <out>/NGramIndex.cpp    the 49-entry index in the given order, and the
//                           combined n-gram index of the tables as an image
//                           that the registry adopts (models/NGramIndex.h);
//   <out>/NGramIndexImage.bin, <out>/NGramIndexImage.S
//                           that image's slot and cell arrays, embedded, the
//                           slots carrying the scorer's row bits
//                           (detect/EntryTable.h);
//   <out>/ScorerTables.bin, <out>/ScorerTables.S
//                           the scorer's dense rows of that index
//                           (detect/DenseRows.h), embedded; the images of
//                           both in NGramIndex.cpp.
//
// Usage: zl_ngram_table_compiler <data/ngrams dir> <out dir> code...
//
// A table file holds one record per line, "ngram<TAB>low<TAB>mid<TAB>high",
// the n-gram in UTF-8, the floats in decimal that reads back to the identical
// float32; lines starting with '#' are comments. The output depends on nothing
// but the input files, so rebuilding gives identical bytes.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "detect/DenseRows.h"
#include "detect/EntryTable.h"
#include "detect/MissingScore.h"
#include "models/NGramIndex.h"
#include "models/NGramRecord.h"
#include "text/Utf8.h"

namespace {

using Record = zerin::NGramRecord;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::cerr << "zl_ngram_table_compiler: " << where << ": " << what << "\n";
  std::exit(1);
}

float ParseFloat(const std::string& s, const std::string& where) {
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || *end != '\0' || errno == ERANGE) Fail(where, "not a float: '" + s + "'");
  return v;
}

std::vector<Record> ReadTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open");
  std::vector<Record> records;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    std::string where = path + ":" + std::to_string(lineNo);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
    if (fields.size() != 4) Fail(where, "expected 4 tab-separated fields");
    std::u16string gram;
    if (!zerin::text::TryDecodeUtf8(fields[0], gram)) Fail(where, "invalid UTF-8 in n-gram");
    if (gram.empty() || gram.size() > 5) Fail(where, "n-gram must have 1 to 5 UTF-16 units");
    for (char16_t u : gram)
      if (u == 0) Fail(where, "n-gram holds a zero unit");
    Record r{};
    for (std::size_t k = 0; k < gram.size(); ++k) r.ngram[k] = gram[k];
    r.low = ParseFloat(fields[1], where);
    r.mid = ParseFloat(fields[2], where);
    r.high = ParseFloat(fields[3], where);
    records.push_back(r);
  }
  return records;
}

// Writes `data` to `path` through a temporary file, so a failed run leaves no
// half-written output behind.
void WriteFile(const std::string& path, const std::string& data) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) Fail(tmp, "cannot create");
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) Fail(tmp, "write failed");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) Fail(path, "cannot rename temporary file");
}

std::string SymbolFor(const std::string& code) { return "zl_ngram_table_" + code; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: zl_ngram_table_compiler <ngram dir> <out dir> code...\n";
    return 2;
  }
  const std::string inDir = argv[1];
  const std::string outDir = argv[2];
  std::vector<std::string> codes(argv + 3, argv + argc);

  if (codes.size() != 49 || codes.back() != "Overall")
    Fail("arguments", "expected 49 table codes ending with Overall, got " + std::to_string(codes.size()));
  std::string blob;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, bytes
  std::vector<std::vector<Record>> tables;
  tables.reserve(codes.size());
  for (const std::string& code : codes) {
    std::vector<Record> records = ReadTable(inDir + "/" + code + ".txt");
    records.push_back(Record{});  // terminator
    tables.push_back(std::move(records));
    const std::vector<Record>& table = tables.back();
    std::size_t offset = blob.size();
    blob.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(Record));
    spans.emplace_back(offset, table.size() * sizeof(Record));
  }

  const std::string binPath = outDir + "/NGramRecords.bin";
  std::ostringstream as;
  as << "# Generated by zl_ngram_table_compiler from data/ngrams; do not edit.\n"
     << "\t.section .rodata.zl_ngrams,\"a\"\n";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string sym = SymbolFor(codes[i]);
    as << "\t.balign 8\n\t.globl " << sym << "\n\t.hidden " << sym << "\n\t.type " << sym << ", @object\n"
       << sym << ":\n\t.incbin \"" << binPath << "\", " << spans[i].first << ", " << spans[i].second << "\n"
       << "\t.size " << sym << ", " << spans[i].second << "\n";
  }
  as << "\t.section .note.GNU-stack,\"\",@progbits\n";

  std::ostringstream cpp;
  cpp << "// Generated by zl_ngram_table_compiler from data/ngrams; do not edit.\n"
      << "#include \"models/NGramRecord.h\"\n\n"
      << "extern \"C\" {\n";
  for (const std::string& code : codes) cpp << "extern const zerin::NGramRecord " << SymbolFor(code) << "[];\n";
  cpp << "}\n\nnamespace zerin {\n\nconst NGramIndexEntry kNGramIndex[kNGramIndexSize] = {\n";
  for (const std::string& code : codes) cpp << "    {u\"" << code << "\", " << SymbolFor(code) << "},\n";
  cpp << "};\n\n";

  // The combined index, built as the registry would build it, with its
  // arrays embedded; the registry adopts it when its missing score agrees.
  std::vector<const zerin::NGramRecord*> languages;
  for (std::size_t i = 0; i + 1 < tables.size(); ++i) languages.push_back(tables[i].data());
  zerin::NGramIndex index;
  index.Build(languages, tables.back().data(), zerin::MissingScore());
  const zerin::NGramIndex::Image image = index.Snapshot();
  // The scorer's dense rows of the same index, and the index's slots with
  // their row bits: one table from key to entry serves both.
  const zerin::DenseRows::Built rows = zerin::DenseRows::Build(index, languages.size());
  const std::vector<zerin::EntryTable::Slot> entrySlots = zerin::EntryTable::Build(index, rows.entries);
  std::string indexBlob;
  indexBlob.append(reinterpret_cast<const char*>(entrySlots.data()), entrySlots.size() * sizeof(zerin::NGramIndex::Slot));
  const std::size_t cellsAt = indexBlob.size();
  indexBlob.append(reinterpret_cast<const char*>(image.cells), image.cellCount * sizeof(zerin::NGramIndex::Cell));
  const std::string indexBinPath = outDir + "/NGramIndexImage.bin";
  std::ostringstream indexAs;
  indexAs << "# Generated by zl_ngram_table_compiler from data/ngrams; do not edit.\n"
          << "\t.section .rodata.zl_ngram_index,\"a\"\n";
  // One symbol over `bytes` bytes of `bin` from `offset`.
  const auto symbol = [](std::ostream& out, const std::string& bin, const char* name, std::size_t offset,
                         std::size_t bytes) {
    out << "\t.balign 64\n\t.globl " << name << "\n\t.hidden " << name << "\n\t.type " << name << ", @object\n"
        << name << ":\n\t.incbin \"" << bin << "\", " << offset << ", " << bytes << "\n"
        << "\t.size " << name << ", " << bytes << "\n";
  };
  symbol(indexAs, indexBinPath, "zl_ngram_index_slots", 0, cellsAt);
  symbol(indexAs, indexBinPath, "zl_ngram_index_cells", cellsAt, indexBlob.size() - cellsAt);
  indexAs << "\t.section .note.GNU-stack,\"\",@progbits\n";
  char figures[256];
  std::snprintf(figures, sizeof figures, "%zu, %zu, %zu, %zu, %a, %lld, %a", image.slotCount, image.cellCount,
                image.entryCount, image.holderCount, image.step, static_cast<long long>(image.maxUnits),
                static_cast<double>(image.missing));
  std::string fields = figures;
  // slots, slotCount, cells, cellCount, entries, holders, step, maxUnits, missing
  const std::size_t c1 = fields.find(", "), c2 = fields.find(", ", c1 + 2);
  cpp << "}  // namespace zerin\n\n#include \"models/NGramIndex.h\"\n\n"
      << "extern \"C\" {\nextern const zerin::NGramIndex::Slot zl_ngram_index_slots[];\n"
      << "extern const zerin::NGramIndex::Cell zl_ngram_index_cells[];\n}\n\nnamespace zerin {\n\n"
      << "extern const NGramIndex::Image kNGramIndexImage;\n"
      << "const NGramIndex::Image kNGramIndexImage = {zl_ngram_index_slots, " << fields.substr(0, c1)
      << ", zl_ngram_index_cells, " << fields.substr(c1 + 2, c2 - c1 - 2) << ", " << fields.substr(c2 + 2)
      << "f};\n\n}  // namespace zerin\n";

  // The dense rows' image, and the entry table's over the index's slots.
  std::string scorerBlob;
  scorerBlob.append(reinterpret_cast<const char*>(rows.rows.data()), rows.rows.size() * sizeof(std::int32_t));
  if (scorerBlob.empty()) scorerBlob.append(64, '\0');  // never read; keeps the symbol non-empty
  const std::string scorerBinPath = outDir + "/ScorerTables.bin";
  std::ostringstream scorerAs;
  scorerAs << "# Generated by zl_ngram_table_compiler from data/ngrams; do not edit.\n"
           << "\t.section .rodata.zl_scorer_tables,\"a\"\n";
  symbol(scorerAs, scorerBinPath, "zl_scorer_rows", 0, scorerBlob.size());
  scorerAs << "\t.section .note.GNU-stack,\"\",@progbits\n";
  cpp << "\n#include \"detect/DenseRows.h\"\n#include \"detect/EntryTable.h\"\n\n"
      << "extern \"C\" {\nextern const std::int32_t zl_scorer_rows[];\n}\n\nnamespace zerin {\n\n"
      << "const DenseRows::Image kDenseRowsImage = {zl_ngram_index_cells, " << image.cellCount << ", zl_scorer_rows, "
      << rows.entries.size() << ", " << rows.languages << "};\n"
      << "const EntryTable::Image kEntryTableImage = {zl_ngram_index_slots, " << entrySlots.size() << ", zl_ngram_index_cells, "
      << image.cellCount << "};\n\n}  // namespace zerin\n";

  WriteFile(binPath, blob);
  WriteFile(outDir + "/NGramRecords.S", as.str());
  WriteFile(indexBinPath, indexBlob);
  WriteFile(outDir + "/NGramIndexImage.S", indexAs.str());
  WriteFile(scorerBinPath, scorerBlob);
  WriteFile(outDir + "/ScorerTables.S", scorerAs.str());
  WriteFile(outDir + "/NGramIndex.cpp", cpp.str());
  return 0;
}
