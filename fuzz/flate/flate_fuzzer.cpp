// SPDX-License-Identifier: Apache-2.0
// Fuzz target of stream decoding: zlib inflation and the PNG predictors,
// with the predictor parameters taken from the input.
//
// Input layout:
//   byte 0      bits 0-3 Predictor (1, 2, 10-15 or the raw value of byte 1),
//               bit 4 the payload is zlib data as it stands (else the target
//               compresses it), bit 5 write BPC instead of BitsPerComponent,
//               bit 6 cut the compressed data short, bit 7 wide parameters
//   bytes 1-4   Columns, Colors, BitsPerComponent, how many bytes to cut;
//               with bit 7 each parameter is a signed 32-bit little-endian
//               number instead (bytes 1-12) and the cut count follows
//   the rest    the payload
//
// Besides running clean under the sanitizers, the decoders must keep what they
// promise: the inflation of complete zlib data gives back the payload, data cut
// short gives a prefix of it, the predictor keeps whole rows only and never
// grows its input, Predictor below 10 keeps the rows as they are, and a
// stream's Decode equals inflation followed by the predictor.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "container/PdfDCursor.h"
#include "container/PdfDDocument.h"
#include "container/PdfDFlate.h"
#include "container/PdfDLimits.h"
#include "container/PdfDParser.h"
#include "container/PdfDPredictor.h"
#include "container/PdfDStream.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& payload) {
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::vector<std::uint8_t> out(size);
  Require(compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()), 6) == Z_OK);
  out.resize(size);
  return out;
}

// A stream object with these filter parameters around `data`, as the
// container's writer lays it out, parsed and decoded by the reader.
std::vector<std::uint8_t> DecodeAsStream(const std::vector<std::uint8_t>& data, const zerin::PdfDPredictorParams& p,
                                         bool bpcKey) {
  std::string head = "1 0 obj\n<</Filter/FlateDecode/DecodeParms<</Predictor " + std::to_string(p.predictor) +
                     "/Columns " + std::to_string(p.columns) + "/Colors " + std::to_string(p.colors) +
                     (bpcKey ? "/BPC " : "/BitsPerComponent ") + std::to_string(p.bitsPerComponent) + ">>/Length " +
                     std::to_string(data.size()) + ">>\nstream\n";
  std::vector<std::uint8_t> file(head.begin(), head.end());
  file.insert(file.end(), data.begin(), data.end());
  const std::string tail = "\nendstream\nendobj\n";
  file.insert(file.end(), tail.begin(), tail.end());

  zerin::PdfDDocument document;
  zerin::PdfDCursor cursor(file.data(), file.size());
  zerin::PdfDItem* item = zerin::ParseIndirectObject(document, cursor, true).item;
  zerin::PdfDStream* stream = item != nullptr ? zerin::AsStream(item) : nullptr;
  Require(stream != nullptr && stream->GetSize() == data.size());
  stream->Decode();
  std::vector<std::uint8_t> decoded;
  if (stream->GetData() != nullptr) decoded.assign(stream->GetData(), stream->GetData() + stream->GetSize());
  stream->Decode();  // a second Decode changes nothing
  Require(stream->IsDecoded() && stream->GetSize() == decoded.size());
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  zerin::PdfDPredictorParams params;
  std::size_t cut = 0;
  if ((flags & 0x80) != 0) {
    params.columns = in.Int32();
    params.colors = in.Int32();
    params.bitsPerComponent = in.Int32();
    cut = in.Byte();
  } else {
    params.columns = in.Byte();
    params.colors = in.Byte();
    params.bitsPerComponent = in.Byte();
    cut = in.Byte();
  }
  static const std::int32_t kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 0, -1, 9, 16, 255};
  const unsigned choice = flags & 0x0F;
  params.predictor = choice < sizeof(kPredictors) / sizeof(kPredictors[0]) ? kPredictors[choice] : 2147483647;
  const std::string rest = in.RestBytes();
  const std::vector<std::uint8_t> payload(rest.begin(), rest.end());

  std::vector<std::uint8_t> compressed = (flags & 0x10) != 0 ? payload : Compress(payload);
  const bool isCut = (flags & 0x40) != 0 && cut > 0;
  if (isCut) compressed.resize(compressed.size() > cut ? compressed.size() - cut : 0);

  // Inflation.
  std::vector<std::uint8_t> inflated;
  const bool ok = zerin::PdfDInflate(compressed.data(), compressed.size(), zerin::kPdfDMaxDecodedStreamSize, inflated);
  if (!ok) Require(inflated.empty());
  if ((flags & 0x10) == 0) {
    if (!isCut) Require(ok && inflated == payload);
    Require(inflated.size() <= payload.size() && std::equal(inflated.begin(), inflated.end(), payload.begin()));
  }
  // A tighter limit than the result fails cleanly; the exact size still fits.
  constexpr std::size_t kLimitCheckSize = 1 << 20;  // keeps each run fast
  if (ok && !inflated.empty() && inflated.size() <= kLimitCheckSize) {
    std::vector<std::uint8_t> limited;
    Require(!zerin::PdfDInflate(compressed.data(), compressed.size(), inflated.size() - 1, limited) && limited.empty());
    Require(zerin::PdfDInflate(compressed.data(), compressed.size(), inflated.size(), limited) && limited == inflated);
  }

  // The predictor over the inflated bytes, and over the payload itself.
  const std::vector<std::uint8_t>* const inputs[] = {&inflated, &payload};
  for (const std::vector<std::uint8_t>* input : inputs) {
    const std::vector<std::uint8_t> rows = zerin::PdfDUnpredict(*input, params);
    Require(rows.size() <= input->size());
    // A pixel is Colors times BitsPerComponent bits, whatever their signs.
    const std::int64_t bitsPerPixel = std::int64_t{params.colors} * params.bitsPerComponent;
    if (params.columns < 1 || bitsPerPixel < 1) {
      Require(rows.empty());
      continue;
    }
    if (bitsPerPixel > 8 * static_cast<std::int64_t>(input->size())) {
      Require(rows.empty());
      continue;
    }
    const std::int64_t rowBytes = (std::int64_t{params.columns} * bitsPerPixel + 7) / 8;
    Require(rows.size() % static_cast<std::size_t>(rowBytes) == 0);
    if (params.predictor < 10) {
      const std::size_t whole = input->size() / static_cast<std::size_t>(rowBytes) * rowBytes;
      Require(rows.size() == whole && std::equal(rows.begin(), rows.end(), input->begin()));
    }
  }

  // The same through a parsed stream object.
  const std::vector<std::uint8_t> decoded = DecodeAsStream(compressed, params, (flags & 0x20) != 0);
  Require(decoded == zerin::PdfDUnpredict(inflated, params));
  return 0;
}
