#include "WordList.h"

#include <charconv>
#include <unordered_set>

namespace zerin::dictbuild {

const char* const kDictionaryCodes[41] = {
    "en", "ca", "mi", "xh", "af", "cy", "mk", "bg", "uk", "da", "de", "es", "fi", "fr",
    "it", "nl", "no", "pl", "pt", "ru", "sv", "tr", "ro", "hr", "hu", "zu", "cs", "sk",
    "lt", "sl", "gl", "lv", "et", "ga", "eu", "mt", "gd", "ms", "id", "is", "sq"};

bool Utf8ToUtf16(const std::string& utf8, std::u16string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char b = *p++;
    char32_t cp;
    int more;
    if (b < 0x80) {
      cp = b;
      more = 0;
    } else if (b >= 0xC2 && b < 0xE0) {
      cp = b & 0x1F;
      more = 1;
    } else if (b >= 0xE0 && b < 0xF0) {
      cp = b & 0x0F;
      more = 2;
    } else if (b >= 0xF0 && b < 0xF5) {
      cp = b & 0x07;
      more = 3;
    } else {
      return false;
    }
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += more;
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool ReadWordList(std::istream& in, const std::string& name, std::vector<WeightedWord>& words,
                  std::string& error) {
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
    if (tab == std::string::npos || tab == 0) return fail("expected <word><TAB><level>");
    const std::string level = line.substr(tab + 1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(level.data(), level.data() + level.size(), value);
    if (ec != std::errc() || ptr != level.data() + level.size() || value < 1 || value > kWeightLevels) {
      return fail("level must be an integer from 1 to " + std::to_string(kWeightLevels));
    }
    std::u16string word;
    if (!Utf8ToUtf16(line.substr(0, tab), word)) return fail("word is not valid UTF-8");
    if (word.find(u'\0') != std::u16string::npos) return fail("word contains a 0 character");
    if (word.size() > kMaxWordUnits) return fail("word longer than 255 UTF-16 units");
    if (!seen.insert(word).second) return fail("word listed twice");
    words.push_back({std::move(word), static_cast<float>(value) / static_cast<float>(kWeightLevels)});
  }
  if (in.bad()) return fail("read error");
  if (words.empty()) {
    lineNo = 0;
    return fail("no words");
  }
  return true;
}

}  // namespace zerin::dictbuild
