// SPDX-License-Identifier: Apache-2.0
// zl-container-dump: prints the object tree of a container file.
//
//   zl-container-dump FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "ContainerDump.h"
#include "container/PdfDDocument.h"

// Reads the whole file into memory, passes a malloc'd copy to the document, loads it and prints
// its tree to standard output. Exit status is 2 for wrong usage, 1 when any step fails, 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zl-container-dump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zl-container-dump: %s: cannot open\n", argv[1]);
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The document takes a 32-bit size, so 4 GiB or more is refused here; the cast below would
  // truncate it.
  if (in.bad() || bytes.size() > UINT32_MAX) {
    std::fprintf(stderr, "zl-container-dump: %s: cannot read\n", argv[1]);
    return 1;
  }
  // malloc(0) may return null, which would be reported as out of memory, so an empty file asks for
  // one byte.
  void* buffer = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (buffer == nullptr) {
    std::fprintf(stderr, "zl-container-dump: %s: out of memory\n", argv[1]);
    return 1;
  }
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  zerin::PdfDDocument document;
  document.SetBuffer(buffer, static_cast<std::uint32_t>(bytes.size()));
  if (!document.Load()) {
    std::fprintf(stderr, "zl-container-dump: %s: not a container (no cross-reference stream or catalog)\n",
                 argv[1]);
    return 1;
  }
  zerin::DumpContainer(document, std::cout);
  document.Close();
  return std::cout.good() ? 0 : 1;
}
