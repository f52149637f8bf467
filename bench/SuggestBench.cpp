// SPDX-License-Identifier: Apache-2.0
// Suggestions: zerin::Suggest at its default options on misread English
// words (one and two OCR-style misreadings, one typing error; the committed
// fixture bench/data/suggest_items.tsv, made by tools/suggest_eval with
// --items-out), and beside it, when installed, the peer Hunspell's suggest on
// the same words with the Debian en_US dictionary. Each benchmark also
// reports the share of words whose first candidate is the meant word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Zerin.h"

#ifdef ZL_BENCH_WITH_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace zerin::bench {
namespace {

struct Item {
  std::string seen, meant;
};

// The English items of one condition ("ocr1", "ocr2", "typing").
const std::vector<Item>& Items(const std::string& condition) {
  static const std::vector<std::vector<std::string>> lines = [] {
    const std::string path = std::string(ZL_BENCH_DATA_DIR) + "/suggest_items.tsv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot open the suggestion fixture\n", path.c_str());
      std::exit(2);
    }
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::size_t start = 0;
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      if (fields.size() == 4 && fields[0] == "en") out.push_back(fields);
    }
    return out;
  }();
  static std::map<std::string, std::vector<Item>> byCondition;
  auto& items = byCondition[condition];
  if (items.empty()) {
    for (const auto& f : lines) {
      if (f[1] == condition) items.push_back({f[2], f[3]});
    }
  }
  return items;
}

void Ours(benchmark::State& state, const std::string& condition, const SuggestOptions& options = {}) {
  const std::vector<Item>& items = Items(condition);
  (void)Suggest("warm", "en");  // loads the dictionaries
  std::size_t i = 0, right = 0;
  for (auto _ : state) {
    const SuggestResult r = Suggest(items[i].seen, "en", options);
    benchmark::DoNotOptimize(r.candidates.data());
    right += !r.candidates.empty() && r.candidates[0].word == items[i].meant;
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["top1"] = static_cast<double>(right) / static_cast<double>(state.iterations());
}
void BM_Suggest_Ocr1(benchmark::State& state) { Ours(state, "ocr1"); }
void BM_Suggest_Ocr2(benchmark::State& state) { Ours(state, "ocr2"); }
void BM_Suggest_Typing(benchmark::State& state) { Ours(state, "typing"); }
BENCHMARK(BM_Suggest_Ocr1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Suggest_Ocr2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Suggest_Typing)->Unit(benchmark::kMicrosecond);

// The same with the caches emptied before each query (64 MiB written, not
// timed), as after a recogniser's own work on a page: the memory the search
// reads costs more than its instructions then.
void BM_Suggest_Typing_Cold(benchmark::State& state) {
  const std::vector<Item>& items = Items("typing");
  (void)Suggest("warm", "en");
  std::vector<char> other(std::size_t{64} << 20);
  std::size_t i = 0, right = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(other.begin(), other.end(), static_cast<char>(i));
    benchmark::ClobberMemory();
    state.ResumeTiming();
    const SuggestResult r = Suggest(items[i].seen, "en");
    benchmark::DoNotOptimize(r.candidates.data());
    right += !r.candidates.empty() && r.candidates[0].word == items[i].meant;
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["top1"] = static_cast<double>(right) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Suggest_Typing_Cold)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The same at other bounds of the search: the argument is the maximum cost
// in hundredths (the time grows steeply with the bound).
SuggestOptions AtCost(const benchmark::State& state) {
  SuggestOptions options;
  options.max_cost = static_cast<double>(state.range(0)) / 100.0;
  return options;
}
void BM_Suggest_Cost_Ocr1(benchmark::State& state) { Ours(state, "ocr1", AtCost(state)); }
void BM_Suggest_Cost_Ocr2(benchmark::State& state) { Ours(state, "ocr2", AtCost(state)); }
void BM_Suggest_Cost_Typing(benchmark::State& state) { Ours(state, "typing", AtCost(state)); }
BENCHMARK(BM_Suggest_Cost_Ocr1)->Unit(benchmark::kMicrosecond)->Arg(100)->Arg(125)->Arg(150)->Arg(200);
BENCHMARK(BM_Suggest_Cost_Ocr2)->Unit(benchmark::kMicrosecond)->Arg(100)->Arg(125)->Arg(150)->Arg(200);
BENCHMARK(BM_Suggest_Cost_Typing)->Unit(benchmark::kMicrosecond)->Arg(100)->Arg(125)->Arg(150)->Arg(200);

#ifdef ZL_BENCH_WITH_HUNSPELL
void Peer(benchmark::State& state, const std::string& condition) {
  const std::vector<Item>& items = Items(condition);
  Hunspell hunspell(ZL_BENCH_HUNSPELL_AFF, ZL_BENCH_HUNSPELL_DIC);
  std::size_t i = 0, right = 0;
  for (auto _ : state) {
    const std::vector<std::string> r = hunspell.suggest(items[i].seen);
    benchmark::DoNotOptimize(r.data());
    right += !r.empty() && r[0] == items[i].meant;
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["top1"] = static_cast<double>(right) / static_cast<double>(state.iterations());
}
void BM_Peer_Hunspell_Suggest_Ocr1(benchmark::State& state) { Peer(state, "ocr1"); }
void BM_Peer_Hunspell_Suggest_Ocr2(benchmark::State& state) { Peer(state, "ocr2"); }
void BM_Peer_Hunspell_Suggest_Typing(benchmark::State& state) { Peer(state, "typing"); }
BENCHMARK(BM_Peer_Hunspell_Suggest_Ocr1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_Hunspell_Suggest_Ocr2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_Hunspell_Suggest_Typing)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  zerin::bench::RatioReporter reporter;
  reporter.AddPair("BM_Suggest_Ocr1", "BM_Peer_Hunspell_Suggest_Ocr1");
  reporter.AddPair("BM_Suggest_Ocr2", "BM_Peer_Hunspell_Suggest_Ocr2");
  reporter.AddPair("BM_Suggest_Typing", "BM_Peer_Hunspell_Suggest_Typing");
  return zerin::bench::RunWith(argc, argv, reporter);
}
