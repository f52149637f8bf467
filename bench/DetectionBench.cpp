// SPDX-License-Identifier: Apache-2.0
// Detection speed: the plain DetectLanguage and DetectLanguages on a fixed mix
// of held-out sentences in all 48 languages, on word pairs, on long documents
// (decided early, and read to their end) and over whole texts of 256 KB to
// 4 MB of all languages mixed (scan-whole-text);
// beside them, when it is installed, the peer CLD2 on the same texts as UTF-8.
// The modern interface beside the original one: zerin::Detect on the same
// sentences and word pairs in UTF-8 (conversion, confidence and candidates
// included; the ratio Detect/DetectLanguage is the figure), and
// zerin::DetectSpans over a 1 MB document of paragraphs of the languages in turn.
// Byte rates count the UTF-8 size of the text for ours and the peer alike.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Zerin.h"
#include "ZerinLanguage.h"

#ifdef ZL_BENCH_WITH_CLD2
#include <cld2/public/compact_lang_det.h>
#endif

namespace zerin::bench {
namespace {

// Every sentence, interleaved across languages so that no language runs in a
// block (sentence k of each language, then sentence k+1, ...).
const Texts& SentenceMix() {
  static const Texts texts = [] {
    std::vector<std::vector<const Sentence*>> byLanguage;
    for (const Sentence& s : Sentences()) {
      if (byLanguage.empty() || byLanguage.back().front()->code != s.code) byLanguage.emplace_back();
      byLanguage.back().push_back(&s);
    }
    Texts t;
    for (std::size_t k = 0;; ++k) {
      bool any = false;
      for (const auto& list : byLanguage) {
        if (k >= list.size()) continue;
        t.Add(list[k]->utf8);
        any = true;
      }
      if (!any) break;
    }
    return t;
  }();
  return texts;
}

// The first two blank-separated words of every sentence.
const Texts& WordPairs() {
  static const Texts texts = [] {
    Texts t;
    for (const std::string& s : SentenceMix().utf8) {
      const std::size_t first = s.find(' ');
      if (first == std::string::npos) continue;
      const std::size_t second = s.find(' ', first + 1);
      t.Add(s.substr(0, second));
    }
    return t;
  }();
  return texts;
}

// One document per language: all its sentences, one per line.
const Texts& Documents() {
  static const Texts texts = [] {
    Texts t;
    std::string doc, code;
    for (const Sentence& s : Sentences()) {
      if (s.code != code && !doc.empty()) {
        t.Add(doc);
        doc.clear();
      }
      code = s.code;
      doc += s.utf8 + "\n";
    }
    if (!doc.empty()) t.Add(doc);
    return t;
  }();
  return texts;
}

// At least `bytes` of UTF-8: the sentence mix repeated, one sentence a line.
std::string WholeText(std::size_t bytes) {
  std::string out;
  while (out.size() < bytes)
    for (const std::string& s : SentenceMix().utf8) {
      out += s;
      out += '\n';
      if (out.size() >= bytes) break;
    }
  return out;
}

void Detect(benchmark::State& state, const Texts& texts, bool whole) {
  LanguageDetector detector;
  std::string language;
  // Threads start at different texts.
  std::size_t i = texts.wide.size() * static_cast<std::size_t>(state.thread_index()) /
                  static_cast<std::size_t>(state.threads()),
              bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.DetectLanguage(texts.wide[i], whole, language));
    bytes += texts.utf8[i].size();
    if (++i == texts.wide.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void DetectModern(benchmark::State& state, const Texts& texts, bool wordModel = true) {
  zerin::DetectOptions options;
  options.word_model = wordModel;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zerin::Detect(texts.utf8[i], options));
    bytes += texts.utf8[i].size();
    if (++i == texts.utf8.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// About 1 MB: paragraphs of up to four sentences of one language, the
// languages in fixture order, again and again.
const std::string& MixedDocument() {
  static const std::string doc = [] {
    std::string out;
    const std::vector<Sentence>& all = Sentences();
    while (out.size() < (1u << 20)) {
      for (std::size_t i = 0; i < all.size() && out.size() < (1u << 20);) {
        const std::string& code = all[i].code;
        for (int n = 0; n < 4 && i < all.size() && all[i].code == code; ++n, ++i) out += all[i].utf8 + " ";
        while (i < all.size() && all[i].code == code) ++i;
        out += "\n\n";
      }
    }
    return out;
  }();
  return doc;
}

void DetectAll(benchmark::State& state, const Texts& texts, bool whole) {
  LanguageDetector detector;
  std::vector<std::string> languages;
  std::vector<float> scores;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.DetectLanguages(texts.wide[i], whole, languages, scores));
    bytes += texts.utf8[i].size();
    if (++i == texts.wide.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_DetectLanguage_Sentences(benchmark::State& state) { Detect(state, SentenceMix(), false); }
void BM_DetectLanguages_Sentences(benchmark::State& state) { DetectAll(state, SentenceMix(), false); }
void BM_DetectLanguage_WordPairs(benchmark::State& state) { Detect(state, WordPairs(), false); }
void BM_DetectLanguages_WordPairs(benchmark::State& state) { DetectAll(state, WordPairs(), false); }
void BM_DetectLanguage_LongDocuments(benchmark::State& state) { Detect(state, Documents(), false); }
void BM_Detect_Sentences(benchmark::State& state) { DetectModern(state, SentenceMix()); }
void BM_Detect_WordPairs(benchmark::State& state) { DetectModern(state, WordPairs()); }
// Without the word model: its share of Detect's cost.
void BM_Detect_Sentences_NoWordModel(benchmark::State& state) { DetectModern(state, SentenceMix(), false); }
void BM_Detect_WordPairs_NoWordModel(benchmark::State& state) { DetectModern(state, WordPairs(), false); }

void BM_DetectSpans_MixedDocument(benchmark::State& state) {
  const std::string& doc = MixedDocument();
  if (zerin::DetectSpans(doc).status != zerin::Status::kOk) {
    state.SkipWithError("DetectSpans gives no spans in this build");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(zerin::DetectSpans(doc));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
void BM_DetectLanguages_LongDocuments(benchmark::State& state) { DetectAll(state, Documents(), false); }

// Each language's document read to its end: long texts of one language.
void BM_DetectLanguages_ScanWholeDocuments(benchmark::State& state) { DetectAll(state, Documents(), true); }

void BM_DetectLanguage_ScanWholeText(benchmark::State& state) {
  Texts one;
  one.Add(WholeText(static_cast<std::size_t>(state.range(0))));
  Detect(state, one, true);
  state.SetComplexityN(state.range(0));
}
void BM_DetectLanguages_ScanWholeText(benchmark::State& state) {
  Texts one;
  one.Add(WholeText(static_cast<std::size_t>(state.range(0))));
  DetectAll(state, one, true);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_DetectLanguage_Sentences);
// The same on 1 and 8 threads at once, each with its own detector: the rate of
// all threads together in wall-clock time.
void BM_DetectLanguage_Sentences_Threads(benchmark::State& state) { Detect(state, SentenceMix(), false); }
BENCHMARK(BM_DetectLanguage_Sentences_Threads)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_DetectLanguages_Sentences);
BENCHMARK(BM_DetectLanguage_WordPairs);
BENCHMARK(BM_DetectLanguages_WordPairs);
BENCHMARK(BM_DetectLanguage_LongDocuments);
BENCHMARK(BM_Detect_Sentences);
BENCHMARK(BM_Detect_WordPairs);
BENCHMARK(BM_Detect_Sentences_NoWordModel);
BENCHMARK(BM_Detect_WordPairs_NoWordModel);
BENCHMARK(BM_DetectSpans_MixedDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectLanguages_LongDocuments);
BENCHMARK(BM_DetectLanguages_ScanWholeDocuments);
BENCHMARK(BM_DetectLanguage_ScanWholeText)->RangeMultiplier(4)->Range(256 << 10, 4 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DetectLanguages_ScanWholeText)->RangeMultiplier(4)->Range(256 << 10, 4 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

#ifdef ZL_BENCH_WITH_CLD2
void Cld2(benchmark::State& state, const Texts& texts) {
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    bool reliable = false;
    const std::string& s = texts.utf8[i];
    benchmark::DoNotOptimize(CLD2::DetectLanguage(s.data(), static_cast<int>(s.size()), true, &reliable));
    bytes += s.size();
    if (++i == texts.utf8.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
void BM_Peer_CLD2_Sentences(benchmark::State& state) { Cld2(state, SentenceMix()); }
void BM_Peer_CLD2_WordPairs(benchmark::State& state) { Cld2(state, WordPairs()); }
void BM_Peer_CLD2_LongDocuments(benchmark::State& state) { Cld2(state, Documents()); }
BENCHMARK(BM_Peer_CLD2_Sentences);
BENCHMARK(BM_Peer_CLD2_WordPairs);
BENCHMARK(BM_Peer_CLD2_LongDocuments);
#endif

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  // First calls are measured by zl_bench_first_calls; keep them (and the
  // fixture's conversion) out of the rates here.
  {
    LanguageDetector detector;
    std::string language;
    detector.DetectLanguage(u"warm up", false, language);
    benchmark::DoNotOptimize(zerin::Detect("warm up"));
    zerin::bench::SentenceMix();
    zerin::bench::WordPairs();
    zerin::bench::Documents();
    zerin::bench::MixedDocument();
  }
  zerin::bench::RatioReporter reporter;
  reporter.AddPair("BM_DetectLanguage_Sentences", "BM_Peer_CLD2_Sentences");
  reporter.AddPair("BM_DetectLanguages_Sentences", "BM_Peer_CLD2_Sentences");
  reporter.AddPair("BM_DetectLanguage_WordPairs", "BM_Peer_CLD2_WordPairs");
  reporter.AddPair("BM_DetectLanguage_LongDocuments", "BM_Peer_CLD2_LongDocuments");
  reporter.AddPair("BM_Detect_Sentences", "BM_DetectLanguage_Sentences");
  reporter.AddPair("BM_Detect_WordPairs", "BM_DetectLanguage_WordPairs");
  // Not a peer: 8 threads against 1 (target at least 6.5).
  reporter.AddPair("BM_DetectLanguage_Sentences_Threads/real_time/threads:8",
                   "BM_DetectLanguage_Sentences_Threads/real_time/threads:1");
  return zerin::bench::RunWith(argc, argv, reporter);
}
