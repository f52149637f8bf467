// SPDX-License-Identifier: Apache-2.0
// `zerin-language detect`: the language of whole files, or of every line of
// them, as zerin::Detect decides it (or its spans, zerin::DetectSpans); with
// --classic through LanguageDetector::DetectLanguage, with --all through
// DetectLanguages. Runs in the calling thread.
#ifndef ZERIN_CLI_DETECTCOMMAND_H_
#define ZERIN_CLI_DETECTCOMMAND_H_

#include <string>
#include <vector>

namespace zerin::cli {

// `args` are the words after "detect". Returns the exit status.
int RunDetect(const std::vector<std::string>& args);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_DETECTCOMMAND_H_
