// SPDX-License-Identifier: Apache-2.0
// `zerin-language languages`: every language code with its English name and
// whether the library detects it and has a word dictionary for it.
#ifndef ZERIN_CLI_LANGUAGESCOMMAND_H_
#define ZERIN_CLI_LANGUAGESCOMMAND_H_

#include <string>
#include <vector>

namespace zerin::cli {

// `args` are the words after "languages". Returns the exit status.
int RunLanguages(const std::vector<std::string>& args);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_LANGUAGESCOMMAND_H_
