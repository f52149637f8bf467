// SPDX-License-Identifier: Apache-2.0
// Word checks: IsWord on known and on unknown English words, IsSoftHyphen on
// words cut in two, HarvestWords on English sentences; beside IsWord, when it
// is installed, the peer Hunspell's spell() on the same words with the
// Debian en_US dictionary. The words come from the English sentences of the
// committed fixture: known words are its lower-case ASCII words, unknown ones
// the same words with their letters rotated and "zq" appended. The share of
// words each side accepts is reported beside the rates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ZerinLanguage.h"
#include "models/Languages.h"

#ifdef ZL_BENCH_WITH_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace zerin::bench {
namespace {

using Words = Texts;

const Words& KnownWords() {
  static const Words words = [] {
    std::set<std::string> seen;
    Words w;
    for (const Sentence& s : Sentences()) {
      if (s.code != "en") continue;
      std::string token;
      for (std::size_t i = 0; i <= s.utf8.size(); ++i) {
        const char c = i < s.utf8.size() ? s.utf8[i] : ' ';
        if (c >= 'a' && c <= 'z') {
          token += c;
          continue;
        }
        const bool clean = c == ' ' || c == ',' || c == '.' || c == ';' || c == ':';
        if (clean && token.size() >= 2 && seen.insert(token).second) {
          w.Add(token);
        }
        token.clear();
        if (!clean) {  // skip the rest of a token with other characters
          while (i < s.utf8.size() && s.utf8[i] != ' ') ++i;
        }
      }
    }
    return w;
  }();
  return words;
}

const Words& UnknownWords() {
  static const Words words = [] {
    Words w;
    for (std::string s : KnownWords().utf8) {
      std::rotate(s.begin(), s.begin() + 1, s.end());
      s += "zq";
      w.Add(s);
    }
    return w;
  }();
  return words;
}

// Loads the dictionaries once; false (and the benchmark skipped) when they
// are not available.
bool DictionariesReady(benchmark::State& state) {
  static const std::string failure = [] {
    Languages::Initialize();
    try {
      Languages::Instance().Dictionaries().LoadDictionaries();
      return std::string();
    } catch (const ZerinLanguageException& e) {
      std::string message = "dictionaries not available: ";
      for (char16_t u : e.Message()) message += u < 0x80 ? static_cast<char>(u) : '?';
      return message;
    }
  }();
  if (failure.empty()) return true;
  state.SkipWithError(failure.c_str());
  return false;
}

void IsWord(benchmark::State& state, const Words& words) {
  if (!DictionariesReady(state)) return;
  LanguageDetector detector;
  std::size_t i = words.wide.size() * static_cast<std::size_t>(state.thread_index()) /
                  static_cast<std::size_t>(state.threads()),
              bytes = 0, yes = 0;
  for (auto _ : state) {
    const tZerinLanguageResult r = detector.IsWord(words.wide[i], "en");
    benchmark::DoNotOptimize(r);
    yes += r == ResultYes;
    bytes += words.utf8[i].size();
    if (++i == words.wide.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(yes) / static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kAvgThreads);
}

void BM_IsWord_Known(benchmark::State& state) { IsWord(state, KnownWords()); }
void BM_IsWord_Unknown(benchmark::State& state) { IsWord(state, UnknownWords()); }
BENCHMARK(BM_IsWord_Known);
BENCHMARK(BM_IsWord_Unknown);
// Known words on 1 and 8 threads at once, each with its own detector: the rate
// of all threads together in wall-clock time.
void BM_IsWord_Known_Threads(benchmark::State& state) { IsWord(state, KnownWords()); }
BENCHMARK(BM_IsWord_Known_Threads)->Threads(1)->Threads(8)->UseRealTime();

void BM_IsSoftHyphen(benchmark::State& state) {
  if (!DictionariesReady(state)) return;
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (const std::u16string& w : KnownWords().wide)
    if (w.size() >= 6) pairs.emplace_back(w.substr(0, w.size() / 2), w.substr(w.size() / 2));
  LanguageDetector detector;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.IsSoftHyphen(pairs[i].first, pairs[i].second, "en"));
    if (++i == pairs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsSoftHyphen);

void BM_HarvestWords(benchmark::State& state) {
  if (!DictionariesReady(state)) return;
  std::vector<const Sentence*> english;
  for (const Sentence& s : Sentences())
    if (s.code == "en") english.push_back(&s);
  LanguageDetector detector;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.HarvestWords(english[i]->text, "en", true));
    bytes += english[i]->utf8.size();
    if (++i == english.size()) {
      i = 0;
      detector.ClearHarvestedWords("en");
    }
  }
  detector.ClearHarvestedWords("en");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_HarvestWords);

#ifdef ZL_BENCH_WITH_HUNSPELL
void Spell(benchmark::State& state, const Words& words) {
  Hunspell hunspell(ZL_BENCH_HUNSPELL_AFF, ZL_BENCH_HUNSPELL_DIC);
  std::size_t i = 0, bytes = 0, yes = 0;
  for (auto _ : state) {
    const bool ok = hunspell.spell(words.utf8[i]);
    benchmark::DoNotOptimize(ok);
    yes += ok;
    bytes += words.utf8[i].size();
    if (++i == words.utf8.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(yes) / static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kAvgThreads);
}
void BM_Peer_Hunspell_Known(benchmark::State& state) { Spell(state, KnownWords()); }
void BM_Peer_Hunspell_Unknown(benchmark::State& state) { Spell(state, UnknownWords()); }
BENCHMARK(BM_Peer_Hunspell_Known);
BENCHMARK(BM_Peer_Hunspell_Unknown);
#endif

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  zerin::bench::RatioReporter reporter;
  reporter.AddPair("BM_IsWord_Known", "BM_Peer_Hunspell_Known");
  reporter.AddPair("BM_IsWord_Unknown", "BM_Peer_Hunspell_Unknown");
  // Not a peer: 8 threads against 1 (target at least 6).
  reporter.AddPair("BM_IsWord_Known_Threads/real_time/threads:8", "BM_IsWord_Known_Threads/real_time/threads:1");
  return zerin::bench::RunWith(argc, argv, reporter);
}
