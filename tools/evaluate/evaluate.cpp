// SPDX-License-Identifier: Apache-2.0
// zl_evaluate: runs every item of a development set (<dir>/<category>/<code>.txt,
// one item a line, as zl_devset writes it; a category may hold only some
// languages, cjk-latin only ja, zh, zt and ko) through
//   * DetectLanguages (scorer only): correct when the result is ResultSuccess
//     and the first entry is the expected code;
//   * the plain DetectLanguage(text, false, code) (stop-word fast path, then
//     the scorer with the default threshold): correct when ResultSuccess with
//     the expected code;
//   * DetectLanguages followed by the word model, as the new interface
//     decides: the short-text model for texts of one or two words
//     (models/ShortTextModel.h), otherwise the close groups' word model
//     (models/CloseGroupModel.h); correct when its answer is the expected code;
//   * zerin::Detect with the default options (the new interface as callers
//     get it: stop-word fast path, scorer, word model, mixed-script decision);
// and writes a Markdown report: per category and language the accuracy, the
// undetermined rate (undetermined counts as wrong) and the three most frequent
// wrong answers; the mean per category over the languages and overall; the
// time taken. The section between the notes markers of an existing report is
// kept as it is (hand-written measurements such as the table-size sweep).
//
// Usage: zl_evaluate --devset <dir> --out <report.md> [--jobs N] [--summary]
//                    [--prior W] [--smoothing S] [--short-prior W] [--absent-share A]
//   --summary prints only the means and the close groups' members (for
//   sweeps) and writes nothing unless --out is given; --prior and --smoothing
//   set the close groups' constants (CloseGroupSettings), --short-prior and
//   --absent-share the short-text model's (ShortTextSettings), for a sweep.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "models/CloseGroupModel.h"
#include "models/ShortTextModel.h"
#include "models/NGramRecord.h"
#include "text/Utf8.h"

namespace {

const char* const kCategories[] = {"sentences",         "word-pairs",          "single-words", "unseen-sentences",
                                   "unseen-word-pairs", "unseen-single-words", "cjk-latin"};
constexpr std::size_t kCategoryCount = 7;
constexpr std::size_t kCjkLatin = 6;
constexpr std::size_t kMainCategories = 3;  // the overall mean is theirs
// The members of the close groups, in the order the summary lists them.
const char* const kGroupMembers[] = {"hr", "bs", "sl", "ms", "id", "no", "da", "sv",
                                     "cs", "sk", "xh", "zu", "st", "es", "ca", "pt"};
const std::string kNotesBegin = "<!-- notes start -->";
const std::string kNotesEnd = "<!-- notes end -->";

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "zl_evaluate: " << message << "\n";
  std::exit(1);
}

struct Tally {
  std::size_t items = 0, correct = 0, undetermined = 0;
  std::map<std::string, std::size_t> wrong;

  double Accuracy() const { return items ? 100.0 * static_cast<double>(correct) / static_cast<double>(items) : 0; }
  double Undetermined() const {
    return items ? 100.0 * static_cast<double>(undetermined) / static_cast<double>(items) : 0;
  }
  std::string TopWrong() const {
    std::vector<std::pair<std::size_t, std::string>> v;
    for (const auto& [code, n] : wrong) v.emplace_back(n, code);
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::string s;
    for (std::size_t i = 0; i < v.size() && i < 3; ++i) s += (i ? ", " : "") + v[i].second + " " + std::to_string(v[i].first);
    return s.empty() ? "-" : s;
  }
};

struct Job {
  std::size_t category;
  std::string code;
  std::vector<std::u16string> items;
  Tally scorer, detect, model, modern;  // DetectLanguages, DetectLanguage, with the word model, zerin::Detect
};

zerin::CloseGroupSettings gSettings;
zerin::ShortTextSettings gShortSettings;

// The new interface's decision after the scorer.
std::string WithWordModel(const std::u16string& text, const std::vector<std::string>& languages) {
  if (const auto decided = zerin::DecideShortText(text, languages, gShortSettings)) return *decided;
  return zerin::DecideCloseGroup(text, languages, gSettings);
}

std::vector<std::u16string> ReadItems(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot open");
  std::vector<std::u16string> items;
  std::string line;
  std::u16string text;
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    if (line.empty()) continue;
    if (!zerin::text::TryDecodeUtf8(line, text)) Fail(path + ":" + std::to_string(i + 1) + ": invalid UTF-8");
    items.push_back(text);
  }
  return items;
}

void Run(Job& job) {
  LanguageDetector detector;
  std::vector<std::string> languages;
  std::vector<float> scores;
  std::string code;
  for (const std::u16string& item : job.items) {
    ++job.scorer.items;
    ++job.model.items;
    const bool decided = detector.DetectLanguages(item, false, languages, scores) == ResultSuccess && !languages.empty();
    if (decided) {
      if (languages[0] == job.code) ++job.scorer.correct;
      else ++job.scorer.wrong[languages[0]];
    } else {
      ++job.scorer.undetermined;
    }
    // The word model may answer where the scorer could not (short texts).
    const std::string answer = WithWordModel(item, decided ? languages : std::vector<std::string>());
    if (answer.empty()) ++job.model.undetermined;
    else if (answer == job.code) ++job.model.correct;
    else ++job.model.wrong[answer];
    ++job.modern.items;
    const zerin::Detection d = zerin::Detect(std::u16string_view(item));
    if (d.status != zerin::Status::kOk) ++job.modern.undetermined;
    else if (d.language == job.code) ++job.modern.correct;
    else ++job.modern.wrong[d.language];
    ++job.detect.items;
    if (detector.DetectLanguage(item, false, code) == ResultSuccess && !code.empty()) {
      if (code == job.code) ++job.detect.correct;
      else ++job.detect.wrong[code];
    } else {
      ++job.detect.undetermined;
    }
  }
}

std::string Percent(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string ExistingNotes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const std::size_t b = text.find(kNotesBegin), e = text.find(kNotesEnd);
  if (b == std::string::npos || e == std::string::npos || e < b) return "";
  return text.substr(b + kNotesBegin.size(), e - b - kNotesBegin.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string devset, outPath;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  bool summary = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--summary") {
      summary = true;
      continue;
    }
    if (i + 1 >= argc) Fail("missing value for " + arg);
    const std::string value = argv[++i];
    if (arg == "--devset") devset = value;
    else if (arg == "--out") outPath = value;
    else if (arg == "--jobs") jobs = static_cast<unsigned>(std::max(1l, std::strtol(value.c_str(), nullptr, 10)));
    else if (arg == "--prior") gSettings.prior = std::strtod(value.c_str(), nullptr);
    else if (arg == "--smoothing") gSettings.smoothing = std::strtod(value.c_str(), nullptr);
    else if (arg == "--short-prior") gShortSettings.prior = std::strtod(value.c_str(), nullptr);
    else if (arg == "--absent-share") gShortSettings.absentShare = std::strtod(value.c_str(), nullptr);
    else Fail("unknown argument '" + arg + "'\nusage: zl_evaluate --devset <dir> --out <report.md> [--jobs N] [--summary] [--prior W] [--smoothing S]");
  }
  if (devset.empty() || (outPath.empty() && !summary))
    Fail("usage: zl_evaluate --devset <dir> --out <report.md> [--jobs N] [--summary]");

  std::vector<std::string> codes;
  for (std::size_t i = 0; i + 1 < zerin::kNGramIndexSize; ++i) codes.push_back(zerin::text::EncodeUtf8(zerin::kNGramIndex[i].code));
  std::vector<Job> work;
  for (std::size_t c = 0; c < kCategoryCount; ++c)
    for (const std::string& code : codes) {
      const std::string path = devset + "/" + kCategories[c] + "/" + code + ".txt";
      if (c >= kMainCategories && !std::filesystem::exists(path)) continue;
      Job job{c, code, ReadItems(path), {}, {}, {}, {}};
      if (!job.items.empty()) work.push_back(std::move(job));
    }
  // Sentences first: they take longest, so the threads finish together.
  std::vector<std::size_t> order(work.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return work[a].category < work[b].category; });

  LanguageDetector::Initialize();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < jobs; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < order.size();) Run(work[order[i]]);
    });
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::size_t totalItems = 0;
  // Per category: scorer acc, scorer undet, detect acc, detect undet, model acc; languages.
  double mean[kCategoryCount][6] = {};
  std::size_t languagesIn[kCategoryCount] = {};
  for (const Job& job : work) {
    totalItems += job.items.size();
    mean[job.category][0] += job.scorer.Accuracy();
    mean[job.category][1] += job.scorer.Undetermined();
    mean[job.category][2] += job.detect.Accuracy();
    mean[job.category][3] += job.detect.Undetermined();
    mean[job.category][4] += job.model.Accuracy();
    mean[job.category][5] += job.modern.Accuracy();
    ++languagesIn[job.category];
  }
  for (std::size_t c = 0; c < kCategoryCount; ++c)
    for (double& v : mean[c]) v /= static_cast<double>(std::max<std::size_t>(1, languagesIn[c]));
  double overall[6] = {};
  for (std::size_t c = 0; c < kMainCategories; ++c)
    for (int k = 0; k < 6; ++k) overall[k] += mean[c][k] / kMainCategories;

  std::ostringstream md;
  md << "| category | languages | DetectLanguages | undetermined | DetectLanguage | undetermined | with the word model "
        "| zerin::Detect |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (std::size_t c = 0; c < kCategoryCount; ++c)
    if (languagesIn[c] > 0)
      md << "| " << kCategories[c] << " | " << languagesIn[c] << " | " << Percent(mean[c][0]) << " | "
         << Percent(mean[c][1]) << " | " << Percent(mean[c][2]) << " | " << Percent(mean[c][3]) << " | "
         << Percent(mean[c][4]) << " | " << Percent(mean[c][5]) << " |\n";
  md << "| overall (first three) | | " << Percent(overall[0]) << " | " << Percent(overall[1]) << " | "
     << Percent(overall[2]) << " | " << Percent(overall[3]) << " | " << Percent(overall[4]) << " | "
     << Percent(overall[5]) << " |\n";
  const std::string means = md.str();
  if (summary) {
    std::cout << means << totalItems << " items in " << Percent(seconds) << " s\n";
    // Finer means of the word model's column, for sweeps whose steps are small.
    std::cout << "with the word model, two decimals:";
    for (std::size_t c = 0; c < kCategoryCount; ++c)
      if (languagesIn[c] > 0) {
        char fine[32];
        std::snprintf(fine, sizeof fine, "%.2f", mean[c][4]);
        std::cout << " " << kCategories[c] << " " << fine;
      }
    std::cout << "\n";
    // The close groups' members and the CJK languages: DetectLanguages / with the word model / zerin::Detect.
    for (std::size_t c : {std::size_t{0}, std::size_t{3}, kCjkLatin}) {
      std::cout << kCategories[c] << ":";
      for (const Job& job : work) {
        if (job.category != c) continue;
        const bool member = std::find(std::begin(kGroupMembers), std::end(kGroupMembers), job.code) != std::end(kGroupMembers);
        if (member || c == kCjkLatin || job.code == "ja" || job.code == "zh" || job.code == "zt" || job.code == "ko")
          std::cout << " " << job.code << " " << Percent(job.scorer.Accuracy()) << "/" << Percent(job.model.Accuracy())
                    << "/" << Percent(job.modern.Accuracy());
      }
      std::cout << "\n";
    }
  }
  if (outPath.empty()) return 0;

  std::ostringstream report;
  report << "# Detection accuracy on the development set\n\n"
         << "Generated by zl_evaluate; do not edit outside the notes section. Regenerate with\n"
         << "`tools/regenerate-accuracy.sh` (builds the development set from the held-out part of\n"
         << "the corpus and the UDHR with zl_devset, trains the development models on the training\n"
         << "part with the committed settings, then runs zl_evaluate on a library built from them).\n\n"
         << "Accuracy in percent of the items; an undetermined answer counts as wrong. DetectLanguages\n"
         << "is the scorer alone (first entry when determined); DetectLanguage is the plain overload\n"
         << "(stop-word fast path, then the scorer, default threshold); \"with the word model\" is\n"
         << "DetectLanguages followed by the word model, the decision of the new interface: the\n"
         << "short-text model for one or two words (models/ShortTextModel.h), otherwise the close\n"
         << "groups' model (models/CloseGroupModel.h); zerin::Detect is the new interface with its\n"
         << "default options. Means are over the languages of each category;\n"
         << "\"overall\" is the mean of the first three categories.\n\n"
         << "## Means\n\n" << means << "\n"
         << totalItems << " items, " << Percent(seconds) << " s on " << jobs << " threads.\n\n";
  for (std::size_t c = 0; c < kCategoryCount; ++c) {
    report << "## " << kCategories[c] << "\n\n"
           << "| code | DetectLanguages | undetermined | most frequent wrong answers | DetectLanguage | undetermined "
              "| most frequent wrong answers | with the word model | most frequent wrong answers | zerin::Detect "
              "| most frequent wrong answers |\n"
              "|---|---:|---:|---|---:|---:|---|---:|---|---:|---|\n";
    for (const Job& job : work) {
      if (job.category != c) continue;
      report << "| " << job.code << " | " << Percent(job.scorer.Accuracy()) << " | " << Percent(job.scorer.Undetermined())
             << " | " << job.scorer.TopWrong() << " | " << Percent(job.detect.Accuracy()) << " | "
             << Percent(job.detect.Undetermined()) << " | " << job.detect.TopWrong() << " | "
             << Percent(job.model.Accuracy()) << " | " << job.model.TopWrong() << " | "
             << Percent(job.modern.Accuracy()) << " | " << job.modern.TopWrong() << " |\n";
    }
    report << "\n";
  }
  {
    std::ifstream comp(devset + "/composition.tsv");
    std::string line;
    if (comp && std::getline(comp, line)) {
      report << "## Development set\n\nItems per language and where they come from (held-out corpus lines, the UDHR, "
                "pseudo-items sampled from held-out tokens by frequency; the cjk-latin lines):\n\n";
      auto row = [](const std::string& l) {
        std::string r = "| ";
        for (char ch : l) r += ch == '\t' ? std::string(" | ") : std::string(1, ch);
        return r + " |\n";
      };
      report << row(line) << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
      while (std::getline(comp, line)) report << row(line);
      report << "\n";
    }
  }
  report << "## Notes\n\n" << kNotesBegin << ExistingNotes(outPath) << kNotesEnd << "\n";

  const std::string tmp = outPath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << report.str();
    if (!out) Fail(tmp + ": cannot write");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, outPath, ec);
  if (ec) Fail(outPath + ": cannot rename " + tmp);
  return 0;
}
