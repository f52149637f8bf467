// SPDX-License-Identifier: Apache-2.0
// zerin-language: language identification and word checks from the command
// line, on top of the library's public interface.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "DetectCommand.h"
#include "LanguagesCommand.h"
#include "Reporter.h"
#include "SuggestCommand.h"
#include "Usage.h"
#include "WordCommands.h"

// Matches the first argument exactly, case included, and passes the arguments after it to the
// matching handler, whose return value becomes the exit status.
int main(int argc, char** argv) {
  using namespace zerin::cli;
  // Must come before the reads below: with argc 1, argv[1] is null and argv + 2 lies past argv +
  // argc.
  if (argc < 2) return UsageError("", "missing command");
  const std::string_view command = argv[1];
  // With only a command given, argc is 2, both ends meet and the list is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);

  if (command == "detect") return RunDetect(args);
  if (command == "languages") return RunLanguages(args);
  if (command == "isword") return RunIsWord(args);
  if (command == "hyphen") return RunHyphen(args);
  if (command == "suggest") return RunSuggest(args);
  if (command == "--help" || command == "-h" || command == "help") return ShowHelp("");
  if (command == "--version") {
    std::printf("zerin-language %s\n", ZL_VERSION);
    // Output is buffered, so a failed write, as on a full disk, may only show at the flush.
    return std::fflush(stdout) == 0 ? kExitSuccess : kExitDataError;
  }
  // Stays below the --help, -h and --version tests, which it would otherwise catch. An empty
  // argument has no first character to read and falls through to the unknown command error.
  if (!command.empty() && command[0] == '-') return UsageError("", "unknown option '" + std::string(command) + "'");
  return UsageError("", "unknown command '" + std::string(command) + "'");
}
