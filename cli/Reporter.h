// SPDX-License-Identifier: Apache-2.0
// Where a command's answers and complaints go: one answer per line on standard
// output, messages prefixed "zerin-language: " on standard error, and the exit
// status they add up to. A message first erases the progress line, if any.
//
// Answers are streamed: written out at least every kFlushBytes, on every
// Flush (which the input readers ask for before they wait for input, so that
// a reader at the other end of a pipe gets every answer to what it has sent),
// and after each line when line-buffered. The first write that fails ends the
// answers: it is reported once ("cannot write the output: ..."), the run's
// status becomes kExitDataError, and Answer and Flush return false from then
// on so that the command stops reading. (With SIGPIPE at its default a closed
// pipe ends the process at that write instead, as it does other filters.)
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

  // Answers are written out at least this often.
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  // Writes out each answer line as soon as it is given.
  void SetLineBuffered(bool lineBuffered) { lineBuffered_ = lineBuffered; }
  // One answer line (the line end is added). False once a write has failed:
  // the command must stop.
  bool Answer(std::string_view line);
  // Writes out the answers given so far. False once a write has failed.
  bool Flush();
  bool OutputFailed() const { return outputFailed_; }

  // "zerin-language: <where>: <message>" on standard error; the run then ends
  // with kExitDataError.
  void Problem(std::string_view where, std::string_view message);

  // Flushes the answers; a failed write (a full disk, a closed pipe) is a data
  // error. Returns the exit status of the run.
  int Finish();

 private:
  // Reports the failed write once; errno is that of the write.
  void OutputFailure();

  std::FILE* out_;
  std::FILE* err_;
  Progress* progress_ = nullptr;
  int status_ = kExitSuccess;
  bool lineBuffered_ = false;
  bool outputFailed_ = false;
  std::size_t unflushed_ = 0;  // bytes given since the last flush
};

// "library failure (code N): <the detector's error message>", for a result
// that is neither an answer nor a recognised refusal.
std::string DescribeLibraryFailure(tZerinLanguageResult result, const LanguageDetector& detector);
// The same without a result code (SupportsLanguage answers false on failure).
std::string DescribeLibraryFailure(const LanguageDetector& detector);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_REPORTER_H_
