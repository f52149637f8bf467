// SPDX-License-Identifier: Apache-2.0
// `zerin-language isword` and `zerin-language hyphen`: word questions to the
// built-in dictionaries (LanguageDetector::IsWord and IsSoftHyphen), asked for
// command-line arguments or for every line of standard input. Each run uses
// one detector of its own in the calling thread.
#ifndef ZERIN_CLI_WORDCOMMANDS_H_
#define ZERIN_CLI_WORDCOMMANDS_H_

#include <string>
#include <vector>

namespace zerin::cli {

// `args` are the words after the command name. Each returns the exit status.
int RunIsWord(const std::vector<std::string>& args);
int RunHyphen(const std::vector<std::string>& args);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_WORDCOMMANDS_H_
