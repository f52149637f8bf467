// SPDX-License-Identifier: Apache-2.0
#include "modern/ScriptRuns.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <memory>

#include "platform/Pal.h"

namespace zerin::modern {
namespace {

// Per unit of the basic plane: the script class in the low bits, and flags.
enum : std::uint8_t {
  // The low four bits hold a ScriptClass value and the flags start above them, so one byte carries
  // both: a Latin capital is 0x81, a hiragana letter 0x46.
  kClassMask = 0x0F,
  kMark = 0x10,    // a combining mark
  kJoiner = 0x20,  // an apostrophe or hyphen, which joins two letters
  kKana = 0x40,    // hiragana or katakana
  kUpper = 0x80,   // an upper-case letter
};

// Marks and joiners return before the letter test and carry no class, so ScanText sees them as
// kNone and handles them in branches of their own.
std::uint8_t Classify(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  const std::int8_t type = u_charType(cp);
  if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK) return kMark;
  if (c == u'\'' || c == 0x2018 || c == 0x2019 || c == u'-' || c == 0x2010) return kJoiner;
  const bool letter = c < 0x10000 ? pal::IsWAlpha(static_cast<int>(c)) != 0 : u_isalpha(cp) != 0;
  if (!letter) return 0;
  std::uint8_t flags = type == U_UPPERCASE_LETTER ? kUpper : 0;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(cp, &status);
  ScriptClass cls = ScriptClass::kOther;
  switch (script) {
    case USCRIPT_LATIN: cls = ScriptClass::kLatin; break;
    case USCRIPT_CYRILLIC: cls = ScriptClass::kCyrillic; break;
    case USCRIPT_GREEK: cls = ScriptClass::kGreek; break;
    case USCRIPT_ARABIC: cls = ScriptClass::kArabic; break;
    case USCRIPT_HEBREW: cls = ScriptClass::kHebrew; break;
    case USCRIPT_HAN: cls = ScriptClass::kCjk; break;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
      cls = ScriptClass::kCjk;
      flags |= kKana;
      break;
    case USCRIPT_HANGUL: cls = ScriptClass::kHangul; break;
    default:
      // The prolonged sound mark and the halfwidth kana marks are letters of
      // no one script, used in kana words.
      if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF61 && c <= 0xFF9F)) {
        cls = ScriptClass::kCjk;
        flags |= kKana;
      }
      break;
  }
  return static_cast<std::uint8_t>(flags | static_cast<std::uint8_t>(cls));
}

struct UnitClasses {
  std::uint8_t of[0x10000];
};

// Built on the first call and shared from then on; a function-local static is initialized once
// even when threads race for it. Surrogate units stay 0, so a lone one is no letter and ends the
// open word.
const UnitClasses& Classes() {
  static const std::unique_ptr<UnitClasses> table = [] {
    auto t = std::make_unique<UnitClasses>();
    for (char32_t u = 0; u < 0x10000; ++u) t->of[u] = (u >= 0xD800 && u <= 0xDFFF) ? 0 : Classify(u);
    return t;
  }();
  return *table;
}

// The code point at `i` and its length in units; a lone surrogate is itself.
inline char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& length) {
  const char16_t u = text[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    length = 2;
    // The pair D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  length = 1;
  return u;
}

inline std::uint8_t FlagsOf(const UnitClasses& table, char32_t c) {
  return c < 0x10000 ? table.of[c] : Classify(c);
}

std::uint32_t WeightOf(ScriptClass cls) {
  if (cls == ScriptClass::kCjk) return kCjkWeight;
  if (cls == ScriptClass::kHangul) return kHangulWeight;
  return 1;
}

}  // namespace

void ScannedText::Clear() {
  words.clear();
  runs.clear();
  kana = false;
  for (std::uint32_t& w : weights) w = 0;
}

ScriptClass ClassOf(char32_t c) {
  return static_cast<ScriptClass>(FlagsOf(Classes(), c) & kClassMask);
}

// One pass builds the words, then a second loop groups them into runs. Offsets are stored in 32
// bits, so the text must have fewer than 4 Gi units.
void ScanText(std::u16string_view text, ScannedText& out) {
  out.Clear();
  const UnitClasses& table = Classes();
  bool open = false;         // the last word may still grow
  std::size_t cjkUnits = 0;  // units of the open CJK word
  std::uint32_t letters = 0, uppers = 0;
  // `capitals` can be set only when a word is complete: "NASA" has 4 letters and 4 uppers, while a
  // lone "A" fails the minimum of two. Calling it with no open word does nothing.
  auto close = [&] {
    if (open) out.words.back().capitals = letters >= 2 && uppers == letters;
    open = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const char32_t c = CodePointAt(text, i, length);
    const std::uint8_t flags = FlagsOf(table, c);
    const auto cls = static_cast<ScriptClass>(flags & kClassMask);
    const auto at = static_cast<std::uint32_t>(i);
    if (cls != ScriptClass::kNone) {
      TextWord* word = open ? &out.words.back() : nullptr;
      if (word == nullptr || word->script != cls || word->end != at ||
          (cls == ScriptClass::kCjk && cjkUnits >= kMaxCjkUnits)) {
        // Must come before the push_back, because it writes to the last word. The size limit cuts
        // 23 one-unit Han characters into words of 10, 10 and 3.
        close();
        out.words.push_back({at, at, 0, cls, false});
        word = &out.words.back();
        open = true;
        cjkUnits = 0;
        letters = uppers = 0;
      }
      word->end = static_cast<std::uint32_t>(i + length);
      word->weight += WeightOf(cls);
      cjkUnits += length;
      ++letters;
      if (flags & kUpper) ++uppers;
      if (flags & kKana) out.kana = true;
    } else if ((flags & kMark) && open && out.words.back().end == at) {
      // The mark extends the word but adds no weight and no letter, so accents do not change the
      // weight or the capitals test.
      out.words.back().end = static_cast<std::uint32_t>(i + length);
    } else if ((flags & kJoiner) && open && out.words.back().end == at && out.words.back().script != ScriptClass::kCjk &&
               i + 1 < text.size()) {
      // Joins only when a letter of the same script follows.
      std::size_t next = 1;
      // Only looks ahead; the letter itself is taken by the next turn of the loop. "it's" becomes
      // one word of weight 3, while in "dogs' " the word ends before the apostrophe.
      const char32_t after = CodePointAt(text, i + 1, next);
      if (static_cast<ScriptClass>(FlagsOf(table, after) & kClassMask) == out.words.back().script)
        out.words.back().end = static_cast<std::uint32_t>(i + length);
      else
        close();
    } else {
      close();
    }
    i += length;
  }
  // A word that reaches the end of the text has met nothing that closes it, so its `capitals` is
  // still unset here.
  close();

  for (std::uint32_t w = 0; w < out.words.size(); ++w) {
    const TextWord& word = out.words[w];
    out.weights[static_cast<std::size_t>(word.script)] += word.weight;
    // A run starts empty and grows word by word, so runs cover all words without gaps and
    // neighbouring runs differ in script: Latin, Latin, CJK gives [0, 2) and [2, 3).
    if (out.runs.empty() || out.runs.back().script != word.script) out.runs.push_back({w, w, 0, word.script});
    out.runs.back().last = w + 1;
    out.runs.back().weight += word.weight;
  }
}

// `word` must come from a scan of this same `text`, since its offsets index it directly. "Don’t"
// comes out as "don't", and an e followed by U+0301 as a plain e.
void ScoredForm(std::u16string_view text, const TextWord& word, std::u16string& out) {
  out.clear();
  const UnitClasses& table = Classes();
  for (std::uint32_t i = word.begin; i < word.end; ++i) {
    char16_t u = text[i];
    if (table.of[u] & kMark) continue;
    if (u == 0x2018 || u == 0x2019) u = u'\'';
    // The tokenizer's rule: upper-case letters (and U+00DF, U+0237) lower-cased.
    if ((pal::IsWAlpha(u) || u == 0x0237) && (pal::IsWUpper(u) || u == 0x00DF))
      u = static_cast<char16_t>(pal::WToLower(u) & 0xFFFF);
    out.push_back(u);
  }
}

// The table is never freed or moved while the program runs normally, so the set can keep a bare
// pointer to it. The assertion ties the header's own mask to the one the table is built with, and
// checks that every class fits in it.
ScriptClassSet::ScriptClassSet() : table_(Classes().of) {
  static_assert(kClassBits == kClassMask && kScriptClasses <= kClassMask + 1);
}

bool HasSeveralScripts(std::u16string_view text) {
  const UnitClasses& table = Classes();
  unsigned seen = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const char32_t c = CodePointAt(text, i, length);
    i += length;
    const unsigned cls = FlagsOf(table, c) & kClassMask;
    if (cls == 0) continue;
    seen |= 1u << cls;
    // Clearing the lowest set bit leaves something only if two classes were seen: Latin alone is
    // 0x02 and gives 0, Latin with CJK is 0x42 and gives 0x40. The scan stops at the first letter
    // of a second class. Scripts that fall under kOther share one bit, so two of them count as
    // one.
    if ((seen & (seen - 1)) != 0) return true;
  }
  return false;
}

}  // namespace zerin::modern
