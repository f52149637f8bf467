// SPDX-License-Identifier: Apache-2.0
// Where a command's answers and complaints go: one answer per line on standard
// output, messages prefixed "zerin-language: " on standard error, and the exit
// status they add up to. A message first erases the progress line, if any.
// Not thread-safe; one per run.
#ifndef ZERIN_CLI_REPORTER_H_
#define ZERIN_CLI_REPORTER_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "ZerinLanguage.h"

namespace zerin::cli {

class Progress;

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitDataError = 1,  // bad input, unreadable file, failure reported by the library
  kExitUsage = 2,      // bad command line
};

class Reporter {
 public:
  explicit Reporter(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}

  // Messages erase this progress line first; it must outlive the reporter's use.
  void SetProgress(Progress* progress) { progress_ = progress; }

  // One answer line (the line end is added).
  void Answer(std::string_view line);

  // "zerin-language: <where>: <message>" on standard error; the run then ends
  // with kExitDataError.
  void Problem(std::string_view where, std::string_view message);

  // Flushes the answers; a failed write (a full disk, say) is a data error.
  int Finish();

 private:
  std::FILE* out_;
  std::FILE* err_;
  Progress* progress_ = nullptr;
  int status_ = kExitSuccess;
};

// "library failure (code N): <the detector's error message>", for a result
// that is neither an answer nor a recognised refusal.
std::string DescribeLibraryFailure(tZerinLanguageResult result, const LanguageDetector& detector);
// The same without a result code (SupportsLanguage answers false on failure).
std::string DescribeLibraryFailure(const LanguageDetector& detector);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_REPORTER_H_
