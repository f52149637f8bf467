// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the benchmark binaries: the committed sentence fixture,
// UTF-8/UTF-16 conversion, resident memory, and a reporter that prints the
// ratio ours/peer for named pairs of benchmarks measured in the same run.
#ifndef ZERIN_BENCH_BENCHSUPPORT_H_
#define ZERIN_BENCH_BENCHSUPPORT_H_

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/Utf8.h"

namespace zerin::bench {

struct Sentence {
  std::string code;
  std::string utf8;
  std::u16string text;
};

inline std::u16string FromUtf8(const std::string& s) {
  std::u16string out;
  text::DecodeUtf8(s, out);  // the fixtures are valid UTF-8
  return out;
}

// Texts (sentences, words) in both encodings: UTF-8 for the peers and the
// byte counts, UTF-16 for the library.
struct Texts {
  std::vector<std::u16string> wide;
  std::vector<std::string> utf8;
  std::size_t utf8Bytes = 0;
  void Add(const std::string& s) {
    utf8.push_back(s);
    wide.push_back(FromUtf8(s));
    utf8Bytes += s.size();
  }
};

// bench/data/sentences.tsv: "<code>\t<sentence>" lines, languages in table
// order. Exits with a message naming the file when it cannot be read.
inline const std::vector<Sentence>& Sentences() {
  static const std::vector<Sentence> sentences = [] {
    const std::string path = std::string(ZL_BENCH_DATA_DIR) + "/sentences.tsv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot open the sentence fixture\n", path.c_str());
      std::exit(2);
    }
    std::vector<Sentence> out;
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      out.push_back({line.substr(0, tab), line.substr(tab + 1), FromUtf8(line.substr(tab + 1))});
    }
    return out;
  }();
  return sentences;
}

// A size field of /proc/self/status ("VmRSS:", "VmHWM:", ...) in bytes; 0
// when absent.
inline std::size_t StatusBytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      std::size_t kb = 0;
      in >> kb;
      return kb * 1024;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

// Resident set size of this process in bytes, 0 when unknown.
inline std::size_t ResidentBytes() { return StatusBytes("VmRSS:"); }

// Console reporter that remembers each benchmark's rates, then prints
// "ratio ours/peer" lines for the registered pairs: above 1 means ours is
// faster. Only ratios from one run mean anything on a shared machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain tables: the output goes to logs and to data/PERFORMANCE.md.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void AddPair(std::string ours, std::string peer, std::string counter = "items_per_second") {
    pairs_.push_back({std::move(ours), std::move(peer), std::move(counter)});
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      for (const auto& [name, counter] : run.counters) rates_[run.benchmark_name()][name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Pair& pair : pairs_) {
      const double ours = Rate(pair.ours, pair.counter), peer = Rate(pair.peer, pair.counter);
      if (ours <= 0 || peer <= 0) {
        std::printf("ratio ours/peer %-40s n/a (one of %s, %s did not run)\n", pair.ours.c_str(), pair.ours.c_str(),
                    pair.peer.c_str());
        continue;
      }
      std::printf("ratio ours/peer %-40s %.2f  (%s %.4g vs %s %.4g %s)\n", pair.ours.c_str(), ours / peer,
                  pair.ours.c_str(), ours, pair.peer.c_str(), peer, pair.counter.c_str());
    }
    std::fflush(stdout);
  }

 private:
  struct Pair {
    std::string ours, peer, counter;
  };
  double Rate(const std::string& name, const std::string& counter) const {
    auto it = rates_.find(name);
    if (it == rates_.end()) return 0;
    auto c = it->second.find(counter);
    return c == it->second.end() ? 0 : c->second;
  }

  std::vector<Pair> pairs_;
  std::map<std::string, std::map<std::string, double>> rates_;
};

// Runs the registered benchmarks with `reporter`.
inline int RunWith(int argc, char** argv, RatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zerin::bench

#endif  // ZERIN_BENCH_BENCHSUPPORT_H_

