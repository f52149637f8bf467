// SPDX-License-Identifier: Apache-2.0
#include "StrongDeflate.h"

#include <zopfli/zlib_container.h>
#include <zopfli/zopfli.h>

#include <cstdlib>
#include <new>

namespace zerin::dictbuild {

// Runs Zopfli over the input with its default options and copies the zlib stream into a vector.
std::vector<std::uint8_t> StrongDeflate(const std::vector<std::uint8_t>& data) {
  ZopfliOptions options;
  ZopfliInitOptions(&options);  // 15 iterations, block splitting on
  // Zopfli appends to this buffer, so it must start null with size 0; free releases it after the
  // copy.
  unsigned char* zlibData = nullptr;
  std::size_t zlibSize = 0;
  ZopfliZlibCompress(&options, data.data(), data.size(), &zlibData, &zlibSize);
  if (zlibData == nullptr) throw std::bad_alloc();
  std::vector<std::uint8_t> out(zlibData, zlibData + zlibSize);
  std::free(zlibData);
  return out;
}

}  // namespace zerin::dictbuild
