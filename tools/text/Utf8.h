// SPDX-License-Identifier: Apache-2.0
// Conversion between UTF-8 (what the tools, the command-line tool and the
// benchmarks read and write) and the library's UTF-16.
//
// Decoding is strict: overlong forms, encoded surrogates, code points above
// U+10FFFF, stray continuation bytes, truncated sequences and the bytes
// 0xC0, 0xC1, 0xF5-0xFF are all rejected with the offset of the first byte of
// the offending sequence, so the caller can point at it exactly.
//
// Plain functions without state; safe to call from any thread.
#ifndef ZERIN_TOOLS_TEXT_UTF8_H_
#define ZERIN_TOOLS_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zerin::text {

enum class Utf8Fault {
  kNone,
  kInvalidByte,             // 0xC0, 0xC1 or 0xF5-0xFF: never part of UTF-8
  kUnexpectedContinuation,  // a 10xxxxxx byte where a sequence should start
  kTruncated,               // a lead byte not followed by enough continuation bytes
  kOverlong,                // a code point encoded in more bytes than needed
  kSurrogate,               // U+D800-U+DFFF encoded directly
  kTooLarge,                // a code point above U+10FFFF
};

struct Utf8Error {
  Utf8Fault fault = Utf8Fault::kNone;
  std::size_t offset = 0;  // of the first byte of the bad sequence
  unsigned char byte = 0;  // the byte at `offset`

  explicit operator bool() const { return fault != Utf8Fault::kNone; }
};

// Decodes `bytes` into `out` (replacing its contents). On failure `out` holds
// the units decoded before the bad sequence and the error says where it is.
Utf8Error DecodeUtf8(std::string_view bytes, std::u16string& out);

// Encodes UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view units);

// True when `bytes` is valid UTF-8; `out` then holds its units.
inline bool TryDecodeUtf8(std::string_view bytes, std::u16string& out) { return !DecodeUtf8(bytes, out); }

// A short English description of a fault, such as "truncated sequence".
const char* DescribeUtf8Fault(Utf8Fault fault);

}  // namespace zerin::text

#endif  // ZERIN_TOOLS_TEXT_UTF8_H_
