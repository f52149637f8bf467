// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "TestSupport.h"
#include "container/PdfDStream.h"

namespace zerin {
namespace {

using test::Bytes;

// Hands the document a separate copy of the bytes, so the caller may pass a temporary, and then
// returns whatever Load returns. Nothing here frees the copy after SetBuffer.
bool Open(PdfDDocument& doc, const Bytes& file) {
  doc.SetBuffer(test::MallocCopy(file), static_cast<std::uint32_t>(file.size()));
  return doc.Load();
}

// The walk of the dictionary loader: catalog -> ZerinDocuments -> OCR ->
// every language entry in key order -> Words -> decoded bytes.
std::vector<std::pair<std::string, Bytes>> WalkLikeLoader(PdfDDocument& doc) {
  std::vector<std::pair<std::string, Bytes>> found;
  // The catalog is used without a null check, so doc must have loaded successfully; a refused load
  // leaves it null.
  PdfDDictionary* resources = AsDictionary(Resolve(doc.GetCatalog()->Get("ZerinDocuments")));
  if (resources == nullptr) return found;
  PdfDDictionary* table = AsDictionary(Resolve(resources->Get("OCR")));
  if (table == nullptr) return found;
  for (std::size_t i = 0; i < table->GetCount(); ++i) {
    std::string code;
    PdfDItem* value = nullptr;
    table->GetEntry(i, code, value);
    PdfDDictionary* entry = AsDictionary(Resolve(value));
    // A language entry that is not a dictionary, or whose Words is not a stream, is skipped, so
    // the result can be shorter than the table.
    PdfDStream* words = entry != nullptr ? AsStream(Resolve(entry->Get("Words"))) : nullptr;
    if (words == nullptr) continue;
    // Decode has to come before GetData and GetSize, otherwise the copy below would hold the
    // stored bytes instead of the decoded ones.
    words->Decode();
    // The bytes are copied, so the result stays valid after the document is closed. An empty
    // stream still adds an entry with no bytes.
    found.emplace_back(code, Bytes(words->GetData(), words->GetData() + words->GetSize()));
  }
  return found;
}

// Touches every object: resolves references, decodes streams. Only checks
// that nothing crashes (and, under the sanitizers, that nothing is read
// outside its buffer).
void WalkEverything(PdfDDocument& doc) {
  for (const auto& [number, item] : doc.GetObjectTable()) {
    // The result is dropped on purpose: following the chain to its end is the check, for instance
    // when damaged references form a cycle.
    Resolve(item);
    if (PdfDStream* stream = AsStream(item)) {
      stream->Decode();
      // volatile keeps the compiler from removing the reads, so a sanitizer sees an access to each
      // byte of the stream.
      volatile unsigned sum = 0;
      for (std::uint32_t i = 0; i < stream->GetSize(); ++i) sum = sum + stream->GetData()[i];
    }
  }
  // Runs after the loop, so Words streams from the table are decoded a second time here, which
  // must be harmless too.
  WalkLikeLoader(doc);
}

// The 41 codes are deliberately not in key order, so a walk that returns them sorted shows that
// the dictionary did the ordering.
const char* const kBuiltInCodes[] = {"en", "ca", "mi", "xh", "af", "cy", "mk", "bg", "uk", "da", "de",
                                     "es", "fi", "fr", "it", "nl", "no", "pl", "pt", "ru", "sv", "tr",
                                     "ro", "hr", "hu", "zu", "cs", "sk", "lt", "sl", "gl", "lv", "et",
                                     "ga", "eu", "mt", "gd", "ms", "id", "is", "sq"};

TEST(PdfDDocumentTest, WrittenContainerRoundTripsThroughTheLoaderWalk) {
  // The codes are unsorted and one stream is empty, so the test covers both the key order and a
  // zero-length stream. The longest payload has 3 * 16384 + 1000 = 50152 bytes.
  const std::vector<ContainerStream> streams = {
      {"fr", test::Payload(5, 1)},
      {"en", test::Payload(3 * 16384 + 1000, 2)},  // several inflation windows
      {"de", {}},
      {"ca", test::Payload(1000, 3)},
  };
  PdfDDocument doc;
  ASSERT_TRUE(Open(doc, WriteContainer(streams)));
  ASSERT_TRUE(doc.IsOpen());
  const auto found = WalkLikeLoader(doc);
  // Must stop the test on a mismatch, because order[i] below is indexed up to found.size().
  ASSERT_EQ(found.size(), 4u);
  const std::vector<std::string> order = {"ca", "de", "en", "fr"};
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].first, order[i]);
    // The walk returns key order and streams is in writing order, so the match goes by code and
    // not by index.
    for (const ContainerStream& s : streams) {
      if (s.code == found[i].first) {
        EXPECT_EQ(found[i].second, s.bytes) << s.code;
      }
    }
  }
  doc.Close();
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_EQ(doc.GetCatalog(), nullptr);
  EXPECT_TRUE(doc.GetObjectTable().empty());
  doc.Close();  // a second Close does nothing
}

TEST(PdfDDocumentTest, FortyOneStreamsGiveTheBuiltInLayout) {
  std::vector<ContainerStream> streams;
  for (std::size_t i = 0; i < std::size(kBuiltInCodes); ++i) {
    // Lengths run from 64 to 104 bytes and the seed differs per stream, so two swapped streams
    // would not compare equal.
    streams.push_back({kBuiltInCodes[i], test::Payload(64 + i, static_cast<std::uint32_t>(i))});
  }
  PdfDDocument doc;
  ASSERT_TRUE(Open(doc, WriteContainer(streams)));

  std::vector<std::uint32_t> numbers;
  for (const auto& [number, item] : doc.GetObjectTable()) {
    numbers.push_back(number);
    EXPECT_NE(item, nullptr) << number;
  }
  // 89 distinct numbers in ascending order, the first 1 and the last 89, leave no room for a gap.
  ASSERT_EQ(numbers.size(), 89u);
  EXPECT_EQ(numbers.front(), 1u);
  EXPECT_EQ(numbers.back(), 89u);
  // The two sources add up to the whole table: 43 objects found by file offset and 46 object
  // stream members make 89.
  EXPECT_EQ(doc.GetOffsetObjectCount(), 43u);
  EXPECT_EQ(doc.GetObjectStreamMemberCount(), 46u);
  EXPECT_EQ(doc.GetObjectTable().count(90), 0u);
  EXPECT_EQ(doc.GetCatalog(), doc.GetObject(2));
  ASSERT_NE(doc.GetInfo(), nullptr);
  EXPECT_EQ(doc.GetInfo()->GetCount(), 0u);

  PdfDStream* trailer = doc.GetTrailer();
  ASSERT_NE(trailer, nullptr);
  // Size is the highest object number plus one, since entry 0 is counted too: numbers 0 to 89 make
  // 90.
  EXPECT_EQ(AsNumber(trailer->Get("Size"))->GetValue(), 90.0);
  EXPECT_FALSE(trailer->HasKey("Filter"));
  // Without Index the entries form a single section that starts at object 0 and has Size entries.
  EXPECT_FALSE(trailer->HasKey("Index"));
  EXPECT_EQ(trailer->GetSize(), 450u);  // read raw: 90 entries of 1 + 3 + 1 bytes
  // DecodeParms names a predictor although there is no Filter, and the reader must not apply it.
  // Rows with a predictor byte would take 90 * 6 = 540 bytes, not the 450 checked above.
  EXPECT_EQ(AsNumber(AsDictionary(trailer->Get("DecodeParms"))->Get("Predictor"))->GetValue(), 12.0);

  PdfDStream* objectStream = AsStream(doc.GetObject(89));
  ASSERT_NE(objectStream, nullptr);
  // N has to agree with the member count reported by the document, 46.
  EXPECT_EQ(AsNumber(objectStream->Get("N"))->GetValue(), 46.0);
  // The header is readable without a Decode call here, since loading the members has already
  // needed the decoded data. It holds pairs of object number and offset: object 1 starts at 0 and
  // object 3 at 76. Number 2, the catalog, is not among them. The four pairs take 4 + 5 + 5 + 6 =
  // 20 bytes.
  const std::string header(reinterpret_cast<const char*>(objectStream->GetData()), 20);
  EXPECT_EQ(header, "1 0\n3 76\n4 84\n5 112\n");

  const auto found = WalkLikeLoader(doc);
  ASSERT_EQ(found.size(), 41u);
  // The first eight of the 41 codes in byte order; "cs" comes before "cy" although "cy" is written
  // earlier.
  const char* const firstKeys[] = {"af", "bg", "ca", "cs", "cy", "da", "de", "en"};
  for (std::size_t i = 0; i < std::size(firstKeys); ++i) EXPECT_EQ(found[i].first, firstKeys[i]);
  for (const auto& [code, bytes] : found) {
    for (const ContainerStream& s : streams) {
      if (s.code == code) {
        EXPECT_EQ(bytes, s.bytes) << code;
      }
    }
  }
}

// Kept small because the truncation test loads up to three variants of this file for each of its
// bytes.
Bytes SmallContainer() { return WriteContainer({{"en", test::Payload(300, 7)}, {"de", test::Payload(20, 8)}}); }

TEST(PdfDDocumentTest, LoadRefusesBadEndings) {
  const Bytes good = SmallContainer();
  const std::string text(good.begin(), good.end());
  // Splits the file so that each case can replace just its ending. body stops before the line feed
  // that precedes %%EOF, and its last line is the cross-reference offset.
  const std::size_t eof = text.rfind("\n%%EOF\n");
  const std::string body = text.substr(0, eof);
  const std::size_t lastLine = body.rfind('\n');
  const std::string xrefLine = body.substr(lastLine + 1);
  // Keeps the line feed at its end, so a case can append its own offset digits directly.
  const std::string beforeOffset = body.substr(0, lastLine + 1);
  // The cases damage either the last line or the offset before it. With good.size() - 5, the
  // offset points at the second percent sign of the six-byte ending "%%EOF\n", which is already
  // past the start of that line.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"carriage return before %%EOF", body + "\r%%EOF\n"},
      {"nothing after %%EOF", body + "\n%%EOF"},
      {"bytes after the last line feed", text + " "},
      {"CR LF after %%EOF", body + "\n%%EOF\r\n"},
      {"offset beyond the %%EOF line", beforeOffset + std::to_string(good.size() - 5) + "\n%%EOF\n"},
      {"offset of an object that is not a stream", beforeOffset + std::to_string(text.find("2 0 obj")) + "\n%%EOF\n"},
      {"offset of nothing parsable", beforeOffset + "0\n%%EOF\n"},
      {"offset with non-digits far beyond the end", beforeOffset + "9999999x9\n%%EOF\n"},
      {"only the last line", "\n%%EOF\n"},
      {"short", "%%EOF\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    PdfDDocument doc;
    EXPECT_FALSE(Open(doc, test::ToBytes(c.file))) << c.what;
    // A refused load must leave the document as if nothing had been read: not open, no catalog and
    // no items left from a partial parse.
    EXPECT_FALSE(doc.IsOpen()) << c.what;
    EXPECT_EQ(doc.GetCatalog(), nullptr) << c.what;
    EXPECT_EQ(doc.GetItemCount(), 0u) << c.what;
    // Close must also be harmless on a document that did not open.
    doc.Close();
  }
  PdfDDocument doc;
  EXPECT_TRUE(Open(doc, good));
  EXPECT_TRUE(doc.Load());  // already open: nothing changes
  PdfDDocument noBuffer;
  // Load without a preceding SetBuffer must fail instead of reading a null buffer.
  EXPECT_FALSE(noBuffer.Load());
}

TEST(PdfDDocumentTest, TruncatedOrCorruptContainersNeverCrash) {
  const Bytes good = SmallContainer();
  const std::string text(good.begin(), good.end());
  // The tail still holds the offset of the intact file, which is wrong for most shortened bodies.
  const std::string tail = text.substr(text.rfind("startxref"));
  // cut stays below the full size, so the first variant is always a proper prefix. Each one must
  // be refused, even the one that lacks just the final line feed.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    {
      PdfDDocument doc;
      EXPECT_FALSE(Open(doc, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)))) << cut;
    }
    {
      // The body cut short but the last lines kept: the offsets point past the data.
      PdfDDocument doc;
      // Either result is allowed. When cut equals the position of "startxref", the pieces join to
      // the intact file, which opens.
      if (Open(doc, test::ToBytes(text.substr(0, cut) + tail))) WalkEverything(doc);
    }
    {
      Bytes flipped = good;
      // Inverting all eight bits guarantees a changed byte: 0x30 becomes 0xCF. A flip inside
      // stream data may still load, so success is not checked.
      flipped[cut] ^= 0xFF;
      PdfDDocument doc;
      if (Open(doc, flipped)) WalkEverything(doc);
    }
  }
}

// Builds small files by hand: objects at offsets, then a cross-reference
// stream with the given entries.
class FileBuilder {
 public:
  // The header line takes 9 bytes, so the first added object starts at offset 9 and no object has
  // offset 0.
  FileBuilder() : text_("%PDF-1.5\n") {}
  // Returns the position before appending, which is the value a cross-reference entry of type 1
  // needs.
  std::size_t Add(const std::string& object) {
    const std::size_t offset = text_.size();
    text_ += object;
    return offset;
  }
  // Length counts just the data, not the line feed before endstream. The dictionary text is placed
  // directly before /Length, so dict must be a complete run of keys and values.
  static std::string Stream(std::uint32_t number, const std::string& dict, const Bytes& data) {
    std::string s = std::to_string(number) + " 0 obj\n<<" + dict + "/Length " + std::to_string(data.size()) + ">>\nstream\n";
    s.append(data.begin(), data.end());
    return s + "\nendstream\nendobj\n";
  }
  // Writes one five-byte entry for the widths 1, 3 and 1, with the middle field big-endian: 300
  // becomes 00 01 2C. Bits above the low 24 of field2 are lost.
  static void Entry(Bytes& entries, std::uint8_t type, std::uint32_t field2, std::uint8_t field3 = 0) {
    entries.insert(entries.end(), {type, static_cast<std::uint8_t>(field2 >> 16), static_cast<std::uint8_t>(field2 >> 8),
                                   static_cast<std::uint8_t>(field2), field3});
  }
  // Appends the cross-reference stream as object 99 and points startxref at it. This changes the
  // builder's text, so a builder that is to be finished more than once must be copied first.
  Bytes Finish(const std::string& xrefDict, const Bytes& entries) {
    const std::size_t offset = Add(Stream(99, xrefDict, entries));
    return test::ToBytes(text_ + "startxref\n" + std::to_string(offset) + "\n%%EOF\n");
  }

 private:
  std::string text_;
};

Bytes ObjectStreamData(const std::string& header, const std::string& bodies) { return test::ToBytes(header + bodies); }

TEST(PdfDDocumentTest, ObjectStreamVersionWinsAndMissingMembersStayUndefined) {
  FileBuilder file;
  // The tabs matter: the parser takes a number as a reference in this form, while spaces would
  // give separate numbers.
  const std::size_t catalog = file.Add("1 0 obj\n<</Type/Catalog/Next 3\t0\tR>>\nendobj\n");
  const std::size_t three = file.Add("3 0 obj\n(file)\nendobj\n");
  // "+42" starts at offset 9, after the 8 bytes of "(stream)" and a line feed. The header string
  // used below is 14 bytes long, which is the value of First.
  const std::string members = "(stream)\n+42\n";
  // Members 3 and 5 are listed; 6 is assigned to the stream but not in its
  // header, 7 is placed beyond the data.
  const std::size_t objStm = file.Add(FileBuilder::Stream(
      4, "/Type/ObjStm/N +3/First +14/Filter/FlateDecode", test::Deflate(ObjectStreamData("3 0 5 9 7 999 ", members), false)));
  Bytes entries;
  // Entries carry no object number; their position and the Index array give it. The first eight
  // are objects 0 to 7.
  FileBuilder::Entry(entries, 0, 0, 0xFF);
  FileBuilder::Entry(entries, 1, static_cast<std::uint32_t>(catalog));
  FileBuilder::Entry(entries, 0, 0);
  FileBuilder::Entry(entries, 1, static_cast<std::uint32_t>(three));
  FileBuilder::Entry(entries, 1, static_cast<std::uint32_t>(objStm));
  FileBuilder::Entry(entries, 2, 4, 1);  // 5
  FileBuilder::Entry(entries, 2, 4, 2);  // 6
  FileBuilder::Entry(entries, 2, 4, 3);  // 7
  FileBuilder::Entry(entries, 2, 4, 0);  // 3 again, in the second section
  FileBuilder::Entry(entries, 1, 0xFFFFFF);  // 8: past the end of the file
  // Index reads as sections 0 to 7, then 3, then 8, which uses up the ten entries. The last 9 has
  // no count and adds no section.
  const Bytes bytes = file.Finish("/Type/XRef/Index[+0 +8 +3 +1 +8 +1 +9]/Size +9/W[+1 +3 +1]/Root 1\t0\tR", entries);

  PdfDDocument doc;
  ASSERT_TRUE(Open(doc, bytes));
  // Object 3 is listed both at a file offset and in the object stream; the catalog's reference
  // must reach the object stream's version.
  PdfDString* three3 = AsString(Resolve(doc.GetCatalog()->Get("Next")));
  ASSERT_NE(three3, nullptr);
  EXPECT_EQ(three3->GetValue(), u"stream");
  EXPECT_EQ(AsNumber(doc.GetObject(5))->GetValue(), 42.0);
  EXPECT_EQ(doc.GetObject(6), nullptr);
  EXPECT_EQ(doc.GetObject(7), nullptr);
  EXPECT_EQ(doc.GetObject(8), nullptr);
  // Four entries name the object stream, but members 6 and 7 yield nothing, so just 3 and 5 count.
  EXPECT_EQ(doc.GetObjectStreamMemberCount(), 2u);
}

TEST(PdfDDocumentTest, TrailerInfoReferenceCyclesAndCompressedCrossReference) {
  FileBuilder file;
  // Loop leads into a cycle between objects 5 and 6, and Gone names a number that has no entry.
  const std::size_t catalog = file.Add("1 0 obj\n<</Type/Catalog/Loop 5\t0\tR/Gone 77\t0\tR>>\nendobj\n");
  const std::size_t info = file.Add("2 0 obj\n<</Producer(test)>>\nendobj\n");
  const std::size_t five = file.Add("5 0 obj\n6\t0\tR\nendobj\n");
  const std::size_t six = file.Add("6 0 obj\n5\t0\tR\nendobj\n");
  Bytes entries;
  // Entries written with the PNG Up predictor, as other writers do: the
  // reader must undo it because this cross-reference stream has a Filter.
  const std::size_t offsets[] = {0, catalog, info, 0, 0, five, six};
  // The predictor treats the row above the first one as zeros.
  Bytes previous(5, 0);
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    Bytes row;
    FileBuilder::Entry(row, offsets[i] != 0 ? 1 : 0, static_cast<std::uint32_t>(offsets[i]));
    entries.push_back(2);
    // The difference wraps modulo 256. Objects 1 and 2 start at 9 and 65, so the low offset byte
    // of row 2 is stored as 56; the zero row after it stores 0 - 65 as 191.
    for (std::size_t k = 0; k < 5; ++k) entries.push_back(static_cast<std::uint8_t>(row[k] - previous[k]));
    previous = row;
  }
  // Columns is 5, the entry width without the predictor byte, although each stored row has 6
  // bytes.
  const Bytes bytes = file.Finish(
      "/Type/XRef/Size +7/W[+1 +3 +1]/Root 1\t0\tR/Info 2\t0\tR/Filter/FlateDecode/DecodeParms<</Predictor +12/Columns +5>>",
      test::Deflate(entries, false));

  PdfDDocument doc;
  ASSERT_TRUE(Open(doc, bytes));
  ASSERT_NE(doc.GetInfo(), nullptr);
  EXPECT_EQ(doc.GetInfo(), doc.GetObject(2));
  EXPECT_TRUE(doc.GetInfo()->HasKey("Producer"));
  EXPECT_EQ(Resolve(doc.GetCatalog()->Get("Loop")), nullptr);  // 5 -> 6 -> 5
  // Reads the reference itself without Resolve, to tell a reference with a null target from a
  // missing key.
  PdfDReference* gone = AsReference(doc.GetCatalog()->Get("Gone"));
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->GetTarget(), nullptr);
  EXPECT_EQ(Resolve(gone), nullptr);
  EXPECT_EQ(doc.GetObjectTable().count(77), 1u);  // recorded as null when linked
}

TEST(PdfDDocumentTest, OddCrossReferenceStreamsAreCutToTheirData) {
  FileBuilder file;
  const std::size_t catalog = file.Add("1 0 obj\n<</Type/Catalog>>\nendobj\n");
  // Two entries, 10 bytes: object 0 is free and object 1 is the catalog. A case opens when the
  // second entry can still be read.
  Bytes one;
  FileBuilder::Entry(one, 0, 0);
  FileBuilder::Entry(one, 1, static_cast<std::uint32_t>(catalog));
  struct Case {
    const char* what;
    // A huge Size or Index count must be limited by the 10 bytes present, which still give both
    // entries. With the last byte removed, the catalog's entry has 4 of its 5 bytes and is
    // dropped, so the load fails.
    std::string dict;
    Bytes data;
    bool opens;
  } cases[] = {
      {"Size far beyond the data", "/Size +2000000000/W[+1 +3 +1]", one, true},
      {"a partial last entry", "/Size +3/W[+1 +3 +1]", Bytes(one.begin(), one.end() - 1), false},
      {"W wider than the data", "/Size +2/W[+1 +2000000000 +1]", one, false},
      {"W with negative and missing widths", "/Size +2/W[-1 +3]", one, false},
      {"W not an array", "/Size +2/W +5", one, false},
      {"no W", "/Size +2", one, false},
      {"Index with huge counts", "/Index[+0 +2000000000 +5]/W[+1 +3 +1]", one, true},
      {"Index not numbers", "/Index[/A/B]/W[+1 +3 +1]", one, false},
      {"Size not a number", "/Size/Big/W[+1 +3 +1]", one, false},
  };
  for (const Case& c : cases) {
    // Finish appends to the builder, so each case works on a fresh copy with the same catalog
    // offset.
    FileBuilder copy = file;
    PdfDDocument doc;
    EXPECT_EQ(Open(doc, copy.Finish("/Type/XRef/Root 1\t0\tR" + c.dict, c.data)), c.opens) << c.what;
  }
}

TEST(PdfDDocumentTest, RootMustLeadToADictionary) {
  // The four cases are no Root, a plain number, a reference to object 3, which has no entry, and a
  // reference to object 2, which is a number.
  for (const char* root : {"", "/Root +1", "/Root 3\t0\tR", "/Root 2\t0\tR"}) {
    FileBuilder file;
    const std::size_t catalog = file.Add("1 0 obj\n<</Type/Catalog>>\nendobj\n");
    const std::size_t number = file.Add("2 0 obj\n+5\nendobj\n");
    Bytes entries;
    FileBuilder::Entry(entries, 0, 0);
    FileBuilder::Entry(entries, 1, static_cast<std::uint32_t>(catalog));
    FileBuilder::Entry(entries, 1, static_cast<std::uint32_t>(number));
    PdfDDocument doc;
    // The entries are valid in each round, so Root is the sole reason for the refusal.
    EXPECT_FALSE(Open(doc, file.Finish(std::string("/Size +3/W[+1 +3 +1]") + root, entries))) << root;
  }
}

}  // namespace
}  // namespace zerin
