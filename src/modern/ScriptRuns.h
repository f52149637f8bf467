// SPDX-License-Identifier: Apache-2.0
// The first cut of span detection: a text's words, each of one script, grouped
// into runs of one script. Spaces, punctuation and digits belong to no word;
// a combining mark belongs to the word of the letter before it, and an
// apostrophe or hyphen between two letters joins them into one word.
//
// Han and kana form one script (CJK: Chinese and Japanese write both), and a
// CJK run, which has no spaces, is cut into words of at most kMaxCjkUnits
// units so that a language change inside it can be found.
#ifndef ZERIN_MODERN_SCRIPTRUNS_H_
#define ZERIN_MODERN_SCRIPTRUNS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zerin::modern {

enum class ScriptClass : std::uint8_t {
  kNone = 0,  // not a letter
  kLatin,
  kCyrillic,
  kGreek,
  kArabic,
  kHebrew,
  kCjk,       // Han and kana
  kHangul,
  kOther,     // letters of a script no detection language is written in
};
constexpr std::size_t kScriptClasses = 9;

// A Han, kana or Hangul character carries about as much as this many letters
// of an alphabet (a Chinese word is one or two characters, an English one five).
constexpr std::uint32_t kCjkWeight = 3;
constexpr std::uint32_t kHangulWeight = 2;
constexpr std::size_t kMaxCjkUnits = 10;

struct TextWord {
  std::uint32_t begin = 0, end = 0;  // units of the text
  std::uint32_t weight = 0;          // letters, Han and kana counting kCjkWeight, Hangul kHangulWeight
  ScriptClass script = ScriptClass::kNone;
  bool capitals = false;             // two or more letters, every one upper-case
};

struct ScriptRun {
  std::uint32_t first = 0, last = 0;  // words [first, last)
  std::uint32_t weight = 0;
  ScriptClass script = ScriptClass::kNone;
};

struct ScannedText {
  std::vector<TextWord> words;
  std::vector<ScriptRun> runs;
  bool kana = false;  // the text holds a hiragana or katakana letter
  std::uint32_t weights[kScriptClasses] = {};
  void Clear();
};

// The script class of one code point (kNone for anything but a letter).
ScriptClass ClassOf(char32_t c);

// Cuts `text` into words and runs (`out` is cleared first).
void ScanText(std::u16string_view text, ScannedText& out);

// The word as the n-gram scorer sees it: lower-cased as the tokenizer does it,
// curly apostrophes straight, combining marks left out.
void ScoredForm(std::u16string_view text, const TextWord& word, std::u16string& out);

// Whether the text's letters belong to more than one script class.
bool HasSeveralScripts(std::u16string_view text);

// The same question answered one code point at a time, as a decoder meets
// them: Several() is HasSeveralScripts of the text the code points make.
class ScriptClassSet {
 public:
  ScriptClassSet();
  void Add(char32_t c) {
    seen_ |= 1u << (c < 0x10000 ? table_[c] & kClassBits : static_cast<unsigned>(ClassOf(c)));
  }
  bool Several() const {
    const unsigned letters = seen_ & ~1u;  // kNone is no script
    return (letters & (letters - 1)) != 0;
  }

 private:
  static constexpr unsigned kClassBits = 0x0F;
  const std::uint8_t* table_;  // per unit of the basic plane, the class in kClassBits
  unsigned seen_ = 0;
};

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_SCRIPTRUNS_H_
