// SPDX-License-Identifier: Apache-2.0
#include "InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zerin::cli {

// Reads the tool's inputs as raw bytes and turns them into UTF-16. Open must succeed before
// ReadAll, which gathers chunks from ReadInput until the end, an error or the size limit. The free
// functions keep no state: DecodeInput yields a byte offset for a fault, Locate can turn an offset
// into line and column, and DescribeInvalidUtf8 words it.
InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    owned_ = false;
    name_ = "<stdin>";
    return true;
  }
  name_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  owned_ = true;
  return true;
}

ssize_t ReadInput(int fd, char* buffer, std::size_t size, const std::function<bool()>& beforeWait) {
  if (beforeWait) {
    // The zero timeout makes poll a mere question that never blocks, so beforeWait runs only when
    // the read might.
    pollfd ready{fd, POLLIN, 0};
    // Not ready, or poll cannot tell: the read may wait.
    if (::poll(&ready, 1, 0) != 1 && !beforeWait()) return 0;
  }
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool InputFile::ReadAll(std::string& out, std::string& error, std::size_t maxBytes,
                        const std::function<bool()>& beforeWait) {
  out.clear();
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ReadInput(fd_, buffer, sizeof buffer, beforeWait);
    // ReadInput also gives 0 when beforeWait refuses, so true does not prove that the input was
    // read to its end.
    if (got == 0) return true;
    if (got < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      out.clear();
      return false;
    }
    // Checked before appending, so `out` never grows past the limit; exactly maxBytes bytes still
    // pass.
    if (out.size() + static_cast<std::size_t>(got) > maxBytes) {
      error = "larger than " + std::to_string(maxBytes) + " bytes; use --lines to read it line by line";
      out.clear();
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

TextPosition Locate(std::string_view text, std::size_t offset, std::uint64_t firstLine) {
  TextPosition position{firstLine, 0};
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.offset = offset - lineStart;
  return position;
}

text::Utf8Error DecodeInput(std::string_view bytes, bool startOfInput, std::u16string& out) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t skipped = 0;
  if (startOfInput && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) skipped = kByteOrderMark.size();
  text::Utf8Error error = text::DecodeUtf8(bytes.substr(skipped), out);
  if (error) error.offset += skipped;
  return error;
}

std::string DescribeInvalidUtf8(std::size_t offset, const text::Utf8Error& error) {
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", error.byte);
  return "invalid UTF-8 at byte offset " + std::to_string(offset) + ": " + text::DescribeUtf8Fault(error.fault) + " (byte " +
         byte + ")";
}

}  // namespace zerin::cli
