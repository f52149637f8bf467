// SPDX-License-Identifier: Apache-2.0
// First calls, each in a fresh process: Languages::Initialize (the registry
// build: 48 profiles, the background map and the combined index),
// LoadDictionaries (the 41 word dictionaries from the embedded container),
// and the first text of two words zerin::Detect decides (its word model's
// first short-text look-up, after a longer text has warmed the rest).
// The benchmark runs this binary again as a child for every iteration; the
// child times the one call with a steady clock and prints the figure, which
// becomes the iteration's (manual) time. The child also reports how many
// n-grams the build inserted, for the per-100 000 figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "BenchSupport.h"
#include "Zerin.h"
#include "ZerinLanguage.h"
#include "models/Languages.h"

namespace zerin::bench {
namespace {

std::string gSelf;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Child: runs one first call and prints "<seconds> <n-grams inserted>" or
// "unavailable <message>".
int RunChild(const std::string& what) {
  if (what == "initialize") {
    const auto t0 = std::chrono::steady_clock::now();
    Languages::Initialize();
    const auto t1 = std::chrono::steady_clock::now();
    std::size_t inserted = Languages::Instance().Background().size();
    for (const Language* entry : Languages::Instance().Entries()) inserted += entry->profile->NGrams().size();
    std::printf("%.9f %zu\n", Seconds(t0, t1), inserted);
    return 0;
  }
  if (what == "dictionaries") {
    Languages::Initialize();
    try {
      const auto t0 = std::chrono::steady_clock::now();
      Languages::Instance().Dictionaries().LoadDictionaries();
      const auto t1 = std::chrono::steady_clock::now();
      std::printf("%.9f 0\n", Seconds(t0, t1));
    } catch (const ZerinLanguageException& e) {
      std::string message;
      for (char16_t u : e.Message()) message += u < 0x80 ? static_cast<char>(u) : '?';
      std::printf("unavailable %s\n", message.c_str());
    }
    return 0;
  }
  if (what == "short-text") {
    benchmark::DoNotOptimize(zerin::Detect("Una frase de prueba bastante larga"));
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(zerin::Detect("Hola amigo"));
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("%.9f 0\n", Seconds(t0, t1));
    return 0;
  }
  std::fprintf(stderr, "unknown child mode: %s\n", what.c_str());
  return 2;
}

// Parent: one child per iteration.
void FirstCall(benchmark::State& state, const char* what) {
  double inserted = 0, total = 0;
  for (auto _ : state) {
    const std::string command = "'" + gSelf + "' --child=" + what;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
      state.SkipWithError("cannot start the child process");
      return;
    }
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    const int status = pclose(child);
    if (!read || status != 0) {
      state.SkipWithError("the child process failed");
      return;
    }
    if (std::strncmp(line, "unavailable", 11) == 0) {
      state.SkipWithError(("not available:" + std::string(line + 11)).c_str());
      return;
    }
    double seconds = 0;
    if (std::sscanf(line, "%lf %lf", &seconds, &inserted) != 2) {
      state.SkipWithError("unreadable child output");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double mean = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["mean_ms"] = mean * 1e3;
  if (inserted > 0) {
    state.counters["ngrams_inserted"] = inserted;
    state.counters["ms_per_100k_ngrams"] = mean * 1e3 / (inserted / 1e5);
  }
}

void BM_FirstCall_LanguagesInitialize(benchmark::State& state) { FirstCall(state, "initialize"); }
void BM_FirstCall_LoadDictionaries(benchmark::State& state) { FirstCall(state, "dictionaries"); }
BENCHMARK(BM_FirstCall_LanguagesInitialize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstCall_LoadDictionaries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_FirstCall_DetectShortText(benchmark::State& state) { FirstCall(state, "short-text"); }
BENCHMARK(BM_FirstCall_DetectShortText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--child=", 8) == 0) return zerin::bench::RunChild(argv[i] + 8);
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  zerin::bench::gSelf = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
  zerin::bench::RatioReporter reporter;
  return zerin::bench::RunWith(argc, argv, reporter);
}
