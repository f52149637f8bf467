// SPDX-License-Identifier: Apache-2.0
// The modern interface against the original one in the same run:
//   * zerin::Detect on UTF-8 sentences and word pairs (conversion, confidence
//     and candidates included) beside LanguageDetector::DetectLanguage on the
//     same texts in UTF-16 (the ratio Detect/DetectLanguage is the figure);
//   * zerin::DetectSpans over a 1 MB document of paragraphs of the fixture's
//     languages in turn (bytes per second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Zerin.h"
#include "ZerinLanguage.h"

namespace zerin::bench {
namespace {

// The fixture's sentences interleaved across languages (sentence k of each
// language, then k+1, ...), and their first two words.
const Texts& Mix(bool pairs) {
  static const std::vector<Texts> texts = [] {
    std::vector<std::vector<const Sentence*>> byLanguage;
    for (const Sentence& s : Sentences()) {
      if (byLanguage.empty() || byLanguage.back().front()->code != s.code) byLanguage.emplace_back();
      byLanguage.back().push_back(&s);
    }
    Texts sentences, twoWords;
    for (std::size_t k = 0;; ++k) {
      bool any = false;
      for (const auto& list : byLanguage) {
        if (k >= list.size()) continue;
        const std::string& s = list[k]->utf8;
        sentences.Add(s);
        const std::size_t first = s.find(' ');
        if (first != std::string::npos) twoWords.Add(s.substr(0, s.find(' ', first + 1)));
        any = true;
      }
      if (!any) break;
    }
    return std::vector<Texts>{sentences, twoWords};
  }();
  return texts[pairs ? 1 : 0];
}

// About 1 MB: paragraphs of four sentences of one language, the languages in
// fixture order, again and again.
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

void Original(benchmark::State& state, const Texts& texts) {
  LanguageDetector detector;
  std::string language;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.DetectLanguage(texts.wide[i], false, language));
    bytes += texts.utf8[i].size();
    if (++i == texts.wide.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void Modern(benchmark::State& state, const Texts& texts) {
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zerin::Detect(texts.utf8[i]));
    bytes += texts.utf8[i].size();
    if (++i == texts.utf8.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_DetectLanguage_Sentences(benchmark::State& state) { Original(state, Mix(false)); }
void BM_Detect_Sentences(benchmark::State& state) { Modern(state, Mix(false)); }
void BM_DetectLanguage_WordPairs(benchmark::State& state) { Original(state, Mix(true)); }
void BM_Detect_WordPairs(benchmark::State& state) { Modern(state, Mix(true)); }

void BM_DetectSpans_MixedDocument(benchmark::State& state) {
  const std::string& doc = MixedDocument();
  if (zerin::DetectSpans(doc).status != zerin::Status::kOk) {
    state.SkipWithError("DetectSpans gives no spans in this build");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(zerin::DetectSpans(doc));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

BENCHMARK(BM_DetectLanguage_Sentences);
BENCHMARK(BM_Detect_Sentences);
BENCHMARK(BM_DetectLanguage_WordPairs);
BENCHMARK(BM_Detect_WordPairs);
BENCHMARK(BM_DetectSpans_MixedDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  {
    LanguageDetector detector;
    std::string language;
    detector.DetectLanguage(u"warm up", false, language);
    benchmark::DoNotOptimize(zerin::Detect("warm up"));
    zerin::bench::Mix(false);
    zerin::bench::MixedDocument();
  }
  zerin::bench::RatioReporter reporter;
  reporter.AddPair("BM_Detect_Sentences", "BM_DetectLanguage_Sentences");
  reporter.AddPair("BM_Detect_WordPairs", "BM_DetectLanguage_WordPairs");
  return zerin::bench::RunWith(argc, argv, reporter);
}
