// SPDX-License-Identifier: Apache-2.0
// Resident memory of a fresh process: at start, after Languages::Initialize
// and after LoadDictionaries, read from /proc/self/status before any
// benchmark runs. Reported as counters (MB) of one benchmark run.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "ZerinLanguage.h"
#include "models/Languages.h"

namespace zerin::bench {
namespace {

struct Figures {
  double start = 0, initialized = 0, dictionaries = 0, index = 0;
  std::string dictionaryFailure;
};
Figures gFigures;

constexpr double kMB = 1024.0 * 1024.0;

void Measure() {
  gFigures.start = static_cast<double>(ResidentBytes()) / kMB;
  Languages::Initialize();
  gFigures.initialized = static_cast<double>(ResidentBytes()) / kMB;
  gFigures.index = static_cast<double>(Languages::Instance().Index().MemoryBytes()) / kMB;
  try {
    Languages::Instance().Dictionaries().LoadDictionaries();
    gFigures.dictionaries = static_cast<double>(ResidentBytes()) / kMB;
  } catch (const ZerinLanguageException& e) {
    gFigures.dictionaryFailure = "dictionaries not available: ";
    for (char16_t u : e.Message()) gFigures.dictionaryFailure += u < 0x80 ? static_cast<char>(u) : '?';
  }
}

void BM_ResidentMemory(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t rss = ResidentBytes();
    benchmark::DoNotOptimize(rss);
  }
  state.counters["rss_start_MB"] = gFigures.start;
  state.counters["rss_after_initialize_MB"] = gFigures.initialized;
  state.counters["ngram_index_MB"] = gFigures.index;
  if (gFigures.dictionaryFailure.empty())
    state.counters["rss_after_dictionaries_MB"] = gFigures.dictionaries;
  else
    state.SetLabel(gFigures.dictionaryFailure);
}
BENCHMARK(BM_ResidentMemory)->Iterations(1);

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  zerin::bench::Measure();
  zerin::bench::RatioReporter reporter;
  return zerin::bench::RunWith(argc, argv, reporter);
}
