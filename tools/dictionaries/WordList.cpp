// SPDX-License-Identifier: Apache-2.0
#include "WordList.h"

#include <charconv>
#include <unordered_set>

#include "text/Utf8.h"

namespace zerin::dictbuild {

// Turns a prepared word list into weighted UTF-16 words, stopping at the first bad line; text is
// decoded before the length and duplicate checks, so both work on UTF-16 units.
const char* const kDictionaryCodes[41] = {
    "en", "ca", "mi", "xh", "af", "cy", "mk", "bg", "uk", "da", "de", "es", "fi", "fr",
    "it", "nl", "no", "pl", "pt", "ru", "sv", "tr", "ro", "hr", "hu", "zu", "cs", "sk",
    "lt", "sl", "gl", "lv", "et", "ga", "eu", "mt", "gd", "ms", "id", "is", "sq"};

bool Utf8ToUtf16(const std::string& utf8, std::u16string& out) { return text::TryDecodeUtf8(utf8, out); }

std::string Utf16ToUtf8(const std::u16string& units) { return text::EncodeUtf8(units); }

bool ReadWordList(std::istream& in, const std::string& name, std::vector<WeightedWord>& words,
                  std::string& error) {
  // Entries parsed before a bad line stay in `words`, so its content counts only when the result
  // is true.
  words.clear();
  std::unordered_set<std::u16string> seen;
  std::string line;
  std::size_t lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::size_t tab = line.find('\t');
    // A blank line has no tab and fails here too; a tab at 0 would mean an empty word, which
    // BuildWordGraph rejects.
    if (tab == std::string::npos || tab == 0) return fail("expected <word><TAB><level>");
    const std::string level = line.substr(tab + 1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(level.data(), level.data() + level.size(), value);
    // from_chars stops at the first non-digit, so the `ptr` test is what refuses "3x", a second
    // tab or the '\r' of a CRLF line.
    if (ec != std::errc() || ptr != level.data() + level.size() || value < 1 || value > kWeightLevels) {
      return fail("level must be an integer from 1 to " + std::to_string(kWeightLevels));
    }
    std::u16string word;
    if (!Utf8ToUtf16(line.substr(0, tab), word)) return fail("word is not valid UTF-8");
    if (word.find(u'\0') != std::u16string::npos) return fail("word contains a 0 character");
    if (word.size() > kMaxWordUnits) return fail("word longer than 255 UTF-16 units");
    if (!seen.insert(word).second) return fail("word listed twice");
    // The set holds its own copy, so `word` can be moved; level 3 gives 3 / 4 = 0.75.
    words.push_back({std::move(word), static_cast<float>(value) / static_cast<float>(kWeightLevels)});
  }
  // getline also ends the loop on a stream error; without this test a truncated list would pass as
  // complete.
  if (in.bad()) return fail("read error");
  if (words.empty()) {
    lineNo = 0;
    return fail("no words");
  }
  return true;
}

}  // namespace zerin::dictbuild
