// SPDX-License-Identifier: Apache-2.0
#include "DetectCommand.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "Arguments.h"
#include "InputFile.h"
#include "JsonObject.h"
#include "LineReader.h"
#include "Progress.h"
#include "Reporter.h"
#include "Usage.h"
#include "text/Utf8.h"
#include "ZerinLanguage.h"

namespace zerin::cli {

namespace {

constexpr std::string_view kCommand = "detect";

constexpr OptionRule kOptions[] = {
    {"help", false},       {"lines", false},    {"all", false},  {"candidates", true},
    {"whole-text", false}, {"threshold", true}, {"json", false},
};

struct Settings {
  bool lines = false;
  bool all = false;
  bool json = false;
  bool wholeText = false;
  bool prefixFile = false;  // several whole files: each answer names its file
  std::vector<std::string> candidates;
};

// The entry DetectLanguage would answer with: the first, or a later one with a
// greater value still below 0 (so that the counters are never taken).
std::string ChooseLanguage(const std::vector<std::string>& codes, const std::vector<float>& scores) {
  if (codes.empty()) return {};
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < codes.size() && i < scores.size(); ++i)
    if (scores[i] > scores[chosen] && scores[i] < 0.0f) chosen = i;
  return codes[chosen];
}

bool IsCounter(std::string_view name) { return name == "NGramCount" || name == "WordCount"; }

// Detects inputs and prints one answer per input (or per line with --lines).
class Detection {
 public:
  Detection(const Settings& settings, Reporter& reporter) : settings_(settings), reporter_(reporter) {}

  LanguageDetector& Detector() { return detector_; }

  // Detects `text` of `file` (`line` 0 for a whole text) and prints the answer.
  void Detect(const std::string& file, std::uint64_t line, const std::u16string& text) {
    std::string language;
    std::vector<std::string> codes;
    std::vector<float> scores;
    const tZerinLanguageResult result =
        settings_.all ? detector_.DetectLanguages(text, settings_.wholeText, codes, scores)
                      : detector_.DetectLanguage(text, stopWords_, settings_.candidates, settings_.wholeText, language);
    if (result != ResultSuccess && result != ResultUndetermined) {
      Fail(file, line, DescribeLibraryFailure(result, detector_));
      return;
    }
    if (settings_.all && result == ResultSuccess) language = ChooseLanguage(codes, scores);
    if (result == ResultUndetermined || language.empty()) language = "und";

    if (settings_.json) {
      JsonObject object = Start(file, line);
      object.String("language", language);
      if (settings_.all) {
        std::string list = "[";
        for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i) {
          if (IsCounter(codes[i])) continue;
          if (list.size() > 1) list += ',';
          list += JsonObject().String("language", codes[i]).Number("score", scores[i]).Text();
        }
        list += ']';
        object.Raw("scores", list);
        for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i)
          if (IsCounter(codes[i])) object.Number(codes[i], scores[i]);
      }
      reporter_.Answer(object.Text());
      return;
    }
    std::string answer = Prefix(file, line) + language;
    if (settings_.all) {
      for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i)
        answer += " " + codes[i] + ":" + FormatFloat(scores[i]);
    }
    reporter_.Answer(answer);
  }

  // Reports a failure for `file` (at `line` when not 0) and prints "error" as
  // its answer.
  void Fail(const std::string& file, std::uint64_t line, const std::string& message) {
    reporter_.Problem(line == 0 ? file : file + ":" + std::to_string(line), message);
    if (settings_.json)
      reporter_.Answer(Start(file, line).String("error", message).Text());
    else
      reporter_.Answer(Prefix(file, 0) + "error");
  }

 private:
  JsonObject Start(const std::string& file, std::uint64_t line) const {
    JsonObject object;
    object.String("file", file);
    if (line != 0) object.Integer("line", static_cast<std::int64_t>(line));
    return object;
  }

  std::string Prefix(const std::string& file, std::uint64_t line) const {
    return settings_.prefixFile && line == 0 ? file + "\t" : std::string();
  }

  const Settings& settings_;
  Reporter& reporter_;
  LanguageDetector detector_;
  // Filled with the built-in stop-word lists by the first detection and reused.
  std::map<std::string, std::u16string> stopWords_;
};

void DetectWhole(const std::string& path, Detection& detection, Progress& progress) {
  InputFile input;
  std::string error;
  if (!input.Open(path, error)) {
    detection.Fail(path, 0, error);
    return;
  }
  std::string bytes;
  if (!input.ReadAll(bytes, error)) {
    detection.Fail(input.Name(), 0, error);
    return;
  }
  std::u16string text;
  if (const text::Utf8Error bad = DecodeInput(bytes, true, text)) {
    const TextPosition where = Locate(bytes, bad.offset);
    detection.Fail(input.Name(), where.line, DescribeInvalidUtf8(where.offset, bad));
    return;
  }
  detection.Detect(input.Name(), 0, text);
  progress.Add();
}

void DetectLines(const std::string& path, Detection& detection, Reporter& reporter, Progress& progress) {
  InputFile input;
  std::string error;
  if (!input.Open(path, error)) {
    reporter.Problem(path, error);
    return;
  }
  LineReader reader(input.Fd());
  std::string line;
  std::u16string text;
  for (;;) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kEnd) return;
    if (status == LineReader::Status::kReadError) {
      reporter.Problem(input.Name(), std::string("cannot read: ") + std::strerror(errno));
      return;
    }
    const std::uint64_t number = reader.LineNumber();
    if (status == LineReader::Status::kTooLong) {
      detection.Fail(input.Name(), number, "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    } else if (const text::Utf8Error bad = DecodeInput(line, number == 1, text)) {
      detection.Fail(input.Name(), number, DescribeInvalidUtf8(bad.offset, bad));
    } else {
      detection.Detect(input.Name(), number, text);
    }
    progress.Add();
  }
}

bool ParseThreshold(const std::string& text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int RunDetect(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kOptions, error)) return UsageError(kCommand, error);
  if (arguments.Has("help")) return ShowHelp(kCommand);

  Settings settings;
  settings.lines = arguments.Has("lines");
  settings.all = arguments.Has("all");
  settings.json = arguments.Has("json");
  settings.wholeText = arguments.Has("whole-text");
  if (settings.all && arguments.Has("candidates"))
    return UsageError(kCommand, "--candidates cannot be combined with --all (the score list covers every language)");

  std::vector<std::string> files = arguments.Positionals();
  if (files.empty()) files.push_back("-");
  settings.prefixFile = files.size() > 1 && !settings.lines;

  Reporter reporter;
  Detection detection(settings, reporter);
  LanguageDetector& detector = detection.Detector();

  if (const auto threshold = arguments.Value("threshold")) {
    std::uint32_t value = 0;
    if (!ParseThreshold(*threshold, value))
      return UsageError(kCommand, "--threshold needs a whole number from 0 to 4294967295, not '" + *threshold + "'");
    detector.ActivationThresold(value);
  }

  if (const auto list = arguments.Value("candidates")) {
    std::string_view rest(*list);
    for (;;) {
      const std::size_t comma = rest.find(',');
      const std::string code(rest.substr(0, comma));
      if (code.empty()) return UsageError(kCommand, "--candidates has an empty code in '" + *list + "'");
      if (!detector.SupportsLanguage(code)) {
        if (!detector.ErrorMessage().empty()) {
          reporter.Problem("--candidates", DescribeLibraryFailure(detector));
          return reporter.Finish();
        }
        return UsageError(kCommand, "--candidates: '" + code +
                                        "' is not a detection language (see 'zerin-language languages --detection')");
      }
      settings.candidates.push_back(code);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }

  Progress progress(Progress::Wanted(), settings.lines ? "lines" : "files");
  reporter.SetProgress(&progress);
  for (const std::string& file : files) {
    if (settings.lines)
      DetectLines(file, detection, reporter, progress);
    else
      DetectWhole(file, detection, progress);
  }
  progress.Finish();
  return reporter.Finish();
}

}  // namespace zerin::cli
