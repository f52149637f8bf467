// SPDX-License-Identifier: Apache-2.0
// A container file held in one memory buffer, opened from its end: the last
// lines give the offset of the cross-reference stream, which lists every
// object (at a file offset or as a member of an object stream). Load parses
// all of them, links every reference to its object and finds the catalog;
// stream data stays raw until a caller decodes it.
//
// Ownership: the document owns the buffer handed to SetBuffer (it must come
// from malloc; it is released with free) and every item it parses. Item
// pointers stay valid until Close or destruction; Close releases the buffer
// and every item at once.
//
// Thread safety: none; a document and its items are used by one thread at a
// time. Separate documents may be used on separate threads.
//
// The reader throws nothing of its own: a file it cannot open makes Load
// return false, and objects it cannot read stay undefined. Only allocation
// failure (std::bad_alloc) passes through Load.
#ifndef ZERIN_CONTAINER_PDFDDOCUMENT_H_
#define ZERIN_CONTAINER_PDFDDOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "container/PdfDItem.h"

namespace zerin {

class PdfDCursor;
class PdfDStream;

class PdfDDocument {
 public:
  PdfDDocument();
  PdfDDocument(const PdfDDocument&) = delete;
  PdfDDocument& operator=(const PdfDDocument&) = delete;
  virtual ~PdfDDocument();

  // Hands the whole file to the document, which takes ownership of the
  // malloc'd `buffer` (releasing any buffer it held before).
  void SetBuffer(void* buffer, std::uint32_t size);

  // Opens the document. False when the file does not end with a line feed,
  // "%%EOF" and a line feed, when the cross-reference offset lies beyond
  // that line, when the object there is not a stream, or when the trailer's
  // Root does not lead to a dictionary; the document then stays closed and
  // keeps no items. Loading an open document again does nothing (true).
  bool Load();
  bool IsOpen() const { return open_; }
  PdfDDictionary* GetCatalog() const { return catalog_; }
  // The trailer's Info dictionary; a new empty one when the trailer has none.
  PdfDDictionary* GetInfo() const { return info_; }

  // Releases the buffer and every item; nothing happens when not open.
  void Close();

  // Inspection of an open document (read-only; for tools and tests).
  // The object table: object number to item, null for a number that is
  // referenced but defined nowhere.
  const std::map<std::uint32_t, PdfDItem*>& GetObjectTable() const { return objects_; }
  // The object-table entry of `objectNumber`, or null.
  PdfDItem* GetObject(std::uint32_t objectNumber) const;
  // The cross-reference stream, which is also the trailer.
  PdfDStream* GetTrailer() const { return trailer_; }
  // How many objects Load read at file offsets and from object streams.
  std::size_t GetOffsetObjectCount() const { return offsetObjects_; }
  std::size_t GetObjectStreamMemberCount() const { return streamMembers_; }
  std::size_t GetItemCount() const;

  // For the parser: register a new item (the document takes ownership and
  // returns the pointer), and the document's one reference per object number.
  PdfDItem* RegisterItem(std::unique_ptr<PdfDItem> item);
  PdfDReference* FindReference(std::uint32_t objectNumber) const;
  // Creates, registers and lists the reference of a number not seen before.
  PdfDReference* AddReference(std::uint32_t objectNumber);

 private:
  bool ReadCrossReference(std::size_t offset);
  void ReadObjectStream(std::uint32_t streamNumber, const std::vector<std::uint32_t>& members);
  // The parse budget (kPdfDParseWorkFactor): whether any is left, and
  // charging a top-level parse that spanned `bytes` bytes (at least 1).
  bool HasParseBudget() const { return parseBudget_ > 0; }
  void ChargeParse(std::size_t bytes);
  void DestroyItems();

  bool open_ = false;
  std::uint32_t bufferSize_ = 0;
  std::uint8_t* buffer_ = nullptr;
  PdfDDictionary* catalog_ = nullptr;
  PdfDDictionary* info_ = nullptr;
  std::map<std::uint32_t, PdfDItem*> objects_;
  std::vector<PdfDReference*> references_;  // in order of first appearance
  // Index of references_ by object number, so that a file with many
  // distinct references does not cost a linear search per reference.
  std::unordered_map<std::uint32_t, PdfDReference*> referenceIndex_;
  std::vector<std::vector<PdfDItem*>> blocks_;  // the item registry; owns the items
  std::size_t activeBlock_ = 0;
  PdfDStream* trailer_ = nullptr;
  std::size_t offsetObjects_ = 0;
  std::size_t streamMembers_ = 0;
  std::uint64_t parseBudget_ = 0;
};

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDDOCUMENT_H_
