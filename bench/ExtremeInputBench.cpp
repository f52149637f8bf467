// SPDX-License-Identifier: Apache-2.0
// Extreme inputs: scan-whole-text detection of 1, 10 and 100 MB of text (time
// per MB and the memory used beyond the text; English also through
// DetectLanguages from 1 to 100 MB, where the scorer's exact sums end), and harvesting a million
// distinct words, lasting and temporary, plus one word longer than a growth
// step (memory growth against the node buffer it needs).
//
// A "MB" of text is 1 MiB of UTF-16, 524 288 units. Memory is counted twice:
// the heap bytes in use (this binary counts every operator new and reads
// malloc's own figures for the node buffers), with their peak during the
// step, and the resident size from /proc/self/status, whose peak (VmHWM) is
// reset through /proc/self/clear_refs before each step. The allocator keeps
// freed pages, so only the heap figures show what a step itself holds.
//
// The summary lines at the end give the ratio of the slowest to the fastest
// time per MB (linear: within 1.5) and the peak growth beyond the text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/Trie.h"
#include "models/Languages.h"

// Every C++ allocation of the process, counted by its usable size.
std::atomic<std::int64_t> gNewBytes{0};
std::atomic<std::int64_t> gNewPeak{0};

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::int64_t now = gNewBytes += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = gNewPeak.load();
  while (now > peak && !gNewPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  gNewBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace zerin::bench {
namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr std::size_t kUnitsPerMB = 512 * 1024;

// Starts a new peak: VmHWM becomes the current resident size.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double PeakGrowthMB(std::size_t before) {
  const std::size_t peak = StatusBytes("VmHWM:");
  return peak > before ? static_cast<double>(peak - before) / kMB : 0.0;
}

// Heap bytes in use: malloc's figures (which include every operator new).
double HeapMB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / kMB;
}

// Peak of the C++ allocations since the last reset, beyond what was held then.
std::int64_t gNewBase = 0;
void ResetNewPeak() {
  gNewBase = gNewBytes.load();
  gNewPeak = gNewBase;
}
double NewPeakGrowthMB() { return static_cast<double>(gNewPeak.load() - gNewBase) / kMB; }

// `mb` MiB of sentences; `mixed` takes every language of the fixture (so the
// stop-word path never decides and the scorer reads every word), otherwise
// English only.
std::u16string Text(std::size_t mb, bool mixed) {
  std::u16string text;
  text.reserve(mb * kUnitsPerMB);
  const std::vector<Sentence>& sentences = Sentences();
  while (text.size() < mb * kUnitsPerMB) {
    for (const Sentence& s : sentences) {
      if (!mixed && s.code != "en") continue;
      text += s.text;
      text += u' ';
      if (text.size() >= mb * kUnitsPerMB) break;
    }
  }
  text.resize(mb * kUnitsPerMB);
  return text;
}

struct ScanFigure {
  double msPerMB = 0;
  double growthMB = 0;
};
std::map<std::string, std::map<std::size_t, ScanFigure>> gScan;

// `all`: DetectLanguages, which has no stop-word path, so that English text
// goes through the scorer too (DetectLanguage answers it from its stop words).
void ScanWholeText(benchmark::State& state, bool mixed, bool all) {
  const auto mb = static_cast<std::size_t>(state.range(0));
  const std::u16string text = Text(mb, mixed);
  LanguageDetector detector;
  std::string code;
  detector.DetectLanguage(u"warm up", true, code);
  const std::size_t before = ResidentBytes();
  ResetPeak();
  ResetNewPeak();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (all) {
      std::vector<std::string> languages;
      std::vector<float> scores;
      benchmark::DoNotOptimize(detector.DetectLanguages(text, true, languages, scores));
      code = languages.empty() ? "" : languages.front();
    } else {
      benchmark::DoNotOptimize(detector.DetectLanguage(text, true, code));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ScanFigure& figure = gScan[std::string(mixed ? "48 languages" : "English") + (all ? ", DetectLanguages" : "")][mb];
  figure.msPerMB = 1000.0 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(mb);
  figure.growthMB = NewPeakGrowthMB();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mb * kUnitsPerMB * 2));
  state.counters["ms_per_MB"] = figure.msPerMB;
  state.counters["heap_peak_beyond_text_MB"] = figure.growthMB;
  state.counters["rss_peak_beyond_text_MB"] = PeakGrowthMB(before);
  state.SetLabel(code);
}
void BM_ScanWholeText(benchmark::State& state, bool mixed) { ScanWholeText(state, mixed, false); }
void BM_ScanWholeTextAll(benchmark::State& state, bool mixed) { ScanWholeText(state, mixed, true); }
BENCHMARK_CAPTURE(BM_ScanWholeText, mixed, true)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ScanWholeText, english, false)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_CAPTURE(BM_ScanWholeTextAll, english, false)
    ->Arg(1)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A word of letters only that no dictionary knows, distinct for every i.
std::u16string InventedWord(char16_t first, unsigned i) {
  std::u16string word = {first, u'q', u'x', u'z'};
  for (unsigned v = i, d = 0; d < 5; ++d, v /= 26) word.push_back(static_cast<char16_t>(u'a' + v % 26));
  return word;
}

// The dictionary to harvest into: the built-in "en", or a one-word stand-in
// when the built-in dictionaries cannot be loaded here.
std::string HarvestLanguage() {
  LanguageDetector probe;
  if (probe.IsWord(u"a", "en") != ResultFileNotFound) return "en";
  auto* dawg = new Dawg;
  PutFixedEntries(*dawg);
  Languages::Instance().Dictionaries().InstallForTesting("en", dawg);
  return "en";
}

void BM_HarvestMillionWords(benchmark::State& state, bool temporary) {
  const std::string language = HarvestLanguage();
  const char16_t first = temporary ? u't' : u'l';
  std::u16string text;
  for (unsigned i = 0; i < 1000000; ++i) {
    text.append(InventedWord(first, i));
    text.push_back(u' ');
  }
  // The nodes the words need, counted in a trie of their own.
  Trie reference;
  for (unsigned i = 0; i < 1000000; ++i) reference.AddWord(InventedWord(first, i), 0.001f);

  LanguageDetector detector;
  const double heapBefore = HeapMB();
  for (auto _ : state) benchmark::DoNotOptimize(detector.HarvestWords(text, language, temporary));
  state.counters["words"] = 1000000;
  state.counters["node_buffer_MB"] = static_cast<double>(reference.Capacity()) * Trie::kNodeSize / kMB;
  state.counters["growth_steps"] = static_cast<double>(reference.Capacity() / Trie::kGrowthNodes);
  state.counters["heap_growth_MB"] = HeapMB() - heapBefore;
  state.counters["known"] = detector.IsWord(InventedWord(first, 123456), language) == ResultYes ? 1 : 0;
  if (temporary) {
    detector.ClearHarvestedWords(language);
    state.counters["heap_after_clear_MB"] = HeapMB() - heapBefore;
  }
}
BENCHMARK_CAPTURE(BM_HarvestMillionWords, lasting, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_HarvestMillionWords, temporary, true)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HarvestOneLongWord(benchmark::State& state) {
  const std::string language = HarvestLanguage();
  std::u16string word;
  for (std::size_t i = 0; i < 3 * Trie::kGrowthNodes + 1000; ++i) word.push_back(static_cast<char16_t>(u'a' + i % 26));
  LanguageDetector detector;
  const double heapBefore = HeapMB();
  for (auto _ : state) benchmark::DoNotOptimize(detector.HarvestWords(word, language, true));
  state.counters["units"] = static_cast<double>(word.size());
  state.counters["node_buffer_MB"] = 4.0 * Trie::kGrowthNodes * Trie::kNodeSize / kMB;
  state.counters["heap_growth_MB"] = HeapMB() - heapBefore;
  detector.ClearHarvestedWords(language);
}
BENCHMARK(BM_HarvestOneLongWord)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary() {
  for (const auto& [kind, bySize] : gScan) {
    double lo = 0, hi = 0, growth = 0;
    std::string line;
    for (const auto& [mb, figure] : bySize) {
      lo = lo == 0 ? figure.msPerMB : std::min(lo, figure.msPerMB);
      hi = std::max(hi, figure.msPerMB);
      growth = std::max(growth, figure.growthMB);
      char part[64];
      std::snprintf(part, sizeof part, " %zu MB: %.1f ms/MB;", mb, figure.msPerMB);
      line += part;
    }
    std::printf(
        "scan-whole-text %-12s%s slowest/fastest per MB %.2f (linear within 1.5: %s); "
        "peak heap beyond the text %.1f MB\n",
        kind.c_str(), line.c_str(), lo > 0 ? hi / lo : 0.0, lo > 0 && hi / lo <= 1.5 ? "yes" : "NO", growth);
  }
}

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  zerin::Languages::Initialize();
  zerin::bench::RatioReporter reporter;
  const int result = zerin::bench::RunWith(argc, argv, reporter);
  zerin::bench::PrintSummary();
  return result;
}
