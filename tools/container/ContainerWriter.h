// SPDX-License-Identifier: Apache-2.0
// Writes the dictionary container: a small PDF-1.5 file in exactly the
// dialect the library's container reader accepts, holding one compressed
// "Words" stream per language.
//
// Usage:
//   std::vector<zerin::ContainerStream> streams = {{"en", enNodes}, {"de", deNodes}};
//   std::vector<std::uint8_t> file = zerin::WriteContainer(streams);
//   std::string error;
//   if (!zerin::SaveContainer("data/ZerinDictionaries.pdf", file, error)) { ... }
//
// The bytes of each stream are stored as they are given (any scrambling is
// the caller's job). Same input, same output bytes: the zlib level is fixed.
//
// Layout for n streams (object numbers):
//   1            Pages tree (Kids is object 3, one page, object 4)
//   2            catalog: Type Catalog, Pages 1 0 R, ZerinDocuments 5 0 R
//   3, 4         the Kids array and the page
//   5            resource dictionary: OCR 6 0 R, Fonts null
//   6            language table: code -> language entry, in the order given
//   7 .. 6+n     language entries: Letters null, Words -> stream
//   7+n .. 6+2n  Words streams (Filter FlateDecode)
//   7+2n         object stream holding objects 1, 3, 4, 5, 6 and the entries
//   8+2n         cross-reference stream (the trailer): Size 8+2n, W [1 3 1]
//                (W [1 4 1] and Columns 6 when the file reaches 16 MiB),
//                DecodeParms Predictor 12 Columns 5 but no Filter (the data
//                is plain), Root 2 0 R; an object-stream entry's third
//                field (the member's index) is kept to its low byte
// The catalog, the Words streams and the object stream stand at file offsets;
// the cross-reference stream comes last. References are written with tabs
// ("5<tab>0<tab>R"), non-negative integers with "+", and every compressed
// stream ends after a sync flush, without a final block or checksum.
//
// Thread safety: both functions are reentrant.
#ifndef ZERIN_TOOLS_CONTAINER_CONTAINERWRITER_H_
#define ZERIN_TOOLS_CONTAINER_CONTAINERWRITER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zerin {

struct ContainerStream {
  std::string code;                // the language-table key, e.g. "en"
  std::vector<std::uint8_t> bytes;  // the raw Words data
};

// The container for `streams`, in the order given. Throws
// std::invalid_argument for an empty or duplicate code, and
// std::length_error when the file would exceed what the cross-reference
// stream's 4-byte offsets can address (4 GiB).
std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerStream>& streams);
// The same, with the zlib data of the first compressed.size() Words streams
// given by the caller (compressed from their bytes with another encoder; any
// zlib data the reader inflates); the rest are compressed here.
std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerStream>& streams,
                                         const std::vector<std::vector<std::uint8_t>>& compressed);

// Writes `bytes` to `path` through a temporary file in the same folder that
// is renamed into place, so no half-written file is ever left at `path`.
// False with a message naming the file on failure.
bool SaveContainer(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace zerin

#endif  // ZERIN_TOOLS_CONTAINER_CONTAINERWRITER_H_
