// SPDX-License-Identifier: Apache-2.0
#include "SuggestCommand.h"

#include <cerrno>
#include <cstdlib>

#include "Arguments.h"
#include "InputFile.h"
#include "InputLines.h"
#include "JsonObject.h"
#include "DictionaryCodes.h"
#include "LineReader.h"
#include "Reporter.h"
#include "Usage.h"
#include "Zerin.h"
#include "text/Utf8.h"

namespace zerin::cli {

namespace {

// Answers each word with the dictionary words it may stand for, taking words from the arguments or
// from standard input. RunSuggest checks the options and the language's dictionary first, then one
// Suggester validates each word, asks the library and writes an answer through the shared
// Reporter. A bad word gives a message and an error answer and the run goes on, while a missing
// dictionary ends it. The Reporter gathers the exit status, so every path after its construction
// returns through its Finish.
constexpr OptionRule kOptions[] = {{"help", false}, {"lang", true}, {"json", false}, {"max", true}, {"max-cost", true}};

class Suggester {
 public:
  Suggester(std::string language, bool json, const SuggestOptions& options, Reporter& reporter)
      : language_(std::move(language)), json_(json), options_(options), reporter_(reporter) {
  }

  // One word; `where` names it in messages, `line` is its input line (0 for
  // an argument). False when the run must stop.
  bool Ask(const std::string& where, std::uint64_t line, const std::string& word) {
    std::u16string wide;
    // Decoding serves only to reject bad UTF-8; the library is given the original bytes and the
    // wide text is not used again.
    if (const text::Utf8Error bad = text::DecodeUtf8(word, wide)) {
      Fail(where, line, word, DescribeInvalidUtf8(bad.offset, bad));
      return true;
    }
    const SuggestResult r = Suggest(word, language_, options_);
    if (r.status != Status::kOk) {
      Fail(where, line, word, r.status == Status::kNoDictionary ? "no word dictionary" : "the library failed");
      // The language is the same for the whole run, so a missing dictionary stops it; other
      // failures concern this word alone.
      return r.status != Status::kNoDictionary;
    }
    if (json_) {
      std::string list = "[";
      for (const Suggestion& s : r.candidates) {
        // Text longer than the opening bracket means an object is already in the list, so a comma
        // is due. No candidates gives "[]".
        if (list.size() > 1) list += ",";
        list += JsonObject()
                    .String("word", s.word)
                    .Number("cost", static_cast<float>(s.cost))
                    .Number("weight", s.weight)
                    .Bool("split", s.split)
                    .Text();
      }
      list += "]";
      reporter_.Answer(Start(line, word).Raw("candidates", list).Text());
      return true;
    }
    std::string out = word;
    for (const Suggestion& s : r.candidates) out.append("\t").append(s.word);
    reporter_.Answer(out);
    return true;
  }

  void Fail(const std::string& where, std::uint64_t line, const std::string& word, const std::string& message) {
    // Problem comes first because it flushes the earlier answers before its message. The answer
    // after it keeps one output line per word, failed ones included.
    reporter_.Problem(where, message);
    if (json_)
      reporter_.Answer(Start(line, word).String("error", message).Text());
    else
      reporter_.Answer("error");
  }

 private:
  static JsonObject Start(std::uint64_t line, const std::string& word) {
    JsonObject object;
    if (line != 0) object.Integer("line", static_cast<std::int64_t>(line));
    object.String("word", word);
    return object;
  }

  const std::string language_;
  const bool json_;
  const SuggestOptions options_;
  Reporter& reporter_;
};

int FromInput(Suggester& suggester, Reporter& reporter) {
  ForEachInputLine(reporter, [&](const InputLine& line) {
    if (line.too_long) {
      suggester.Fail(line.where, line.number, "", "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return true;
    }
    return suggester.Ask(line.where, line.number, std::string(line.text));
  });
  return reporter.Finish();
}

}  // namespace

int RunSuggest(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kOptions, error)) return UsageError("suggest", error);
  if (arguments.Has("help")) return ShowHelp("suggest");
  const auto language = arguments.Value("lang");
  if (!language) return UsageError("suggest", "--lang CODE is required");
  SuggestOptions options;
  if (const auto value = arguments.Value("max")) {
    char* end = nullptr;
    // strtol reports overflow through errno but never resets it, so a leftover value would refuse
    // good input. "12x" is refused because parsing stops at "x", and "0" and "101" by the range.
    errno = 0;
    const long parsed = std::strtol(value->c_str(), &end, 10);
    if (value->empty() || *end != '\0' || errno != 0 || parsed < 1 || parsed > 100)
      return UsageError("suggest", "--max expects a number from 1 to 100, not '" + *value + "'");
    options.max_candidates = static_cast<int>(parsed);
  }
  if (const auto value = arguments.Value("max-cost")) {
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(value->c_str(), &end);
    // Empty text parses as 0, which is in range here, so it needs its own test. Negating the whole
    // range also refuses "nan", for which both comparisons are false.
    if (value->empty() || *end != '\0' || errno != 0 || !(parsed >= 0 && parsed <= 10))
      return UsageError("suggest", "--max-cost expects a number from 0 to 10, not '" + *value + "'");
    options.max_cost = parsed;
  }
  Reporter reporter;
  const std::vector<zerin::LanguageInfo> languages = zerin::Languages();
  if (!HasDictionary(languages, *language)) {
    reporter.Problem("suggest", NoDictionary(languages, *language));
    return reporter.Finish();
  }
  Suggester suggester(*language, arguments.Has("json"), options, reporter);
  const std::vector<std::string>& words = arguments.Positionals();
  if (words.empty()) return FromInput(suggester, reporter);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!suggester.Ask("argument " + std::to_string(i + 1), 0, words[i])) break;
  }
  return reporter.Finish();
}

}  // namespace zerin::cli
