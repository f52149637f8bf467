// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDDocument.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "container/PdfDCursor.h"
#include "container/PdfDLimits.h"
#include "container/PdfDParser.h"
#include "container/PdfDStream.h"

namespace zerin {

namespace {

// The number of a numeric entry of `dict`, truncated; `fallback` when absent
// or not a number.
std::int32_t IntegerOf(const PdfDDictionary& dict, const char* key, std::int32_t fallback) {
  PdfDNumber* number = AsNumber(dict.Get(key));
  return number != nullptr ? TruncateToInt32(number->GetValue()) : fallback;
}

// Decimal digits at the cursor; false when there are none.
bool ReadDecimal(PdfDCursor& cursor, std::uint64_t& value) {
  if (!PdfDIsDecimalDigit(cursor.Peek())) return false;
  value = 0;
  while (PdfDIsDecimalDigit(cursor.Peek())) {
    // Saturates: such a number points past any data and is cut off later.
    if (value < (std::uint64_t{1} << 40)) value = value * 10 + static_cast<std::uint64_t>(cursor.Peek() - '0');
    cursor.Advance();
  }
  return true;
}

void SkipWhiteSpace(PdfDCursor& cursor) {
  while (PdfDIsWhiteSpace(cursor.Peek())) cursor.Advance();
}

}  // namespace

PdfDDocument::PdfDDocument() = default;

PdfDDocument::~PdfDDocument() {
  Close();
  DestroyItems();
  std::free(buffer_);
}

void PdfDDocument::SetBuffer(void* buffer, std::uint32_t size) {
  if (buffer_ != buffer) std::free(buffer_);
  buffer_ = static_cast<std::uint8_t*>(buffer);
  bufferSize_ = buffer != nullptr ? size : 0;
}

PdfDItem* PdfDDocument::GetObject(std::uint32_t objectNumber) const {
  auto it = objects_.find(objectNumber);
  return it != objects_.end() ? it->second : nullptr;
}

std::size_t PdfDDocument::GetItemCount() const {
  std::size_t count = 0;
  for (const auto& block : blocks_) count += block.size();
  return count;
}

PdfDItem* PdfDDocument::RegisterItem(std::unique_ptr<PdfDItem> item) {
  if (blocks_.empty()) {
    blocks_.emplace_back().reserve(kPdfDItemBlockSize);
    activeBlock_ = 0;
  }
  // Blocks emptied by Close are reused before new ones are added.
  while (blocks_[activeBlock_].size() >= kPdfDItemBlockSize) {
    if (++activeBlock_ == blocks_.size()) blocks_.emplace_back().reserve(kPdfDItemBlockSize);
  }
  PdfDItem* raw = item.get();
  blocks_[activeBlock_].push_back(raw);
  item.release();
  return raw;
}

PdfDReference* PdfDDocument::FindReference(std::uint32_t objectNumber) const {
  auto it = referenceIndex_.find(objectNumber);
  return it != referenceIndex_.end() ? it->second : nullptr;
}

PdfDReference* PdfDDocument::AddReference(std::uint32_t objectNumber) {
  auto* reference = static_cast<PdfDReference*>(RegisterItem(std::make_unique<PdfDReference>(objectNumber)));
  references_.push_back(reference);
  referenceIndex_.emplace(objectNumber, reference);
  return reference;
}

void PdfDDocument::ChargeParse(std::size_t bytes) {
  const std::uint64_t cost = bytes > 0 ? bytes : 1;  // every parse costs something
  parseBudget_ = cost < parseBudget_ ? parseBudget_ - cost : 0;
}

void PdfDDocument::DestroyItems() {
  for (auto& block : blocks_) {
    for (PdfDItem* item : block) delete item;
    block.clear();  // the block keeps its room for reuse
  }
  activeBlock_ = 0;
  objects_.clear();
  references_.clear();
  referenceIndex_.clear();
  catalog_ = nullptr;
  info_ = nullptr;
  trailer_ = nullptr;
  offsetObjects_ = 0;
  streamMembers_ = 0;
}

void PdfDDocument::Close() {
  if (!open_) return;
  std::free(buffer_);
  buffer_ = nullptr;
  bufferSize_ = 0;
  open_ = false;
  DestroyItems();
}

bool PdfDDocument::Load() {
  if (open_) return true;
  DestroyItems();
  const std::size_t n = bufferSize_;
  PdfDCursor file(buffer_, n);
  if (n < 7 || !PdfDCursor(buffer_, n, n - 7).LooksAt("\n%%EOF\n", 7)) return false;

  // The line before "%%EOF" holds the offset of the cross-reference stream.
  std::size_t start = n - 7;
  while (start > 0 && file.Peek(start - 1) != '\n') --start;
  std::uint32_t offset = 0;
  for (std::size_t i = start; file.Peek(i) >= 0 && !PdfDIsWhiteSpace(file.Peek(i)); ++i) {
    offset = offset * 10u + static_cast<std::uint32_t>(file.Peek(i) - '0');
  }
  if (offset > n - 6) return false;

  parseBudget_ = kPdfDParseWorkFactor * n;
  if (!ReadCrossReference(offset)) {
    DestroyItems();
    return false;
  }

  // The catalog must be a dictionary: a document that reports open always has one.
  if (PdfDReference* root = AsReference(trailer_->Get("Root"))) {
    catalog_ = AsDictionary(GetObject(root->GetObjectNumber()));
  }
  if (catalog_ == nullptr) {
    DestroyItems();
    return false;
  }
  if (trailer_->HasKey("Info")) {
    if (PdfDReference* info = AsReference(trailer_->Get("Info"))) {
      info_ = AsDictionary(GetObject(info->GetObjectNumber()));
    }
  } else {
    info_ = static_cast<PdfDDictionary*>(RegisterItem(std::make_unique<PdfDDictionary>()));
  }

  for (PdfDReference* reference : references_) {
    // operator[] records an undefined number as null.
    reference->SetTarget(objects_[reference->GetObjectNumber()]);
  }
  open_ = true;
  return true;
}

bool PdfDDocument::ReadCrossReference(std::size_t offset) {
  PdfDCursor cursor(buffer_, bufferSize_, offset);
  PdfDIndirectObject xref = ParseIndirectObject(*this, cursor, true);
  ChargeParse(cursor.Position() - offset);
  trailer_ = AsStream(xref.item);
  if (trailer_ == nullptr) return false;
  if (!trailer_->Decode()) return true;  // a trailer without entries

  // Sections (first object number, count): Index in pairs, or (0, Size).
  std::vector<std::pair<std::int64_t, std::int64_t>> sections;
  if (PdfDArray* index = AsArray(trailer_->Get("Index"))) {
    for (std::size_t i = 0; i + 1 < index->GetCount(); i += 2) {
      PdfDNumber* first = AsNumber(index->GetElement(i));
      PdfDNumber* count = AsNumber(index->GetElement(i + 1));
      sections.emplace_back(first != nullptr ? TruncateToInt32(first->GetValue()) : 0,
                            count != nullptr ? TruncateToInt32(count->GetValue()) : 0);
    }
  } else {
    sections.emplace_back(0, IntegerOf(*trailer_, "Size", 0));
  }

  // Field widths, cut to the data: no field can be wider than all of it.
  const std::size_t dataSize = trailer_->GetSize();
  std::size_t widths[3] = {0, 0, 0};
  if (PdfDArray* w = AsArray(trailer_->Get("W"))) {
    for (std::size_t k = 0; k < 3; ++k) {
      PdfDNumber* width = AsNumber(w->GetElement(k));
      const std::int32_t value = width != nullptr ? TruncateToInt32(width->GetValue()) : 0;
      widths[k] = value > 0 ? std::min(static_cast<std::size_t>(value), dataSize) : 0;
    }
  }
  const std::size_t entryBytes = widths[0] + widths[1] + widths[2];

  // Entries follow each other section after section; reading stops where
  // the data ends, whatever the sections claim.
  std::map<std::uint32_t, std::vector<std::uint32_t>> objectStreams;
  PdfDCursor entries(trailer_->GetData(), dataSize);
  bool more = entryBytes > 0;
  for (const auto& [first, count] : sections) {
    for (std::int64_t k = 0; more && k < count; ++k) {
      if (entries.Remaining() < entryBytes || !HasParseBudget()) {
        more = false;
        break;
      }
      std::uint32_t fields[3] = {widths[0] == 0 ? 1u : 0u, 0, 0};
      for (std::size_t f = 0; f < 3; ++f) {
        for (std::size_t b = 0; b < widths[f]; ++b) {
          fields[f] = fields[f] * 256u + static_cast<std::uint32_t>(entries.Peek());
          entries.Advance();
        }
      }
      const auto objectNumber = static_cast<std::uint32_t>(first + k);
      if (fields[0] == 1) {
        if (fields[1] >= bufferSize_) {
          ChargeParse(1);
          continue;
        }
        PdfDCursor at(buffer_, bufferSize_, fields[1]);
        PdfDIndirectObject object = ParseIndirectObject(*this, at, true);
        ChargeParse(at.Position() - fields[1]);
        if (object.item != nullptr) {
          objects_[objectNumber] = object.item;
          ++offsetObjects_;
        }
      } else if (fields[0] == 2) {
        ChargeParse(1);
        objectStreams[fields[1]].push_back(objectNumber);
      }
    }
    if (!more) break;
  }

  // Object streams after all entries: their members replace objects of the
  // same number read at file offsets.
  for (const auto& [streamNumber, members] : objectStreams) ReadObjectStream(streamNumber, members);
  return true;
}

void PdfDDocument::ReadObjectStream(std::uint32_t streamNumber, const std::vector<std::uint32_t>& members) {
  PdfDStream* stream = AsStream(GetObject(streamNumber));
  if (stream == nullptr || !stream->Decode()) return;
  const std::size_t size = stream->GetSize();
  parseBudget_ += kPdfDParseWorkFactor * size;
  const std::int32_t count = IntegerOf(*stream, "N", 0);
  const std::int64_t firstOffset = IntegerOf(*stream, "First", 0);
  if (count < 1) return;

  // The header: N pairs "object-number offset"; a later pair for the same
  // number replaces an earlier one. It ends early where the data does, or at
  // anything that is not a pair of decimal numbers. Only the positions of
  // this stream's members are kept, so a huge header costs no memory.
  constexpr std::int64_t kUnlisted = -1;
  std::unordered_map<std::uint32_t, std::int64_t> positions;
  for (std::uint32_t member : members) positions.emplace(member, kUnlisted);
  PdfDCursor header(stream->GetData(), size);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint64_t number = 0;
    std::uint64_t memberOffset = 0;
    SkipWhiteSpace(header);
    if (!ReadDecimal(header, number)) break;
    SkipWhiteSpace(header);
    if (!ReadDecimal(header, memberOffset)) break;
    auto it = positions.find(static_cast<std::uint32_t>(number));
    if (it != positions.end()) it->second = firstOffset + static_cast<std::int64_t>(memberOffset);
  }

  for (std::uint32_t member : members) {
    if (!HasParseBudget()) return;
    // A member the header does not list, or places outside the data, stays undefined.
    const std::int64_t listed = positions[member];
    if (listed < 0 || static_cast<std::uint64_t>(listed) >= size) continue;
    const auto position = static_cast<std::size_t>(listed);
    PdfDCursor at(stream->GetData(), size, position);
    PdfDItem* item = ParseObject(*this, at, false);
    ChargeParse(at.Position() - position);
    if (item == nullptr) continue;
    if (!item->IsReference()) item = RegisterItem(std::unique_ptr<PdfDItem>(item));
    objects_[member] = item;
    ++streamMembers_;
  }
}

}  // namespace zerin
