// SPDX-License-Identifier: Apache-2.0
// The built-in n-gram tables: 24-byte records and the index of the 49 tables
// (48 languages in alphabetical order, then the background table "Overall").
// The records are constant data embedded in the library at build time from the
// text files of data/ngrams/; nothing here is ever copied or freed.
#ifndef ZERIN_MODELS_NGRAMRECORD_H_
#define ZERIN_MODELS_NGRAMRECORD_H_

#include <cstddef>

namespace zerin {

// One n-gram with its score interval. The n-gram is 1 to 5 UTF-16 units padded
// with zero units; a record whose first unit is zero ends a table.
struct NGramRecord {
  char16_t ngram[6];
  float low;
  float mid;
  float high;
};
static_assert(sizeof(NGramRecord) == 24);
static_assert(offsetof(NGramRecord, ngram) == 0);
static_assert(offsetof(NGramRecord, low) == 12);
static_assert(offsetof(NGramRecord, mid) == 16);
static_assert(offsetof(NGramRecord, high) == 20);

struct NGramIndexEntry {
  const char16_t* code;       // zero-terminated
  const NGramRecord* table;   // first record; the table ends at its terminator
};

inline constexpr std::size_t kNGramIndexSize = 49;

// Defined in the generated index; entry order is part of the contract.
extern const NGramIndexEntry kNGramIndex[kNGramIndexSize];

}  // namespace zerin

#endif  // ZERIN_MODELS_NGRAMRECORD_H_
