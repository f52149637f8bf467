// SPDX-License-Identifier: Apache-2.0
// Inflation of the container's compressed streams (zlib format).
//
// The container's writer ends every compressed stream right after its last
// data byte, without the final block and checksum, so running out of input
// is not an error here: whatever inflated before the input ran out is the
// result. Stateless; safe to call from several threads at once (each call
// has its own zlib stream).
#ifndef ZERIN_CONTAINER_PDFDFLATE_H_
#define ZERIN_CONTAINER_PDFDFLATE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zerin {

// Inflates `size` bytes of zlib data at `data` straight into a malloc'd
// buffer, which it grows with realloc as the output needs (so large outputs
// are neither copied window by window nor moved when they grow), and shrinks
// to the output's size at the end. On success `out` owns the buffer (at
// least one byte even for empty output, to be released with free) and
// `outSize` is the number of bytes inflated. Returns false, with `out` null
// and `outSize` 0, when zlib reports a missing dictionary, corrupt data or
// no memory, or when the output would exceed `maxSize` bytes. Inflation ends
// when zlib has used up the input (or reached the end of the zlib stream).
bool PdfDInflateToHeap(const std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint8_t*& out,
                       std::size_t& outSize);

// The same into `out` (replacing its contents); false leaves `out` empty.
bool PdfDInflate(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                 std::vector<std::uint8_t>& out);

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDFLATE_H_
