// SPDX-License-Identifier: Apache-2.0
// An input of the tool: a named file or standard input ("-"), read either line
// by line (through LineReader on Fd()) or whole, with a size limit. Also turns
// input bytes into the library's UTF-16, locating invalid UTF-8 by line and
// byte offset for the error message.
//
// InputFile owns its descriptor (never standard input's) and closes it.
// Not thread-safe.
#ifndef ZERIN_CLI_INPUTFILE_H_
#define ZERIN_CLI_INPUTFILE_H_

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/Utf8.h"

namespace zerin::cli {

// Largest input read whole for a single detection; larger ones are refused
// rather than held in memory (--lines streams instead).
inline constexpr std::size_t kMaxWholeTextBytes = std::size_t{64} << 20;

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path`, or standard input for "-". False with a message on failure.
  bool Open(const std::string& path, std::string& error);

  int Fd() const { return fd_; }
  // The name used in messages: the path, or "<stdin>".
  const std::string& Name() const { return name_; }

  // Reads everything that is left into `out`. False with a message when the
  // read fails or the input exceeds `maxBytes`. `beforeWait` as for ReadInput.
  bool ReadAll(std::string& out, std::string& error, std::size_t maxBytes = kMaxWholeTextBytes,
               const std::function<bool()>& beforeWait = {});

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string name_;
};

// read(2) of up to `size` bytes, retried when a signal interrupts it. When no
// input is ready yet, `beforeWait` (if set) runs first, so that the answers
// owed to the other end of a pipe go out before this process waits for it;
// when it returns false (the answers cannot be written) nothing is read and
// the input ends there (0 is returned).
ssize_t ReadInput(int fd, char* buffer, std::size_t size, const std::function<bool()>& beforeWait);

// Where a byte of an input is: 1-based line, 0-based byte offset in the line.
struct TextPosition {
  std::uint64_t line;
  std::size_t offset;
};

// The position of byte `offset` of `text`, counting lines from `firstLine`.
TextPosition Locate(std::string_view text, std::size_t offset, std::uint64_t firstLine = 1);

// Decodes input bytes for the library, dropping a UTF-8 byte order mark when
// `startOfInput`. Offsets in the returned error count the mark's bytes, so
// they are offsets into `bytes` as given.
text::Utf8Error DecodeInput(std::string_view bytes, bool startOfInput, std::u16string& out);

// "invalid UTF-8 at byte offset N: <fault> (byte 0xHH)".
std::string DescribeInvalidUtf8(std::size_t offset, const text::Utf8Error& error);

}  // namespace zerin::cli

#endif  // ZERIN_CLI_INPUTFILE_H_
