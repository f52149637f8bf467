// SPDX-License-Identifier: Apache-2.0
// The object parser of the container: reads one PDF object at a cursor and
// builds its items, in the narrow dialect the container's writer produces
// (keywords recognised by their first letter, references by the tab after
// their object number, fixed-size syntax skipped by length).
//
// Every read goes through the cursor, so no input, however corrupt, makes
// the parser read outside its buffer. An object that runs into the end of
// the buffer, nests deeper than kPdfDMaxNestingDepth or has a dictionary key
// that is not a name is given up: the parse returns null, and the items made
// for it so far stay registered with the document until it is closed.
//
// Ownership: nested items are always registered with the document, which
// owns them. The top-level result of ParseObject with `registerItem` false
// belongs to the caller, unless it is a reference (references are registered
// as soon as the document first meets their object number).
//
// Thread safety: the parser keeps no state between calls; one document is
// parsed by one thread at a time. The PDFDocEncoding table is built once,
// thread-safely, on first use.
#ifndef ZERIN_CONTAINER_PDFDPARSER_H_
#define ZERIN_CONTAINER_PDFDPARSER_H_

#include <array>
#include <cstdint>
#include <memory>

#include "container/PdfDCursor.h"
#include "container/PdfDItem.h"

namespace zerin {

class PdfDDocument;

bool PdfDIsWhiteSpace(int byte);
bool PdfDIsDelimiter(int byte);
bool PdfDIsDecimalDigit(int byte);
bool PdfDIsOctalDigit(int byte);

// 1 to 9 for "1" to "9", 10 to 15 for "A" to "F" and "a" to "f", 0 for
// every other byte ("0" included).
int HexDigitValue(int byte);

// Byte to UTF-16 code unit of PDFDocEncoding (undefined bytes give 0).
const std::array<char16_t, 256>& PdfDocEncoding();

// Parses the object at the cursor, leaving the cursor on the first byte
// after it. With `registerItem` true the result is registered with the
// document. Null when the object is given up.
PdfDItem* ParseObject(PdfDDocument& document, PdfDCursor& cursor, bool registerItem);

struct PdfDIndirectObject {
  std::uint32_t objectNumber = 0;  // from the header; 0 without one
  PdfDItem* item = nullptr;        // registered; null when given up
};

// Parses "N 0 obj" (when `withHeader`), the object, and the stream data when
// the object is a dictionary followed by a line feed, "stream" and a line
// feed. The data is the `Length` bytes after that line, cut to the bytes that
// exist; a stream without a direct numeric Length is given up. The cursor is
// left after the object (after the stream data for a stream).
PdfDIndirectObject ParseIndirectObject(PdfDDocument& document, PdfDCursor& cursor, bool withHeader);

// Parses a string at "(" or "<" (not "<<"); null when it runs into the end.
std::unique_ptr<PdfDString> ParseString(PdfDCursor& cursor);

// Parses a name whose "/" the cursor has already passed.
std::unique_ptr<PdfDName> ParseName(PdfDCursor& cursor);

// Parses a number token, or a reference when a tab follows an integer token.
// A number is new and unregistered; a reference is the document's one for
// that object number, with `existing` telling whether it was known before.
PdfDItem* ParseNumber(PdfDDocument& document, PdfDCursor& cursor, bool& existing);

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDPARSER_H_
