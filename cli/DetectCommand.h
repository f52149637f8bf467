// SPDX-License-Identifier: Apache-2.0
// `zerin-language detect`: the language of whole files, or of every line of
// them, through LanguageDetector::DetectLanguage (or DetectLanguages for
// --all). Runs in the calling thread with one detector of its own.
#ifndef ZERIN_CLI_DETECTCOMMAND_H_
#define ZERIN_CLI_DETECTCOMMAND_H_

#include <string>
#include <vector>

namespace zerin::cli {

// `args` are the words after "detect". Returns the exit status.
int RunDetect(const std::vector<std::string>& args);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_DETECTCOMMAND_H_
