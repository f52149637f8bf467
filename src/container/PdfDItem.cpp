// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDItem.h"

#include <cmath>
#include <iterator>

#include "container/PdfDStream.h"

namespace zerin {

// Looks up dictionary entries, follows reference chains and narrows item pointers to one kind.
// Each narrowing helper asks the item's own type query before its static_cast, so null and an item
// of another kind both come back as null. The helpers do not follow references, so a value that
// may be one has to go through Resolve first.
PdfDItem* PdfDDictionary::Get(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() ? it->second : nullptr;
}

bool PdfDDictionary::GetEntry(std::size_t index, std::string& key, PdfDItem*& value) const {
  if (index >= entries_.size()) return false;
  auto it = std::next(entries_.begin(), static_cast<std::ptrdiff_t>(index));
  key = it->first;
  value = it->second;
  return true;
}

namespace {
// Casts without a check: the caller must know that the item is a reference.
PdfDItem* TargetOf(PdfDItem* reference) { return static_cast<PdfDReference*>(reference)->GetTarget(); }
}  // namespace

PdfDItem* Resolve(PdfDItem* item) {
  // Floyd's two pointers: `fast` follows the chain two links per round,
  // `slow` one; they meet only when the chain loops.
  PdfDItem* slow = item;
  PdfDItem* fast = item;
  while (fast != nullptr && fast->IsReference()) {
    fast = TargetOf(fast);
    if (fast == nullptr || !fast->IsReference()) return fast;
    fast = TargetOf(fast);
    // `slow` steps only onto items that `fast` has already found to be references, so it needs no
    // check of its own. For A -> B -> A, round one leaves `fast` on A and `slow` on B; round two
    // leaves both on A, and the result is null.
    slow = TargetOf(slow);
    if (fast == slow) return nullptr;
  }
  return fast;
}

PdfDReference* AsReference(PdfDItem* item) {
  return item != nullptr && item->IsReference() ? static_cast<PdfDReference*>(item) : nullptr;
}
PdfDName* AsName(PdfDItem* item) {
  return item != nullptr && item->IsName() ? static_cast<PdfDName*>(item) : nullptr;
}
PdfDNumber* AsNumber(PdfDItem* item) {
  return item != nullptr && item->IsNumber() ? static_cast<PdfDNumber*>(item) : nullptr;
}
PdfDBoolean* AsBoolean(PdfDItem* item) {
  return item != nullptr && item->IsBoolean() ? static_cast<PdfDBoolean*>(item) : nullptr;
}
PdfDString* AsString(PdfDItem* item) {
  return item != nullptr && item->IsString() ? static_cast<PdfDString*>(item) : nullptr;
}
PdfDArray* AsArray(PdfDItem* item) {
  return item != nullptr && item->IsArray() ? static_cast<PdfDArray*>(item) : nullptr;
}
PdfDDictionary* AsDictionary(PdfDItem* item) {
  return item != nullptr && item->IsDictionary() ? static_cast<PdfDDictionary*>(item) : nullptr;
}
PdfDStream* AsStream(PdfDItem* item) {
  return item != nullptr && item->IsStream() ? static_cast<PdfDStream*>(item) : nullptr;
}

std::int32_t TruncateToInt32(double value) {
  // NaN fails both comparisons below and would reach the cast, where it is undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace zerin
