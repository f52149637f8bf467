// SPDX-License-Identifier: Apache-2.0
// Builds the one-line JSON objects the tool prints with --json, and the number
// formatting shared with the plain-text output.
//
// Strings are taken as UTF-8 bytes; bytes that are not valid UTF-8 (a file
// name, say) come out as \ufffd so that every line stays valid JSON.
// A value type; no shared state.
#ifndef ZERIN_CLI_JSONOBJECT_H_
#define ZERIN_CLI_JSONOBJECT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zerin::cli {

// `bytes` as a quoted, escaped JSON string.
std::string JsonString(std::string_view bytes);

// The shortest decimal form that reads back as the same float; "null" for
// values that are not finite (JSON has no form for them).
std::string FormatFloat(float value);

class JsonObject {
 public:
  JsonObject& String(std::string_view key, std::string_view value);
  JsonObject& Integer(std::string_view key, std::int64_t value);
  JsonObject& Number(std::string_view key, float value);
  JsonObject& Bool(std::string_view key, bool value);
  // `json` must already be a JSON value (an array built by the caller, say).
  JsonObject& Raw(std::string_view key, std::string_view json);

  // The finished object, without a line end.
  std::string Text() const { return body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_ = "{";
};

}  // namespace zerin::cli

#endif  // ZERIN_CLI_JSONOBJECT_H_
