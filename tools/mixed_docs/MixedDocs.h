// SPDX-License-Identifier: Apache-2.0
// Mixed documents made from the development set's sentences, with their true
// spans:
//   sentences   2 to 4 languages, 4 to 8 segments of one sentence each
//   paragraphs  2 to 4 languages, 3 to 6 segments of 3 to 5 sentences
//   latin       as sentences, among Latin-script languages only
//   cjk-latin   one ja, zh, zt or ko sentence (or two) with English words put in
//               until a given share of the letters is Latin (5, 10, 20, 30 %)
// Neighbouring segments are of different languages. Sentences come from one
// half of each language's lines (even or odd line numbers), so that settings
// chosen on one half are reported on the other. The output depends only on
// the inputs and the seed.
#ifndef ZERIN_TOOLS_MIXEDDOCS_H_
#define ZERIN_TOOLS_MIXEDDOCS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zerin::tools {

struct Segment {
  std::size_t begin = 0, end = 0;  // bytes of the document's text
  std::string language;
};

struct MixedDoc {
  std::string kind;
  std::string text;  // UTF-8
  std::vector<Segment> segments;  // cover the text; for cjk-latin, one segment
  std::string language;           // cjk-latin: the document's language
  int latin_percent = 0;          // cjk-latin: the share of Latin letters asked for
};

struct BuildOptions {
  std::string devset;     // the development set's folder (sentences/<code>.txt)
  bool odd_half = true;   // sentences of odd line numbers (else even)
  std::size_t documents = 400;  // per kind (cjk-latin: per language and share)
  std::uint64_t seed = 19;
};

// Exits with a message naming the file when a sentence file cannot be read.
std::vector<MixedDoc> BuildMixedDocs(const BuildOptions& options);

}  // namespace zerin::tools

#endif  // ZERIN_TOOLS_MIXEDDOCS_H_
