// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDFlate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "container/PdfDLimits.h"
#include "platform/Pal.h"

namespace zerin {

namespace {

// The first buffer holds this many times the compressed size (node arrays
// inflate to about 3.5 times theirs), at least one output window.
constexpr std::size_t kFirstGuessFactor = 4;

// Twice `capacity`, but at most maxSize + 1 (the byte past the limit tells
// that the output goes beyond it) and at most the largest object the system
// can hold; not larger than `capacity` when it cannot grow.
std::size_t GrownCapacity(std::size_t capacity, std::size_t maxSize) {
  constexpr auto kLargestObject = static_cast<std::size_t>(PTRDIFF_MAX);
  const std::size_t limit = maxSize < kLargestObject ? maxSize + 1 : kLargestObject;
  return capacity <= limit / 2 ? capacity * 2 : limit;
}

// A complete zlib stream (ending with its final block and checksum) decoded
// in one call by libdeflate, which is about twice as fast as zlib's inflate:
// into `buffer`, grown (and the decoding repeated) while it is too small.
// False when the data is not such a stream, is corrupt, would exceed
// maxSize, or memory runs out; then `buffer` (still owned by the caller) and
// `capacity` may have changed, and the caller inflates with zlib, which
// reaches the same verdict on corrupt data and also takes streams that just
// stop (the container writer's own streams end after a sync flush). When it
// succeeds, zlib would have produced the same bytes: both decode the stream
// up to its end and ignore what follows.
bool WholeStreamDecode(const std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint8_t*& buffer,
                       std::size_t& capacity, std::size_t& produced) {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor == nullptr) return false;
  bool ok = false;
  for (;;) {
    std::size_t used = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress_ex(decompressor, data, size, buffer, std::min(capacity, maxSize), &used, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
      ok = true;
      break;
    }
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || capacity > maxSize) break;
    const std::size_t grown = GrownCapacity(capacity, maxSize);
    if (grown <= capacity) break;
    auto* larger = static_cast<std::uint8_t*>(std::realloc(buffer, grown));
    if (larger == nullptr) break;
    buffer = larger;
    capacity = grown;
  }
  libdeflate_free_decompressor(decompressor);
  if (!ok) produced = 0;
  return ok;
}

}  // namespace

bool PdfDInflateToHeap(const std::uint8_t* data, std::size_t size, std::size_t maxSize, std::uint8_t*& out,
                       std::size_t& outSize) {
  out = nullptr;
  outSize = 0;
  z_stream zs{};  // zeroed: zlib uses its own allocation functions
  if (inflateInit_(&zs, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
  static_assert(sizeof(uInt) >= 4, "zlib's uInt must hold a 32-bit size");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = size <= UINT_MAX ? static_cast<uInt>(size) : UINT_MAX;

  // The buffer never holds more than maxSize bytes; one more byte of room
  // (the last slot) tells whether the output would go beyond that.
  std::size_t capacity = std::min(std::max(size <= SIZE_MAX / kFirstGuessFactor ? size * kFirstGuessFactor : SIZE_MAX,
                                           kPdfDInflateWindowSize),
                                  maxSize < SIZE_MAX ? maxSize + 1 : maxSize);
  // Node arrays of two megabytes and more fill their buffer at once: large pages
  // spare them most of their page faults.
  auto* buffer = static_cast<std::uint8_t*>(pal::AllocateBufferToFill(capacity));
  bool ok = buffer != nullptr;
  std::size_t produced = 0;
  const bool whole = ok && WholeStreamDecode(data, size, maxSize, buffer, capacity, produced);
  while (ok && !whole) {
    const std::size_t room = std::min<std::size_t>(capacity - produced, UINT_MAX);
    zs.next_out = buffer + produced;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
      ok = false;
      break;
    }
    produced += room - zs.avail_out;
    if (produced > maxSize) {
      ok = false;
      break;
    }
    // A step that leaves room in its buffer has used up the input (or
    // reached the end of the zlib stream): nothing more will come.
    if (zs.avail_out != 0 || rc == Z_STREAM_END) break;
    // The buffer is full and still within maxSize, so it can grow.
    const std::size_t grown = GrownCapacity(capacity, maxSize);
    auto* larger = grown > capacity ? static_cast<std::uint8_t*>(std::realloc(buffer, grown)) : nullptr;
    if (larger == nullptr) {
      ok = false;
      break;
    }
    buffer = larger;
    capacity = grown;
  }
  inflateEnd(&zs);
  if (!ok) {
    std::free(buffer);
    return false;
  }
  if (produced < capacity) {
    // Shrinking in place or to a smaller block; the old block stays valid
    // should that fail.
    if (auto* fitted = static_cast<std::uint8_t*>(std::realloc(buffer, produced == 0 ? 1 : produced))) buffer = fitted;
  }
  out = buffer;
  outSize = produced;
  return true;
}

bool PdfDInflate(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                 std::vector<std::uint8_t>& out) {
  out.clear();
  std::uint8_t* buffer = nullptr;
  std::size_t produced = 0;
  if (!PdfDInflateToHeap(data, size, maxSize, buffer, produced)) return false;
  out.assign(buffer, buffer + produced);
  std::free(buffer);
  return true;
}

}  // namespace zerin
