// SPDX-License-Identifier: Apache-2.0
// The tool's help texts and the form of its usage errors.
// Constant data and plain functions; safe from any thread.
#ifndef ZERIN_CLI_USAGE_H_
#define ZERIN_CLI_USAGE_H_

#include <string_view>

namespace zerin::cli {

// The --help text of `command` ("" for the tool itself).
std::string_view HelpText(std::string_view command);

// Prints "zerin-language[ COMMAND]: MESSAGE", the command's usage lines and a
// pointer to --help on standard error, and returns kExitUsage.
int UsageError(std::string_view command, std::string_view message);

// Prints the --help text on standard output and returns kExitSuccess.
int ShowHelp(std::string_view command);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_USAGE_H_
