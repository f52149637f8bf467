// SPDX-License-Identifier: Apache-2.0
// A read position over a byte buffer that knows where the buffer ends.
// Every parser of the container reads through one: nothing reads a byte
// without asking the cursor, and the cursor never moves past the end.
//
// Ownership: the cursor only points at the bytes; whoever made it keeps them
// alive while it is used. A cursor is a plain value, not shared between
// threads.
#ifndef ZERIN_CONTAINER_PDFDCURSOR_H_
#define ZERIN_CONTAINER_PDFDCURSOR_H_

#include <cstddef>
#include <cstdint>

namespace zerin {

class PdfDCursor {
 public:
  PdfDCursor(const std::uint8_t* data, std::size_t size, std::size_t pos = 0)
      : data_(data), size_(data != nullptr ? size : 0), pos_(pos <= size_ ? pos : size_) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }

  // The byte at the position plus `ahead`, or -1 beyond the end.
  int Peek(std::size_t ahead = 0) const {
    return ahead < size_ - pos_ ? data_[pos_ + ahead] : -1;
  }
  // Whether the bytes at the position are exactly `text` (of `length` bytes).
  bool LooksAt(const char* text, std::size_t length) const {
    if (length > size_ - pos_) return false;
    for (std::size_t i = 0; i < length; ++i) {
      if (data_[pos_ + i] != static_cast<std::uint8_t>(text[i])) return false;
    }
    return true;
  }
  // Moves forward by `count` bytes, stopping at the end.
  void Advance(std::size_t count = 1) { pos_ += count < size_ - pos_ ? count : size_ - pos_; }
  // Pointer to the bytes at the position; at most Remaining() of them may be read.
  const std::uint8_t* Here() const { return data_ + pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_;
};

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDCURSOR_H_
