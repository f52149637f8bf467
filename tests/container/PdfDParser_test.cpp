// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "container/PdfDDocument.h"
#include "container/PdfDLimits.h"
#include "container/PdfDStream.h"

namespace zerin {
namespace {

// Parses one object of `text` into `doc`; `end` receives the final position.
PdfDItem* Parse(PdfDDocument& doc, const std::string& text, std::size_t* end = nullptr) {
  // The cursor reads directly from the string's storage, so text must stay alive and unchanged
  // during the parse.
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  PdfDItem* item = ParseObject(doc, cursor, true);
  if (end != nullptr) *end = cursor.Position();
  // The item is not deleted here: doc counts it among its items, so tests use it while doc exists.
  return item;
}

// Parses the header "number 0 obj" and the object after it. The result carries the object number
// and the item, which is null when the object is given up.
PdfDIndirectObject ParseIndirect(PdfDDocument& doc, const std::string& text) {
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return ParseIndirectObject(doc, cursor, true);
}

TEST(PdfDParserTest, Numbers) {
  // The token and its value are separate matters: "1.2.3" is consumed to position 5, but the
  // conversion stops at the second point and gives 1.2. A byte that cannot start any object, such
  // as ")", gives 0 and still moves on by one, so a caller's loop makes progress. In "\v-2" the
  // token ends after the tab, because a sign counts just as the first byte.
  struct Case {
    const char* text;
    double value;
    std::size_t end;
  } cases[] = {
      {"+246354", 246354.0, 7}, {"450", 450.0, 3},  {"-3.5", -3.5, 4},   {"5.", 5.0, 2},
      {".5", 0.5, 2},           {"+", 0.0, 1},      {"+12 ", 12.0, 3},   {"1.2.3", 1.2, 5},
      {"-", 0.0, 1},            {")", 0.0, 1},      {"R", 0.0, 1},       {"%x", 0.0, 1},
      {"  \n 17]", 17.0, 6},    {"+7\t0\tR", 7.0, 2},  // "+" numbers are never references
      // The vertical tab is no white space for the parser, so it starts a
      // number token; the conversion skips it as the runtime's atol and atof do.
      {"\v8", 8.0, 2}, {"\v.5", 0.5, 3}, {"\v5.", 5.0, 3}, {"\v", 0.0, 1}, {"\v-2", 0.0, 1},
  };
  for (const Case& c : cases) {
    PdfDDocument doc;
    std::size_t end = 0;
    PdfDNumber* number = AsNumber(Parse(doc, c.text, &end));
    ASSERT_NE(number, nullptr) << c.text;
    EXPECT_EQ(number->GetValue(), c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

// A number token that starts with a vertical tab still makes a reference, and
// the conversion skips a leading space however the number parser is reached.
TEST(PdfDParserTest, LeadingSpaceOfANumberTokenIsSkippedByTheConversion) {
  PdfDDocument doc;
  // The token is the tab and the 8; the tabs, 0 and R after it turn it into a reference to object
  // 8.
  PdfDReference* reference = AsReference(Parse(doc, "\v8\t0\tR"));
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetObjectNumber(), 8u);

  // Called directly, the number parser takes a space as the first byte too.
  bool existing = true;
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>(" 5"), 2);
  // A newly made number belongs to the caller when ParseNumber is called directly, hence the
  // unique_ptr.
  std::unique_ptr<PdfDItem> number(ParseNumber(doc, cursor, existing));
  ASSERT_NE(AsNumber(number.get()), nullptr);
  EXPECT_EQ(AsNumber(number.get())->GetValue(), 5.0);
  // The flag started as true, so this shows that ParseNumber sets it in both directions and not
  // just for shared references.
  EXPECT_FALSE(existing);
}

TEST(PdfDParserTest, OverlongNumberTokenIsConsumedWithoutOverrunningItsStore) {
  PdfDDocument doc;
  // Three times the store's limit, so a copy without a bounds check would run far past its end.
  const std::string digits(3 * kPdfDMaxNumberTokenLength, '7');
  std::size_t end = 0;
  EXPECT_NE(AsNumber(Parse(doc, digits + " ", &end)), nullptr);
  // The digits that do not fit are still consumed; otherwise the rest would be read as a second
  // number. The values are not checked, just the types and this position.
  EXPECT_EQ(end, digits.size());
  EXPECT_NE(AsNumber(Parse(doc, "." + digits, &end)), nullptr);
  EXPECT_NE(AsReference(Parse(doc, digits + "\t0\tR", &end)), nullptr);
}

TEST(PdfDParserTest, TabbedReferencesAreSharedPerObjectNumber) {
  PdfDDocument doc;
  std::size_t end = 0;
  PdfDReference* first = AsReference(Parse(doc, "8\t0\tR", &end));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetObjectNumber(), 8u);
  EXPECT_EQ(end, 5u);
  // The count after the first reference is the base for checking that later parses reuse it.
  const std::size_t items = doc.GetItemCount();

  PdfDArray* array = AsArray(Parse(doc, "[8\t0\tR 9\t0\tR 8\t0\tR]"));
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->GetCount(), 3u);
  // Compares pointers, not numbers: one shared object per number means that setting its target
  // once serves each place that uses it.
  EXPECT_EQ(array->GetElement(0), first);
  EXPECT_EQ(array->GetElement(2), first);
  EXPECT_EQ(AsReference(array->GetElement(1))->GetObjectNumber(), 9u);
  EXPECT_EQ(doc.GetItemCount(), items + 2);  // the array and reference 9, nothing for 8
  EXPECT_EQ(doc.FindReference(8), first);

  bool existing = false;
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>("9\t0\tR"), 5);
  // The returned reference is the one already in the array. existing is true, so the caller must
  // not delete it, which is why no unique_ptr is used here.
  EXPECT_EQ(ParseNumber(doc, cursor, existing), array->GetElement(1));
  EXPECT_TRUE(existing);
}

TEST(PdfDParserTest, SpacedReferenceIsThreeNumbers) {
  PdfDDocument doc;
  // With spaces the 8 stays a number, the 0 is a second one, and R is a byte that gives the number
  // 0.
  PdfDArray* array = AsArray(Parse(doc, "[8 0 R]"));
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->GetCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(AsNumber(array->GetElement(i)), nullptr);
    EXPECT_EQ(AsNumber(array->GetElement(i))->GetValue(), i == 0 ? 8.0 : 0.0);
  }
}

TEST(PdfDParserTest, Names) {
  struct Case {
    // std::string and not a C string, because a name may contain a zero byte, as the "#zz" case
    // does.
    std::string text;
    // In "/A#42C" the escape takes exactly two digits, 0x42 is B, and the C after it is an
    // ordinary letter.
    std::string value;
    // A name ends before the next delimiter and leaves it unread: "/Type/Page" stops at 5, where
    // the second name begins, and "/(" gives an empty name.
    std::size_t end;
  } cases[] = {
      {"/DecodeParms", "DecodeParms", 12},
      {"/A#42C", "ABC", 6},
      {"/a#zz", std::string("a\0", 2), 5},  // non-hex digits count as 0
      {"/#4", "@", 3},                      // a cut-off escape: the missing digit counts as 0
      {"/(", "", 1},
      {"/", "", 1},
      {"/Type/Page", "Type", 5},
      {"/en 7", "en", 3},
  };
  for (const Case& c : cases) {
    PdfDDocument doc;
    std::size_t end = 0;
    PdfDName* name = AsName(Parse(doc, c.text, &end));
    ASSERT_NE(name, nullptr) << c.text;
    EXPECT_EQ(name->GetValue(), c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(PdfDParserTest, NestedDictionaryAndArray) {
  PdfDDocument doc;
  // Nothing separates the tokens here, so each closer and each slash must end the one before it.
  // The inner "<<>>" must not be taken for a hex string or close the outer dictionary.
  PdfDDictionary* dict = AsDictionary(Parse(doc, "<</Resources<<>>/MediaBox[+0 +0 +612 +792]>>"));
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->GetCount(), 2u);
  PdfDDictionary* resources = AsDictionary(dict->Get("Resources"));
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->GetCount(), 0u);
  PdfDArray* box = AsArray(dict->Get("MediaBox"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 4u);
  EXPECT_EQ(AsNumber(box->GetElement(2))->GetValue(), 612.0);
  EXPECT_EQ(AsNumber(box->GetElement(3))->GetValue(), 792.0);

  // White space before the closers is tolerated; a repeated key keeps the later value.
  dict = AsDictionary(Parse(doc, "<< /A [ +1 ] /A +2 >>"));
  ASSERT_NE(dict, nullptr);
  // A number here, not the array, shows that the second value replaced the first.
  EXPECT_EQ(AsNumber(dict->Get("A"))->GetValue(), 2.0);
}

TEST(PdfDParserTest, KeywordsAreReadByFirstLetter) {
  struct Case {
    const char* text;
    int kind;  // 1 true, 0 false, -1 null
    // The first letter selects the keyword and its length. "tXYZW" is taken as true and consumes 4
    // of its 5 bytes, while "fa" stops at the end of the text after 2.
    std::size_t end;
  } cases[] = {{"true", 1, 4}, {"false", 0, 5}, {"null", -1, 4}, {"tXYZW", 1, 4}, {"n", -1, 1}, {"fa", 0, 2}};
  for (const Case& c : cases) {
    PdfDDocument doc;
    std::size_t end = 0;
    PdfDItem* item = Parse(doc, c.text, &end);
    ASSERT_NE(item, nullptr) << c.text;
    if (c.kind < 0) {
      EXPECT_TRUE(item->IsNull()) << c.text;
    } else {
      ASSERT_NE(AsBoolean(item), nullptr) << c.text;
      EXPECT_EQ(AsBoolean(item)->GetValue(), c.kind == 1) << c.text;
    }
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(PdfDParserTest, Strings) {
  struct Case {
    // std::string because some inputs contain zero bytes and need an explicit length.
    std::string text;
    // Three rules are easy to miss. A missing last hex digit counts as 0, so "<901>" gives 0x90
    // and 0x10. An octal escape stops at the first byte that is not octal, so "\59" is 5 followed
    // by the character 9. A larger escape keeps its low byte, so "\400", which is 256, becomes 0.
    std::u16string units;
    // Tells the expected class, not the notation: a string in parentheses with a byte that has no
    // character in the encoding also becomes a hex string.
    bool hex;
  } cases[] = {
      {"<48656C6C6F>", u"Hello", true},
      {"<901>", u"\x90\x10", true},
      {"<FF>", u"\xFF", true},
      {"<4 8>", u"\x40\x80", true},  // white space is skipped only before a pair
      {"<>", u"", true},
      {"(a(b)c)", u"a(b)c", false},
      {"(a\r\nb)", u"a\nb", false},
      {"(a\rb)", u"a\nb", false},
      {"(a\n\rb)", u"a\nb", false},
      {"(a\\\nb)", u"ab", false},
      {"(a\\\r\nb)", u"ab", false},
      {"(\\053)", u"+", false},
      {"(\\59)", u"\x05" u"9", false},
      {"(\\400)", std::u16string(1, u'\0'), false},
      {"(\\(\\)\\\\\\b\\f\\n\\r\\t\\q)", u"()\\\b\f\n\r\tq", false},
      {"(\x80\x41)", u"\u2022A", false},
      {"(\x18\x9F)", u"\x18\x9F", true},  // 0x9F is undefined: kept as bytes
      {"(\xAD)", u"\xAD", true},
      {std::string("(\xFE\xFF\x00\x41)", 6), u"A", false},
      // Little-endian; the escaped line end appends nothing, so the last unit is odd and pairs with 0.
      {std::string("(\xFF\xFE\x41\x00\x42\\\n)", 9), u"AB", false},
      {"(\xFE\xFF\x04\\\n)", u"\u0400", false},
      {"(\xFE\xFF\x04\\))", u"\u0429", false},  // an escape stands for the second byte
  };
  for (const Case& c : cases) {
    PdfDDocument doc;
    std::size_t end = 0;
    PdfDString* string = AsString(Parse(doc, c.text, &end));
    ASSERT_NE(string, nullptr) << c.text;
    EXPECT_EQ(string->GetValue(), c.units) << c.text;
    // The type queries are the same for both string classes, so the dynamic type is what tells
    // them apart.
    EXPECT_EQ(dynamic_cast<PdfDHexString*>(string) != nullptr, c.hex) << c.text;
    EXPECT_EQ(dynamic_cast<PdfDTextString*>(string) != nullptr, !c.hex) << c.text;
    // The closing bracket is consumed too, so the next object starts right after the string.
    EXPECT_EQ(end, c.text.size()) << c.text;
  }
}

TEST(PdfDParserTest, PdfDocEncodingMapsTheSpecialBytes) {
  const auto& table = PdfDocEncoding();
  EXPECT_EQ(table['A'], u'A');
  // Not every low code maps to itself: 0x16 gives 0x0017, and from 0x18 the table holds accents.
  EXPECT_EQ(table[0x16], 0x0017);
  EXPECT_EQ(table[0x18], 0x02D8);
  EXPECT_EQ(table[0x1F], 0x02DC);
  EXPECT_EQ(table[0x8F], 0x2018);
  EXPECT_EQ(table[0x9E], 0x017E);
  EXPECT_EQ(table[0xA0], 0x20AC);
  // 0 marks a byte without a character. The string parser's cases rely on this for 0x9F and 0xAD,
  // whose strings are kept as raw bytes.
  for (int undefined : {0x7F, 0x9F, 0xAD}) EXPECT_EQ(table[undefined], 0) << undefined;
  EXPECT_EQ(table[0xFF], 0x00FF);
}

TEST(PdfDParserTest, UnfinishedOrHostileObjectsAreGivenUp) {
  // These two lines fix the limit exactly: one bracket more than the constant is accepted, two
  // more are refused. The closers are complete in both, so depth is the sole difference.
  const std::string deep = std::string(kPdfDMaxNestingDepth + 1, '[') + std::string(kPdfDMaxNestingDepth + 1, ']');
  const std::string tooDeep = std::string(kPdfDMaxNestingDepth + 2, '[') + std::string(kPdfDMaxNestingDepth + 2, ']');
  // Dictionaries need their own check, since nesting through values must count against the same
  // limit as nesting through arrays. Each level is opened by "<</A" and closed by two of the
  // brackets at the end.
  const std::string tooDeepDicts = [] {
    std::string s;
    for (int i = 0; i < kPdfDMaxNestingDepth + 2; ++i) s += "<</A";
    return s + "+1" + std::string(2 * (kPdfDMaxNestingDepth + 2), '>');
  }();
  {
    PdfDDocument doc;
    EXPECT_NE(Parse(doc, deep), nullptr);
  }
  // Besides texts that end too early, two cases use a key that is not a name. An unfinished
  // container gives null as a whole, not the part read so far.
  for (const std::string& text : {std::string(""), std::string("   "), std::string("[+1 +2"),
                                  std::string("<</A"), std::string("<</A +1"), std::string("(abc"),
                                  std::string("(a\\"), std::string("<41"), std::string("<4"),
                                  std::string("<<+1 +2>>"), std::string("<<7\t0\tR +2>>"), tooDeep,
                                  tooDeepDicts}) {
    PdfDDocument doc;
    // Cut to 20 characters because the nested texts would flood the failure message.
    EXPECT_EQ(Parse(doc, text), nullptr) << text.substr(0, 20);
  }
}

TEST(PdfDParserTest, IndirectObjectsAndStreams) {
  PdfDDocument doc;
  // The header supplies the object number, and the item is whatever follows obj, here a plain
  // number.
  PdfDIndirectObject plain = ParseIndirect(doc, "12 0 obj\n+5\nendobj\n");
  EXPECT_EQ(plain.objectNumber, 12u);
  ASSERT_NE(AsNumber(plain.item), nullptr);
  EXPECT_EQ(AsNumber(plain.item)->GetValue(), 5.0);

  // A stream needs a single line feed before and after the stream keyword. With CR LF on either
  // side the object stays a plain dictionary. Length is truncated and limited to the data present:
  // 2.9 gives 2 bytes, -4 gives 0, and 100 gives the 3 that exist. An image needs the name /Image
  // as Subtype; the string (Image) is not enough.
  struct Case {
    std::string text;
    bool stream;
    bool image;
    std::string data;
  } cases[] = {
      {"1 0 obj\n<</Subtype/Image/Length +3>>\nstream\nabc\nendstream", true, true, "abc"},
      {"1 0 obj\n<</Subtype/Form/Length +3>>\nstream\nabc", true, false, "abc"},
      {"1 0 obj\n<</Subtype(Image)/Length +3>>\nstream\nabc", true, false, "abc"},
      {"1 0 obj\n<</Length +3>>\nstream\nabc", true, false, "abc"},
      {"1 0 obj\n<</Length +3>>\r\nstream\nabc", false, false, ""},
      {"1 0 obj\n<</Length +3>>\nstream\r\nabc", false, false, ""},
      {"1 0 obj\n<</Length +100>>\nstream\nabc", true, false, "abc"},  // cut to what exists
      {"1 0 obj\n<</Length -4>>\nstream\nabc", true, false, ""},
      {"1 0 obj\n<</Length 2.9>>\nstream\nabc", true, false, "ab"},
  };
  for (const Case& c : cases) {
    // The cases share one document and one object number, so parsing the same number again must
    // give a new item.
    PdfDIndirectObject object = ParseIndirect(doc, c.text);
    ASSERT_NE(object.item, nullptr) << c.text;
    EXPECT_EQ(object.item->IsStream(), c.stream) << c.text;
    EXPECT_EQ(object.item->IsImage(), c.image) << c.text;
    // Holds for each case, since a stream is a dictionary as well.
    EXPECT_TRUE(object.item->IsDictionary()) << c.text;
    if (PdfDStream* stream = AsStream(object.item)) {
      // The pointer must be set even for the case with size 0, which tells an empty stream from
      // one without a buffer.
      ASSERT_NE(stream->GetData(), nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize()), c.data) << c.text;
      // Length stays in the dictionary as written, although the stream's size may have been cut.
      EXPECT_NE(stream->Get("Length"), nullptr);
    }
  }
  // A stream whose Length is not a number written directly is given up.
  EXPECT_EQ(ParseIndirect(doc, "1 0 obj\n<</Length 4\t0\tR>>\nstream\nabc").item, nullptr);
  // Once the stream keyword has matched, there is no falling back to a plain dictionary: without a
  // usable Length the item is null.
  EXPECT_EQ(ParseIndirect(doc, "1 0 obj\n<<>>\nstream\nabc").item, nullptr);
  // A header cut short leaves nothing to parse.
  EXPECT_EQ(ParseIndirect(doc, "1 0 o").item, nullptr);
}

}  // namespace
}  // namespace zerin
