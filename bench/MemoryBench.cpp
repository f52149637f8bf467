// SPDX-License-Identifier: Apache-2.0
// Resident memory of a fresh process: at start, after Languages::Initialize
// and after LoadDictionaries, read from /proc/self/status before any
// benchmark runs; then after very long words. Reported as counters (MB) of
// one benchmark run each.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "ZerinLanguage.h"
#include "models/Languages.h"

namespace zerin::bench {
namespace {

struct Figures {
  // Resident sizes are totals in MiB, not growth per step. When loading throws, dictionaries stays
  // 0 and dictionaryFailure is non-empty, which is how BM_ResidentMemory tells the cases apart.
  double start = 0, initialized = 0, dictionaries = 0, index = 0;
  std::string dictionaryFailure;
};
Figures gFigures;

constexpr double kMB = 1024.0 * 1024.0;

void Measure(bool loadDictionaries) {
  gFigures.start = static_cast<double>(ResidentBytes()) / kMB;
  Languages::Initialize();
  gFigures.initialized = static_cast<double>(ResidentBytes()) / kMB;
  gFigures.index = static_cast<double>(Languages::Instance().Index().MemoryBytes()) / kMB;
  if (!loadDictionaries) {
    gFigures.dictionaryFailure = "dictionaries not loaded (--detection-only)";
    return;
  }
  try {
    Languages::Instance().Dictionaries().LoadDictionaries();
    gFigures.dictionaries = static_cast<double>(ResidentBytes()) / kMB;
  } catch (const ZerinLanguageException& e) {
    gFigures.dictionaryFailure = "dictionaries not available: ";
    for (char16_t u : e.Message()) gFigures.dictionaryFailure += u < 0x80 ? static_cast<char>(u) : '?';
  }
}

// The loop's reading only gives the run a body; the counters come from gFigures.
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

// One word of pseudo-random letters (many distinct n-grams), `units` long.
std::u16string LongWord(std::size_t units) {
  std::u16string word(units, u'a');
  std::uint32_t state = 12345;
  for (char16_t& u : word) {
    state = state * 1664525u + 1013904223u;
    u = static_cast<char16_t>(u'a' + (state >> 16) % 26);
  }
  return word;
}

// Resident memory after the scorer met very long words: one 100 MB text (of
// UTF-16, 52 428 800 units) that is a single word, scanned to its end, then
// 16 threads that each scored a 1 M-unit word and stay alive, idle, while
// the size is read (target: under 300 MB after the calls, in a process that
// detects only: run with --detection-only; with the dictionaries loaded the
// figures include their 100 MB or so).
void BM_ResidentAfterLongWords(benchmark::State& state) {
  LanguageDetector detector;
  std::string code;
  detector.DetectLanguage(u"warm up", false, code);
  double before = 0, afterText = 0, afterThreads = 0;
  for (auto _ : state) {
    before = static_cast<double>(ResidentBytes()) / kMB;
    {
      const std::u16string text = LongWord(100 * 512 * 1024);
      benchmark::DoNotOptimize(detector.DetectLanguage(text, true, code));
    }
    afterText = static_cast<double>(ResidentBytes()) / kMB;
    std::mutex lock;
    std::condition_variable changed;
    int done = 0;
    bool release = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
      threads.emplace_back([&] {
        LanguageDetector own;
        std::string language;
        {
          const std::u16string word = LongWord(1 << 20);
          own.DetectLanguage(word, false, language);
        }
        std::unique_lock<std::mutex> guard(lock);
        ++done;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
      });
    }
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return done == 16; });
      afterThreads = static_cast<double>(ResidentBytes()) / kMB;
      release = true;
      changed.notify_all();
    }
    for (std::thread& t : threads) t.join();
  }
  state.counters["rss_before_MB"] = before;
  state.counters["rss_after_100MB_word_MB"] = afterText;
  state.counters["rss_16_idle_threads_MB"] = afterThreads;
}
BENCHMARK(BM_ResidentAfterLongWords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zerin::bench

// --detection-only: a process that detects and never loads the dictionaries,
// so that the long words' figures are those of the scorer alone.
int main(int argc, char** argv) {
  bool loadDictionaries = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--detection-only")
      loadDictionaries = false;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  zerin::bench::Measure(loadDictionaries);
  zerin::bench::RatioReporter reporter;
  return zerin::bench::RunWith(argc, argv, reporter);
}
