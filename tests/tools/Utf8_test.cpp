// SPDX-License-Identifier: Apache-2.0
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace zerin::text {
namespace {

// Table-driven checks of both directions of the UTF-8 conversion. Well-formed rows are decoded and
// their units encoded back to the same bytes, while ill-formed rows pin the fault, its byte offset
// and the byte found there. The result of DecodeUtf8 tests true when there is a fault, so
// EXPECT_FALSE stands for success. The last two tests cover the output left by a failed decode and
// the encoding of surrogates that form no pair.
struct ValidCase {
  const char* name;
  std::string bytes;
  std::u16string units;
};

TEST(Utf8Test, DecodesEveryLengthAndTheBoundaries) {
  // Rows sit on both sides of each length limit: U+07FF is the last code point in two bytes,
  // U+0800 the first in three. The explicit length 3 keeps the NUL, where a conversion from a
  // plain literal would stop.
  const ValidCase cases[] = {
      {"empty", "", u""},
      {"ascii and NUL", std::string("a\0z", 3), std::u16string(u"a\0z", 3)},
      {"two bytes, lowest", "\xC2\x80", u"\u0080"},
      {"two bytes, highest", "\xDF\xBF", u"\u07FF"},
      {"three bytes, lowest", "\xE0\xA0\x80", u"\u0800"},
      {"three bytes, just below surrogates", "\xED\x9F\xBF", u"\uD7FF"},
      {"three bytes, just above surrogates", "\xEE\x80\x80", u"\uE000"},
      {"three bytes, highest", "\xEF\xBF\xBF", u"\uFFFF"},
      {"four bytes, lowest", "\xF0\x90\x80\x80", u"\U00010000"},
      {"four bytes, highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"mixed", "O\xC3\xB9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"O\u00F9 \u20AC \U0001F600"},
  };
  for (const ValidCase& c : cases) {
    // Starting from a non-empty string catches a decoder that appends, or that returns early on
    // empty input without clearing the output.
    std::u16string out = u"stale";
    EXPECT_FALSE(DecodeUtf8(c.bytes, out)) << c.name;
    EXPECT_EQ(out, c.units) << c.name;
    EXPECT_EQ(EncodeUtf8(c.units), c.bytes) << c.name;
  }
}

// The offset counts bytes from the start of the input to the first byte of the bad sequence, even
// when a later byte shows the fault: in z F0 8F BF BF the 8F makes it overlong, yet the row
// expects offset 1 and byte F0.
struct InvalidCase {
  const char* name;
  std::string bytes;
  Utf8Fault fault;
  std::size_t offset;
  unsigned char byte;
};

TEST(Utf8Test, RejectsIllFormedInputAtTheStartOfTheBadSequence) {
  // After E0, ED, F0 and F4 the second byte decides: it must be at least A0, at most 9F, at least
  // 90 and at most 8F respectively. C0 and C1 count as invalid bytes, not as overlong forms.
  const InvalidCase cases[] = {
      {"lone continuation", "ab\x80", Utf8Fault::kUnexpectedContinuation, 2, 0x80},
      {"continuation after a complete sequence", "\xC3\xA9\xA9", Utf8Fault::kUnexpectedContinuation, 2, 0xA9},
      {"C0 never occurs", "x\xC0\x80", Utf8Fault::kInvalidByte, 1, 0xC0},
      {"C1 never occurs", "\xC1\xBF", Utf8Fault::kInvalidByte, 0, 0xC1},
      {"F5", "abc\xF5\x80\x80\x80", Utf8Fault::kInvalidByte, 3, 0xF5},
      {"FE", "\xFE", Utf8Fault::kInvalidByte, 0, 0xFE},
      {"FF", "ok \xFF", Utf8Fault::kInvalidByte, 3, 0xFF},
      {"three-byte overlong of U+007F", "\xE0\x81\xBF", Utf8Fault::kOverlong, 0, 0xE0},
      {"three-byte overlong of U+07FF", "\xE0\x9F\xBF", Utf8Fault::kOverlong, 0, 0xE0},
      {"four-byte overlong of U+FFFF", "z\xF0\x8F\xBF\xBF", Utf8Fault::kOverlong, 1, 0xF0},
      {"high surrogate", "\xED\xA0\x80", Utf8Fault::kSurrogate, 0, 0xED},
      {"low surrogate", "a\xED\xBF\xBF", Utf8Fault::kSurrogate, 1, 0xED},
      {"surrogate pair encoded as two sequences", "\xED\xA0\xBD\xED\xB8\x80", Utf8Fault::kSurrogate, 0, 0xED},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Fault::kTooLarge, 0, 0xF4},
      {"two-byte cut at the end", "ab\xC3", Utf8Fault::kTruncated, 2, 0xC3},
      {"three-byte cut at the end", "\xE2\x82", Utf8Fault::kTruncated, 0, 0xE2},
      {"four-byte cut at the end", "\xF0\x9F\x98", Utf8Fault::kTruncated, 0, 0xF0},
      {"lead followed by ASCII", "\xE2\x82x", Utf8Fault::kTruncated, 0, 0xE2},
      {"lead followed by another lead", "\xC3\xC3\xA9", Utf8Fault::kTruncated, 0, 0xC3},
  };
  for (const InvalidCase& c : cases) {
    std::u16string out;
    const Utf8Error error = DecodeUtf8(c.bytes, out);
    EXPECT_EQ(error.fault, c.fault) << c.name;
    EXPECT_EQ(error.offset, c.offset) << c.name;
    EXPECT_EQ(error.byte, c.byte) << c.name;
  }
}

TEST(Utf8Test, KeepsTheUnitsBeforeTheFault) {
  std::u16string out;
  // The final C3 lacks its continuation byte, so the decode fails, but the three units decoded
  // before it stay in the output.
  ASSERT_TRUE(DecodeUtf8("d\xC3\xA9j\xC3", out));
  EXPECT_EQ(out, u"d\u00E9j");
}

TEST(Utf8Test, EncodesUnpairedSurrogatesAsReplacementCharacters) {
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  EXPECT_EQ(EncodeUtf8(u"a\xD800"
                       u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // high surrogate at the end
  EXPECT_EQ(EncodeUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");   // pair in the wrong order
}

}  // namespace
}  // namespace zerin::text
