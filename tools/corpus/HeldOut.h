// SPDX-License-Identifier: Apache-2.0
// The fixed split of the training corpus into a training part and a held-out
// part that no model is ever trained on. Every tool that reads the corpus
// (n-gram trainer, development set, dictionary coverage) decides through these
// functions, so the parts are the same everywhere:
//   * text/<code>.txt: the line with 0-based index i is held out when
//     i % 10 == 9 (every tenth line);
//   * words/<code>.tsv: a word is held out when the 32-bit FNV-1a hash of its
//     UTF-8 bytes, exactly as written in the file's first column, is 0 modulo
//     10 (about 10% of the types, independent of their order or count).
// Stateless; safe from any thread.
#ifndef ZERIN_TOOLS_CORPUS_HELDOUT_H_
#define ZERIN_TOOLS_CORPUS_HELDOUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zerin::corpus {

inline constexpr std::size_t kHeldOutPeriod = 10;

// 32-bit FNV-1a (offset basis 2166136261, prime 16777619) of the bytes.
std::uint32_t Fnv1a32(std::string_view bytes);

// Whether the text line with this 0-based index belongs to the held-out part.
bool IsHeldOutLine(std::size_t lineIndex);

// Whether the word-list entry (its UTF-8 bytes) belongs to the held-out part.
bool IsHeldOutWord(std::string_view utf8Word);

}  // namespace zerin::corpus

#endif  // ZERIN_TOOLS_CORPUS_HELDOUT_H_
