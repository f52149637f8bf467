// SPDX-License-Identifier: Apache-2.0
// Compresses a Words stream as tightly as Deflate allows, with the Zopfli
// encoder: the result is a complete zlib stream (header, blocks ending with a
// final one, Adler-32), which the library's reader inflates in one call into
// a whole buffer. Zopfli's optimal parsing gives about 7 % fewer bytes than
// zlib's level 9 on node arrays, which is room for more words within the
// container's size budget.
//
// Deterministic: the same bytes in give the same bytes out. Reentrant.
#ifndef ZERIN_TOOLS_DICTIONARIES_STRONGDEFLATE_H_
#define ZERIN_TOOLS_DICTIONARIES_STRONGDEFLATE_H_

#include <cstdint>
#include <vector>

namespace zerin::dictbuild {

std::vector<std::uint8_t> StrongDeflate(const std::vector<std::uint8_t>& data);

}  // namespace zerin::dictbuild

#endif  // ZERIN_TOOLS_DICTIONARIES_STRONGDEFLATE_H_
