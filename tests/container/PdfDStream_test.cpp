// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDStream.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "container/PdfDDocument.h"
#include "container/PdfDFlate.h"
#include "container/PdfDLimits.h"
#include "container/PdfDParser.h"
#include "container/PdfDPredictor.h"

namespace zerin {
namespace {

using test::Bytes;

// A stream of `doc` with dictionary entries `entries` (without "<<" and
// Length) and raw data `data`.
PdfDStream* MakeStream(PdfDDocument& doc, const std::string& entries, const Bytes& data) {
  // Length comes from the data's own size, so `data` may hold any bytes, zeros and line feeds
  // included. The text ends with the last data byte, without endstream or endobj.
  std::string text = "1 0 obj\n<<" + entries + "/Length " + std::to_string(data.size()) + ">>\nstream\n";
  text.append(data.begin(), data.end());
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // `text` is gone once this returns, and the tests decode the stream later, so they count on the
  // stream not reading from it.
  return AsStream(ParseIndirectObject(doc, cursor, true).item);
}

Bytes DataOf(const PdfDStream& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.GetSize()); }

// The sizes make the output end both on and off a window boundary. Data that merely stops early,
// without final block and checksum, must still yield the whole payload.
TEST(PdfDStreamTest, InflatesCompleteAndCutOffZlibData) {
  for (std::size_t size : {std::size_t{0}, std::size_t{3}, kPdfDInflateWindowSize, 3 * kPdfDInflateWindowSize + 17}) {
    const Bytes payload = test::Payload(size, static_cast<std::uint32_t>(size));
    for (bool finish : {true, false}) {
      PdfDDocument doc;
      PdfDStream* stream = MakeStream(doc, "/Filter/FlateDecode", test::Deflate(payload, finish));
      ASSERT_NE(stream, nullptr);
      EXPECT_TRUE(stream->Decode());
      EXPECT_TRUE(stream->IsDecoded());
      // Holds for the empty payload too: no bytes means size 0, not a null pointer.
      EXPECT_NE(stream->GetData(), nullptr);
      EXPECT_EQ(DataOf(*stream), payload) << "size " << size << " finish " << finish;
    }
  }
}

// LZWDecode over zlib data inflates just as FlateDecode does. Data that cannot be inflated is no
// error for the caller: Decode() returns true and leaves zero bytes.
TEST(PdfDStreamTest, AnyFilterNameInflatesAndBadDataGivesZeroBytes) {
  const Bytes payload = test::Payload(100, 1);
  PdfDDocument doc;
  PdfDStream* other = MakeStream(doc, "/Filter/LZWDecode", test::Deflate(payload, false));
  ASSERT_TRUE(other->Decode());
  EXPECT_EQ(DataOf(*other), payload);

  // Three ways to fail: no zlib header, no input at all, and the first header byte without the
  // second.
  for (const Bytes& bad : {test::ToBytes("not zlib data at all"), Bytes{}, Bytes{0x78}}) {
    PdfDStream* stream = MakeStream(doc, "/Filter/FlateDecode", bad);
    EXPECT_TRUE(stream->Decode());
    EXPECT_NE(stream->GetData(), nullptr);
    EXPECT_EQ(stream->GetSize(), 0u);
  }
  // Data corrupted after a good start drops what had inflated.
  Bytes corrupt = test::Deflate(test::Payload(50000, 2), true);
  // The front half stays intact, so inflation starts well and then fails. Cut-off data keeps its
  // output, but damaged data must give size 0.
  for (std::size_t i = corrupt.size() / 2; i < corrupt.size(); ++i) corrupt[i] = 0xFF;
  PdfDStream* stream = MakeStream(doc, "/Filter/FlateDecode", corrupt);
  EXPECT_TRUE(stream->Decode());
  EXPECT_EQ(stream->GetSize(), 0u);
}

TEST(PdfDStreamTest, WithoutFilterTheDataStaysRawDespiteDecodeParms) {
  PdfDDocument doc;
  // Read with Predictor 12 and 5 columns, these would be two tagged rows and come out as 10 bytes.
  // Getting all 12 back shows that the predictor was left out.
  const Bytes raw = {2, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0};
  PdfDStream* stream = MakeStream(doc, "/DecodeParms<</Predictor +12/Columns +5>>", raw);
  EXPECT_TRUE(stream->Decode());
  EXPECT_EQ(DataOf(*stream), raw);
}

TEST(PdfDStreamTest, SecondDecodeChangesNothing) {
  PdfDDocument doc;
  // Decoding a second time would apply the Up predictor again and change the bytes.
  PdfDStream* stream =
      MakeStream(doc, "/Filter/FlateDecode/DecodeParms<</Predictor +12/Columns +2>>",
                 test::Deflate({2, 1, 2, 2, 2, 0}, false));
  ASSERT_TRUE(stream->Decode());
  const std::uint8_t* data = stream->GetData();
  const Bytes first = DataOf(*stream);
  // Two rows of a tag and two bytes: 1 2 is added to a row of zeros, then 2 0 is added to 1 2,
  // giving 3 2.
  EXPECT_EQ(first, (Bytes{1, 2, 3, 2}));
  EXPECT_TRUE(stream->Decode());
  EXPECT_EQ(stream->GetData(), data);
  EXPECT_EQ(DataOf(*stream), first);
}

TEST(PdfDStreamTest, CompressedStreamWithPngUpPredictor) {
  // Predictor 12, Columns 5: each 6 inflated bytes (tag and 5 bytes) give 5.
  const Bytes rows = {2, 1, 2, 3, 4, 5, 2, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 255};
  PdfDDocument doc;
  PdfDStream* stream = MakeStream(doc, "/Filter/FlateDecode/DecodeParms<</Predictor +12/Columns +5>>",
                                  test::Deflate(rows, false));
  ASSERT_TRUE(stream->Decode());
  // Row two adds 1 to each byte of row one. Row three adds 0 0 0 0 255, and its last byte wraps: 6
  // + 255 = 261, kept as 5.
  EXPECT_EQ(DataOf(*stream), (Bytes{1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 2, 3, 4, 5, 5}));
}

TEST(PdfDStreamTest, DecodedSizeIsBounded) {
  const Bytes zeros(kPdfDMaxDecodedStreamSize + 1, 0);
  // Cut off after a sync flush (inflated step by step) and complete (decoded
  // in one call, the buffer growing far beyond its first guess).
  for (bool finish : {false, true}) {
    const Bytes data = test::Deflate(zeros, finish, 1);
    Bytes out;
    // The limit is inclusive: this output is one byte too long and fails with `out` empty, while a
    // limit raised by that byte lets it through.
    EXPECT_FALSE(PdfDInflate(data.data(), data.size(), kPdfDMaxDecodedStreamSize, out)) << finish;
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(PdfDInflate(data.data(), data.size(), kPdfDMaxDecodedStreamSize + 1, out)) << finish;
    EXPECT_EQ(out, zeros) << finish;
  }
  const Bytes bomb = test::Deflate(zeros, false, 1);

  PdfDDocument doc;
  PdfDStream* stream = MakeStream(doc, "/Filter/FlateDecode", bomb);
  EXPECT_TRUE(stream->Decode());
  // Going over the limit is treated like damaged data: Decode() returns true, and not even the
  // part below the limit is kept.
  EXPECT_EQ(stream->GetSize(), 0u);
}

PdfDPredictorParams Params(int predictor, int columns, int colors = 1, int bits = 8) {
  PdfDPredictorParams p;
  p.predictor = predictor;
  p.columns = columns;
  p.colors = colors;
  p.bitsPerComponent = bits;
  return p;
}

TEST(PdfDPredictorTest, Rows) {
  // The tag at the head of each row picks the filter for the predictors from 10 up; 1 and 2 take
  // rows without tags. The Average row stores zeros, so it shows the halved sums of left and upper
  // neighbour, rounded down: (0 + 1) / 2 = 0, (0 + 2) / 2 = 1, (1 + 3) / 2 = 2.
  struct Case {
    const char* what;
    PdfDPredictorParams params;
    // Sums wrap at 256: the second Paeth row starts with 251, predicted from the 55 above it, and
    // 306 is kept as 50.
    Bytes input;
    Bytes output;
  } cases[] = {
      {"Predictor 1 drops the partial row", Params(1, 5), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"Predictor 2 is read as untagged None", Params(2, 2), {9, 8, 7, 6, 5}, {9, 8, 7, 6}},
      {"tag 5 and above read as None", Params(12, 2), {1, 1, 1, 5, 1, 1, 255, 7, 7}, {1, 2, 1, 1, 7, 7}},
      {"Sub then Average", Params(15, 3), {1, 1, 1, 1, 3, 0, 0, 0}, {1, 2, 3, 0, 1, 2}},
      {"a tag without its row is dropped", Params(10, 2), {0, 4, 4, 2}, {4, 4}},
      // Paeth with 4 bytes per pixel: byte 4 of the second row takes c from
      // 4 bytes to the left in the row above (55), which here is the
      // nearest to a + b - c.
      {"Paeth, 4 bytes per pixel", Params(12, 2, 4),
       {0, 55, 10, 20, 30, 60, 60, 60, 60, 4, 251, 0, 0, 0, 0, 0, 0, 0},
       {55, 10, 20, 30, 60, 60, 60, 60, 50, 10, 20, 30, 55, 60, 60, 60}},
      {"16 bits per component", Params(12, 1, 1, 16), {1, 1, 2, 2, 3, 4}, {1, 2, 4, 6}},
      {"sub-byte pixels use one byte per pixel", Params(12, 8, 1, 1), {1, 3, 2, 5}, {3, 8}},
      {"Columns 0 gives nothing", Params(12, 0), {2, 1, 2}, {}},
      {"negative Colors gives nothing", Params(12, 2, -1), {2, 1, 2}, {}},
      // Colors -1 times BitsPerComponent -8 is a pixel of one byte.
      {"negative Colors and bits make a whole pixel", Params(12, 2, -1, -8), {1, 1, 2, 2, 3, 4}, {1, 3, 4, 7}},
      {"row longer than the input gives nothing", Params(12, 5), {2, 1, 2}, {}},
      {"huge sizes give nothing", Params(12, INT32_MAX, INT32_MAX, INT32_MAX), {2, 1, 2}, {}},
      {"empty input", Params(12, 5), {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PdfDUnpredict(c.input, c.params), c.output) << c.what;
}

TEST(PdfDPredictorTest, ParametersFromDictionary) {
  PdfDDocument doc;
  const std::string text = "<</Predictor +12/Columns 5.9/Colors/X/BitsPerComponent +8/BPC +16>>";
  PdfDCursor cursor(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  PdfDDictionary* dict = AsDictionary(ParseObject(doc, cursor, true));
  ASSERT_NE(dict, nullptr);
  PdfDPredictorParams p = PdfDPredictorParams::FromDictionary(*dict);
  EXPECT_EQ(p.predictor, 12);
  // Cut off, not rounded: 5.9 gives 5.
  EXPECT_EQ(p.columns, 5);
  EXPECT_EQ(p.colors, 1);  // not a number: the default
  // BPC +16 is taken over BitsPerComponent +8.
  EXPECT_EQ(p.bitsPerComponent, 16);
}

}  // namespace
}  // namespace zerin
