// Compiles the text n-gram tables of data/ngrams/ into what the library embeds:
//   <out>/NGramRecords.bin  the 24-byte records of all tables, each table ended
//                           by a zero record, tables one after another;
//   <out>/NGramRecords.S    assembler that embeds the blob with one hidden
//                           symbol per table;
//   <out>/NGramIndex.cpp    the 49-entry index in the given order.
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

namespace {

struct Record {
  char16_t ngram[6] = {};
  float low = 0, mid = 0, high = 0;
};
static_assert(sizeof(Record) == 24);

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::cerr << "zl_ngram_table_compiler: " << where << ": " << what << "\n";
  std::exit(1);
}

// Decodes UTF-8 into UTF-16 units; false on malformed input.
bool DecodeUtf8(const std::string& in, std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    std::uint32_t cp;
    std::size_t extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (extra != 0 && i + extra >= in.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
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
    if (!DecodeUtf8(fields[0], gram)) Fail(where, "invalid UTF-8 in n-gram");
    if (gram.empty() || gram.size() > 5) Fail(where, "n-gram must have 1 to 5 UTF-16 units");
    for (char16_t u : gram)
      if (u == 0) Fail(where, "n-gram holds a zero unit");
    Record r;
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

  std::string blob;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, bytes
  for (const std::string& code : codes) {
    std::vector<Record> records = ReadTable(inDir + "/" + code + ".txt");
    records.push_back(Record{});  // terminator
    std::size_t offset = blob.size();
    blob.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
    spans.emplace_back(offset, records.size() * sizeof(Record));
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
  cpp << "};\n\n}  // namespace zerin\n";
  if (codes.size() != 49) Fail("arguments", "expected 49 table codes, got " + std::to_string(codes.size()));

  WriteFile(binPath, blob);
  WriteFile(outDir + "/NGramRecords.S", as.str());
  WriteFile(outDir + "/NGramIndex.cpp", cpp.str());
  return 0;
}
