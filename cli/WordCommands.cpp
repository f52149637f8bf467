// SPDX-License-Identifier: Apache-2.0
#include "WordCommands.h"

#include <string_view>

#include "Arguments.h"
#include "DictionaryCodes.h"
#include "InputFile.h"
#include "InputLines.h"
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

// Runs two dictionary questions with two-way answers through one shared path. A Question holds
// what differs: the command name, the JSON keys, the two answer words and the function that asks
// the detector. RunQuestion checks options, arguments and dictionary, then feeds items to one
// Asker, either from the arguments or, when there are none, from input lines cut up by SplitLine.
// The number of JSON keys is also the number of parts per item, so it governs the argument count,
// the splitting and the indexes the ask functions may use.
constexpr OptionRule kOptions[] = {{"help", false}, {"lang", true}, {"json", false}, {"line-buffered", false}};

// What distinguishes the two commands.
struct Question {
  std::string_view command;
  std::vector<std::string_view> fields;  // JSON keys of the parts of one item
  std::string_view yes;                  // the answer for ResultYes
  std::string_view no;                   // the answer for ResultNo
  tZerinLanguageResult (*ask)(LanguageDetector&, const std::vector<std::u16string>&, const std::string&);
};

tZerinLanguageResult AskIsWord(LanguageDetector& detector, const std::vector<std::u16string>& parts,
                               const std::string& language) {
  return detector.IsWord(parts[0], language);
}

tZerinLanguageResult AskHyphen(LanguageDetector& detector, const std::vector<std::u16string>& parts,
                               const std::string& language) {
  // Both indexes exist because the hyphen Question has two fields, and RunQuestion and SplitLine
  // let through only items with that many parts.
  return detector.IsSoftHyphen(parts[0], parts[1], language);
}

// Asks the question for each item and prints the answers.
class Asker {
 public:
  Asker(const Question& question, std::string language, bool json, Reporter& reporter)
      : question_(question), language_(std::move(language)), json_(json), reporter_(reporter) {}

  // Asks about one item. `where` names it in messages; `line` is its input
  // line (0 for arguments); `skipped` bytes of the line precede the first
  // part. False when the run must stop.
  bool Ask(const std::string& where, std::uint64_t line, const std::vector<std::string>& parts,
           std::size_t skipped = 0) {
    std::vector<std::u16string> wide(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (const text::Utf8Error bad = text::DecodeUtf8(parts[i], wide[i])) {
        // Offsets count from the start of the line, tab and earlier parts included.
        std::size_t offset = skipped + bad.offset;
        // Adds each earlier part and the tab after it. With "ab-" before the tab and the bad byte
        // at offset 1 of the second part, this gives 1 + 3 + 1 = 5, plus the skipped bytes.
        for (std::size_t k = 0; k < i; ++k) offset += parts[k].size() + 1;
        Fail(where, line, parts, DescribeInvalidUtf8(offset, bad));
        return true;
      }
    }
    const tZerinLanguageResult result = question_.ask(detector_, wide, language_);
    // The language is fixed for the run, so this ends it with a message alone and no "error"
    // answer line.
    if (result == ResultNoDictionary) {
      reporter_.Problem(question_.command, NoDictionary(zerin::Languages(), language_));
      return false;
    }
    // Another result fails this item only. Its text comes from the detector, so it is fetched
    // before the next question is asked.
    if (result != ResultYes && result != ResultNo) {
      Fail(where, line, parts, DescribeLibraryFailure(result, detector_));
      return true;
    }
    const std::string_view answer = result == ResultYes ? question_.yes : question_.no;
    if (json_)
      reporter_.Answer(Start(line, parts).String("result", answer).Text());
    else
      reporter_.Answer(answer);
    return true;
  }

  void Fail(const std::string& where, std::uint64_t line, const std::vector<std::string>& parts,
            const std::string& message) {
    // Reporting first flushes the earlier answers, so the message follows them; the answer line
    // then holds this item's place in the output.
    reporter_.Problem(where, message);
    if (json_)
      reporter_.Answer(Start(line, parts).String("error", message).Text());
    else
      reporter_.Answer("error");
  }

 private:
  JsonObject Start(std::uint64_t line, const std::vector<std::string>& parts) const {
    JsonObject object;
    if (line != 0) object.Integer("line", static_cast<std::int64_t>(line));
    // Callers without usable parts pass an empty list, and the object then has no part keys.
    for (std::size_t i = 0; i < parts.size() && i < question_.fields.size(); ++i)
      object.String(question_.fields[i], parts[i]);
    return object;
  }

  // Kept by reference, so the Question must outlive the Asker; those passed in are static.
  const Question& question_;
  const std::string language_;
  const bool json_;
  Reporter& reporter_;
  LanguageDetector detector_;
};

// Splits a line into the item's parts: the whole line for one part, parts
// separated by single tabs otherwise. False when the count is wrong.
bool SplitLine(const std::string& line, std::size_t count, std::vector<std::string>& parts) {
  parts.clear();
  std::size_t start = 0;
  // Stops one part short, since the last part is the rest of the line. For count 2, "a\tb" gives
  // "a" and "b", "ab" fails for lack of a tab, and "\tb" gives an empty first part.
  while (parts.size() + 1 < count) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) return false;
    parts.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  parts.push_back(line.substr(start));
  // A tab left in the last part means too many parts, as in "a\tb\tc" for count 2. With count 1
  // the line is taken whole, tabs included.
  return count == 1 || parts.back().find('\t') == std::string::npos;
}

int AskFromInput(const Question& question, Asker& asker, Reporter& reporter) {
  Progress progress(Progress::Wanted(), "lines");
  reporter.SetProgress(&progress);
  std::vector<std::string> parts;
  ForEachInputLine(reporter, [&](const InputLine& line) {
    // Counted before the checks, so rejected lines are part of the total too.
    progress.Add();
    if (line.too_long) {
      asker.Fail(line.where, line.number, {}, "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return true;
    }
    if (!SplitLine(std::string(line.text), question.fields.size(), parts)) {
      asker.Fail(line.where, line.number, {},
                 "expected " + std::to_string(question.fields.size()) + " parts separated by a tab");
      return true;
    }
    return asker.Ask(line.where, line.number, parts, line.skipped);
  });
  progress.Finish();
  // The reporter outlives this local object and may still report a failed write in Finish, so it
  // must let go of the pointer first.
  reporter.SetProgress(nullptr);
  return reporter.Finish();
}

int RunQuestion(const Question& question, const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kOptions, error)) return UsageError(question.command, error);
  if (arguments.Has("help")) return ShowHelp(question.command);
  const auto language = arguments.Value("lang");
  if (!language) return UsageError(question.command, "--lang CODE is required");
  const std::vector<std::string>& words = arguments.Positionals();
  const std::size_t arity = question.fields.size();
  // Only items of several parts need an exact count; with one part, each argument is an item of
  // its own.
  if (arity > 1 && !words.empty() && words.size() != arity)
    return UsageError(question.command,
                      "expects " + std::to_string(arity) + " arguments, or one item per line of standard input");

  Reporter reporter;
  reporter.SetLineBuffered(arguments.Has("line-buffered"));
  const std::vector<zerin::LanguageInfo> languages = zerin::Languages();
  if (!HasDictionary(languages, *language)) {
    reporter.Problem(question.command, NoDictionary(languages, *language));
    return reporter.Finish();
  }

  Asker asker(question, *language, arguments.Has("json"), reporter);
  if (words.empty()) return AskFromInput(question, asker, reporter);
  // Steps by whole items: isword asks once per argument, hyphen once for its pair. A failed write
  // is checked here because Ask does not return it.
  for (std::size_t i = 0; i < words.size() && !reporter.OutputFailed(); i += arity) {
    const std::vector<std::string> parts(words.begin() + static_cast<std::ptrdiff_t>(i),
                                         words.begin() + static_cast<std::ptrdiff_t>(i + arity));
    if (!asker.Ask("argument " + std::to_string(i + 1), 0, parts)) break;
  }
  return reporter.Finish();
}

}  // namespace

int RunIsWord(const std::vector<std::string>& args) {
  static const Question kIsWord{"isword", {"word"}, "yes", "no", AskIsWord};
  return RunQuestion(kIsWord, args);
}

int RunHyphen(const std::vector<std::string>& args) {
  static const Question kHyphen{"hyphen", {"first", "second"}, "soft", "hard", AskHyphen};
  return RunQuestion(kHyphen, args);
}

}  // namespace zerin::cli
