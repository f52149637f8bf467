// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the container tests: deterministic payloads and zlib
// data in the forms the reader meets.
#ifndef ZERIN_TESTS_CONTAINER_TESTSUPPORT_H_
#define ZERIN_TESTS_CONTAINER_TESTSUPPORT_H_

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zerin::test {

using Bytes = std::vector<std::uint8_t>;

// Pseudo-random bytes, the same for the same seed on every platform.
inline Bytes Payload(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  std::uint32_t state = seed * 2654435761u + 1u;
  for (auto& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// zlib data; with `finish` false it ends after a sync flush, without the
// final block and checksum (the form the container's writer produces).
inline Bytes Deflate(const Bytes& data, bool finish, int level = 6) {
  z_stream zs{};
  deflateInit(&zs, level);
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 64);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, finish ? Z_FINISH : Z_SYNC_FLUSH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A malloc'd copy, as PdfDDocument::SetBuffer takes it.
inline void* MallocCopy(const Bytes& bytes) {
  void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

}  // namespace zerin::test

#endif  // ZERIN_TESTS_CONTAINER_TESTSUPPORT_H_
