// SPDX-License-Identifier: Apache-2.0
// zl_train_ngrams: writes the 49 n-gram tables (<code>.txt for the 48
// languages of the built-in index, then Overall.txt) from the corpus.
//
// Usage: zl_train_ngrams --corpus <dir> --out <dir> [--split all|training]
//                        [--table-size N] [--table-sizes code=N,...]
//                        [--smoothing A] [--length-weights w1,w2,w3,w4,w5]
//                        [--background mean|lacking-mean|lacking-max] [--pair-quota S]
//                        [--boundary-bigram-weight W] [--count-exponent E]
//                        [--text-weight W] [--estimate-all-scripts 0|1] [--jobs N] [--quiet]
// Without model options it writes the committed tables (see NGramTrainer.h).
//
// All files are written to temporary names first and renamed only once every
// table has been written, so a failed run leaves the old tables in place.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "text/Utf8.h"
#include "models/NGramRecord.h"
#include "train_ngrams/NGramTrainer.h"

namespace {

using zerin::trainer::TrainerOptions;

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "zl_train_ngrams: " << problem << "\n"
            << "usage: zl_train_ngrams --corpus <dir> --out <dir> [--split all|training]\n"
            << "                       [--table-size N] [--table-sizes code=N,...] [--smoothing A]\n"
            << "                       [--length-weights w1,..,w5]\n"
            << "                       [--background mean|lacking-mean|lacking-max] [--pair-quota S]\n"
            << "                       [--boundary-bigram-weight W] [--count-exponent E]\n"
            << "                       [--text-weight W] [--estimate-all-scripts 0|1] [--jobs N] [--quiet]\n";
  std::exit(2);
}

double ParseNumber(const std::string& option, const std::string& text, double minimum) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !(v >= minimum))
    Usage("bad value for " + option + ": '" + text + "'");
  return v;
}

std::string Join(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  TrainerOptions options;
  std::string outDir;
  bool quiet = false;
  std::vector<std::string> modelArgs;  // the options that shape the tables, for the header
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage("missing value for " + arg);
      return argv[++i];
    };
    if (arg == "--corpus") {
      options.corpusDir = value();
    } else if (arg == "--out") {
      outDir = value();
    } else if (arg == "--table-size") {
      options.tableSize = static_cast<std::size_t>(ParseNumber(arg, value(), 1));
      modelArgs.push_back(arg + " " + std::to_string(options.tableSize));
    } else if (arg == "--split") {
      const std::string v = value();
      if (v == "all") options.split = zerin::corpus::Split::kAll;
      else if (v == "training") options.split = zerin::corpus::Split::kTraining;
      else Usage("bad value for --split: '" + v + "' (all or training)");
      if (v != "all") modelArgs.push_back(arg + " " + v);
    } else if (arg == "--table-sizes") {
      // Replaces the default exceptions as a whole; "" leaves none.
      const std::string v = value();
      options.tableSizes.clear();
      std::stringstream ss(v);
      std::string part;
      while (std::getline(ss, part, ',')) {
        const std::size_t eq = part.find('=');
        if (eq == std::string::npos || eq == 0) Usage("bad value for --table-sizes: '" + v + "' (code=N,...)");
        options.tableSizes[part.substr(0, eq)] = static_cast<std::size_t>(ParseNumber(arg, part.substr(eq + 1), 1));
      }
      if (options.tableSizes != zerin::trainer::DefaultTableSizes())
        modelArgs.push_back(arg + " " + (v.empty() ? std::string("''") : v));
    } else if (arg == "--estimate-all-scripts") {
      const std::string v = value();
      if (v != "0" && v != "1") Usage("--estimate-all-scripts takes 0 or 1");
      options.estimateAllScripts = v == "1";
      if (!options.estimateAllScripts) modelArgs.push_back(arg + " " + v);
    } else if (arg == "--smoothing") {
      const std::string v = value();
      options.smoothing = ParseNumber(arg, v, 1e-9);
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--length-weights") {
      const std::string v = value();
      auto& weights = options.lengthWeights;
      std::stringstream ss(v);
      std::string part;
      std::size_t n = 0;
      while (std::getline(ss, part, ',')) {
        if (n == weights.size()) Usage(arg + " takes 5 values");
        weights[n++] = ParseNumber(arg, part, 0);
      }
      if (n != weights.size()) Usage(arg + " takes 5 values");
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--background") {
      const std::string v = value();
      if (v == "mean") options.background = zerin::trainer::BackgroundModel::kMean;
      else if (v == "lacking-mean") options.background = zerin::trainer::BackgroundModel::kLackingMean;
      else if (v == "lacking-max") options.background = zerin::trainer::BackgroundModel::kLackingMax;
      else Usage("bad value for --background: '" + v + "'");
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--pair-quota") {
      const std::string v = value();
      options.pairQuota = ParseNumber(arg, v, 0);
      if (options.pairQuota > 1) Usage("--pair-quota takes a share from 0 to 1");
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--boundary-bigram-weight") {
      const std::string v = value();
      options.boundaryBigramWeight = ParseNumber(arg, v, 0);
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--count-exponent") {
      const std::string v = value();
      options.countExponent = ParseNumber(arg, v, 0);
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--text-weight") {
      const std::string v = value();
      options.textWeight = ParseNumber(arg, v, 0);
      modelArgs.push_back(arg + " " + v);
    } else if (arg == "--jobs") {
      options.jobs = static_cast<unsigned>(ParseNumber(arg, value(), 1));
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      Usage("unknown argument '" + arg + "'");
    }
  }
  if (options.corpusDir.empty() || outDir.empty()) Usage("--corpus and --out are required");

  std::vector<zerin::trainer::LanguageSetup> languages;
  for (std::size_t i = 0; i + 1 < zerin::kNGramIndexSize; ++i) {
    const std::u16string code = zerin::kNGramIndex[i].code;
    languages.push_back(zerin::trainer::SetupFor(zerin::text::EncodeUtf8(code)));
  }

  std::vector<zerin::trainer::Table> tables;
  std::string report;
  try {
    tables = zerin::trainer::TrainTables(languages, options, quiet ? nullptr : &report);
  } catch (const zerin::trainer::TrainerError& e) {
    std::cerr << "zl_train_ngrams: " << e.what() << "\n";
    return 1;
  }
  if (!quiet) std::cerr << report;

  const std::string header = "# Generated by zl_train_ngrams from the corpus; do not edit.\n"
                             "# Rerun: tools/regenerate-ngrams.sh [corpus dir]" +
                             (modelArgs.empty() ? std::string() : " -- " + Join(modelArgs)) +
                             "\n# Fields: ngram, low, mid, high (natural log), in descending mid order.\n";
  std::vector<std::pair<std::string, std::string>> written;  // temporary, final
  for (const zerin::trainer::Table& table : tables) {
    const std::string path = outDir + "/" + table.code + ".txt";
    const std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string text = zerin::trainer::FormatTable(table, header);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::cerr << "zl_train_ngrams: " << tmp << ": cannot write\n";
      for (const auto& w : written) std::remove(w.first.c_str());
      std::remove(tmp.c_str());
      return 1;
    }
    written.emplace_back(tmp, path);
  }
  for (const auto& [tmp, path] : written) {
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
      std::cerr << "zl_train_ngrams: " << path << ": cannot rename " << tmp << "\n";
      return 1;
    }
  }
  return 0;
}
