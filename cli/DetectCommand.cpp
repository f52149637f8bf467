// SPDX-License-Identifier: Apache-2.0
#include "DetectCommand.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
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
#include "Zerin.h"
#include "ZerinLanguage.h"

namespace zerin::cli {

namespace {

// Runs the detect command. RunDetect turns the arguments into Settings, refuses combinations that
// contradict each other, and sends each input through DetectWhole or DetectLines to one shared
// Detection. Those two read the bytes, check them as UTF-8 unless invalid bytes are to be
// replaced, and pass them on; Detection picks the library interface and prints through the shared
// Reporter. A bad input or line gets an error answer and the run goes on, while a failed output
// ends it.
constexpr std::string_view kCommand = "detect";

// A name asked for through Has or Value in RunDetect must be listed here, or Parse rejects it as
// an unknown option.
constexpr OptionRule kOptions[] = {
    {"help", false},       {"lines", false},      {"all", false},     {"candidates", true},
    {"whole-text", false}, {"threshold", true},   {"json", false},    {"confidence", false},
    {"spans", false},      {"invalid", true},     {"classic", false}, {"line-buffered", false},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Settings {
  bool lines = false;
  bool all = false;
  bool json = false;
  bool wholeText = false;
  bool prefixFile = false;  // several files: each answer names its file
  bool classic = false;     // answer through DetectLanguage
  bool confidence = false;
  bool spans = false;
  bool replaceInvalid = false;
  bool lineBuffered = false;  // write out every answer at once
  std::vector<std::string> candidates;
  zerin::DetectOptions options;  // for the modern interface
};

// The entry DetectLanguage would answer with: the first, or a later one with a
// greater value still below 0 (so that the counters are never taken).
std::string ChooseLanguage(const std::vector<std::string>& codes, const std::vector<float>& scores) {
  if (codes.empty()) return {};
  std::size_t chosen = 0;
  // With scores -5, -2 and 40 the second entry wins: -2 is greater than -5, and 40 is not below 0.
  // If the first score is itself 0 or more, nothing can replace it.
  for (std::size_t i = 1; i < codes.size() && i < scores.size(); ++i)
    if (scores[i] > scores[chosen] && scores[i] < 0.0f) chosen = i;
  return codes[chosen];
}

// These two entries of the score list are counts, not languages, so the JSON answer keeps them out
// of "scores".
bool IsCounter(std::string_view name) { return name == "NGramCount" || name == "WordCount"; }

// Detects inputs and prints one answer per input (or per line with --lines).
class Detection {
 public:
  // Both arguments are kept by reference and must outlive this object.
  Detection(const Settings& settings, Reporter& reporter) : settings_(settings), reporter_(reporter) {}

  // RunDetect sets the threshold and checks the candidate codes on this same detector, so those
  // settings hold for the detections that follow.
  LanguageDetector& Detector() { return detector_; }
  bool ReplacesInvalid() const { return settings_.replaceInvalid; }

  // Detects the input of `file` (`line` 0 for a whole text) and prints the
  // answer: through the modern interface from `utf8` (offsets into it start
  // at `base`), or through the original one from `text` with --classic or --all.
  void Detect(const std::string& file, std::uint64_t line, const std::u16string& text, std::string_view utf8,
              std::size_t base) {
    // The modern interface reads only utf8 and base. With --invalid=replace the UTF-16 text was
    // never filled, so that mode must not get past this branch.
    if (!settings_.classic && !settings_.all) {
      if (settings_.spans)
        DetectSpans(file, line, utf8, base);
      else
        DetectModern(file, line, utf8);
      return;
    }
    std::string language;
    std::vector<std::string> codes;
    std::vector<float> scores;
    const tZerinLanguageResult result =
        settings_.all ? detector_.DetectLanguages(text, settings_.wholeText, codes, scores)
                      : detector_.DetectLanguage(text, stopWords_, settings_.candidates, settings_.wholeText, language);
    // An undetermined result is an ordinary answer, printed as "und"; other results without
    // success go out as failures.
    if (result != ResultSuccess && result != ResultUndetermined) {
      Fail(file, line, DescribeLibraryFailure(result, detector_));
      return;
    }
    // DetectLanguages fills only the two lists, so the language has to be picked from them.
    // DetectLanguage has already set it.
    if (settings_.all && result == ResultSuccess) language = ChooseLanguage(codes, scores);
    if (result == ResultUndetermined || language.empty()) language = "und";

    if (settings_.json) {
      JsonObject object = Start(file, line);
      object.String("language", language);
      if (settings_.all) {
        std::string list = "[";
        for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i) {
          if (IsCounter(codes[i])) continue;
          // The list starts as "[", so a length above 1 means that an entry is already there and a
          // comma is due. Counting by i would go wrong after a skipped counter.
          if (list.size() > 1) list += ',';
          list += JsonObject().String("language", codes[i]).Number("score", scores[i]).Text();
        }
        list += ']';
        object.Raw("scores", list);
        // The counters become members of the answer object itself, next to "scores".
        for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i)
          if (IsCounter(codes[i])) object.Number(codes[i], scores[i]);
      }
      Emit(object.Text());
      return;
    }
    std::string answer = Prefix(file, line) + language;
    if (settings_.all) {
      // Plain output keeps the counters in the list, in the library's order, unlike the JSON form.
      for (std::size_t i = 0; i < codes.size() && i < scores.size(); ++i)
        answer += " " + codes[i] + ":" + FormatFloat(scores[i]);
    }
    Emit(answer);
  }

  // The document decision of zerin::Detect.
  void DetectModern(const std::string& file, std::uint64_t line, std::string_view utf8) {
    // The zerin:: prefix is needed: inside this class, plain Detection and Detect mean the class
    // and its own method.
    const zerin::Detection d = zerin::Detect(utf8, settings_.options);
    if (!Answered(file, line, d.status, d.invalid_offset)) return;
    const std::string language = d.status == zerin::Status::kOk ? d.language : "und";
    if (settings_.json) {
      JsonObject object = Start(file, line);
      object.String("language", language);
      // In JSON the confidence option adds the reliable flag as well; the plain answer below gets
      // the number alone.
      if (settings_.confidence) object.Number("confidence", static_cast<float>(d.confidence)).Bool("reliable", d.reliable);
      Emit(object.Text());
      return;
    }
    std::string answer = Prefix(file, line) + language;
    if (settings_.confidence) answer += "\t" + FormatFloat(static_cast<float>(d.confidence));
    Emit(answer);
  }

  // One line per span: begin, end (byte offsets into the input), language
  // ("und" for a run without letters), confidence.
  void DetectSpans(const std::string& file, std::uint64_t line, std::string_view utf8, std::size_t base) {
    const zerin::SpanResult r = zerin::DetectSpans(utf8, settings_.options);
    if (!Answered(file, line, r.status, r.invalid_offset)) return;
    for (const zerin::Span& span : r.spans) {
      const std::string language = span.language.empty() ? "und" : span.language;
      // Span offsets count from the start of utf8. After a removed byte order mark base is 3, so a
      // span starting at 0 is printed as 3 and still fits the input's bytes. With --lines the
      // offsets count from the start of the line.
      const auto begin = static_cast<std::int64_t>(base + span.begin);
      const auto end = static_cast<std::int64_t>(base + span.end);
      if (settings_.json) {
        Emit(Start(file, line)
                 .Integer("begin", begin)
                 .Integer("end", end)
                 .String("language", language)
                 .Number("confidence", static_cast<float>(span.confidence))
                 .Text());
        continue;
      }
      Emit(Prefix(file, line) + std::to_string(begin) + "\t" + std::to_string(end) + "\t" + language + "\t" +
           FormatFloat(static_cast<float>(span.confidence)));
    }
  }

  // Reports a failure for `file` (at `line` when not 0) and prints "error" as
  // its answer.
  void Fail(const std::string& file, std::uint64_t line, const std::string& message) {
    reporter_.Problem(line == 0 ? file : file + ":" + std::to_string(line), message);
    // The JSON answer carries the message, while the plain one is just the word "error". Either
    // way a failed input still yields an answer in the output.
    if (settings_.json)
      Emit(Start(file, line).String("error", message).Text());
    else
      Emit(Prefix(file, 0) + "error");
  }

 private:
  // False (after reporting it) when the modern interface gave no answer to print.
  bool Answered(const std::string& file, std::uint64_t line, zerin::Status status, std::size_t invalidOffset) {
    switch (status) {
      case zerin::Status::kOk:
      // Counts as answered: DetectModern prints "und" for it, and DetectSpans prints whatever
      // spans came with it.
      case zerin::Status::kUndetermined:
        return true;
      case zerin::Status::kInvalidInput:
        Fail(file, line, "invalid UTF-8 at byte offset " + std::to_string(invalidOffset));
        return false;
      default:
        Fail(file, line, "library failure (status " + std::to_string(static_cast<int>(status)) + ")");
        return false;
    }
  }

  void Emit(std::string_view answer) { reporter_.Answer(answer); }

  JsonObject Start(const std::string& file, std::uint64_t line) const {
    JsonObject object;
    object.String("file", file);
    if (line != 0) object.Integer("line", static_cast<std::int64_t>(line));
    return object;
  }

  std::string Prefix(const std::string& file, std::uint64_t line) const {
    (void)line;
    return settings_.prefixFile ? file + "\t" : std::string();
  }

  // RunDetect goes on filling the settings after building this object. The reference lets it see
  // those later changes, which a copy would miss.
  const Settings& settings_;
  Reporter& reporter_;
  LanguageDetector detector_;
  // Filled with the built-in stop-word lists by the first detection and reused.
  std::map<std::string, std::u16string> stopWords_;
};

std::string_view WithoutByteOrderMark(std::string_view bytes, bool startOfInput) {
  // The mark is dropped only at the very start of an input; the same bytes further on stay part of
  // the text. An input shorter than three bytes simply does not match.
  if (startOfInput && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// DecodeInput, or nothing with --invalid=replace: the modern interface then
// reads the bytes itself, and only it is asked (the options exclude the
// original one).
text::Utf8Error DecodeOrReplace(const Detection& detection, std::string_view bytes, bool startOfInput,
                                std::u16string& out) {
  // The empty error lets the callers go on, with out left as it was.
  if (detection.ReplacesInvalid()) return {};
  return DecodeInput(bytes, startOfInput, out);
}

void DetectWhole(const std::string& path, Detection& detection, Reporter& reporter, Progress& progress) {
  InputFile input;
  std::string error;
  if (!input.Open(path, error)) {
    // Until the file is open the path serves as its name; later failures use the name the input
    // gives.
    detection.Fail(path, 0, error);
    return;
  }
  std::string bytes;
  // The callback flushes the answers held so far and returns Flush's result to the reader.
  if (!input.ReadAll(bytes, error, kMaxWholeTextBytes, [&reporter] { return reporter.Flush(); })) {
    detection.Fail(input.Name(), 0, error);
    return;
  }
  if (reporter.OutputFailed()) return;  // the input was given up
  std::u16string text;
  if (const text::Utf8Error bad = DecodeOrReplace(detection, bytes, true, text)) {
    // The decoder's offset counts from the start of the whole input. Locate turns it into a line
    // and an offset, so the problem is reported as "file:line".
    const TextPosition where = Locate(bytes, bad.offset);
    detection.Fail(input.Name(), where.line, DescribeInvalidUtf8(where.offset, bad));
    return;
  }
  // base is 3 if a mark was removed and 0 otherwise. The view passed on starts there, so the two
  // must change together.
  const std::size_t base = WithoutByteOrderMark(bytes, true).size() < bytes.size() ? kByteOrderMark.size() : 0;
  detection.Detect(input.Name(), 0, text, std::string_view(bytes).substr(base), base);
  progress.Add();
}

void DetectLines(const std::string& path, Detection& detection, Reporter& reporter, Progress& progress) {
  InputFile input;
  std::string error;
  if (!input.Open(path, error)) {
    detection.Fail(path, 0, error);
    return;
  }
  // The reader works on the descriptor of input, which therefore has to stay open as long as the
  // reader is used.
  LineReader reader(input.Fd());
  reader.SetBeforeWait([&reporter] { return reporter.Flush(); });
  std::string line;
  std::u16string text;
  // Checked before each line, so that a long or endless input is not read on once nothing can be
  // printed.
  while (!reporter.OutputFailed()) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kEnd) return;
    if (status == LineReader::Status::kReadError) {
      // errno comes from the failed read; a call placed between Next and this line could overwrite
      // it.
      detection.Fail(input.Name(), 0, std::string("cannot read: ") + std::strerror(errno));
      return;
    }
    const std::uint64_t number = reader.LineNumber();
    if (status == LineReader::Status::kTooLong) {
      // Only this line is lost: the loop goes on with the next one, whereas a read error above
      // ends the input.
      detection.Fail(input.Name(), number, "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    } else if (const text::Utf8Error bad = DecodeOrReplace(detection, line, number == 1, text)) {
      // The offset already counts within the line, so no Locate is needed here.
      detection.Fail(input.Name(), number, DescribeInvalidUtf8(bad.offset, bad));
    } else {
      const std::string_view utf8 = WithoutByteOrderMark(line, number == 1);
      detection.Detect(input.Name(), number, text, utf8, line.size() - utf8.size());
    }
    progress.Add();
  }
}

// The whole text must be digits: "", "+5", " 5" and "12x" fail, and so does 4294967296 as out of
// range. On failure value may already be changed ("12x" leaves 12), so use it only after true.
bool ParseThreshold(const std::string& text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int RunDetect(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  // Parsing comes before the help check, so an unknown option next to --help is still a usage
  // error.
  if (!arguments.Parse(args, kOptions, error)) return UsageError(kCommand, error);
  if (arguments.Has("help")) return ShowHelp(kCommand);

  Settings settings;
  settings.lines = arguments.Has("lines");
  settings.all = arguments.Has("all");
  settings.json = arguments.Has("json");
  settings.wholeText = arguments.Has("whole-text");
  settings.classic = arguments.Has("classic");
  settings.confidence = arguments.Has("confidence");
  settings.spans = arguments.Has("spans");
  settings.lineBuffered = arguments.Has("line-buffered");
  if (settings.all && arguments.Has("candidates"))
    return UsageError(kCommand, "--candidates cannot be combined with --all (the score list covers every language)");
  if (const auto invalid = arguments.Value("invalid")) {
    if (*invalid != "replace" && *invalid != "error")
      return UsageError(kCommand, "--invalid needs 'replace' or 'error', not '" + *invalid + "'");
    // Only "replace" sets the flag. "--invalid=error" equals the default and therefore passes the
    // check against the original interface below.
    settings.replaceInvalid = *invalid == "replace";
  }
  // Both options lead to the original interface. If both are given, --all takes precedence in
  // Detect, and the message below names it too.
  const bool original = settings.classic || settings.all;
  if (original && (settings.confidence || settings.spans || settings.replaceInvalid))
    return UsageError(kCommand, std::string("--confidence, --spans and --invalid=replace need the new interface, "
                                            "not ") + (settings.all ? "--all" : "--classic"));
  if (settings.spans && settings.confidence)
    return UsageError(kCommand, "--spans already gives each span's confidence; --confidence is for answers");

  std::vector<std::string> files = arguments.Positionals();
  if (files.empty()) files.push_back("-");
  settings.prefixFile = files.size() > 1;

  Reporter reporter;
  reporter.SetLineBuffered(settings.lineBuffered);
  Detection detection(settings, reporter);
  LanguageDetector& detector = detection.Detector();

  if (const auto threshold = arguments.Value("threshold")) {
    std::uint32_t value = 0;
    if (!ParseThreshold(*threshold, value))
      return UsageError(kCommand, "--threshold needs a whole number from 0 to 4294967295, not '" + *threshold + "'");
    detector.ActivationThresold(value);
    // The modern option is an int, so larger values are capped: 4294967295 becomes 2147483647. The
    // original detector gets the full number.
    settings.options.threshold = static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
  }

  if (const auto list = arguments.Value("candidates")) {
    std::string_view rest(*list);
    // "de,en" gives "de", then "en", and ends because no comma is left. "de," leaves an empty rest
    // after the comma, which the next round refuses, as it does an empty list.
    for (;;) {
      const std::size_t comma = rest.find(',');
      const std::string code(rest.substr(0, comma));
      if (code.empty()) return UsageError(kCommand, "--candidates has an empty code in '" + *list + "'");
      if (!detector.SupportsLanguage(code)) {
        // A refused code has two causes. A message on the detector means that the library itself
        // failed, which is reported as a problem; no message means that the code is unknown, which
        // is a usage error.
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
  // The candidates are kept twice: the original interface reads settings.candidates, the modern
  // one options.languages. These lines must stay ahead of the loop over the files, where detection
  // starts.
  settings.options.languages = settings.candidates;
  settings.options.whole_text = settings.wholeText;
  settings.options.invalid = settings.replaceInvalid ? zerin::InvalidInput::kReplace : zerin::InvalidInput::kReject;

  Progress progress(Progress::Wanted(), settings.lines ? "lines" : "files");
  reporter.SetProgress(&progress);
  for (const std::string& file : files) {
    // Once the output has failed, the remaining files are not even opened.
    if (reporter.OutputFailed()) break;
    if (settings.lines)
      DetectLines(file, detection, reporter, progress);
    else
      DetectWhole(file, detection, reporter, progress);
  }
  // The progress display is closed before the reporter finishes, whose result becomes the
  // command's exit code.
  progress.Finish();
  return reporter.Finish();
}

}  // namespace zerin::cli
