// SPDX-License-Identifier: Apache-2.0
#include "LanguagesCommand.h"

#include "Arguments.h"
#include "JsonObject.h"
#include "LanguageTable.h"
#include "Reporter.h"
#include "Usage.h"
#include "text/Utf8.h"
#include "ZerinLanguage.h"

namespace zerin::cli {

namespace {

constexpr std::string_view kCommand = "languages";

constexpr OptionRule kOptions[] = {{"help", false}, {"detection", false}, {"dictionary", false}, {"json", false}};

// Any word will do: the answer only tells whether a dictionary answered.
constexpr char16_t kProbeWord[] = u"the";

bool Answers(tZerinLanguageResult result) { return result == ResultYes || result == ResultNo; }

}  // namespace

int RunLanguages(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kOptions, error)) return UsageError(kCommand, error);
  if (arguments.Has("help")) return ShowHelp(kCommand);
  if (!arguments.Positionals().empty())
    return UsageError(kCommand, "unexpected argument '" + arguments.Positionals().front() + "'");
  const bool json = arguments.Has("json");
  const bool onlyDetection = arguments.Has("detection");
  const bool onlyDictionary = arguments.Has("dictionary");

  Reporter reporter;
  // Two detectors: a failed dictionary probe leaves its message behind, which
  // must not be mistaken for a failure of SupportsLanguage.
  LanguageDetector detector;
  LanguageDetector prober;
  // The library is asked about each language's dictionary only once the
  // dictionaries can be read at all; until then the fixed table answers.
  const bool probeDictionaries = Answers(prober.IsWord(kProbeWord, "en"));

  for (const LanguageInfo& info : AllLanguages()) {
    const std::string code(info.code);
    const bool detection = detector.SupportsLanguage(code);
    if (!detection && !detector.ErrorMessage().empty()) {
      reporter.Problem(code, DescribeLibraryFailure(detector));
      return reporter.Finish();
    }
    bool dictionary = info.dictionary;
    if (probeDictionaries) dictionary = Answers(prober.IsWord(kProbeWord, code));
    if (onlyDetection && !detection) continue;
    if (onlyDictionary && !dictionary) continue;

    if (json) {
      reporter.Answer(JsonObject()
                          .String("code", code)
                          .String("name", info.name)
                          .Bool("detection", detection)
                          .Bool("dictionary", dictionary)
                          .Text());
      continue;
    }
    std::string features;
    if (detection) features = "detection";
    if (dictionary) features += features.empty() ? "dictionary" : ",dictionary";
    if (features.empty()) features = "-";
    reporter.Answer(code + "\t" + std::string(info.name) + "\t" + features);
  }
  return reporter.Finish();
}

}  // namespace zerin::cli
