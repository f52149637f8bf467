// SPDX-License-Identifier: Apache-2.0
#include "Usage.h"

#include <cstdio>
#include <string>

#include "Reporter.h"

namespace zerin::cli {

namespace {

// Holds the tool's usage and help texts and prints them. Each command has a short usage text and a
// longer help body, and its name selects them through UsageLines and HelpText. A usage error puts
// the message, the usage and a pointer to --help on standard error, while help puts usage and body
// together on standard output. Both printers return an exit status, which the command runners pass
// on as their own.
constexpr std::string_view kToolUsage =
    "Usage: zerin-language COMMAND [OPTION...] [ARGUMENT...]\n"
    "       zerin-language --help | --version\n";

// The exit codes listed here are the values of ExitStatus in Reporter.h, so the two must change
// together. The leading newline leaves a blank line after the usage text that ShowHelp puts in
// front; the other help bodies begin the same way.
constexpr std::string_view kToolHelp =
    "\n"
    "Identifies the language of UTF-8 text and checks words against the built-in\n"
    "word dictionaries.\n"
    "\n"
    "Commands:\n"
    "  detect [FILE...]                 the language of each file or of standard input\n"
    "  languages                        the language codes and what each one supports\n"
    "  isword --lang CODE [WORD...]     whether each word is a word of language CODE\n"
    "  hyphen --lang CODE FIRST SECOND  whether the hyphen ending FIRST is soft or hard\n"
    "  suggest --lang CODE [WORD...]    the words of language CODE each WORD was likely misread for\n"
    "\n"
    "Run 'zerin-language COMMAND --help' for the options of a command.\n"
    "Exit status: 0 success, 1 bad input or a failure of the library, 2 bad usage.\n";

// Ends in a newline, as the other usage texts do, because UsageError appends its "Try" line
// directly after it.
constexpr std::string_view kDetectUsage = "Usage: zerin-language detect [OPTION...] [FILE...]\n";

// Several statements here repeat behaviour set elsewhere: 64 KiB is Reporter::kFlushBytes, "cannot
// write the output" with status 1 comes from Reporter::OutputFailure, and the terminal condition
// for progress is Progress::Wanted. A change to one of those needs a change here.
constexpr std::string_view kDetectHelp =
    "\n"
    "Prints the language of each FILE's whole text, one line per file: its code,\n"
    "or \"und\" when no language can be determined. With no FILE, or when FILE is -,\n"
    "reads standard input. With several files each answer line starts with the\n"
    "file's name and a tab (JSON objects name it in \"file\"), with --lines too.\n"
    "A text of several scripts answers the language whose runs hold the most\n"
    "letters (a Japanese page with English names is ja).\n"
    "\n"
    "Options:\n"
    "  --lines            one answer per input line instead, streamed (for batches)\n"
    "  --confidence       the answer's confidence (0 to 1) after a tab; in JSON\n"
    "                     also whether it is reliable\n"
    "  --spans            the runs of one language each instead, one line per run:\n"
    "                     begin and end byte offsets into the input (end excluded),\n"
    "                     language (\"und\" where no letters) and confidence\n"
    "  --invalid=MODE     invalid UTF-8: \"error\" (the default) reports it, \"replace\"\n"
    "                     reads each bad sequence as U+FFFD and answers\n"
    "  --classic          answer through the original DetectLanguage (no mixed-script\n"
    "                     decision; not with --confidence, --spans, --invalid=replace)\n"
    "  --all              the whole score list after the answer: each code with its\n"
    "                     score, then NGramCount and WordCount (n-gram scores over\n"
    "                     every language, without the stop-word fast path; the\n"
    "                     original interface, as --classic)\n"
    "  --candidates LIST  consider only these comma-separated codes, e.g. en,de\n"
    "                     (n-gram scores only; not with --all)\n"
    "  --whole-text       scan the whole text instead of deciding early\n"
    "  --threshold N      counted words after which an early decision may be taken\n"
    "                     (0, the default, means 30)\n"
    "  --line-buffered    write out every answer line at once\n"
    "  --json             one JSON object per line\n"
    "  -h, --help         show this help\n"
    "\n"
    "Answers are written as they are known: at least every 64 KiB and whenever\n"
    "the tool waits for input, so a program that writes lines to it through a\n"
    "pipe gets each answer before it sends the next line. A file that cannot be\n"
    "opened or read is reported and answered with \"error\". When the output\n"
    "cannot be written (a full disk, a reader that has gone) the tool stops with\n"
    "\"cannot write the output\" and exit status 1.\n"
    "\n"
    "Input is UTF-8; a leading byte order mark is skipped. Invalid UTF-8 is\n"
    "reported with the file, the line and the byte offset in that line (counted\n"
    "from 0), and the answer for it is \"error\"; with --lines the other lines are\n"
    "still answered. Progress (lines done, lines per second) is shown on standard\n"
    "error when it is a terminal and standard output is not.\n";

constexpr std::string_view kLanguagesUsage = "Usage: zerin-language languages [OPTION...]\n";

constexpr std::string_view kLanguagesHelp =
    "\n"
    "Lists every language code with its English name and what it supports, one\n"
    "per line: CODE, a tab, NAME, a tab, and \"detection\", \"dictionary\" or\n"
    "\"detection,dictionary\". In JSON also the ISO 15924 code of its script.\n"
    "\n"
    "Options:\n"
    "  --detection   only the languages that can be detected\n"
    "  --dictionary  only the languages with a word dictionary\n"
    "  --json        one JSON object per line\n"
    "  -h, --help    show this help\n";

constexpr std::string_view kIsWordUsage = "Usage: zerin-language isword --lang CODE [OPTION...] [WORD...]\n";

// The options must match kOptions in WordCommands.cpp, which isword and hyphen share, so an option
// added there belongs in both help texts. RunQuestion looks for the dictionary before it asks
// about a word, and a missing one gives status 1.
constexpr std::string_view kIsWordHelp =
    "\n"
    "Answers \"yes\" or \"no\" for each WORD, or for each line of standard input\n"
    "when no WORD is given: whether it is a word of language CODE. A language\n"
    "without a word dictionary is an error.\n"
    "\n"
    "Options:\n"
    "  --lang CODE      the language (see 'zerin-language languages --dictionary')\n"
    "  --json           one JSON object per line\n"
    "  --line-buffered  write out each answer line at once (answers to standard\n"
    "                   input are written whenever it waits for more anyway)\n"
    "  -h, --help       show this help\n";

// There are two forms because an item has two parts: give both as arguments, or none and send
// pairs on standard input. RunQuestion answers one argument, or three, with these lines.
constexpr std::string_view kHyphenUsage =
    "Usage: zerin-language hyphen --lang CODE [OPTION...] FIRST SECOND\n"
    "       zerin-language hyphen --lang CODE [OPTION...] < PAIRS\n";

// SplitLine wants exactly one tab per line, so a line with none or with two is answered "error"
// and does not end the run.
constexpr std::string_view kHyphenHelp =
    "\n"
    "Decides whether the hyphen that ends FIRST (the part of a word before a line\n"
    "break, hyphen included) is a soft hyphen, the two parts then forming one word\n"
    "of language CODE: answers \"soft\" or \"hard\". Without FIRST and SECOND, reads\n"
    "one pair per line of standard input, FIRST and SECOND separated by a tab.\n"
    "\n"
    "Options:\n"
    "  --lang CODE      the language (see 'zerin-language languages --dictionary')\n"
    "  --json           one JSON object per line\n"
    "  --line-buffered  write out each answer line at once (answers to standard\n"
    "                   input are written whenever it waits for more anyway)\n"
    "  -h, --help       show this help\n";

constexpr std::string_view kSuggestUsage = "Usage: zerin-language suggest --lang CODE [OPTION...] [WORD...]\n";

// RunSuggest enforces the ranges 1 to 100 and 0 to 10, but it does not set the defaults 5 and
// 1.25: without the option it leaves the SuggestOptions field as constructed. A word with no
// candidates is printed alone, without a tab.
constexpr std::string_view kSuggestHelp =
    "\n"
    "Prints, for each WORD or for each line of standard input when no WORD is\n"
    "given, one line: the word, then a tab before each dictionary word of language\n"
    "CODE that an OCR engine most likely misread as it, best first (a candidate\n"
    "may be two words for a lost space). A language without a word dictionary is\n"
    "an error.\n"
    "\n"
    "Options:\n"
    "  --max N       at most N candidates per word (1 to 100; default 5)\n"
    "  --max-cost C  candidates cost at most C (0 to 10; a plain edit costs 1, a\n"
    "                misreading less; default 1.25: raise it for typing errors)\n"
    "  --json        one JSON object per line, each candidate with its cost,\n"
    "                weight and whether it is a split\n"
    "  -h, --help    show this help\n";

// A name not listed, the empty one included, gets the tool-wide text, so a new command without a
// branch here shows that instead of failing. The views point at string constants and stay valid
// for the whole run.
std::string_view UsageLines(std::string_view command) {
  if (command == "detect") return kDetectUsage;
  if (command == "languages") return kLanguagesUsage;
  if (command == "isword") return kIsWordUsage;
  if (command == "hyphen") return kHyphenUsage;
  if (command == "suggest") return kSuggestUsage;
  return kToolUsage;
}

}  // namespace

// Gives the body without the usage lines, which ShowHelp takes from UsageLines. Both functions
// need the same set of names, or a command would show its own usage above the tool's general help.
std::string_view HelpText(std::string_view command) {
  if (command == "detect") return kDetectHelp;
  if (command == "languages") return kLanguagesHelp;
  if (command == "isword") return kIsWordHelp;
  if (command == "hyphen") return kHyphenHelp;
  if (command == "suggest") return kSuggestHelp;
  return kToolHelp;
}

// For "suggest" and "--lang CODE is required" this prints "zerin-language suggest: --lang CODE is
// required", the suggest usage line, and "Try 'zerin-language suggest --help' for more
// information."
int UsageError(std::string_view command, std::string_view message) {
  std::string text = "zerin-language";
  // An empty command adds neither name nor blank, giving "zerin-language: MESSAGE"; the same test
  // further down shortens the hint to 'zerin-language --help'.
  if (!command.empty()) text.append(" ").append(command);
  text.append(": ").append(message).append("\n").append(UsageLines(command));
  text.append("Try 'zerin-language ");
  if (!command.empty()) text.append(command).append(" ");
  text.append("--help' for more information.\n");
  std::fputs(text.c_str(), stderr);
  return kExitUsage;
}

int ShowHelp(std::string_view command) {
  // fputs needs a terminating zero, which a string_view does not promise, so the text is copied
  // into a string.
  std::string text(UsageLines(command));
  text.append(HelpText(command));
  std::fputs(text.c_str(), stdout);
  // Buffered text may meet a full disk only when it is flushed, so the flush decides between
  // status 0 and 1.
  return std::fflush(stdout) == 0 ? kExitSuccess : kExitDataError;
}

}  // namespace zerin::cli
