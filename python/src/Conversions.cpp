// SPDX-License-Identifier: Apache-2.0
#include "Conversions.h"

#include <Python.h>

#include <set>

namespace py = pybind11;

namespace zerin::python {
namespace {

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

const std::set<std::string>& DetectionCodes() {
  static const std::set<std::string> codes = [] {
    std::set<std::string> s;
    for (const zerin::LanguageInfo& info : zerin::Languages())
      if (info.detection) s.insert(info.code);
    return s;
  }();
  return codes;
}

}  // namespace

Text::Text(py::handle value, const char* what) {
  if (!PyUnicode_Check(value.ptr()))
    throw py::type_error(std::string(what) + " must be str, not " + TypeName(value));
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
  if (data != nullptr) {
    utf8_ = std::string_view(data, static_cast<std::size_t>(size));
    return;
  }
  // Lone surrogates cannot be UTF-8: hand the library the UTF-16 units as they are.
  PyErr_Clear();
  py::object bytes = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(value.ptr(), "utf-16-le", "surrogatepass"));
  if (!bytes) throw py::error_already_set();
  char* raw = nullptr;
  Py_ssize_t length = 0;
  PyBytes_AsStringAndSize(bytes.ptr(), &raw, &length);
  utf16_.resize(static_cast<std::size_t>(length) / 2);
  for (std::size_t i = 0; i < utf16_.size(); ++i)
    utf16_[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                      (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  from_utf16_ = true;
}

std::size_t Text::ToIndex(std::size_t offset) const {
  std::size_t index = 0;
  if (IsUtf8()) {
    for (std::size_t i = 0; i < offset && i < utf8_.size(); ++i)
      if ((static_cast<unsigned char>(utf8_[i]) & 0xC0) != 0x80) ++index;
    return index;
  }
  for (std::size_t i = 0; i < offset && i < utf16_.size(); ++i) {
    const char16_t u = utf16_[i];
    const bool low_of_pair = u >= 0xDC00 && u <= 0xDFFF && i > 0 && utf16_[i - 1] >= 0xD800 && utf16_[i - 1] <= 0xDBFF;
    if (!low_of_pair) ++index;
  }
  return index;
}

zerin::Detection Detect(const Text& text, const zerin::DetectOptions& options) {
  return text.IsUtf8() ? zerin::Detect(text.Utf8(), options) : zerin::Detect(text.Utf16(), options);
}

std::string LanguageArgument(py::handle value, const char* what) {
  if (!PyUnicode_Check(value.ptr()))
    throw py::type_error(std::string(what) + " must be str, not " + TypeName(value));
  return value.cast<std::string>();
}

zerin::DetectOptions MakeDetectOptions(py::handle languages, bool fast_path, bool whole_text, int candidates,
                                       int threshold, const std::string& invalid, bool word_model) {
  zerin::DetectOptions options;
  if (!languages.is_none()) {
    if (PyUnicode_Check(languages.ptr()))
      throw py::type_error("languages must be a sequence of codes such as ['en', 'de'], not a str");
    for (py::handle code : languages) {
      std::string c = LanguageArgument(code, "each language code");
      if (DetectionCodes().count(c) == 0) throw py::value_error("unknown language code '" + c + "'");
      options.languages.push_back(std::move(c));
    }
  }
  if (threshold < 0) throw py::value_error("threshold must be 0 or more, not " + std::to_string(threshold));
  if (invalid == "error") {
    options.invalid = zerin::InvalidInput::kReject;
  } else if (invalid == "replace") {
    options.invalid = zerin::InvalidInput::kReplace;
  } else {
    throw py::value_error("invalid must be 'error' or 'replace', not '" + invalid + "'");
  }
  options.fast_path = fast_path;
  options.whole_text = whole_text;
  options.max_candidates = candidates;
  options.threshold = threshold;
  options.word_model = word_model;
  return options;
}

const char* StatusName(zerin::Status status) {
  switch (status) {
    case zerin::Status::kOk: return "ok";
    case zerin::Status::kUndetermined: return "undetermined";
    case zerin::Status::kInvalidInput: return "invalid-input";
    case zerin::Status::kUnknownLanguage: return "unknown-language";
    case zerin::Status::kNoDictionary: return "no-dictionary";
    case zerin::Status::kFailure: return "failure";
  }
  return "failure";
}

const char* MethodName(zerin::Method method) {
  switch (method) {
    case zerin::Method::kNone: return "none";
    case zerin::Method::kStopWords: return "stop-words";
    case zerin::Method::kNGrams: return "n-grams";
    case zerin::Method::kWordModel: return "word-model";
    case zerin::Method::kScripts: return "scripts";
  }
  return "none";
}

}  // namespace zerin::python
