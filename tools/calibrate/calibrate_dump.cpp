// SPDX-License-Identifier: Apache-2.0
// zl_calibrate_dump: runs every item of a development set (<dir>/<category>/<code>.txt,
// one item a line, as zl_devset writes it) through zerin::Detect with the
// default options and every candidate, and writes one line per item:
//   category  code  line  answer  method  confidence  ngrams  candidates  short
// where answer is "und" when undetermined, method is the zerin::Method value,
// candidates are "code:score" separated by commas in rank order (empty for
// a text the scorer knows nothing of), and short the short-text model's
// scores in the same form when it gave the answer (empty otherwise). The output depends only on
// the development set and the library: items are written in file order.
//
// With --no-word-model the options turn the word model off (the scorer's own
// answers, whose temperature is fitted on them).
//
// Usage: zl_calibrate_dump --devset <dir> --out <file.tsv> [--jobs N] [--no-word-model]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Zerin.h"
#include "models/ShortTextModel.h"
#include "modern/Utf8Text.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "zl_calibrate_dump: " << message << "\n";
  std::exit(1);
}

struct Item {
  std::string category, code, text;
  std::size_t line;
  std::string out;
};

bool wordModel = true;

std::string Describe(const Item& item) {
  zerin::DetectOptions options;
  options.max_candidates = -1;
  options.word_model = wordModel;
  const zerin::Detection d = zerin::Detect(item.text, options);
  std::ostringstream line;
  line.precision(17);
  line << item.category << '\t' << item.code << '\t' << item.line << '\t'
       << (d.status == zerin::Status::kOk ? d.language : std::string("und")) << '\t' << static_cast<int>(d.method)
       << '\t' << d.confidence << '\t' << d.ngram_count << '\t';
  for (std::size_t i = 0; i < d.candidates.size(); ++i)
    line << (i ? "," : "") << d.candidates[i].language << ':' << d.candidates[i].score;
  line << '\t';
  if (d.method == zerin::Method::kWordModel) {
    const auto scores = zerin::ScoreShortText(zerin::modern::DecodeUtf8(item.text, false, false).units);
    if (scores)
      for (std::size_t i = 0; i < scores->size(); ++i)
        line << (i ? "," : "") << (*scores)[i].code << ':' << (*scores)[i].score;
  }
  line << '\n';
  return line.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string devset, out;
  unsigned jobs = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-word-model") {
      wordModel = false;
      continue;
    }
    if (i + 1 >= argc) Fail("missing value after " + arg);
    if (arg == "--devset")
      devset = argv[++i];
    else if (arg == "--out")
      out = argv[++i];
    else if (arg == "--jobs")
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    else
      Fail("unknown argument " + arg);
  }
  if (devset.empty() || out.empty()) Fail("usage: zl_calibrate_dump --devset <dir> --out <file.tsv> [--jobs N] [--no-word-model]");

  std::vector<Item> items;
  for (const char* category : {"sentences", "word-pairs", "single-words"}) {
    const std::filesystem::path dir = std::filesystem::path(devset) / category;
    if (!std::filesystem::is_directory(dir)) Fail("no " + dir.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file);
      if (!in) Fail("cannot read " + file.string());
      std::size_t number = 0;
      for (std::string text; std::getline(in, text);) items.push_back({category, file.stem().string(), text, number++, {}});
    }
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < jobs; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < items.size();) items[i].out = Describe(items[i]);
    });
  for (std::thread& thread : threads) thread.join();

  const std::string temporary = out + ".partial";
  {
    std::ofstream file(temporary, std::ios::binary);
    for (const Item& item : items) file << item.out;
    if (!file.flush()) Fail("cannot write " + temporary);
  }
  std::filesystem::rename(temporary, out);
  return 0;
}
