// SPDX-License-Identifier: Apache-2.0
#include "ContainerDictionaries.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "container/PdfDDocument.h"
#include "container/PdfDItem.h"
#include "container/PdfDStream.h"
#include "dictionary/NodeLayout.h"

namespace zerin::dictbuild {

// Loads a container from memory, checks each level of its dictionary tree and copies out one plain
// node array per language entry. ReadFileBytes can supply the input. Failures come back as false
// with a message; a bad entry part-way through the table leaves the entries read before it in out.
bool ReadContainerDictionaries(const std::vector<std::uint8_t>& file, std::vector<StoredDictionary>& out,
                               std::string& error) {
  out.clear();
  // The size is cast to 32 bits for SetBuffer, and a larger one would be cut short silently.
  if (file.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "container larger than 4 GiB";
    return false;
  }
  // malloc(0) may return null, which would make an empty file look like an out-of-memory failure.
  void* buffer = std::malloc(file.empty() ? 1 : file.size());
  if (buffer == nullptr) {
    error = "out of memory";
    return false;
  }
  if (!file.empty()) std::memcpy(buffer, file.data(), file.size());
  PdfDDocument document;
  document.SetBuffer(buffer, static_cast<std::uint32_t>(file.size()));
  if (!document.Load()) {
    error = "not a container (no cross-reference stream or catalog)";
    return false;
  }
  PdfDDictionary* documents = AsDictionary(Resolve(document.GetCatalog()->Get("ZerinDocuments")));
  PdfDDictionary* table = documents ? AsDictionary(Resolve(documents->Get("OCR"))) : nullptr;
  if (table == nullptr) {
    error = "catalog has no ZerinDocuments/OCR dictionary";
    return false;
  }
  for (const auto& [key, value] : table->Entries()) {
    // The loader takes the key up to its first 0 byte as the code.
    const std::string code = key.substr(0, key.find('\0'));
    PdfDDictionary* entry = AsDictionary(Resolve(value));
    PdfDStream* words = entry ? AsStream(Resolve(entry->Get("Words"))) : nullptr;
    if (words == nullptr) {
      error = "language entry '" + code + "' has no Words stream";
      return false;
    }
    StoredDictionary d;
    d.code = code;
    // Must come before Decode: afterwards the same call gives the decoded length, which the copy
    // below relies on.
    d.compressedSize = words->GetSize();
    words->Decode();
    // A stream without decoded data still yields an entry, with an empty node array.
    if (words->GetData() != nullptr) d.nodes.assign(words->GetData(), words->GetData() + words->GetSize());
    // XOR with the same key undoes itself, so this gives the plain bytes ParseNodes expects.
    for (std::uint8_t& b : d.nodes) b ^= kWordsScrambleKey;
    out.push_back(std::move(d));
  }
  document.Close();
  return true;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

}  // namespace zerin::dictbuild
