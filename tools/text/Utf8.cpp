// SPDX-License-Identifier: Apache-2.0
#include "text/Utf8.h"

#include "platform/Utf8Encode.h"

namespace zerin::text {

namespace {

// Converts between UTF-8 and UTF-16. Decoding is strict: it checks each sequence before appending
// it and stops at the first fault, returning its kind, the offset of the sequence and its lead
// byte, with the units before it left in the output. DescribeUtf8Fault turns that kind into words,
// and encoding goes through the platform helper.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void AppendCodePoint(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

Utf8Error DecodeUtf8(std::string_view bytes, std::u16string& out) {
  out.clear();
  // No sequence yields more units than it has bytes, so this is room enough.
  out.reserve(bytes.size());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    auto fail = [&](Utf8Fault fault) { return Utf8Error{fault, i, lead}; };
    if (IsContinuation(lead)) return fail(Utf8Fault::kUnexpectedContinuation);
    if (lead == 0xC0 || lead == 0xC1 || lead >= 0xF5) return fail(Utf8Fault::kInvalidByte);

    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length marker: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      // The bound is tested first, so a sequence cut off by the end is not read past it.
      if (i + k >= size || !IsContinuation(static_cast<unsigned char>(bytes[i + k])))
        return fail(Utf8Fault::kTruncated);
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes require.
    if (cp < kMinimum[length]) return fail(Utf8Fault::kOverlong);
    if (cp >= 0xD800 && cp <= 0xDFFF) return fail(Utf8Fault::kSurrogate);
    if (cp > 0x10FFFF) return fail(Utf8Fault::kTooLarge);
    AppendCodePoint(cp, out);
    i += length;
  }
  return {};
}

std::string EncodeUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  pal::AppendUtf8(units, out);
  return out;
}

const char* DescribeUtf8Fault(Utf8Fault fault) {
  switch (fault) {
    case Utf8Fault::kNone:
      return "no fault";
    case Utf8Fault::kInvalidByte:
      return "byte never used in UTF-8";
    case Utf8Fault::kUnexpectedContinuation:
      return "unexpected continuation byte";
    case Utf8Fault::kTruncated:
      return "truncated sequence";
    case Utf8Fault::kOverlong:
      return "overlong encoding";
    case Utf8Fault::kSurrogate:
      return "encoded surrogate";
    case Utf8Fault::kTooLarge:
      return "code point above U+10FFFF";
  }
  return "unknown fault";
}

}  // namespace zerin::text
