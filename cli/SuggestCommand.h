// SPDX-License-Identifier: Apache-2.0
// `zerin-language suggest`: the dictionary words that an OCR engine most
// likely misread as each word (zerin::Suggest), for command-line arguments or
// for every line of standard input.
#ifndef ZERIN_CLI_SUGGESTCOMMAND_H_
#define ZERIN_CLI_SUGGESTCOMMAND_H_

#include <string>
#include <vector>

namespace zerin::cli {

// `args` are the words after the command name. Returns the exit status.
int RunSuggest(const std::vector<std::string>& args);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_SUGGESTCOMMAND_H_
