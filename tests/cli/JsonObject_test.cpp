// SPDX-License-Identifier: Apache-2.0
#include "JsonObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace zerin::cli {
namespace {

// Checks the JSON the tool prints: string escaping, the building of one object by chained calls,
// and the text of floating-point numbers. What matters is that the output stays valid JSON for any
// input bytes, including broken UTF-8 and numbers JSON cannot express.
TEST(JsonObjectTest, EscapesStrings) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  // Control characters below 0x20 are escaped, by a short form where JSON has one, while 0x7F
  // passes as it is. The row that starts with a NUL gives its length, since the literal would
  // otherwise end there.
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},  // valid UTF-8 passes unchanged
      {"a\xFF"
       "b",
       R"("a\ufffdb")"},  // each bad byte is replaced
      {"\xE2\x82", R"("\ufffd\ufffd")"},
      {"x\xC3\xA9\x80\"", "\"x\xC3\xA9\\ufffd\\\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
}

TEST(JsonObjectTest, BuildsOneObjectInKeyOrder) {
  EXPECT_EQ(JsonObject().Text(), "{}");
  // Keys appear in the order of the calls. Raw inserts its value without quotes, which is how
  // nested lists get in.
  const std::string text = JsonObject()
                               .String("file", "a\tb.txt")
                               .Integer("line", 12)
                               .Number("score", -1044.9946f)
                               .Bool("ok", false)
                               .Raw("list", "[]")
                               .Text();
  EXPECT_EQ(text, R"({"file":"a\tb.txt","line":12,"score":-1044.9946,"ok":false,"list":[]})");
}

TEST(JsonObjectTest, FormatsFloatsShortestAndNonFiniteAsNull) {
  EXPECT_EQ(FormatFloat(57.0f), "57");
  EXPECT_EQ(FormatFloat(-0.1f), "-0.1");
  EXPECT_EQ(FormatFloat(-777.42316f), "-777.42316");
  // A third has no exact decimal form, so the test asks that the text reads back as the same
  // float.
  EXPECT_EQ(std::stof(FormatFloat(1.0f / 3.0f)), 1.0f / 3.0f);
  // JSON has no notation for infinity or NaN; null keeps the object parseable.
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "null");
}

}  // namespace
}  // namespace zerin::cli
