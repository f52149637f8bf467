// SPDX-License-Identifier: Apache-2.0
// The scorer's script gate: the languages of a few scripts are eligible only
// when the text holds at least one unit of their script; all other languages
// are always eligible. Shared by the reference and the fast scorer.
#ifndef ZERIN_DETECT_SCRIPTGATE_H_
#define ZERIN_DETECT_SCRIPTGATE_H_

#include <string_view>

namespace zerin {

enum Script { kCyrillic, kHan, kKana, kHangul, kGreek, kHebrew, kArabic, kScriptCount, kAnyScript = kScriptCount };

// Which scripts a text holds; kAnyScript is always present.
class ScriptsPresent {
 public:
  explicit ScriptsPresent(std::u16string_view text);
  bool Has(Script script) const { return present_[script]; }
  // Whether the language of this (two-unit) code is eligible for the text.
  bool Admits(std::u16string_view code) const { return present_[RequiredScript(code)]; }

  // The script a language needs (kAnyScript for most languages).
  static Script RequiredScript(std::u16string_view code);

 private:
  bool present_[kScriptCount + 1] = {};
};

}  // namespace zerin

#endif  // ZERIN_DETECT_SCRIPTGATE_H_
