// SPDX-License-Identifier: Apache-2.0
// Languages() and Version(): the detection codes of the registry and the codes
// of the built-in dictionaries, named by ICU's English display names.
#include <algorithm>
#include <map>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "detect/LanguageCode.h"
#include "models/Languages.h"

namespace zerin {
inline namespace v1 {
namespace {

// The locale ICU names a code by: the two Chinese models are its scripts.
std::string LocaleOf(const std::string& code) {
  if (code == "zh") return "zh_Hans";
  if (code == "zt") return "zh_Hant";
  return code;
}

// The ISO 15924 code of the script a language is written in (as its model has it).
std::string ScriptOf(const std::string& code) {
  static const std::map<std::string, std::string> kScripts = {
      {"ar", "Arab"}, {"bg", "Cyrl"}, {"el", "Grek"}, {"he", "Hebr"}, {"ja", "Jpan"}, {"kk", "Cyrl"},
      {"ko", "Kore"}, {"mk", "Cyrl"}, {"ru", "Cyrl"}, {"sr", "Cyrl"}, {"uk", "Cyrl"}, {"zh", "Hans"},
      {"zt", "Hant"},
  };
  const auto it = kScripts.find(code);
  return it == kScripts.end() ? "Latn" : it->second;
}

std::string EnglishName(const std::string& code) {
  icu::UnicodeString name;
  icu::Locale(LocaleOf(code).c_str()).getDisplayName(icu::Locale::getEnglish(), name);
  std::string utf8;
  name.toUTF8String(utf8);
  return utf8;
}

// The list; `complete` false when the dictionaries could not be read (their
// codes are then missing).
std::vector<LanguageInfo> BuildList(bool& complete) {
  std::map<std::string, LanguageInfo> byCode;
  Languages::Initialize();
  for (const Language* language : Languages::Instance().Entries()) byCode[NarrowCode(language->code)].detection = true;
  DictionaryRegistry& dictionaries = Languages::Instance().Dictionaries();
  complete = true;
  try {
    dictionaries.LoadDictionaries();
    for (const std::string& code : dictionaries.Codes()) byCode[code].dictionary = true;
  } catch (const ZerinLanguageException&) {
    complete = false;
  }
  std::vector<LanguageInfo> list;
  for (auto& [code, info] : byCode) {
    info.code = code;
    info.name = EnglishName(code);
    info.script = ScriptOf(code);
    list.push_back(std::move(info));
  }
  return list;
}

}  // namespace

std::vector<LanguageInfo> Languages() {
  // Built once. Without the n-gram tables the list is empty, without the
  // dictionaries it lacks their codes; either is tried again by the next call.
  static std::mutex lock;
  static std::vector<LanguageInfo> list;
  const std::lock_guard<std::mutex> guard(lock);
  if (!list.empty()) return list;
  try {
    bool complete = false;
    std::vector<LanguageInfo> built = BuildList(complete);
    if (!complete) return built;
    list = std::move(built);
  } catch (const ZerinLanguageException&) {
    return {};
  }
  return list;
}

const char* Version() { return ZL_VERSION_STRING; }

}  // namespace v1
}  // namespace zerin
