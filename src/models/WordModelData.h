// SPDX-License-Identifier: Apache-2.0
// The built-in word model, compiled from data/wordmodel/ by
// zl_wordmodel_compiler into constant data:
//   * the close groups (CloseGroupModel.h): for each group its member codes
//     and the number of words the model knows of it;
//   * the short-text lists (ShortTextModel.h): for each language written in
//     no CJK script the number of its most frequent words and the lowest
//     frequency among them;
//   * the directory: every distinct word of all of them in one hash table,
//     with the groups and lists that hold it and their frequencies of it, so
//     that a word is looked up once for all of them (FindRecord); the words
//     and frequencies are nowhere else.
#ifndef ZERIN_MODELS_WORDMODELDATA_H_
#define ZERIN_MODELS_WORDMODELDATA_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Utf8Encode.h"

namespace zerin::wordmodel {

inline constexpr std::size_t kMaxMembers = 3;

// Frequencies are held as q = round(kLogScale * ln(1 + f)), f per 10^9
// words: two bytes instead of four, within 0.05 % of the listed value.
inline constexpr double kLogScale = 2048.0;
inline double FrequencyOf(std::uint16_t q) { return std::exp(static_cast<double>(q) / kLogScale) - 1.0; }

struct Group {
  const char* members[kMaxMembers];  // two-letter codes; unused slots null
  std::size_t memberCount;
  std::size_t wordCount;  // words listed, each in the directory with the members' frequencies
};

struct WordList {
  const char* code;
  std::size_t wordCount;  // words listed, each in the directory with its frequency
  std::uint16_t lowest;   // the smallest frequency listed
};

// The word as the tables hold it (UTF-8; a lone surrogate as U+FFFD, which no
// listed word holds), into `out`, whose storage is reused.
inline void ToKey(std::u16string_view word, std::string& out) {
  out.clear();
  pal::AppendUtf8(word, out);
}

}  // namespace zerin::wordmodel

// The directory's slots and records (embedded by the build's assembler).
extern "C" const std::uint32_t zl_wordmodel_directory[];

namespace zerin::wordmodel {

extern const Group kGroups[];
extern const std::size_t kGroupCount;
extern const WordList kShortLists[];
extern const std::size_t kShortListCount;

// The directory: slotCount 32-bit slots (a power of two, at most three
// quarters used; 0 is empty, otherwise the top 32 - idBits bits of the
// word's hash above the byte offset of its record plus one), then
// recordBytes bytes of records, each word's once, one after another,
// unaligned: the word's length in bytes (1 to 255) and its UTF-8 bytes,
// then one posting per table that holds the word, in table order: the
// tables are the groups (0 to kGroupCount - 1), then the lists. A posting
// is a byte of the table's number with bit 7 set on the word's last
// posting, then the table's frequencies of the word, two bytes each, low
// byte first: one per member for a group, one for a list.
struct DirectoryShape {
  std::size_t slotCount, recordBytes;
  unsigned idBits;
};
extern const DirectoryShape kDirectory;

// A word's record in the directory.
using Record = const unsigned char*;

inline Record Records() { return reinterpret_cast<Record>(zl_wordmodel_directory + kDirectory.slotCount); }

// The postings of a record, read one after another from the first.
class Postings {
 public:
  explicit Postings(Record record) : at_(record + 1 + record[0]) {}
  std::size_t Table() const { return at_[0] & 0x7Fu; }
  bool Last() const { return (at_[0] & 0x80u) != 0; }
  // The table's frequency `i` (a member of a group; 0 for a list).
  std::uint16_t Frequency(std::size_t i = 0) const {
    return static_cast<std::uint16_t>(at_[1 + 2 * i] | at_[2 + 2 * i] << 8);
  }
  // The next posting (only when this is not the last).
  void Next() { at_ = End(); }
  // Where the postings end, once on the last.
  Record End() const { return at_ + 1 + 2 * (Table() < kGroupCount ? kGroups[Table()].memberCount : 1); }

 private:
  Record at_;
};

// The hash of a key (FNV-1a of its bytes, folded), as zl_wordmodel_compiler
// builds the directory with.
inline std::uint64_t HashKey(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// The word of a record.
inline std::string_view WordOfRecord(Record record) {
  return {reinterpret_cast<const char*>(record + 1), record[0]};
}

// The record of `key`, or null when no group or list holds it.
inline Record FindRecord(std::string_view key) {
  const std::uint32_t* const slots = zl_wordmodel_directory;
  const std::size_t mask = kDirectory.slotCount - 1;
  const unsigned idBits = kDirectory.idBits;
  const std::uint64_t hash = HashKey(key);
  const std::uint32_t tag = static_cast<std::uint32_t>(hash >> (32 + idBits));
  const std::uint32_t idMask = (std::uint32_t{1} << idBits) - 1;
  for (std::size_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask) {
    if (slots[at] >> idBits != tag) continue;
    const Record record = Records() + ((slots[at] & idMask) - 1);
    if (WordOfRecord(record) == key) return record;
  }
  return nullptr;
}

// FindRecord(keys[i]) into out[i] for up to kBatchKeys keys at once: each
// step of the look-ups (slot, record with its word) is fetched for every key
// before the next step reads it, so that their memory latencies overlap.
inline constexpr std::size_t kBatchKeys = 64;
inline void FindRecords(const std::string_view* keys, std::size_t count, Record* out) {
  const std::uint32_t* const slots = zl_wordmodel_directory;
  const std::size_t mask = kDirectory.slotCount - 1;
  const unsigned idBits = kDirectory.idBits;
  const std::uint32_t idMask = (std::uint32_t{1} << idBits) - 1;
  std::uint64_t hashes[kBatchKeys];
  count = std::min(count, kBatchKeys);
  for (std::size_t i = 0; i < count; ++i) {
    hashes[i] = HashKey(keys[i]);
    __builtin_prefetch(slots + (hashes[i] & mask));
  }
  // The first slot of the key's run whose tag matches: its record.
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = nullptr;
    const std::uint32_t tag = static_cast<std::uint32_t>(hashes[i] >> (32 + idBits));
    for (std::size_t at = hashes[i] & mask; slots[at] != 0; at = (at + 1) & mask) {
      if (slots[at] >> idBits != tag) continue;
      out[i] = Records() + ((slots[at] & idMask) - 1);
      __builtin_prefetch(out[i]);
      break;
    }
  }
  // A tag shared by another word: the full look-up.
  for (std::size_t i = 0; i < count; ++i)
    if (out[i] != nullptr && WordOfRecord(out[i]) != keys[i]) out[i] = FindRecord(keys[i]);
}

}  // namespace zerin::wordmodel

#endif  // ZERIN_MODELS_WORDMODELDATA_H_
