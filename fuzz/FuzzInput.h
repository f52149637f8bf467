// SPDX-License-Identifier: Apache-2.0
// What every fuzz target needs from its input: fields read one after another
// from the fuzzer's bytes, a missing byte reading as 0, so that a short input
// just ends early; and a check that stops the run where an invariant breaks.
#ifndef ZERIN_FUZZ_FUZZINPUT_H_
#define ZERIN_FUZZ_FUZZINPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zerin::fuzz {

// Aborts, which the fuzzer reports as a finding, when `condition` is false.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
  // Little-endian 16 and 32 bits.
  std::size_t Word() {
    const std::size_t low = Byte();
    return low | (std::size_t{Byte()} << 8);
  }
  std::int32_t Int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte()} << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  char16_t Unit() { return static_cast<char16_t>(Word()); }

  // Up to `n` bytes, or up to `n` UTF-16 units of two bytes each, as far as
  // the input goes; and everything that is left.
  std::string Bytes(std::size_t n) {
    const std::size_t left = Empty() ? 0 : size_ - pos_;
    const std::size_t take = n < left ? n : left;
    std::string out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
  }
  std::u16string Units(std::size_t n) {
    std::u16string out;
    while (n-- > 0 && !Empty()) out.push_back(Unit());
    return out;
  }
  std::string RestBytes() { return Bytes(size_); }
  std::u16string RestUnits() { return Units(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace zerin::fuzz

#endif  // ZERIN_FUZZ_FUZZINPUT_H_
