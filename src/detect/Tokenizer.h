// SPDX-License-Identifier: Apache-2.0
// Cutting text into words and words into n-gram bags, as the scorer and the
// n-gram trainer see them. All functions are stateless; every character test
// works on single UTF-16 code units.
#ifndef ZERIN_DETECT_TOKENIZER_H_
#define ZERIN_DETECT_TOKENIZER_H_

#include <cstddef>
#include <map>
#include <string>

namespace zerin {

// N-gram to occurrence count, in plain code-unit order (a prefix first).
using NGramBag = std::map<std::u16string, double>;

// The next accepted word at or after `position`, lower-cased; `position` moves
// past it. Empty when the text holds no further word.
std::u16string NextWord(const std::u16string& text, std::size_t& position);
// The same into `word`, whose storage is reused; `word` is empty at the end.
void NextWord(const std::u16string& text, std::size_t& position, std::u16string& word);

// The first accepted word of a chunk without white space, lower-cased, or
// empty; `consumed` is where a further scan of the chunk should start (it may
// be one past the chunk's end).
std::u16string ExtractWord(const std::u16string& chunk, std::size_t& consumed);

// The padding of the longer n-grams.
inline constexpr char16_t kNGramBoundary = u'_';

// Clears `bag` and fills it with the word's n-grams: unigrams of the bare word,
// lengths 2 to 5 of the word padded with "_" on both sides.
void ExtractNGrams(const std::u16string& word, NGramBag& bag);

// Units 0x3400-0x4DBF and every unit from 0x4E00 up.
inline bool IsIdeographic(char16_t unit) { return (unit >= 0x3400 && unit <= 0x4DBF) || unit >= 0x4E00; }

}  // namespace zerin

#endif  // ZERIN_DETECT_TOKENIZER_H_
