// SPDX-License-Identifier: Apache-2.0
// The items of the container reader: one item per object of the file, in a
// small class tree under PdfDItem. Instead of run-time type information each
// item answers ten type queries; a caller asks the query for the kind it
// expects and then uses the As... helpers (or a static_cast) to reach the
// class.
//
// Ownership: the PdfDDocument that parsed an item registers and owns it and
// deletes it on Close. No item owns another: an array does not own its
// elements, a dictionary not its values, a reference not its target. Every
// item pointer obtained from a document stays valid until that document is
// closed or destroyed. Streams (PdfDStream.h) own their data buffer.
//
// Thread safety: none. Items carry no locks; a document and its items are
// used by one thread at a time.
#ifndef ZERIN_CONTAINER_PDFDITEM_H_
#define ZERIN_CONTAINER_PDFDITEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zerin {

class PdfDItem {
 public:
  PdfDItem() = default;
  PdfDItem(const PdfDItem&) = delete;
  PdfDItem& operator=(const PdfDItem&) = delete;
  virtual ~PdfDItem() = default;

  virtual bool IsReference() const { return false; }
  virtual bool IsName() const { return false; }
  virtual bool IsNumber() const { return false; }
  virtual bool IsBoolean() const { return false; }
  virtual bool IsNull() const { return false; }
  virtual bool IsString() const { return false; }
  virtual bool IsArray() const { return false; }
  virtual bool IsDictionary() const { return false; }
  virtual bool IsStream() const { return false; }
  virtual bool IsImage() const { return false; }
};

// An indirect reference "N 0 R". The document keeps one per object number
// and fills in the target when it links the file; the target stays null for
// good when no object has that number.
class PdfDReference : public PdfDItem {
 public:
  explicit PdfDReference(std::uint32_t objectNumber) : objectNumber_(objectNumber) {}
  bool IsReference() const override { return true; }

  std::uint32_t GetObjectNumber() const { return objectNumber_; }
  PdfDItem* GetTarget() const { return target_; }
  void SetTarget(PdfDItem* target) { target_ = target; }

 private:
  std::uint32_t objectNumber_;
  PdfDItem* target_ = nullptr;
};

// A name, without its leading "/" and with its "#xx" escapes decoded.
class PdfDName : public PdfDItem {
 public:
  explicit PdfDName(std::string value) : value_(std::move(value)) {}
  bool IsName() const override { return true; }
  const std::string& GetValue() const { return value_; }

 private:
  std::string value_;
};

// A number; integers are held as doubles too.
class PdfDNumber : public PdfDItem {
 public:
  explicit PdfDNumber(double value) : value_(value) {}
  bool IsNumber() const override { return true; }
  double GetValue() const { return value_; }

 private:
  double value_;
};

class PdfDBoolean : public PdfDItem {
 public:
  explicit PdfDBoolean(bool value) : value_(value) {}
  bool IsBoolean() const override { return true; }
  bool GetValue() const { return value_; }

 private:
  bool value_;
};

class PdfDNull : public PdfDItem {
 public:
  bool IsNull() const override { return true; }
};

// A string as 16-bit code units. PdfDTextString holds text; PdfDHexString
// holds arbitrary bytes, one byte value (0 to 255) per code unit.
class PdfDString : public PdfDItem {
 public:
  explicit PdfDString(std::u16string value) : value_(std::move(value)) {}
  bool IsString() const override { return true; }
  const std::u16string& GetValue() const { return value_; }

 private:
  std::u16string value_;
};

class PdfDTextString : public PdfDString {
 public:
  using PdfDString::PdfDString;
};

class PdfDHexString : public PdfDString {
 public:
  using PdfDString::PdfDString;
};

class PdfDArray : public PdfDItem {
 public:
  bool IsArray() const override { return true; }
  std::size_t GetCount() const { return elements_.size(); }
  // The element at `index`, or null past the end.
  PdfDItem* GetElement(std::size_t index) const {
    return index < elements_.size() ? elements_[index] : nullptr;
  }
  void Append(PdfDItem* element) { elements_.push_back(element); }
  const std::vector<PdfDItem*>& Elements() const { return elements_; }

 private:
  std::vector<PdfDItem*> elements_;
};

// A dictionary: keys (the name bytes without "/") in byte order of their
// unsigned values, a shorter key before every key it is a prefix of. Each
// key occurs once; storing under a present key replaces the value.
class PdfDDictionary : public PdfDItem {
 public:
  using EntryMap = std::map<std::string, PdfDItem*, std::less<>>;

  bool IsDictionary() const override { return true; }

  // The value under `key` as written (a reference is not followed), or null.
  PdfDItem* Get(std::string_view key) const;
  bool HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }
  void Set(std::string key, PdfDItem* value) { entries_[std::move(key)] = value; }

  std::size_t GetCount() const { return entries_.size(); }
  // The n-th entry in key order; false (and nothing set) past the end.
  // Walks the map from its start: use Entries() to visit every entry.
  bool GetEntry(std::size_t index, std::string& key, PdfDItem*& value) const;
  const EntryMap& Entries() const { return entries_; }
  EntryMap& MutableEntries() { return entries_; }

 private:
  EntryMap entries_;
};

// Follows references until an item that is not one: the item itself when it
// is not a reference; null when a target on the way is null, and null when
// the chain runs into a cycle of references.
PdfDItem* Resolve(PdfDItem* item);

// Checked views of an item as one kind: null when the item (which may be
// null) is not of that kind. None of them follows references.
class PdfDStream;
PdfDReference* AsReference(PdfDItem* item);
PdfDName* AsName(PdfDItem* item);
PdfDNumber* AsNumber(PdfDItem* item);
PdfDBoolean* AsBoolean(PdfDItem* item);
PdfDString* AsString(PdfDItem* item);
PdfDArray* AsArray(PdfDItem* item);
PdfDDictionary* AsDictionary(PdfDItem* item);
PdfDStream* AsStream(PdfDItem* item);

// A number truncated towards zero to a signed 32-bit integer; values beyond
// the range are clamped to it and NaN gives 0, so data can never make the
// conversion undefined.
std::int32_t TruncateToInt32(double value);

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDITEM_H_
