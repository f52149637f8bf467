// SPDX-License-Identifier: Apache-2.0
#include "modern/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Utf8.h"

namespace zerin::modern {
namespace {

// Decoding with and without offsets builds its output in different ways:
// both must give the same units, validity and first bad offset, whether bad
// sequences are replaced or rejected, and accept what the tools' decoder
// accepts, with its units. Every string of up to two bytes, and every string
// of three and four bytes over the bytes where the rules change.
TEST(Utf8Text, DecodingWithAndWithoutOffsetsAgreesWithTheReference) {
  auto check = [](const std::string& s) {
    std::u16string reference;
    const bool valid = text::TryDecodeUtf8(s, reference);
    const Utf16Text strict = DecodeUtf8(s, false, false);
    ASSERT_EQ(strict.valid, valid);
    if (valid) {
      ASSERT_EQ(strict.units, reference);
    }
    for (bool replace : {false, true}) {
      const Utf16Text plain = DecodeUtf8(s, replace, false);
      const Utf16Text offsets = DecodeUtf8(s, replace, true);
      ASSERT_EQ(plain.valid, offsets.valid);
      if (!plain.valid) {
        ASSERT_EQ(plain.invalid_offset, offsets.invalid_offset);
        continue;
      }
      ASSERT_EQ(plain.units, offsets.units);
      ASSERT_EQ(offsets.byte_offsets.size(), offsets.units.size() + 1);
    }
  };
  std::string s;
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
  }
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                 0xDF, 0xE0, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  for (unsigned char a : edges)
    for (unsigned char b : edges)
      for (unsigned char c : edges)
        for (unsigned char d : edges) {
          const std::string t = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
          check(t);
          check(t.substr(0, 3));
        }
  // A replaced bad sequence is one U+FFFD per maximal bad subpart.
  EXPECT_EQ(DecodeUtf8("a\xE2\x82" "b\xC3\xA9\xF0\x9F\x98\x80", true, false).units, u"a\uFFFDb\u00E9\U0001F600");
}

}  // namespace
}  // namespace zerin::modern
