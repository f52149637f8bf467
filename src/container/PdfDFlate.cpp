#include "container/PdfDFlate.h"

#include <zlib.h>

#include <climits>

#include "container/PdfDLimits.h"

namespace zerin {

bool PdfDInflate(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                 std::vector<std::uint8_t>& out) {
  out.clear();
  z_stream zs{};  // zeroed: zlib uses its own allocation functions
  if (inflateInit_(&zs, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
  static_assert(sizeof(uInt) >= 4, "zlib's uInt must hold a 32-bit size");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = size <= UINT_MAX ? static_cast<uInt>(size) : UINT_MAX;

  std::uint8_t window[kPdfDInflateWindowSize];
  for (;;) {
    zs.next_out = window;
    zs.avail_out = static_cast<uInt>(kPdfDInflateWindowSize);
    int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
      inflateEnd(&zs);
      out.clear();
      return false;
    }
    std::size_t produced = kPdfDInflateWindowSize - zs.avail_out;
    if (produced > maxSize - out.size()) {
      inflateEnd(&zs);
      out.clear();
      out.shrink_to_fit();
      return false;
    }
    out.insert(out.end(), window, window + produced);
    // A step that leaves room in its window has used up the input (or
    // reached the end of the zlib stream): nothing more will come.
    if (zs.avail_out != 0 || rc == Z_STREAM_END) break;
  }
  inflateEnd(&zs);
  return true;
}

}  // namespace zerin
