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

// Inflates `size` bytes of zlib data at `data` into `out` (replacing its
// contents), one output window of kPdfDInflateWindowSize bytes per step,
// until a step does not fill its window. Returns false, with `out` empty,
// when zlib reports a missing dictionary, corrupt data or no memory, or when
// the output would exceed `maxSize` bytes.
bool PdfDInflate(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                 std::vector<std::uint8_t>& out);

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDFLATE_H_
