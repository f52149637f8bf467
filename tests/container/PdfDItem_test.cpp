// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "container/PdfDStream.h"

namespace zerin {
namespace {

// The ten answers of one item, in slot order, as a string of 0 and 1.
std::string Queries(const PdfDItem& item) {
  std::string bits;
  for (bool b : {item.IsReference(), item.IsName(), item.IsNumber(), item.IsBoolean(), item.IsNull(),
                 item.IsString(), item.IsArray(), item.IsDictionary(), item.IsStream(), item.IsImage()}) {
    // One character per query, so a failed comparison shows which slot differs.
    bits.push_back(b ? '1' : '0');
  }
  return bits;
}

TEST(PdfDItemTest, EachClassAnswersItsOwnTypeQueries) {
  struct Case {
    std::unique_ptr<PdfDItem> item;
    const char* expected;  // Reference Name Number Boolean Null String Array Dictionary Stream Image
  };
  std::vector<Case> cases;
  // The base class answers no to each query, so a class has to override those it wants to confirm.
  cases.push_back({std::make_unique<PdfDItem>(), "0000000000"});
  cases.push_back({std::make_unique<PdfDReference>(8), "1000000000"});
  cases.push_back({std::make_unique<PdfDName>("A"), "0100000000"});
  cases.push_back({std::make_unique<PdfDNumber>(1.0), "0010000000"});
  cases.push_back({std::make_unique<PdfDBoolean>(true), "0001000000"});
  cases.push_back({std::make_unique<PdfDNull>(), "0000100000"});
  cases.push_back({std::make_unique<PdfDString>(u"x"), "0000010000"});
  // The three string classes give the same answers; telling text from hex takes a dynamic_cast, as
  // the parser tests do.
  cases.push_back({std::make_unique<PdfDTextString>(u"x"), "0000010000"});
  cases.push_back({std::make_unique<PdfDHexString>(u"x"), "0000010000"});
  cases.push_back({std::make_unique<PdfDArray>(), "0000001000"});
  cases.push_back({std::make_unique<PdfDDictionary>(), "0000000100"});
  // A stream is also a dictionary and an image is also a stream, so code that tells them apart
  // must ask for the most specific type first.
  cases.push_back({std::make_unique<PdfDStream>(), "0000000110"});
  cases.push_back({std::make_unique<PdfDImage>(), "0000000111"});
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Queries(*cases[i].item), cases[i].expected) << "case " << i;
}

TEST(PdfDItemTest, DictionaryKeepsKeysInUnsignedByteOrderAndTheLaterValue) {
  PdfDNumber one(1), two(2), three(3);
  PdfDDictionary dict;
  // The key starting with byte 0xC3 exposes a signed comparison, which would sort it before the
  // letters instead of after them.
  const std::vector<std::string> keys = {"en", "Words", "W", "af", "\xC3\xA9", "Z", "bg", ""};
  for (const std::string& key : keys) dict.Set(key, &one);
  dict.Set("W", &two);
  // Setting an existing key replaces its value and adds no entry, so the count stays at eight.
  dict.Set("W", &three);

  std::vector<std::string> order;
  for (std::size_t i = 0; i < dict.GetCount(); ++i) {
    std::string key;
    PdfDItem* value = nullptr;
    ASSERT_TRUE(dict.GetEntry(i, key, value));
    order.push_back(key);
  }
  // A prefix first, every capital before every small letter, bytes above 0x7F last.
  EXPECT_EQ(order, (std::vector<std::string>{"", "W", "Words", "Z", "af", "bg", "en", "\xC3\xA9"}));
  EXPECT_EQ(dict.Get("W"), &three);
  EXPECT_TRUE(dict.HasKey("Words"));
  // A lookup needs the whole key: "Word" is a prefix of "Words" and still must not match.
  EXPECT_FALSE(dict.HasKey("Word"));
  EXPECT_EQ(dict.Get("Word"), nullptr);
  std::string key;
  PdfDItem* value = nullptr;
  // Valid indexes end at GetCount() - 1; the count itself is reported as a failure and not read.
  EXPECT_FALSE(dict.GetEntry(dict.GetCount(), key, value));
}

TEST(PdfDItemTest, ContainersDoNotOwnTheirValues) {
  auto value = std::make_unique<PdfDNumber>(7);
  {
    PdfDDictionary dict;
    PdfDArray array;
    dict.Set("K", value.get());
    // The same item sits in two containers that are destroyed before it, so neither may delete it.
    array.Append(value.get());
  }
  EXPECT_EQ(value->GetValue(), 7.0);  // still alive (ASan would flag a double delete)
}

TEST(PdfDItemTest, ResolveFollowsChainsAndEndsOnMissingTargetsAndCycles) {
  PdfDNumber number(5);
  PdfDDictionary dict;
  // References start without a target; dangling is left that way to stand for an object that was
  // not found.
  PdfDReference toDict(1), toToDict(2), dangling(3), loopA(4), loopB(5), self(6);
  toDict.SetTarget(&dict);
  toToDict.SetTarget(&toDict);
  loopA.SetTarget(&loopB);
  loopB.SetTarget(&loopA);
  self.SetTarget(&self);

  // An item that is not a reference comes back unchanged, so callers can resolve values without
  // checking their type first.
  EXPECT_EQ(Resolve(&number), &number);
  EXPECT_EQ(Resolve(&toDict), &dict);
  EXPECT_EQ(Resolve(&toToDict), &dict);
  EXPECT_EQ(Resolve(&dangling), nullptr);
  // Without cycle detection this call would not return.
  EXPECT_EQ(Resolve(&loopA), nullptr);
  EXPECT_EQ(Resolve(&self), nullptr);
  EXPECT_EQ(Resolve(nullptr), nullptr);
}

TEST(PdfDItemTest, StreamWithoutBufferHasNoDataAndSizeZero) {
  PdfDStream stream;
  EXPECT_EQ(stream.GetData(), nullptr);
  EXPECT_EQ(stream.GetSize(), 0u);
  // The size is reported as 0 when there is no data, so a loop over GetSize does not touch the
  // null pointer.
  stream.SetData(nullptr, 99);
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(PdfDItemTest, TruncationToInt32NeverOverflows) {
  EXPECT_EQ(TruncateToInt32(5.9), 5);
  EXPECT_EQ(TruncateToInt32(-5.9), -5);
  // Converting an out-of-range double to an integer is undefined in C++, so the value is clamped
  // to the nearest limit first; NaN has no nearest limit and becomes 0.
  EXPECT_EQ(TruncateToInt32(1e300), INT32_MAX);
  EXPECT_EQ(TruncateToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

}  // namespace
}  // namespace zerin
