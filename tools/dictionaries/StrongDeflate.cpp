#include "StrongDeflate.h"

#include <zopfli/deflate.h>
#include <zopfli/zopfli.h>

#include <cstdlib>
#include <new>

namespace zerin::dictbuild {

std::vector<std::uint8_t> StrongDeflate(const std::vector<std::uint8_t>& data) {
  ZopfliOptions options;
  ZopfliInitOptions(&options);  // 15 iterations, block splitting on
  unsigned char bitPointer = 0;  // bits used of the last output byte (0: none)
  unsigned char* deflated = nullptr;
  std::size_t deflatedSize = 0;
  ZopfliDeflate(&options, 2, 0, data.data(), data.size(), &bitPointer, &deflated, &deflatedSize);
  if (deflated == nullptr && deflatedSize != 0) throw std::bad_alloc();

  // zlib header of a 32 KiB window at the strongest level, as zlib writes it.
  std::vector<std::uint8_t> out;
  out.reserve(deflatedSize + 7);
  out.push_back(0x78);
  out.push_back(0xDA);
  for (std::size_t i = 0; i < deflatedSize; ++i) out.push_back(deflated[i]);
  std::free(deflated);
  // The empty stored block: a non-final header of three zero bits, padding
  // to the byte boundary, then LEN 0 and NLEN 0xFFFF. The three bits fit in
  // the last byte when at least three of its bits are free (bit pointer 1 to
  // 5); otherwise they start a new byte.
  if (bitPointer == 0 || bitPointer > 5) out.push_back(0x00);
  static constexpr std::uint8_t kEmptyStoredBlock[] = {0x00, 0x00, 0xFF, 0xFF};
  for (const std::uint8_t b : kEmptyStoredBlock) out.push_back(b);
  return out;
}

}  // namespace zerin::dictbuild
