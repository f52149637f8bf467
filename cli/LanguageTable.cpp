// SPDX-License-Identifier: Apache-2.0
#include "LanguageTable.h"

namespace zerin::cli {

namespace {

// Holds a fixed table of languages and answers lookups from it by linear scan. The two flags are
// independent: "af" has a dictionary but no detection, "ar" the reverse. Being neighbouring bools,
// they can be swapped in a row without the compiler noticing. DictionaryCodeList follows row
// order, so moving a row changes its text.
constexpr LanguageInfo kLanguages[] = {
    {"af", "Afrikaans", false, true},
    {"ar", "Arabic", true, false},
    {"az", "Azerbaijani", true, false},
    {"bg", "Bulgarian", true, true},
    {"bs", "Bosnian", true, false},
    {"ca", "Catalan", true, true},
    {"cs", "Czech", true, true},
    {"cy", "Welsh", false, true},
    {"da", "Danish", true, true},
    {"de", "German", true, true},
    {"el", "Greek", true, false},
    {"en", "English", true, true},
    {"es", "Spanish", true, true},
    {"et", "Estonian", true, true},
    {"eu", "Basque", true, true},
    {"fi", "Finnish", true, true},
    {"fr", "French", true, true},
    {"ga", "Irish", true, true},
    {"gd", "Scottish Gaelic", false, true},
    {"gl", "Galician", false, true},
    {"he", "Hebrew", true, false},
    {"hr", "Croatian", true, true},
    {"hu", "Hungarian", true, true},
    {"id", "Indonesian", true, true},
    {"is", "Icelandic", true, true},
    {"it", "Italian", true, true},
    {"ja", "Japanese", true, false},
    {"kk", "Kazakh", true, false},
    {"ko", "Korean", true, false},
    {"lt", "Lithuanian", true, true},
    {"lv", "Latvian", true, true},
    {"mi", "Maori", false, true},
    {"mk", "Macedonian", false, true},
    {"ms", "Malay", true, true},
    {"mt", "Maltese", true, true},
    {"nl", "Dutch", true, true},
    {"no", "Norwegian", true, true},
    {"pl", "Polish", true, true},
    {"pt", "Portuguese", true, true},
    {"ro", "Romanian", true, true},
    {"ru", "Russian", true, true},
    {"sk", "Slovak", true, true},
    {"sl", "Slovenian", true, true},
    {"sq", "Albanian", true, true},
    {"sr", "Serbian", true, false},
    {"st", "Southern Sotho", true, false},
    {"sv", "Swedish", true, true},
    {"tr", "Turkish", true, true},
    {"uk", "Ukrainian", true, true},
    {"vi", "Vietnamese", true, false},
    {"xh", "Xhosa", true, true},
    {"zh", "Chinese (simplified)", true, false},
    {"zt", "Chinese (traditional)", true, false},
    {"zu", "Zulu", true, true},
};

}  // namespace

// The span refers to static storage, so it and pointers into it stay valid for the whole run.
std::span<const LanguageInfo> AllLanguages() { return kLanguages; }

const LanguageInfo* FindLanguage(std::string_view code) {
  // The comparison is case-sensitive and covers the whole code: "EN" or "en-US" does not find
  // "en".
  for (const LanguageInfo& info : kLanguages)
    if (info.code == code) return &info;
  // Callers must test for null before using the entry.
  return nullptr;
}

std::string DictionaryCodeList() {
  std::string list;
  for (const LanguageInfo& info : kLanguages) {
    if (!info.dictionary) continue;
    // An empty list means no code has been written yet, so the text has no leading or trailing
    // blank; it begins "af bg ca cs".
    if (!list.empty()) list += ' ';
    list += info.code;
  }
  return list;
}

}  // namespace zerin::cli
