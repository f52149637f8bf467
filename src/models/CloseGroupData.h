// SPDX-License-Identifier: Apache-2.0
// The built-in word model of the close groups, compiled from data/wordmodel/
// by zl_wordmodel_compiler into constant data (see CloseGroupModel.h for its
// use). For each group: its member codes and, sorted by word (code-unit order),
// the words the model knows with each member's frequency per 10^9 words.
#ifndef ZERIN_MODELS_CLOSEGROUPDATA_H_
#define ZERIN_MODELS_CLOSEGROUPDATA_H_

#include <cstddef>
#include <cstdint>

namespace zerin::closegroup {

inline constexpr std::size_t kMaxMembers = 3;

struct WordEntry {
  std::uint32_t offset;  // first unit of the word in kUnits
  std::uint32_t length;  // units
  std::uint32_t perBillion[kMaxMembers];
};

struct Group {
  const char* members[kMaxMembers];  // two-letter codes; unused slots null
  std::size_t memberCount;
  const WordEntry* words;
  std::size_t wordCount;
};

extern const char16_t kUnits[];  // the words' UTF-16 units, one after another
extern const Group kGroups[];
extern const std::size_t kGroupCount;

}  // namespace zerin::closegroup

#endif  // ZERIN_MODELS_CLOSEGROUPDATA_H_
