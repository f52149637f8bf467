// SPDX-License-Identifier: Apache-2.0
// A readable dump of a container's object tree: the trailer, the catalog
// and info, and every object of the object table with its value written out
// in PDF-like syntax; streams show their dictionary and the size and CRC-32
// of their decoded data. Used by zl-container-dump and as golden output in
// the tests.
//
// The dump decodes every stream of the document (Decode runs once per
// stream, so this changes nothing a later reader would see). Not
// thread-safe, like the document.
#ifndef ZERIN_TOOLS_CONTAINER_CONTAINERDUMP_H_
#define ZERIN_TOOLS_CONTAINER_CONTAINERDUMP_H_

#include <ostream>

namespace zerin {

class PdfDDocument;
class PdfDItem;

// Writes the tree of an open document.
void DumpContainer(PdfDDocument& document, std::ostream& out);

// Writes one item in PDF-like syntax (references as "N 0 R", not followed).
void DumpItem(const PdfDItem* item, std::ostream& out);

}  // namespace zerin

#endif  // ZERIN_TOOLS_CONTAINER_CONTAINERDUMP_H_
