// SPDX-License-Identifier: Apache-2.0
// The fixed split of the training corpus into a training part and a held-out
// part that no model is ever trained on. Every tool that reads the corpus
// (n-gram trainer, development set, dictionary coverage) decides through these
// functions, so the parts are the same everywhere:
//   * text/<code>.txt: the line with 0-based index i is held out when
//     i % 10 == 9 (every tenth line);
//   * words/<code>.tsv, split by tokens (the n-gram trainer, the word model and
//     the development set): an entry with count c lends a binomial share of
//     its occurrences, Binomial(c, 1/10) drawn from a generator seeded with
//     the entry's bytes, to the held-out part and the rest to training, so
//     frequent words are in both parts, as they are in real text;
//   * words/<code>.tsv, split by types (the dictionary coverage figures): a
//     word is held out when the 32-bit FNV-1a hash of its UTF-8 bytes, exactly
//     as written in the file's first column, is 0 modulo 10.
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

// Whether the word-list entry (its UTF-8 bytes) belongs to the held-out part
// of the split by types.
bool IsHeldOutWord(std::string_view utf8Word);

// How many of the `count` occurrences of the word-list entry (its UTF-8 bytes,
// as written in the file) are held out in the split by tokens: an exact
// binomial draw up to 1 000 occurrences, its normal approximation (rounded,
// within 0..count) above. The same for the same entry and count everywhere.
std::uint64_t HeldOutTokens(std::string_view utf8Word, std::uint64_t count);

// Which part of the corpus a tool reads.
enum class Split {
  kAll,       // everything: what ships is trained on it
  kTraining,  // the training part only, to tune and measure on the rest
};

}  // namespace zerin::corpus

#endif  // ZERIN_TOOLS_CORPUS_HELDOUT_H_
