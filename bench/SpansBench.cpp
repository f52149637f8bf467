// SPDX-License-Identifier: Apache-2.0
// Span detection speed: DetectSpans on a mixed document of 1 MB (paragraphs of
// four sentences of one language each, the 48 languages of the sentence
// fixture in a fixed pseudo-random order), and beside it, when installed, the
// peer CLD2 cutting the same UTF-8 text into its result chunks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Zerin.h"

#ifdef ZL_BENCH_WITH_CLD2
#include <cld2/public/compact_lang_det.h>
#endif

namespace zerin::bench {
namespace {

// Times span detection over one generated multilingual text and, in builds with the peer, the peer
// on the same bytes. main calls the library once and builds the document before any benchmark
// runs, then pairs the two benchmarks so that the reporter compares their bytes_per_second. Both
// read the same static string and store their piece count under the counter name "spans".
constexpr std::size_t kDocumentBytes = 1000000;

const std::string& MixedDocument() {
  static const std::string doc = [] {
    std::map<std::string, std::vector<const Sentence*>> byLanguage;
    for (const Sentence& s : Sentences()) byLanguage[s.code].push_back(&s);
    std::vector<std::string> codes;
    // The map yields its codes sorted, so the picks below do not depend on the order of the
    // fixture.
    for (const auto& [code, list] : byLanguage) codes.push_back(code);
    std::map<std::string, std::size_t> next;
    std::uint64_t state = 19;
    std::string out;
    // The size is tested once per paragraph, so the text ends with a whole paragraph, a little
    // past the limit.
    while (out.size() < kDocumentBytes) {
      // The fixed start value makes each run build the same text. The product wraps modulo 2^64,
      // and the pick uses the upper 31 bits because the low bits of such a generator repeat
      // quickly.
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const std::string& code = codes[(state >> 33) % codes.size()];
      const auto& list = byLanguage[code];
      for (int k = 0; k < 4; ++k) {
        // The counter starts at 0 and wraps: with 10 sentences, a language's third paragraph takes
        // sentences 8, 9, 0 and 1.
        out += list[next[code]++ % list.size()]->utf8;
        out += ' ';
      }
      out += "\n\n";
    }
    return out;
  }();
  return doc;
}

void BM_DetectSpans_MixedDocument(benchmark::State& state) {
  const std::string& doc = MixedDocument();
  std::size_t spans = 0;
  for (auto _ : state) {
    const SpanResult r = DetectSpans(doc);
    spans = r.spans.size();
    benchmark::DoNotOptimize(spans);
  }
  state.counters["spans"] = static_cast<double>(spans);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_DetectSpans_MixedDocument)->Unit(benchmark::kMillisecond);

#ifdef ZL_BENCH_WITH_CLD2
void BM_Peer_CLD2_Chunks_MixedDocument(benchmark::State& state) {
  const std::string& doc = MixedDocument();
  std::size_t chunks = 0;
  for (auto _ : state) {
    CLD2::Language language3[3];
    int percent3[3];
    double score3[3];
    CLD2::ResultChunkVector result;
    int textBytes = 0;
    bool reliable = false;
    benchmark::DoNotOptimize(CLD2::ExtDetectLanguageSummary(doc.data(), static_cast<int>(doc.size()), true, nullptr, 0,
                                                            language3, percent3, score3, &result, &textBytes,
                                                            &reliable));
    chunks = result.size();
  }
  state.counters["spans"] = static_cast<double>(chunks);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Peer_CLD2_Chunks_MixedDocument)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace zerin::bench

int main(int argc, char** argv) {
  {
    zerin::DetectSpans("warm up");
    zerin::bench::MixedDocument();
  }
  zerin::bench::RatioReporter reporter;
  reporter.AddPair("BM_DetectSpans_MixedDocument", "BM_Peer_CLD2_Chunks_MixedDocument", "bytes_per_second");
  return zerin::bench::RunWith(argc, argv, reporter);
}
