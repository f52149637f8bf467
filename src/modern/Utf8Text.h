// SPDX-License-Identifier: Apache-2.0
// UTF-8 to UTF-16 and back for the modern interface, keeping the byte offset of
// every UTF-16 unit so that results can point into the caller's UTF-8 string.
#ifndef ZERIN_MODERN_UTF8TEXT_H_
#define ZERIN_MODERN_UTF8TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zerin::modern {

class ScriptClassSet;

struct Utf16Text {
  std::u16string units;
  // byte_offsets[i] is the offset in the UTF-8 input of the sequence that gave
  // units[i]; one more entry holds the input's length. Filled only when asked for.
  std::vector<std::uint32_t> byte_offsets;
  bool valid = true;            // false: a bad sequence was met and not replaced
  std::size_t invalid_offset = 0;  // byte offset of the first bad sequence
};

// Decodes `utf8`. A bad sequence (overlong, surrogate, beyond U+10FFFF, cut
// short, stray continuation byte) is read as U+FFFD when `replace` is set (one
// U+FFFD per maximal bad subpart, as the Unicode standard recommends); otherwise
// decoding stops there with `valid` false. Inputs of 4 GiB or more are refused
// as invalid at offset 0xFFFFFFFF when offsets are asked for.
Utf16Text DecodeUtf8(std::string_view utf8, bool replace, bool with_offsets);

// The same without offsets into `units` (its storage reused): false at a bad
// sequence that is not replaced, with its offset in `invalid_offset`.
bool DecodeUtf8Into(std::string_view utf8, bool replace, std::u16string& units, std::size_t& invalid_offset,
                    ScriptClassSet* scripts = nullptr);

// Offset of the first lone surrogate of `utf16`, or npos when it is well formed.
std::size_t FirstLoneSurrogate(std::u16string_view utf16);

// `utf16` with every lone surrogate read as U+FFFD, one unit for one, so that
// offsets stay.
std::u16string ReplaceLoneSurrogates(std::u16string_view utf16);

// Encodes `utf16` as UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view utf16);

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_UTF8TEXT_H_
