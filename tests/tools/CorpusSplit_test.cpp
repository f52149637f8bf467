// SPDX-License-Identifier: Apache-2.0
// The corpus helpers shared by the trainer, the development-set tool and the
// dictionary coverage tool: the fixed held-out split, UTF-8 conversion and
// the removal of spaces inside CJK text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "corpus/CjkSpacing.h"
#include "corpus/HeldOut.h"
#include "text/Utf8.h"

namespace zerin::corpus {
namespace {

TEST(CorpusSplitTest, Fnv1aMatchesTheReferenceVectors) {
  EXPECT_EQ(Fnv1a32(""), 0x811C9DC5u);
  EXPECT_EQ(Fnv1a32("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a32("foobar"), 0xBF9CF968u);
  // Bytes above 0x7F must not be sign-extended.
  EXPECT_EQ(Fnv1a32("\xC3\xA9"), (((2166136261u ^ 0xC3u) * 16777619u) ^ 0xA9u) * 16777619u);
}

TEST(CorpusSplitTest, HeldOutLinesAreEveryTenthFromIndexNine) {
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(IsHeldOutLine(i), i % 10 == 9) << i;
}

TEST(CorpusSplitTest, HeldOutWordsFollowTheHashOfTheirBytes) {
  int held = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::string w = "w" + std::to_string(i);
    EXPECT_EQ(IsHeldOutWord(w), Fnv1a32(w) % 10 == 0);
    held += IsHeldOutWord(w);
  }
  EXPECT_NEAR(held, 1000, 150);
  // The bytes as written decide: a case variant is a different word.
  EXPECT_EQ(IsHeldOutWord("foobar"), 0xBF9CF968u % 10 == 0);
}

TEST(CorpusSplitTest, HeldOutTokensAreABinomialTenthOfEachCount) {
  // Within 0..count, the same on every call, and a tenth on average both in
  // the exact draw (small counts) and in its normal approximation.
  for (std::uint64_t count : {1ull, 7ull, 999ull, 1000ull, 1001ull, 123456789ull}) {
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
      const std::string w = "w" + std::to_string(i);
      const std::uint64_t held = HeldOutTokens(w, count);
      ASSERT_LE(held, count) << w << " " << count;
      ASSERT_EQ(held, HeldOutTokens(w, count));
      sum += static_cast<double>(held);
    }
    const double mean = sum / 2000.0, sd = std::sqrt(0.09 * static_cast<double>(count) / 2000.0);
    EXPECT_NEAR(mean, 0.1 * static_cast<double>(count), 5 * sd + 1e-9) << count;
  }
  EXPECT_EQ(HeldOutTokens("any", 0), 0u);
  // A frequent word is in both parts (what the split by types never allowed).
  const std::uint64_t held = HeldOutTokens("the", 22800200);
  EXPECT_GT(held, 2270000u);
  EXPECT_LT(held, 2290000u);
}

TEST(CorpusSplitTest, Utf8RoundTripsAndRejectsMalformedInput) {
  std::u16string out;
  ASSERT_TRUE(text::TryDecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", out));
  EXPECT_EQ(out, u"a\u00E9\u4E2D\U0001F600");
  EXPECT_EQ(text::EncodeUtf8(out), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  for (const char* bad : {"\x80", "\xC3", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
    EXPECT_FALSE(text::TryDecodeUtf8(bad, out)) << bad;
  EXPECT_EQ(text::EncodeUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(CorpusSplitTest, SpacesAreRemovedOnlyBetweenCjkUnits) {
  struct Case {
    std::u16string in, out;
  } const cases[] = {
      {u"我 的 荣 耀 。", u"我的荣耀。"},
      {u"起初  神創造", u"起初神創造"},
      {u"3.33 m左右", u"3.33 m左右"},
      {u"在 Game 裡", u"在 Game 裡"},
      {u" 我 ", u" 我 "},
  };
  for (const Case& c : cases) {
    std::u16string text = c.in;
    JoinCjkSpaces(text);
    EXPECT_EQ(text, c.out);
  }
}

}  // namespace
}  // namespace zerin::corpus
