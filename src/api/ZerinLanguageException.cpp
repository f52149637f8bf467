// SPDX-License-Identifier: Apache-2.0
#include "ZerinLanguage.h"

namespace {

// The message prefixes of the codes that carry one; every other code keeps the
// text as given.
std::u16string ComposeMessage(std::int32_t code, const std::u16string& text) {
  switch (code) {
    case 1:
      return u"Invalid argument " + text;
    case 2:
      return u"File not found " + text;
    case 3:
      return u"Directory not found " + text;
    case 4:
      return u"Unabble to open file " + text;
    default:
      return text;
  }
}

}  // namespace

ZerinLanguageException::ZerinLanguageException(std::int32_t code, const std::u16string& text)
    : code_(code), message_(ComposeMessage(code, text)) {}

ZerinLanguageException::~ZerinLanguageException() = default;
