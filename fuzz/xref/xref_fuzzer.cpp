// SPDX-License-Identifier: Apache-2.0
// Fuzz target of the cross-reference stream and object-stream reading: the
// input supplies the entries, field widths, sections and object-stream
// header and contents, and the target wraps them into a container file in
// the writer's dialect, so that mutations land in the tables rather than in
// the file syntax around them.
//
// Input layout:
//   bytes 0-2   W: the three field widths (each 0 to 7)
//   byte 3      Size
//   byte 4      bit 0 write an Index of (bits 1-3) numbers, one byte each
//               after byte 9; bit 4 compress the cross-reference data (with
//               bit 5 also a DecodeParms Predictor 12 with Columns = the sum
//               of W); bit 6 leave the object stream uncompressed
//   byte 5      N of the object stream
//   bytes 6-7   First of the object stream (little-endian)
//   byte 8      the object number of the object stream
//   byte 9      the object number of the cross-reference stream
//   then        the Index numbers, two length bytes X (little-endian), two
//               length bytes B, X bytes of cross-reference data, B bytes of
//               file body (objects at file offsets 9 onwards, after the
//               "%PDF-1.5" line), and the rest: the object stream's contents
//
// The file's tail (the object stream, then the cross-reference stream, then
// "startxref", its offset and "%%EOF") is written by the target. An opened
// document is walked whole: every object, every reference, every stream.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "container/PdfDDocument.h"
#include "container/PdfDItem.h"
#include "container/PdfDStream.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

std::string Compress(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  Require(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                    static_cast<uLong>(data.size()), 6) == Z_OK);
  out.resize(size);
  return out;
}

std::string Plus(std::size_t value) { return "+" + std::to_string(value); }

volatile unsigned gSink = 0;

// Visits every item reachable from `item` once (a dictionary may refer to
// itself, so a plain recursion could run exponentially long).
void Walk(zerin::PdfDItem* item, std::set<zerin::PdfDItem*>& seen) {
  item = item != nullptr ? zerin::Resolve(item) : nullptr;
  if (item == nullptr || !seen.insert(item).second) return;
  if (zerin::PdfDArray* array = zerin::AsArray(item)) {
    for (std::size_t i = 0; i < array->GetCount(); ++i) Walk(array->GetElement(i), seen);
  }
  if (zerin::PdfDDictionary* dict = zerin::AsDictionary(item)) {
    for (const auto& [key, value] : dict->Entries()) {
      gSink = gSink + static_cast<unsigned>(key.size());
      Walk(value, seen);
    }
  }
  if (zerin::PdfDStream* stream = zerin::AsStream(item)) {
    stream->Decode();
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < stream->GetSize(); ++i) sum += stream->GetData()[i];
    gSink = gSink + sum;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::size_t w[3] = {in.Byte() % 8u, in.Byte() % 8u, in.Byte() % 8u};
  const std::size_t xrefSize = in.Byte();
  const std::uint8_t flags = in.Byte();
  const std::size_t count = in.Byte();
  const std::size_t first = in.Word();
  const std::size_t streamNumber = in.Byte();
  const std::size_t xrefNumber = in.Byte();
  std::string index;
  if ((flags & 1) != 0) {
    for (int n = (flags >> 1) & 7; n > 0; --n) index += (index.empty() ? "" : " ") + Plus(in.Byte());
  }
  const std::size_t xrefLength = in.Word();
  const std::size_t bodyLength = in.Word();
  std::string entries = in.Bytes(xrefLength);
  const std::string body = in.Bytes(bodyLength);
  std::string members = in.RestBytes();

  std::string file = "%PDF-1.5\n" + body;
  const bool compressMembers = (flags & 0x40) == 0;
  if (compressMembers) members = Compress(members);
  file += std::to_string(streamNumber) + " 0 obj\n<</Type/ObjStm/N " + Plus(count) + "/First " + Plus(first) +
          (compressMembers ? "/Filter/FlateDecode" : "") + "/Length " + Plus(members.size()) + ">>\nstream\n" +
          members + "\nendstream\nendobj\n";
  const std::size_t xrefOffset = file.size();
  std::string filter;
  if ((flags & 0x10) != 0) {
    entries = Compress(entries);
    filter = "/Filter/FlateDecode";
  }
  if ((flags & 0x20) != 0) filter += "/DecodeParms<</Predictor +12/Columns " + Plus(w[0] + w[1] + w[2]) + ">>";
  file += std::to_string(xrefNumber) + " 0 obj\n<</Type/XRef/Size " + Plus(xrefSize) + "/W[" + Plus(w[0]) + " " +
          Plus(w[1]) + " " + Plus(w[2]) + "]" + (index.empty() && (flags & 1) == 0 ? "" : "/Index[" + index + "]") +
          "/Root\t2\t0\tR" + filter + "/Length " + Plus(entries.size()) + ">>\nstream\n" + entries +
          "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";

  void* buffer = std::malloc(file.size());
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, file.data(), file.size());
  zerin::PdfDDocument document;
  document.SetBuffer(buffer, static_cast<std::uint32_t>(file.size()));
  if (document.Load()) {
    Require(document.GetCatalog() != nullptr && document.GetInfo() != nullptr);
    // Every object read comes from an entry of the data; none from beyond it.
    const std::size_t entryBytes = w[0] + w[1] + w[2];
    if (filter.empty() && entryBytes > 0) {
      Require(document.GetOffsetObjectCount() + document.GetObjectStreamMemberCount() <= entries.size() / entryBytes);
    }
    std::set<zerin::PdfDItem*> seen;
    for (const auto& [number, item] : document.GetObjectTable()) Walk(item, seen);
    Walk(document.GetTrailer(), seen);
    document.Close();
    Require(!document.IsOpen());
  }
  return 0;
}
