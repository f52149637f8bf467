// SPDX-License-Identifier: Apache-2.0
// zl_mixed_docs: measures DetectSpans and the mixed-script document decision
// on mixed documents built from the development set (MixedDocs.h).
//
// Usage:
//   zl_mixed_docs --devset <dir> [--half odd|even] [--documents N] [--jobs N]
//                 [--switch-cost X] [--temperature X] [--min-weight N]
//                 [--out <file.md>] [--write-docs <file>]
//   zl_mixed_docs --tune --devset <dir> ...   settings grid on the even half
//                 (ZL_CONFUSIONS=1: also the commonest wrong labels)
//   zl_mixed_docs --show < text               the spans of a text
// Without --out the figures go to standard output; with it, the file's notes
// section (from "## Notes" on) is kept.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "MixedDocs.h"
#include "SpanEvaluation.h"
#include "Zerin.h"
#include "modern/MixedScriptDecision.h"
#include "modern/Utf8Text.h"

namespace {

using namespace zerin;
using namespace zerin::tools;

// Also ends the run on output files that cannot be written, with the same exit status 2.
[[noreturn]] void Usage(const std::string& message) {
  std::fprintf(stderr, "zl_mixed_docs: %s\n", message.c_str());
  std::exit(2);
}

// A zero total gives 0, so empty groups still print a row.
double Percent(std::size_t a, std::size_t b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0; }

// Turns the summed figures into Markdown tables. Sums become means here, and the maps' key order
// fixes the order of the rows, so equal figures give equal text.
std::string Report(const Evaluation& e, const modern::SpanSettings& settings, const BuildOptions& build) {
  std::ostringstream out;
  char line[512];
  out << "## Spans\n\n";
  std::snprintf(line, sizeof line,
                "Documents from the %s lines of the development set (%zu per kind, seed %llu); switching cost %.1f nats, "
                "minimum span %u letters, confidence temperature %.2f.\n\n",
                build.odd_half ? "odd" : "even", build.documents, static_cast<unsigned long long>(build.seed),
                settings.switch_cost, settings.min_weight, settings.temperature);
  out << line;
  out << "| documents | letters right | boundary error median / mean / 90th pct (units) | spans true / found | "
         "span confidence error |\n|---|---|---|---|---|\n";
  for (const auto& [kind, f] : e.spans) {
    double mean = 0;
    for (const std::size_t b : f.boundary_errors) mean += static_cast<double>(b);
    // Documents with no inner boundary leave the list empty, and the mean then stays 0.
    if (!f.boundary_errors.empty()) mean /= static_cast<double>(f.boundary_errors.size());
    std::snprintf(line, sizeof line, "| %s (%zu) | %.2f %% | %.0f / %.1f / %.0f | %zu / %zu | %.3f |\n", kind.c_str(),
                  f.documents, Percent(f.right, f.letters), Median(f.boundary_errors), mean,
                  Percentile(f.boundary_errors, 0.9), f.true_spans, f.found_spans, CalibrationError(f));
    out << line;
  }
  out << "\n## Document answers on CJK text with Latin words\n\n"
         "| language | Latin letters asked (measured) | documents | right (Detect's decision) | "
         "by the mixed-script decision: documents, mean confidence | right (DetectLanguage) |\n"
         "|---|---|---|---|---|---|\n";
  for (const auto& [code, byPercent] : e.answers)
    for (const auto& [percent, a] : byPercent) {
      // Stands in for a zero count, so that the division below is defined.
      const double n = a.documents ? static_cast<double>(a.documents) : 1.0;
      // The mean confidence is taken over the documents the mixed-script decision answered, not
      // over all in the row; the scorer's answers add no confidence to the sum.
      std::snprintf(line, sizeof line, "| %s | %d %% (%.1f %%) | %zu | %.2f %% | %zu, %.3f | %.2f %% |\n", code.c_str(),
                    percent, 100.0 * a.latin_share / n, a.documents, Percent(a.right, a.documents), a.decided,
                    a.decided ? a.confidence / static_cast<double>(a.decided) : 0.0,
                    Percent(a.classic_right, a.documents));
      out << line;
    }
  // Adds counts rather than averaging the rows' percentages, so each document weighs the same.
  // Rows asked for more than 20 % are left out.
  std::size_t upTo20 = 0, upTo20Right = 0;
  for (const auto& [code, byPercent] : e.answers)
    for (const auto& [percent, a] : byPercent)
      if (percent <= 20) {
        upTo20 += a.documents;
        upTo20Right += a.right;
      }
  std::snprintf(line, sizeof line, "\nUp to 20 %% Latin letters: %zu of %zu right (%.2f %%).\n", upTo20Right, upTo20,
                Percent(upTo20Right, upTo20));
  out << line;
  return out.str();
}

// Reads all of standard input and prints one line per span: begin, end, language, confidence and
// at most the first 60 bytes. The offsets index the input string directly, so they are bytes here,
// unlike the UTF-16 units of the evaluation.
void Show() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  DetectOptions options;
  options.invalid = InvalidInput::kReplace;
  const SpanResult r = DetectSpans(text, options);
  std::printf("status %d\n", static_cast<int>(r.status));
  for (const Span& s : r.spans)
    std::printf("%zu\t%zu\t%s\t%.3f\t%s\n", s.begin, s.end, s.language.c_str(), s.confidence,
                text.substr(s.begin, std::min<std::size_t>(s.end - s.begin, 60)).c_str());
  const auto d = modern::DetectByScripts(modern::DecodeUtf8(text, true, false).units, options);
  if (d) std::printf("document %s (confidence %.3f)\n", d->language.c_str(), d->confidence);
  else std::printf("document: one script\n");
}

}  // namespace

// Arguments are handled from left to right and then one mode runs. Tuning returns before any file
// is written; otherwise the documents are built, optionally dumped, evaluated and reported.
int main(int argc, char** argv) {
  BuildOptions build;
  modern::SpanSettings settings;
  std::size_t jobs = 4;
  std::string out, writeDocs;
  bool tune = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the value, so the loop does not take it for the next argument. It must be
    // called just once per option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    auto number = [&](const std::string& v) {
      char* end = nullptr;
      const double x = std::strtod(v.c_str(), &end);
      // The end check rejects trailing characters such as "4x". Writing the test as !(x >= 0)
      // rejects NaN as well as negative numbers.
      if (v.empty() || *end != '\0' || !(x >= 0)) Usage("'" + v + "' is not a number for " + a);
      return x;
    };
    if (a == "--devset") build.devset = value();
    else if (a == "--half") {
      const std::string h = value();
      if (h != "odd" && h != "even") Usage("--half is odd or even, not '" + h + "'");
      build.odd_half = h == "odd";
    } else if (a == "--documents") build.documents = static_cast<std::size_t>(number(value()));
    else if (a == "--jobs") jobs = static_cast<std::size_t>(number(value()));
    else if (a == "--switch-cost") settings.switch_cost = number(value());
    else if (a == "--temperature") settings.temperature = number(value());
    else if (a == "--min-weight") settings.min_weight = static_cast<std::uint32_t>(number(value()));
    else if (a == "--out") out = value();
    else if (a == "--write-docs") writeDocs = value();
    else if (a == "--tune") tune = true;
    else if (a == "--show") {
      // Runs as soon as it is met: later arguments are not looked at, and no development set is
      // needed.
      Show();
      return 0;
    } else Usage("unknown argument '" + a + "'");
  }
  if (build.devset.empty()) Usage("--devset is required");

  if (tune) {
    // Overrides --half, so that settings are chosen on the even lines and the odd ones remain for
    // reporting. The documents are built once and shared by all 18 combinations of cost and
    // temperature.
    build.odd_half = false;
    const auto docs = BuildMixedDocs(build);
    for (const double cost : {20.0, 30.0, 40.0, 50.0, 60.0, 80.0})
      for (const double temperature : {0.75, 1.0, 1.5}) {
        // The copy keeps the other settings, such as --min-weight, from the command line; a given
        // switch cost or temperature is replaced by the grid's values.
        modern::SpanSettings s = settings;
        s.switch_cost = cost;
        s.temperature = temperature;
        const Evaluation e = Evaluate(docs, s, jobs);
        std::printf("cost %.0f temperature %.1f:", cost, temperature);
        for (const auto& [kind, f] : e.spans)
          std::printf("  %s %.2f%% med %.0f ece %.3f", kind.c_str(), Percent(f.right, f.letters), Median(f.boundary_errors),
                      CalibrationError(f));
        std::printf("\n");
        // Only the variable's presence counts, so an empty value or 0 turns the list on too.
        if (std::getenv("ZL_CONFUSIONS") != nullptr) {
          std::vector<std::pair<std::size_t, std::string>> top;
          std::size_t wrong = 0;
          for (const auto& [k, n] : e.spans.at("sentences").confusions) {
            // The count comes first in the pair, so that sorting orders by it; the label only
            // breaks ties.
            top.push_back({n, k});
            wrong += n;
          }
          std::printf("  wrong letters %zu:", wrong);
          // Sorting ascending through reverse iterators leaves the vector in descending order,
          // with the commonest confusions at the front.
          std::sort(top.rbegin(), top.rend());
          for (std::size_t i = 0; i < top.size() && i < 25; ++i) std::printf("  %s %zu", top[i].second.c_str(), top[i].first);
          std::printf("\n");
        }
        // Each grid row is a full evaluation, so it is pushed out at once and can be followed
        // through a pipe or a log file.
        std::fflush(stdout);
      }
    return 0;
  }

  const auto docs = BuildMixedDocs(build);
  if (!writeDocs.empty()) {
    std::ofstream w(writeDocs, std::ios::binary);
    // One line per document: kind, segments as language:begin-end; in bytes, and text, separated
    // by tabs.
    for (const MixedDoc& d : docs) {
      w << d.kind << '\t';
      for (const Segment& s : d.segments) w << s.language << ':' << s.begin << '-' << s.end << ';';
      w << '\t';
      // Newlines are escaped to keep a document on one line, and backslashes doubled so that a
      // backslash followed by n in the text stays distinct from an escaped newline.
      for (const char c : d.text) w << (c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c));
      w << '\n';
    }
    // A failed open shows here too, since the stream stays in its failed state through the writes.
    if (!w) Usage("cannot write " + writeDocs);
  }
  const Evaluation e = Evaluate(docs, settings, jobs);
  const std::string report = Report(e, settings, build);
  if (out.empty()) {
    std::fputs(report.c_str(), stdout);
    return 0;
  }
  // The notes section of an existing report is kept.
  std::string notes;
  {
    // A report that does not exist yet reads as empty text, which leaves the notes empty.
    std::ifstream old(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    // The leading newline ties the match to the start of a line. It is kept with the notes, and
    // since the report ends with a newline of its own, one blank line separates the two; repeated
    // runs do not add more.
    const std::size_t at = text.find("\n## Notes");
    if (at != std::string::npos) notes = text.substr(at);
  }
  // The old report holds the only copy of the notes on disk, so it stays untouched until the new
  // text has been written beside it.
  const std::string temp = out + ".tmp";
  {
    std::ofstream w(temp, std::ios::binary);
    w << "<!-- Made by tools/mixed_docs/run.sh; the figures are rewritten, the notes kept. -->\n"
         "# Language spans in mixed documents\n\n"
      << report << notes;
    if (!w) Usage("cannot write " + temp);
  }
  // The block above has ended, so the stream is closed and its buffer written out before the file
  // takes the report's name.
  if (std::rename(temp.c_str(), out.c_str()) != 0) Usage("cannot replace " + out);
  return 0;
}
