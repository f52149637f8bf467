// SPDX-License-Identifier: Apache-2.0
#include "SpanEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "ZerinLanguage.h"
#include "modern/MixedScriptDecision.h"
#include "modern/ScriptRuns.h"
#include "modern/SpanDetection.h"
#include "modern/Utf8Text.h"

namespace zerin::tools {
namespace {

// The unit where byte `offset` starts.
std::size_t UnitAt(const std::vector<std::uint32_t>& offsets, std::size_t offset) {
  // Binary search, so the offsets must be ascending. An offset past the last entry gives
  // offsets.size().
  return static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
}

// Compares the detected spans with the document's segments and adds the outcome to f, which
// gathers figures over many documents. Segments are in bytes and detected spans in UTF-16 units,
// so the segment ends are first mapped to units.
void MeasureSpans(const MixedDoc& doc, const modern::Utf16Text& text, const modern::SpanSettings& settings,
                  SpanFigures& f) {
  const SpanResult result = modern::DetectSpansIn(text.units, DetectOptions{}, settings);
  ++f.documents;
  f.true_spans += doc.segments.size();
  f.found_spans += result.spans.size();
  // One language per unit, so a found span may straddle several true segments and still be judged
  // letter by letter.
  std::vector<std::string> truth(text.units.size());
  std::vector<std::size_t> trueBoundaries;
  for (const Segment& s : doc.segments) {
    const std::size_t begin = UnitAt(text.byte_offsets, s.begin), end = UnitAt(text.byte_offsets, s.end);
    for (std::size_t u = begin; u < end; ++u) truth[u] = s.language;
    // The start of the text is no language change, so a segment at unit 0 adds no boundary.
    if (begin > 0) trueBoundaries.push_back(begin);
  }
  for (const Span& span : result.spans) {
    std::size_t letters = 0, right = 0;
    for (std::size_t u = span.begin; u < span.end; ++u) {
      const char16_t c = text.units[u];
      if (c >= 0xDC00 && c <= 0xDFFF) continue;  // counted with its high half
      char32_t cp = c;
      // Joins a surrogate pair before asking for its script: D840 DC00 gives 0x10000 + (0x40 <<
      // 10) + 0 = 0x20000. The bound keeps the read of the second half inside the span.
      if (c >= 0xD800 && c <= 0xDBFF && u + 1 < span.end)
        cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text.units[u + 1] - 0xDC00);
      if (modern::ClassOf(cp) == modern::ScriptClass::kNone) continue;
      ++letters;
      if (truth[u] == span.language)
        ++right;
      else
        ++f.confusions[truth[u] + ">" + span.language];
    }
    f.letters += letters;
    f.right += right;
    // Spans without a language or without letters have no accuracy to set against a confidence, so
    // they stay out of the bins. Their letters are already in the totals above.
    if (span.language.empty() || letters == 0) continue;
    // A confidence of 0.87 falls in bin 8; 1.0 would give 10 and is held to the last bin, 9.
    const auto bin = static_cast<std::size_t>(std::min(9.0, std::floor(span.confidence * 10)));
    ++f.bin_spans[bin];
    f.bin_confidence[bin] += span.confidence;
    // A strict majority is needed: 5 right letters of 10 do not make the span right.
    if (2 * right > letters) ++f.bin_right[bin];
  }
  std::vector<std::size_t> found;
  for (std::size_t i = 1; i < result.spans.size(); ++i) found.push_back(result.spans[i].begin);
  for (const std::size_t b : trueBoundaries) {
    // Starts from the distance to the nearer end of the text, so a boundary has a finite error
    // even when a single span was found. In 100 units with a boundary at 30, no found boundary
    // gives 30, and one at 45 gives 15.
    std::size_t best = std::min(b, text.units.size() - b);
    for (const std::size_t p : found) best = std::min(best, p > b ? p - b : b - p);
    f.boundary_errors.push_back(best);
  }
}

void Add(SpanFigures& into, const SpanFigures& f) {
  into.documents += f.documents;
  into.letters += f.letters;
  into.right += f.right;
  into.true_spans += f.true_spans;
  into.found_spans += f.found_spans;
  for (const auto& [k, n] : f.confusions) into.confusions[k] += n;
  // The single errors are kept rather than a sum, because the median and percentiles need them
  // all.
  into.boundary_errors.insert(into.boundary_errors.end(), f.boundary_errors.begin(), f.boundary_errors.end());
  for (std::size_t b = 0; b < 10; ++b) {
    into.bin_spans[b] += f.bin_spans[b];
    into.bin_right[b] += f.bin_right[b];
    into.bin_confidence[b] += f.bin_confidence[b];
  }
}

}  // namespace

// Thread j takes documents j, j + jobs, j + 2 * jobs and so on; with 4 jobs, thread 1 takes 1, 5,
// 9. Each writes only to its own partial result, so no lock is needed, and the vector has its full
// size before the first thread starts.
Evaluation Evaluate(const std::vector<MixedDoc>& docs, const modern::SpanSettings& settings, std::size_t jobs) {
  jobs = std::max<std::size_t>(1, jobs);
  std::vector<Evaluation> partial(jobs);
  std::vector<std::thread> threads;
  for (std::size_t j = 0; j < jobs; ++j) {
    // j is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, j] {
      Evaluation& e = partial[j];
      LanguageDetector classic;
      for (std::size_t i = j; i < docs.size(); i += jobs) {
        const MixedDoc& doc = docs[i];
        const modern::Utf16Text text = modern::DecodeUtf8(doc.text, true, true);
        MeasureSpans(doc, text, settings, e.spans[doc.kind]);
        if (doc.kind != "cjk-latin") continue;
        AnswerFigures& a = e.answers[doc.language][doc.latin_percent];
        ++a.documents;
        const auto decided = modern::DetectByScripts(text.units, DetectOptions{});
        // Text of one script is answered by the scorer, as Detect does.
        std::string answer;
        if (decided) {
          answer = decided->language;
          a.confidence += decided->confidence;
          ++a.decided;
        } else {
          classic.DetectLanguage(text.units, false, answer);
        }
        if (answer == doc.language) ++a.right;
        std::string original;
        classic.DetectLanguage(text.units, false, original);
        if (original == doc.language) ++a.classic_right;
        std::size_t latin = 0, letters = 0;
        for (const char16_t u : text.units) {
          const modern::ScriptClass c = modern::ClassOf(u);
          if (c == modern::ScriptClass::kNone) continue;
          ++letters;
          if (c == modern::ScriptClass::kLatin) ++latin;
        }
        // Summed per document; the report divides by the number of documents. A document without
        // letters adds 0.
        a.latin_share += letters ? static_cast<double>(latin) / static_cast<double>(letters) : 0.0;
      }
    });
  }
  // The partial results may be read only after every thread has ended.
  for (std::thread& t : threads) t.join();
  Evaluation total;
  for (const Evaluation& e : partial) {
    for (const auto& [kind, f] : e.spans) Add(total.spans[kind], f);
    for (const auto& [code, byPercent] : e.answers)
      for (const auto& [percent, a] : byPercent) {
        AnswerFigures& into = total.answers[code][percent];
        into.documents += a.documents;
        into.right += a.right;
        into.classic_right += a.classic_right;
        into.latin_share += a.latin_share;
        into.confidence += a.confidence;
        into.decided += a.decided;
      }
  }
  return total;
}

// Within a bin, the summed confidence minus the number right equals the span count times the gap
// between mean confidence and accuracy, so larger bins weigh more. Four spans with confidences
// adding to 3.4 and 3 right give 0.4, and 0.4 / 4 = 0.1.
double CalibrationError(const SpanFigures& f) {
  std::size_t spans = 0;
  double error = 0;
  for (std::size_t b = 0; b < 10; ++b) {
    if (f.bin_spans[b] == 0) continue;
    spans += f.bin_spans[b];
    error += std::fabs(f.bin_confidence[b] - static_cast<double>(f.bin_right[b]));
  }
  return spans ? error / static_cast<double>(spans) : 0.0;
}

// For an even count this is the upper of the two middle values: of 4 values, index 2.
double Median(std::vector<std::size_t> v) { return Percentile(std::move(v), 0.5); }

double Percentile(std::vector<std::size_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The index is p times the count, rounded down and held to the last element: 10 values at 0.9
  // give index 9, the largest. No interpolation is done.
  const auto i = static_cast<std::size_t>(std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size())));
  return static_cast<double>(v[i]);
}

}  // namespace zerin::tools
