// SPDX-License-Identifier: Apache-2.0
#include "LineReader.h"

#include <cerrno>
#include <cstring>

#include "InputFile.h"

namespace zerin::cli {

LineReader::LineReader(int fd, std::size_t maxLineBytes) : fd_(fd), maxLineBytes_(maxLineBytes) {}

bool LineReader::Refill() {
  if (eof_ || error_) return false;
  // read(2) returns what a pipe or terminal has now, so answers to
  // interactive input are not held back until the buffer fills.
  begin_ = 0;
  end_ = 0;
  const ssize_t got = ReadInput(fd_, buffer_, kBufferBytes, beforeWait_);
  if (got > 0) {
    end_ = static_cast<std::size_t>(got);
    return true;
  }
  if (got == 0) {
    eof_ = true;
  } else {
    error_ = true;
  }
  return false;
}

LineReader::Status LineReader::Next(std::string& line) {
  line.clear();
  bool sawAnything = false;
  bool tooLong = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      if (error_) return Status::kReadError;
      if (!sawAnything) return Status::kEnd;
      break;  // last line without a line end
    }
    sawAnything = true;
    const char* start = buffer_ + begin_;
    const std::size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    const std::size_t take = newline ? static_cast<const char*>(newline) - start : available;
    if (!tooLong) {
      if (line.size() + take > maxLineBytes_ + 1) {  // +1: room for a "\r" that is dropped below
        tooLong = true;
        line.clear();
      } else {
        line.append(start, take);
      }
    }
    begin_ += take;
    if (newline) {
      ++begin_;
      break;
    }
  }
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!tooLong && line.size() > maxLineBytes_) tooLong = true;
  if (tooLong) {
    line.clear();
    return Status::kTooLong;
  }
  return Status::kLine;
}

}  // namespace zerin::cli
