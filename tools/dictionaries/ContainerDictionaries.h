// SPDX-License-Identifier: Apache-2.0
// Reads the dictionaries back out of a container file with the library's own
// reader, walking the tree the way the library's loader does: catalog ->
// ZerinDocuments -> OCR -> one entry per language (in key order) -> Words
// stream, decoded and descrambled. Used by the dump and coverage tools and by
// the builder's read-back check. Reentrant (each call has its own document).
#ifndef ZERIN_TOOLS_DICTIONARIES_CONTAINERDICTIONARIES_H_
#define ZERIN_TOOLS_DICTIONARIES_CONTAINERDICTIONARIES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zerin::dictbuild {

struct StoredDictionary {
  std::string code;
  std::uint32_t compressedSize = 0;  // stream bytes as stored in the file
  std::vector<std::uint8_t> nodes;   // decoded and descrambled node array
};

// False with `error` set when the file does not open or a key of the tree is
// missing or of the wrong kind.
bool ReadContainerDictionaries(const std::vector<std::uint8_t>& file, std::vector<StoredDictionary>& out,
                               std::string& error);

// Reads a whole file; false with `error` naming it on failure.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace zerin::dictbuild

#endif  // ZERIN_TOOLS_DICTIONARIES_CONTAINERDICTIONARIES_H_
