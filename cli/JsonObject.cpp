// SPDX-License-Identifier: Apache-2.0
#include "JsonObject.h"

#include <charconv>
#include <cmath>

#include "text/Utf8.h"

namespace zerin::cli {

// Builds JSON text by appending to a string. Each JsonObject setter writes its key through Key,
// then the value, and returns the object so that calls chain. Members keep call order, and a
// repeated key is written twice.
std::string JsonString(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  std::u16string scratch;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Copy the longest valid UTF-8 run, escaping as needed; then replace the
    // offending byte and go on after it.
    const text::Utf8Error error = text::DecodeUtf8(bytes.substr(i), scratch);
    // The error offset counts from i, not from the start of `bytes`, hence the sum.
    const std::size_t end = error ? i + error.offset : bytes.size();
    for (; i < end; ++i) {
      const char c = bytes[i];
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
          } else {
            out += c;
          }
      }
    }
    if (error) {
      out += "\\ufffd";
      // Stepping over just one byte guarantees progress and lets decoding resume at the next, so
      // each offending byte gets its own replacement.
      ++i;
    }
  }
  out += '"';
  return out;
}

std::string FormatFloat(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void JsonObject::Key(std::string_view key) {
  // body_ starts as "{", so a length above 1 means a member is already there and needs a comma
  // after it.
  if (body_.size() > 1) body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
  Key(key);
  body_ += JsonString(value);
  return *this;
}

JsonObject& JsonObject::Integer(std::string_view key, std::int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Number(std::string_view key, float value) {
  Key(key);
  body_ += FormatFloat(value);
  return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
  Key(key);
  // Appended without checking or escaping, so malformed `json` would spoil the whole object.
  body_ += json;
  return *this;
}

}  // namespace zerin::cli
