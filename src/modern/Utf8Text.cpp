// SPDX-License-Identifier: Apache-2.0
#include "modern/Utf8Text.h"

#include <limits>

#include "platform/Utf8Encode.h"

namespace zerin::modern {
namespace {

void Append(Utf16Text& out, char32_t c, std::size_t offset, bool with_offsets) {
  if (c < 0x10000) {
    out.units.push_back(static_cast<char16_t>(c));
    if (with_offsets) out.byte_offsets.push_back(static_cast<std::uint32_t>(offset));
  } else {
    c -= 0x10000;
    out.units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    if (with_offsets) {
      out.byte_offsets.push_back(static_cast<std::uint32_t>(offset));
      out.byte_offsets.push_back(static_cast<std::uint32_t>(offset));
    }
  }
}

// Length of the well-formed sequence at `i` (1 to 4), or 0 with `bad` set to the
// length of the maximal bad subpart to skip.
std::size_t SequenceAt(std::string_view s, std::size_t i, char32_t& c, std::size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < lo || b > hi) {
      bad = k;
      return 0;
    }
    lo = 0x80;
    hi = 0xBF;
    c = (c << 6) | (b & 0x3F);
  }
  return n;
}

// DecodeUtf8 without offsets: written straight into the units, which never
// outnumber the bytes, with ASCII and two-byte sequences read inline.
Utf16Text DecodeUnits(std::string_view utf8, bool replace) {
  Utf16Text out;
  out.units.resize(utf8.size());
  char16_t* const begin = out.units.data();
  char16_t* o = begin;
  const auto* const s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
      *o++ = static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      *o++ = static_cast<char16_t>((b0 & 0x1F) << 6 | (s[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    char32_t c = 0;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(utf8, i, c, bad);
    if (length > 0) {
      if (c < 0x10000) {
        *o++ = static_cast<char16_t>(c);
      } else {
        c -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      }
      i += length;
      continue;
    }
    if (!replace) {
      out.valid = false;
      out.invalid_offset = i;
      break;
    }
    *o++ = u'\uFFFD';
    i += bad;
  }
  out.units.resize(static_cast<std::size_t>(o - begin));
  return out;
}

}  // namespace

Utf16Text DecodeUtf8(std::string_view utf8, bool replace, bool with_offsets) {
  if (!with_offsets) return DecodeUnits(utf8, replace);
  Utf16Text out;
  if (with_offsets && utf8.size() >= std::numeric_limits<std::uint32_t>::max()) {
    out.valid = false;
    out.invalid_offset = std::numeric_limits<std::uint32_t>::max();
    return out;
  }
  out.units.reserve(utf8.size());
  out.byte_offsets.reserve(utf8.size() + 1);
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    std::size_t bad = 0;
    const std::size_t n = SequenceAt(utf8, i, c, bad);
    if (n > 0) {
      Append(out, c, i, with_offsets);
      i += n;
      continue;
    }
    if (!replace) {
      out.valid = false;
      out.invalid_offset = i;
      break;
    }
    Append(out, U'\uFFFD', i, with_offsets);
    i += bad;
  }
  if (with_offsets) out.byte_offsets.push_back(static_cast<std::uint32_t>(out.valid ? utf8.size() : i));
  return out;
}

std::size_t FirstLoneSurrogate(std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return i;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return i;
  }
  return std::u16string_view::npos;
}

std::u16string ReplaceLoneSurrogates(std::u16string_view utf16) {
  std::u16string out(utf16);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t u = out[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3 / 2);
  pal::AppendUtf8(utf16, out);
  return out;
}

}  // namespace zerin::modern
