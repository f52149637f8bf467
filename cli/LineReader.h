// SPDX-License-Identifier: Apache-2.0
// Reads a stream line by line through a fixed buffer, so that a batch run over
// millions of lines holds at most one line (of bounded length) in memory.
//
// A line ends at "\n"; a "\r" just before it is dropped as well. A last line
// without a line end still counts; an empty stream has no lines. A line longer
// than the limit is skipped to its end and reported as kTooLong.
// The reader does not own the descriptor; one reader per stream, not
// thread-safe.
#ifndef ZERIN_CLI_LINEREADER_H_
#define ZERIN_CLI_LINEREADER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace zerin::cli {

// Longest line handed to the library; a hostile input cannot make the tool
// hold more than this (plus the read buffer) at once.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

class LineReader {
 public:
  enum class Status { kLine, kTooLong, kEnd, kReadError };

  explicit LineReader(int fd, std::size_t maxLineBytes = kMaxLineBytes);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end, in `line`. kTooLong leaves `line`
  // empty; kReadError leaves errno as the failed read set it.
  Status Next(std::string& line);

  // Runs `beforeWait` before every read that may wait for input; false from
  // it ends the input there (see ReadInput in InputFile.h).
  void SetBeforeWait(std::function<bool()> beforeWait) { beforeWait_ = std::move(beforeWait); }

  // The 1-based number of the line last returned (0 before the first).
  std::uint64_t LineNumber() const { return lineNumber_; }

 private:
  bool Refill();

  static constexpr std::size_t kBufferBytes = 64 * 1024;

  int fd_;
  std::size_t maxLineBytes_;
  std::uint64_t lineNumber_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool error_ = false;
  std::function<bool()> beforeWait_;
  char buffer_[kBufferBytes];
};

}  // namespace zerin::cli

#endif  // ZERIN_CLI_LINEREADER_H_
