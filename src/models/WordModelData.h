// SPDX-License-Identifier: Apache-2.0
// The built-in word model, compiled from data/wordmodel/ by
// zl_wordmodel_compiler into constant data:
//   * the close groups (CloseGroupModel.h): for each group its member codes
//     and, sorted by word (code-unit order), the words the model knows with
//     each member's frequency per 10^9 words;
//   * the short-text lists (ShortTextModel.h): for each language written in
//     no CJK script its most frequent words, sorted, with their frequency.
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

// Where an entry's word stands in kBytes, in two 16-bit halves: the offset's
// low 16 bits, then its high 8 bits and the length in bytes (at most 255)
// above them. Words that several lists hold are stored once.
using Place = std::uint16_t[2];

struct WordEntry {
  Place place;
  std::uint16_t frequency[kMaxMembers];
};

struct Group {
  const char* members[kMaxMembers];  // two-letter codes; unused slots null
  std::size_t memberCount;
  const WordEntry* words;  // sorted by their UTF-8 bytes
  std::size_t wordCount;
};

struct ListEntry {
  Place place;
  std::uint16_t frequency;
};

struct WordList {
  const char* code;
  const ListEntry* words;  // sorted by their UTF-8 bytes
  std::size_t wordCount;
  std::uint16_t lowest;  // the smallest frequency listed
};

// The word as the tables hold it (UTF-8; a lone surrogate as U+FFFD, which no
// listed word holds), into `out`, whose storage is reused.
inline void ToKey(std::u16string_view word, std::string& out) {
  out.clear();
  pal::AppendUtf8(word, out);
}

}  // namespace zerin::wordmodel

// The words in UTF-8, one after another (embedded by the build's assembler).
extern "C" const char zl_wordmodel_bytes[];

namespace zerin::wordmodel {

inline constexpr const char* kBytes = zl_wordmodel_bytes;

// The word of an entry (WordEntry or ListEntry).
template <class Entry>
std::string_view WordOf(const Entry& e) {
  const std::size_t offset = e.place[0] | static_cast<std::size_t>(e.place[1] & 0xFFu) << 16;
  return {kBytes + offset, static_cast<std::size_t>(e.place[1] >> 8)};
}

// The entry of `key` among `count` entries sorted by their words, or null.
template <class Entry>
const Entry* FindWord(const Entry* entries, std::size_t count, std::string_view key) {
  const Entry* end = entries + count;
  const Entry* it =
      std::lower_bound(entries, end, key, [](const Entry& e, std::string_view k) { return WordOf(e) < k; });
  return it != end && WordOf(*it) == key ? it : nullptr;
}
extern const Group kGroups[];
extern const std::size_t kGroupCount;
extern const WordList kShortLists[];
extern const std::size_t kShortListCount;

}  // namespace zerin::wordmodel

#endif  // ZERIN_MODELS_WORDMODELDATA_H_
