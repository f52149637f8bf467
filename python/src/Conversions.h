// SPDX-License-Identifier: Apache-2.0
// Python values to the modern interface's arguments and back.
#ifndef ZERINLANGUAGE_PYTHON_CONVERSIONS_H_
#define ZERINLANGUAGE_PYTHON_CONVERSIONS_H_

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Zerin.h"

namespace zerin::python {

// A Python str as the library reads it: UTF-8 when the str has no lone
// surrogates (the common case, read in place without a copy), else UTF-16 with
// the surrogates kept so that the library reports or replaces them.
class Text {
 public:
  // Throws TypeError naming `what` when `value` is not a str.
  Text(pybind11::handle value, const char* what);

  bool IsUtf8() const { return utf16_.empty() && !from_utf16_; }
  std::string_view Utf8() const { return utf8_; }
  std::u16string_view Utf16() const { return utf16_; }
  // Turns an offset of the library's answer (bytes of the UTF-8 form or units of
  // the UTF-16 form) into an index of the Python str (code points).
  std::size_t ToIndex(std::size_t offset) const;

 private:
  std::string_view utf8_;
  std::u16string utf16_;
  bool from_utf16_ = false;
};

zerin::Detection Detect(const Text& text, const zerin::DetectOptions& options);

// The options of detect(), checked: unknown codes raise ValueError naming the code.
zerin::DetectOptions MakeDetectOptions(pybind11::handle languages, bool fast_path, bool whole_text,
                                       int candidates, int threshold, const std::string& invalid,
                                       bool word_model);

// A language code argument: str, else TypeError naming `what`.
std::string LanguageArgument(pybind11::handle value, const char* what);

// "ok", "undetermined", "invalid-input", ...
const char* StatusName(zerin::Status status);
const char* MethodName(zerin::Method method);

}  // namespace zerin::python

#endif  // ZERINLANGUAGE_PYTHON_CONVERSIONS_H_
