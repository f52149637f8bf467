// SPDX-License-Identifier: Apache-2.0
#include "MixedDocs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/SplitMix64.h"
#include "detect/ScriptGate.h"
#include "detect/LanguageCode.h"
#include "modern/ScriptRuns.h"
#include "modern/Utf8Text.h"

namespace zerin::tools {
namespace {

using Lines = std::vector<std::string>;

Lines ReadHalf(const std::filesystem::path& path, bool odd) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zl_mixed_docs: cannot read %s\n", path.string().c_str());
    std::exit(1);
  }
  Lines lines;
  std::string line;
  for (std::size_t n = 1; std::getline(in, line); ++n) {
    // Done before the empty test, so that a line holding only a carriage return counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || (n % 2 == 1) != odd) continue;
    lines.push_back(line);
  }
  if (lines.empty()) {
    std::fprintf(stderr, "zl_mixed_docs: %s holds no sentences\n", path.string().c_str());
    std::exit(1);
  }
  return lines;
}

// Letters of a UTF-8 string, as span detection counts them (one per code point).
std::size_t Letters(const std::string& s) {
  const modern::Utf16Text text = modern::DecodeUtf8(s, true, false);
  std::size_t n = 0;
  for (const char16_t u : text.units)
    if (modern::ClassOf(u) != modern::ScriptClass::kNone) ++n;
  return n;
}

// Byte offsets where a word may go: after a space (Korean) or between any two
// code points (Chinese and Japanese, which have none).
std::vector<std::size_t> InsertionPoints(const std::string& s, bool spaced) {
  std::vector<std::size_t> points;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point; skipping them keeps an insertion from
    // splitting one.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (spaced ? s[i - 1] == ' ' : true) points.push_back(i);
  }
  return points;
}

// The constructor loads all sentences and Build then draws from the single random_, so one more or
// one fewer draw anywhere changes every document after it.
class Builder {
 public:
  // The multiplier is odd, so different 64-bit seeds stay different.
  explicit Builder(const BuildOptions& options) : options_(options), random_(options.seed * 0x9E3779B97F4A7C15ull + 1) {
    const std::filesystem::path dir = std::filesystem::path(options.devset) / "sentences";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // directory_iterator gives no fixed order; without the sort the same seed could pick other
    // languages on another machine.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const std::string code = file.stem().string();
      sentences_[code] = ReadHalf(file, options.odd_half);
      codes_.push_back(code);
      if (ScriptsPresent::RequiredScript(WidenCode(code)) == kAnyScript) latin_.push_back(code);
    }
    // Mixed draws until it has up to four distinct codes, which would never end on a smaller
    // codes_.
    if (codes_.size() < 4) {
      std::fprintf(stderr, "zl_mixed_docs: %s holds fewer than 4 languages\n", dir.string().c_str());
      std::exit(1);
    }
    const auto english = sentences_.find("en");
    if (english == sentences_.end()) {
      std::fprintf(stderr, "zl_mixed_docs: %s has no en.txt\n", dir.string().c_str());
      std::exit(1);
    }
    // English words to put into CJK text: every word of the English lines
    // that is letters only.
    for (const std::string& line : english->second) {
      std::size_t i = 0;
      while (i < line.size()) {
        std::size_t j = i;
        while (j < line.size() && std::isalpha(static_cast<unsigned char>(line[j]))) ++j;
        // Other bytes end a run and single letters are dropped: "don't" gives only "don". Repeats
        // stay in words_, so frequent words are drawn more often.
        if (j - i >= 2) words_.push_back(line.substr(i, j - i));
        i = j + 1;
      }
    }
  }

  std::vector<MixedDoc> Build() {
    std::vector<MixedDoc> docs;
    for (std::size_t i = 0; i < options_.documents; ++i) docs.push_back(Mixed("sentences", codes_, 4, 8, 1, 1, " "));
    for (std::size_t i = 0; i < options_.documents; ++i) docs.push_back(Mixed("paragraphs", codes_, 3, 6, 3, 5, "\n\n"));
    for (std::size_t i = 0; i < options_.documents; ++i) docs.push_back(Mixed("latin", latin_, 4, 8, 1, 1, " "));
    for (const char* code : {"ja", "zh", "zt", "ko"}) {
      if (sentences_.count(code) == 0) continue;
      for (const int percent : {0, 5, 10, 20, 30})
        for (std::size_t i = 0; i < options_.documents; ++i) docs.push_back(CjkWithLatin(code, percent));
    }
    return docs;
  }

 private:
  // Draws with replacement, so a document can hold the same sentence twice.
  const std::string& Sentence(const std::string& code) {
    const Lines& lines = sentences_.at(code);
    return lines[random_.Below(lines.size())];
  }

  MixedDoc Mixed(const char* kind, const std::vector<std::string>& pool, std::size_t minSegments,
                 std::size_t maxSegments, std::size_t minSentences, std::size_t maxSentences, const char* separator) {
    MixedDoc doc;
    doc.kind = kind;
    // Two to four languages, as Below(n) stays under n.
    const std::size_t languages = 2 + random_.Below(3);
    std::vector<std::string> chosen;
    while (chosen.size() < languages) {
      const std::string& code = pool[random_.Below(pool.size())];
      if (std::find(chosen.begin(), chosen.end(), code) == chosen.end()) chosen.push_back(code);
    }
    const std::size_t segments = minSegments + random_.Below(maxSegments - minSegments + 1);
    // An index no pick can have, so the first segment is never moved.
    std::size_t previous = chosen.size();
    for (std::size_t s = 0; s < segments; ++s) {
      // Every chosen language once first, then any but the one before.
      std::size_t pick = s < chosen.size() ? s : random_.Below(chosen.size());
      // The step is between 1 and size - 1, so it cannot land on the same index: with three
      // languages and pick 2 it gives 0 or 1.
      if (pick == previous) pick = (pick + 1 + random_.Below(chosen.size() - 1)) % chosen.size();
      previous = pick;
      if (s > 0) doc.text += separator;
      const std::size_t begin = doc.text.size();
      const std::size_t count = minSentences + random_.Below(maxSentences - minSentences + 1);
      for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) doc.text += ' ';
        doc.text += Sentence(chosen[pick]);
      }
      // The previous segment ends where this one begins, after the separator; segments therefore
      // cover the text without gaps, and each separator belongs to the segment before it.
      if (!doc.segments.empty()) doc.segments.back().end = begin;
      doc.segments.push_back({begin, 0, chosen[pick]});
    }
    doc.segments.front().begin = 0;
    doc.segments.back().end = doc.text.size();
    return doc;
  }

  MixedDoc CjkWithLatin(const std::string& code, int percent) {
    MixedDoc doc;
    doc.kind = "cjk-latin";
    doc.language = code;
    doc.latin_percent = percent;
    std::string text = Sentence(code);
    if (Letters(text) < 20) text += (code == "ko" ? " " : "") + Sentence(code);
    const bool spaced = code == "ko";
    const double cjk = static_cast<double>(Letters(text));
    // Solves latin / (cjk + latin) = percent / 100: 80 letters at 20 percent want 20 Latin ones.
    // At 0 percent the loop below never runs.
    const double wanted = cjk * percent / (100.0 - percent);
    std::size_t latin = 0;
    // A try adds nothing when its first word is too long, so the cap guarantees an end; the text
    // may then stay below the share in latin_percent.
    for (std::size_t tries = 0; static_cast<double>(latin) < wanted && tries < 1000; ++tries) {
      std::string insert;
      const std::size_t n = 1 + random_.Below(2);
      // Drawn once per insertion, so its words share one style: 15 percent upper case, 40 percent
      // capitalised, the rest as found.
      const double form = random_.Unit();
      for (std::size_t k = 0; k < n; ++k) {
        // With 20 wanted and 18 placed, a five-letter word makes 23, over the limit of 22, and
        // ends the insertion.
        std::string w = words_[random_.Below(words_.size())];
        // No word that would pass the share asked for, but at least one.
        if (latin > 0 && static_cast<double>(latin + w.size()) > wanted * 1.1) break;
        if (form < 0.15)
          for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (form < 0.55)
          w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        if (!insert.empty()) insert += ' ';
        insert += w;
        latin += w.size();
      }
      if (insert.empty()) continue;
      // Computed anew each time, because the previous insertion shifted the offsets.
      const std::vector<std::size_t> points = InsertionPoints(text, spaced);
      const std::size_t at = points.empty() ? text.size() : points[random_.Below(points.size())];
      if (spaced)
        insert += ' ';
      else if (random_.Unit() < 0.5)
        insert = ' ' + insert + ' ';
      text.insert(at, insert);
    }
    doc.text = text;
    // One segment spans everything, so the inserted English counts as part of the CJK language.
    doc.segments.push_back({0, text.size(), code});
    return doc;
  }

  BuildOptions options_;
  SplitMix64 random_;
  std::map<std::string, Lines> sentences_;
  std::vector<std::string> codes_, latin_, words_;
};

}  // namespace

std::vector<MixedDoc> BuildMixedDocs(const BuildOptions& options) { return Builder(options).Build(); }

}  // namespace zerin::tools
