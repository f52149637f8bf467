// SPDX-License-Identifier: Apache-2.0
#include "ContainerDump.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>

#include "container/PdfDDocument.h"
#include "container/PdfDItem.h"
#include "container/PdfDStream.h"

namespace zerin {

namespace {

// Writes a parsed PDF document as text: the trailer, catalog and info first, then the object table
// with size and checksum of each decoded stream. DumpItem picks the form by item type and recurses
// through arrays and, by way of DumpEntries, dictionaries. References are written as object
// numbers and not followed, so objects that refer to each other in a circle do not make it loop.
void DumpNumber(double value, std::ostream& out) {
  char text[40];
  // Whole numbers below 1e15 print without point or exponent, so 12.0 gives 12. The limit also
  // keeps the text well inside the buffer; infinity and NaN fail the test and take the other
  // branch.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    // Seventeen significant digits are enough to tell any two doubles apart, at the price of 0.1
    // printing as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
  }
  out << text;
}

void DumpName(const std::string& name, std::ostream& out) {
  out << '/';
  // Unsigned, because a negative char would widen to a large value and not fit the two digits that
  // the buffer has room for.
  for (unsigned char c : name) {
    // The # is escaped too, so a name holding a space (A#20B) differs from one holding the
    // characters #20 (A#2320B).
    if (c > 0x20 && c < 0x7F && c != '#') {
      out << static_cast<char>(c);
    } else {
      char text[4];
      std::snprintf(text, sizeof text, "#%02X", c);
      out << text;
    }
  }
}

void DumpString(const PdfDString& string, bool hex, std::ostream& out) {
  char text[8];
  if (hex) {
    out << '<';
    for (char16_t u : string.GetValue()) {
      // The width is a minimum: unit 0x0A gives 0A, but 0x20AC gives all four digits.
      std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(u));
      out << text;
    }
    out << '>';
    return;
  }
  out << '(';
  for (char16_t u : string.GetValue()) {
    // Parentheses and the backslash are escaped as well, so a bare closing parenthesis can only be
    // the end of the string.
    if (u >= 0x20 && u < 0x7F && u != '(' && u != ')' && u != '\\') {
      out << static_cast<char>(u);
    } else {
      std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(u));
      out << text;
    }
  }
  out << ')';
}

void DumpEntries(const PdfDDictionary& dict, std::ostream& out) {
  out << "<<";
  for (const auto& [key, value] : dict.Entries()) {
    DumpName(key, out);
    out << ' ';
    DumpItem(value, out);
  }
  out << ">>";
}

}  // namespace

void DumpItem(const PdfDItem* item, std::ostream& out) {
  // A null pointer is kept apart from the PDF null object, which prints as null.
  if (item == nullptr) {
    out << "(undefined)";
    return;
  }
  // The casts are safe: each follows the type query of its class.
  if (item->IsReference()) {
    out << static_cast<const PdfDReference*>(item)->GetObjectNumber() << " 0 R";
  } else if (item->IsName()) {
    DumpName(static_cast<const PdfDName*>(item)->GetValue(), out);
  } else if (item->IsNumber()) {
    DumpNumber(static_cast<const PdfDNumber*>(item)->GetValue(), out);
  } else if (item->IsBoolean()) {
    out << (static_cast<const PdfDBoolean*>(item)->GetValue() ? "true" : "false");
  } else if (item->IsNull()) {
    out << "null";
  } else if (item->IsString()) {
    // Hex strings answer IsString too, so the dynamic_cast is what selects the angle-bracket form.
    DumpString(*static_cast<const PdfDString*>(item), dynamic_cast<const PdfDHexString*>(item) != nullptr, out);
  } else if (item->IsArray()) {
    out << '[';
    const char* separator = "";
    for (const PdfDItem* element : static_cast<const PdfDArray*>(item)->Elements()) {
      out << separator;
      DumpItem(element, out);
      separator = " ";
    }
    out << ']';
  } else if (item->IsDictionary()) {
    // The image test comes first, so an item that answers both queries is labelled image.
    if (item->IsImage()) out << "image ";
    else if (item->IsStream()) out << "stream ";
    DumpEntries(*static_cast<const PdfDDictionary*>(item), out);
  } else {
    out << "(unknown item)";
  }
}

void DumpContainer(PdfDDocument& document, std::ostream& out) {
  out << "trailer: ";
  DumpItem(document.GetTrailer(), out);
  out << "\ncatalog: ";
  DumpItem(document.GetCatalog(), out);
  out << "\ninfo: ";
  DumpItem(document.GetInfo(), out);
  out << "\nobjects: " << document.GetObjectTable().size() << " (" << document.GetOffsetObjectCount()
      << " at file offsets, " << document.GetObjectStreamMemberCount() << " from object streams)\n";
  for (const auto& [number, item] : document.GetObjectTable()) {
    out << number << ": ";
    DumpItem(item, out);
    if (PdfDStream* stream = AsStream(item)) {
      // Decode runs before the data and size are read, as the checksum is meant for the decoded
      // bytes; this is why the document is taken by non-const reference.
      stream->Decode();
      const unsigned long crc = crc32(0L, stream->GetData(), stream->GetSize());
      char text[16];
      // Padding to eight digits keeps leading zeros, so checksums have a fixed width.
      std::snprintf(text, sizeof text, "%08lX", crc);
      out << "\n    decoded " << stream->GetSize() << " bytes, crc32 " << text;
    }
    out << '\n';
  }
}

}  // namespace zerin
