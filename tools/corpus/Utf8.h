// UTF-8 <-> UTF-16 conversion for the corpus tools. Decoding is strict: a
// malformed sequence, an overlong form, a surrogate code point or a value above
// U+10FFFF makes it fail, so a tool can name the offending line.
// Stateless; safe from any thread.
#ifndef ZERIN_TOOLS_CORPUS_UTF8_H_
#define ZERIN_TOOLS_CORPUS_UTF8_H_

#include <string>
#include <string_view>

namespace zerin::corpus {

// Decodes `in` into UTF-16 units; false (with `out` unspecified) on bad input.
bool DecodeUtf8(std::string_view in, std::u16string& out);

// Encodes UTF-16 units as UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view in);

}  // namespace zerin::corpus

#endif  // ZERIN_TOOLS_CORPUS_UTF8_H_
