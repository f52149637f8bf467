// SPDX-License-Identifier: Apache-2.0
// Language codes cross the public interface as narrow strings and live inside
// the library as wide ones: a wide code is narrowed by keeping the low byte of
// each unit, a narrow one widened one unit per byte.
#ifndef ZERIN_DETECT_LANGUAGECODE_H_
#define ZERIN_DETECT_LANGUAGECODE_H_

#include <string>
#include <string_view>

namespace zerin {

inline std::string NarrowCode(std::u16string_view wide) {
  std::string narrow;
  narrow.reserve(wide.size());
  for (const char16_t u : wide) narrow.push_back(static_cast<char>(u & 0xFF));
  return narrow;
}

inline std::u16string WidenCode(std::string_view narrow) {
  std::u16string wide;
  wide.reserve(narrow.size());
  for (const char c : narrow) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_LANGUAGECODE_H_
