// SPDX-License-Identifier: Apache-2.0
#include "modern/Utf8Text.h"

#include <limits>

#include "modern/ScriptRuns.h"
#include "platform/Utf8Encode.h"

namespace zerin::modern {
namespace {

// Length of the well-formed sequence at `i` (1 to 4), or 0 with `bad` set to the
// length of the maximal bad subpart to skip.
std::size_t SequenceAt(std::string_view s, std::size_t i, char32_t& c, std::size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  // The bounds lo and hi apply to the second byte alone. Some lead bytes narrow them, because that
  // is where overlong forms, surrogates and values past U+10FFFF show first.
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out: they could only encode values below U+0080, which take one byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    c = b0 & 0x0F;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so after E0 the second byte starts at
    // A0.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    // A stray continuation byte, C0, C1 or F5 to FF starts no sequence and is skipped alone.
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
      // The k bytes accepted so far are skipped, but not the offending one, which may start a
      // sequence itself. For E2 82 41, k is 2 here: one bad subpart of two bytes, then 41 is read
      // as "A".
      bad = k;
      return 0;
    }
    // Third and fourth bytes have the full continuation range again.
    lo = 0x80;
    hi = 0xBF;
    c = (c << 6) | (b & 0x3F);
  }
  return n;
}

// Decodes `utf8`, calling put(c, offset) for each code point (U+FFFD for a
// replaced bad sequence) with the offset of its first byte; ASCII and
// two-byte sequences are read inline. Returns false at the first bad
// sequence when not replacing, with its offset in `stop`.
template <class Put>
bool DecodeInto(std::string_view utf8, bool replace, std::size_t& stop, Put&& put) {
  const auto* const s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
      put(b0, i);
      ++i;
      continue;
    }
    // A lead byte whose continuation is missing or wrong falls through to SequenceAt, which works
    // out how much to skip.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      put((b0 & 0x1F) << 6 | (s[i + 1] & 0x3F), i);
      i += 2;
      continue;
    }
    char32_t c = 0;
    std::size_t bad = 0;
    const std::size_t length = SequenceAt(utf8, i, c, bad);
    if (length > 0) {
      put(c, i);
      i += length;
      continue;
    }
    if (!replace) {
      stop = i;
      return false;
    }
    put(U'\uFFFD', i);
    // bad is at least 1 whenever SequenceAt returns 0, so the loop always advances.
    i += bad;
  }
  stop = n;
  return true;
}

// Writes the units of `c` at `o`; returns the end.
char16_t* PutUnits(char16_t* o, char32_t c) {
  if (c < 0x10000) {
    *o++ = static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600 here; its top bits 0x3D give D83D and its low ten bits 0x200 give
    // DE00.
    c -= 0x10000;
    *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return o;
}

}  // namespace

bool DecodeUtf8Into(std::string_view utf8, bool replace, std::u16string& units, std::size_t& invalid_offset,
                    ScriptClassSet* scripts) {
  // Straight into the units, which never outnumber the bytes.
  units.resize(utf8.size());
  // The raw pointer needs no bounds check: sequences of one to three bytes give one unit, four
  // bytes give two, and a replaced subpart of at least one byte gives one.
  char16_t* o = units.data();
  std::size_t stop = 0;
  const bool valid = scripts != nullptr ? DecodeInto(utf8, replace, stop,
                                                     [&](char32_t c, std::size_t) {
                                                       scripts->Add(c);
                                                       o = PutUnits(o, c);
                                                     })
                                        : DecodeInto(utf8, replace, stop, [&](char32_t c, std::size_t) { o = PutUnits(o, c); });
  // Cuts the string to what was written. After a stop at a bad sequence, the units decoded before
  // it remain.
  units.resize(static_cast<std::size_t>(o - units.data()));
  // On success invalid_offset is left as the caller had it.
  if (!valid) invalid_offset = stop;
  return valid;
}

Utf16Text DecodeUtf8(std::string_view utf8, bool replace, bool with_offsets) {
  Utf16Text out;
  std::size_t stop = 0;
  if (!with_offsets) {
    out.valid = DecodeUtf8Into(utf8, replace, out.units, out.invalid_offset);
    return out;
  }
  // Offsets are stored in 32 bits, so a longer input is refused even when replacing.
  if (utf8.size() >= std::numeric_limits<std::uint32_t>::max()) {
    out.valid = false;
    out.invalid_offset = std::numeric_limits<std::uint32_t>::max();
    return out;
  }
  out.units.reserve(utf8.size());
  out.byte_offsets.reserve(utf8.size() + 1);
  out.valid = DecodeInto(utf8, replace, stop, [&](char32_t c, std::size_t offset) {
    char16_t units[2];
    const std::size_t count = static_cast<std::size_t>(PutUnits(units, c) - units);
    out.units.append(units, count);
    // Both units of a surrogate pair get the offset of their one sequence. A two-byte letter
    // followed by a four-byte emoji gives 0, 2, 2 and then the closing 6.
    out.byte_offsets.insert(out.byte_offsets.end(), count, static_cast<std::uint32_t>(offset));
  });
  if (!out.valid) out.invalid_offset = stop;
  // The closing entry is where decoding ended, so units[i] can be bounded by the entries around
  // it; after a bad sequence it is that sequence's offset.
  out.byte_offsets.push_back(static_cast<std::uint32_t>(stop));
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
    // A high surrogate is kept only with a low one right after it, and the pair is stepped over
    // together. In D83D D83D DE00 the first unit becomes U+FFFD and the other two stay.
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
  // Only a starting estimate: a unit can need up to three bytes, and the string grows if it must.
  out.reserve(utf16.size() * 3 / 2);
  pal::AppendUtf8(utf16, out);
  return out;
}

}  // namespace zerin::modern
