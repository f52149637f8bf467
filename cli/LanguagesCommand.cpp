// SPDX-License-Identifier: Apache-2.0
#include "LanguagesCommand.h"

#include "Arguments.h"
#include "JsonObject.h"
#include "Reporter.h"
#include "Usage.h"
#include "text/Utf8.h"
#include "Zerin.h"

namespace zerin::cli {

namespace {

// Prints the library's own language list, one answer per language, as tab-separated text or JSON.
// Arguments are settled first, so a usage error or help returns before the library is asked. After
// that, answers and problems go through one Reporter, whose Finish gives the exit status.
constexpr std::string_view kCommand = "languages";

constexpr OptionRule kOptions[] = {{"help", false}, {"detection", false}, {"dictionary", false}, {"json", false}};

}  // namespace

int RunLanguages(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kOptions, error)) return UsageError(kCommand, error);
  // Tested before the positionals, so help wins even when a stray word is present.
  if (arguments.Has("help")) return ShowHelp(kCommand);
  if (!arguments.Positionals().empty())
    return UsageError(kCommand, "unexpected argument '" + arguments.Positionals().front() + "'");
  const bool json = arguments.Has("json");
  const bool onlyDetection = arguments.Has("detection");
  const bool onlyDictionary = arguments.Has("dictionary");

  Reporter reporter;
  const std::vector<zerin::LanguageInfo> languages = zerin::Languages();
  // An empty list is reported as a failure rather than passing for a run with no matches.
  if (languages.empty()) {
    reporter.Problem(kCommand, "library failure: the built-in language data cannot be read");
    return reporter.Finish();
  }
  for (const zerin::LanguageInfo& info : languages) {
    // The two filters combine: with both options given, a language needs both features to be
    // listed.
    if (onlyDetection && !info.detection) continue;
    if (onlyDictionary && !info.dictionary) continue;
    if (json) {
      reporter.Answer(JsonObject()
                          .String("code", info.code)
                          .String("name", info.name)
                          .String("script", info.script)
                          .Bool("detection", info.detection)
                          .Bool("dictionary", info.dictionary)
                          .Text());
      continue;
    }
    std::string features;
    if (info.detection) features = "detection";
    // The comma is added only after "detection", giving "detection,dictionary" for both and plain
    // "dictionary" for one.
    if (info.dictionary) features += features.empty() ? "dictionary" : ",dictionary";
    // The dash keeps the third column from being empty.
    if (features.empty()) features = "-";
    reporter.Answer(info.code + "\t" + info.name + "\t" + features);
  }
  return reporter.Finish();
}

}  // namespace zerin::cli
