// SPDX-License-Identifier: Apache-2.0
// Fuzz target of the container reader: the input is loaded as a whole
// document, every object is walked, every reference resolved and every
// stream decoded; then the same bytes are read as a run of bare objects, so
// the parser is reached even without a valid cross-reference stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "container/PdfDCursor.h"
#include "container/PdfDDocument.h"
#include "container/PdfDParser.h"
#include "container/PdfDStream.h"

namespace {

volatile unsigned gSink = 0;

void Touch(const std::uint8_t* data, std::uint32_t size) {
  unsigned sum = 0;
  for (std::uint32_t i = 0; i < size; ++i) sum += data[i];
  gSink = gSink + sum;
}

void Walk(zerin::PdfDItem* item, int depth) {
  if (item == nullptr || depth > 1000) return;
  zerin::Resolve(item);
  if (zerin::PdfDArray* array = zerin::AsArray(item)) {
    for (std::size_t i = 0; i < array->GetCount(); ++i) Walk(array->GetElement(i), depth + 1);
  }
  if (zerin::PdfDDictionary* dict = zerin::AsDictionary(item)) {
    for (const auto& [key, value] : dict->Entries()) {
      gSink = gSink + static_cast<unsigned>(key.size());
      Walk(value, depth + 1);
    }
  }
  if (zerin::PdfDStream* stream = zerin::AsStream(item)) {
    stream->Decode();
    Touch(stream->GetData(), stream->GetSize());
  }
  if (zerin::PdfDString* string = zerin::AsString(item)) gSink = gSink + static_cast<unsigned>(string->GetValue().size());
}

// The dictionary loader's path through the tree.
void WalkLikeLoader(zerin::PdfDDocument& doc) {
  using namespace zerin;
  PdfDDictionary* resources = AsDictionary(Resolve(doc.GetCatalog()->Get("ZerinDocuments")));
  PdfDDictionary* table = resources != nullptr ? AsDictionary(Resolve(resources->Get("OCR"))) : nullptr;
  if (table == nullptr) return;
  for (std::size_t i = 0; i < table->GetCount() && i < 64; ++i) {
    std::string code;
    PdfDItem* value = nullptr;
    table->GetEntry(i, code, value);
    PdfDDictionary* entry = AsDictionary(Resolve(value));
    PdfDStream* words = entry != nullptr ? AsStream(Resolve(entry->Get("Words"))) : nullptr;
    if (words != nullptr && words->Decode()) Touch(words->GetData(), words->GetSize());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  {
    void* buffer = std::malloc(size > 0 ? size : 1);
    if (buffer == nullptr) return 0;
    if (size > 0) std::memcpy(buffer, data, size);
    zerin::PdfDDocument doc;
    doc.SetBuffer(buffer, static_cast<std::uint32_t>(size));
    if (doc.Load()) {
      WalkLikeLoader(doc);
      for (const auto& [number, item] : doc.GetObjectTable()) Walk(item, 0);
      Walk(doc.GetInfo(), 0);
      Walk(doc.GetTrailer(), 0);
      doc.Close();
    }
    doc.Close();
  }
  {
    // Bare objects, one after the other, as an object stream holds them.
    zerin::PdfDDocument doc;
    zerin::PdfDCursor cursor(data, size);
    while (!cursor.AtEnd()) {
      const std::size_t before = cursor.Position();
      Walk(zerin::ParseObject(doc, cursor, true), 0);
      if (cursor.Position() == before) break;
    }
    zerin::PdfDCursor indirect(data, size);
    Walk(zerin::ParseIndirectObject(doc, indirect, true).item, 0);
  }
  return 0;
}
