// SPDX-License-Identifier: Apache-2.0
// Progress of a long batch run ("12000 lines, 5300 lines/s") on standard
// error, redrawn in place a few times a second. It is shown only when standard
// error is a terminal and standard output is not (output streaming to the same
// terminal already shows progress, and would be garbled by the redraws); when
// disabled every call is a no-op, so pipes and log files never see it.
// Not thread-safe; one per run.
#ifndef ZERIN_CLI_PROGRESS_H_
#define ZERIN_CLI_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zerin::cli {

class Progress {
 public:
  // Whether progress belongs on the terminals of this process.
  static bool Wanted();

  // `unit` names what is counted, in the plural ("lines").
  Progress(bool enabled, std::string unit, std::FILE* err = stderr);

  // Counts `count` more items and redraws when enough time has passed.
  void Add(std::uint64_t count = 1);
  // Erases the shown line so that a message can be written; the next Add
  // redraws it.
  void Clear();
  // Erases the line and writes the final count and rate on a line of its own.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(const char* end);

  bool enabled_;
  bool shown_ = false;
  std::string unit_;
  std::FILE* err_;
  std::uint64_t done_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace zerin::cli

#endif  // ZERIN_CLI_PROGRESS_H_
