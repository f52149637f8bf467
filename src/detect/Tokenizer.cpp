// SPDX-License-Identifier: Apache-2.0
#include "detect/Tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/Pal.h"

namespace zerin {
namespace {

constexpr char16_t kHyphen = u'-';
constexpr char16_t kApostrophe = u'\'';
constexpr char16_t kLeftQuote = 0x2018;
constexpr char16_t kRightQuote = 0x2019;
constexpr char16_t kBoundary = kNGramBoundary;

inline bool IsSpace(char16_t u) { return pal::IsWSpace(u) != 0; }
inline bool IsLetter(char16_t u) { return pal::IsWAlpha(u) != 0; }
inline bool IsDigit(char16_t u) { return pal::IsWDigit(u) != 0; }
// Lower-cased: letters (and U+0237) that are upper case (or U+00DF).
inline bool Lowers(char16_t u) { return (IsLetter(u) || u == 0x0237) && (pal::IsWUpper(u) != 0 || u == 0x00DF); }
// The two curly quotes count as apostrophes while a run is scanned; AcceptApostrophes later folds
// those it keeps into the plain one.
inline bool IsApostrophe(char16_t u) { return u == kApostrophe || u == kRightQuote || u == kLeftQuote; }
inline bool IsWordCharacter(char16_t u) { return IsLetter(u) || IsDigit(u) || u == kHyphen || IsApostrophe(u); }

// The apostrophe rules of a token that holds one; false rejects the token.
bool AcceptApostrophes(std::u16string& token) {
  // Edits the token in place, even on paths that then return false, so the caller must clear a
  // rejected token. The token must not be empty, as front() and back() are read.
  const std::size_t len = token.size();
  if (len == 1) return false;
  const bool first = IsApostrophe(token.front());
  const bool last = IsApostrophe(token.back());
  // One enclosing pair is taken as quotation marks and stripped: 'don't' becomes don't, while
  // ''a'' is rejected because an apostrophe still leads.
  if (first && last) {
    if (len == 2) return false;
    token.pop_back();
    token.erase(0, 1);
    if (!IsLetter(token.front())) return false;
  } else if (first) {
    // An apostrophe at one end only is kept just in two-unit tokens: 'n and n' pass, 'tis and
    // dogs' are rejected.
    if (len > 2 || !IsLetter(token[1])) return false;
  } else if (last) {
    if (len > 2 || !IsLetter(token[0])) return false;
  }
  int replaced = 0;
  for (char16_t& u : token) {
    if (u == kLeftQuote || u == kRightQuote) {
      u = kApostrophe;
      ++replaced;
    }
  }
  // Only curly quotes left after the stripping count here, so a'b'c passes with plain apostrophes
  // and fails with two curly ones.
  return replaced <= 1;
}

void LowerCase(std::u16string& token) {
  for (char16_t& u : token) {
    if (Lowers(u)) u = static_cast<char16_t>(pal::WToLower(u) & 0xFFFF);
  }
}

// The first accepted word of `chunk` into `token` (empty when there is none);
// `consumed` as for ExtractWord.
void ExtractWordInto(std::u16string_view chunk, std::size_t& consumed, std::u16string& token) {
  token.clear();
  const std::size_t length = chunk.size();
  std::size_t start = 0;
  while (start < length) {
    bool hasApostrophe = false;
    bool hasDigit = false;
    std::size_t i = start;
    while (i < length && IsWordCharacter(chunk[i])) {
      if (IsApostrophe(chunk[i])) hasApostrophe = true;
      if (IsDigit(chunk[i])) hasDigit = true;
      ++i;
    }
    if (i == start) {
      ++start;
      continue;
    }
    const std::u16string_view run = chunk.substr(start, i - start);
    // The unit that ended the run cannot start a word, so it is skipped too. A run that reaches
    // the chunk's end leaves start at length + 1, which also ends the loop.
    start = i + 1;
    // A digit rejects the whole run: "mp3" yields nothing, not "mp".
    if (hasDigit) continue;
    token.assign(run);
    if (hasApostrophe && !AcceptApostrophes(token)) {
      token.clear();
      continue;
    }
    LowerCase(token);
    consumed = start;
    return;
  }
  consumed = start;
}

}  // namespace

std::u16string ExtractWord(const std::u16string& chunk, std::size_t& consumed) {
  std::u16string token;
  ExtractWordInto(chunk, consumed, token);
  return token;
}

void NextWord(const std::u16string& text, std::size_t& position, std::u16string& word) {
  word.clear();
  const std::size_t length = text.size();
  while (position < length) {
    std::size_t i = position;
    while (i < length && !IsSpace(text[i])) ++i;
    if (i == position) {
      ++position;
      continue;
    }
    std::size_t consumed = 0;
    ExtractWordInto(std::u16string_view(text).substr(position, i - position), consumed, word);
    if (!word.empty()) {
      // Resumes inside the same chunk: in "foo,bar" the first call stops at 4, and the next finds
      // "bar". After the last word, position may be text.size() + 1.
      position += consumed;
      return;
    }
    position = i + 1;
  }
}

std::u16string NextWord(const std::u16string& text, std::size_t& position) {
  std::u16string word;
  NextWord(text, position, word);
  return word;
}

void ExtractNGrams(const std::u16string& word, NGramBag& bag) {
  bag.clear();
  if (word.empty()) return;
  // The bare word's length sets the limit, not the padded one: "ab" gives a, b, _a, ab and b_, but
  // no "_ab".
  const std::size_t maxN = std::min<std::size_t>(word.size(), 5);
  std::u16string padded;
  const std::u16string* s = &word;
  for (std::size_t n = 1; n <= maxN; ++n) {
    // Padding is built once, and s stays on it for all greater lengths; a one-unit word never gets
    // here.
    if (n == 2) {
      padded.reserve(word.size() + 2);
      padded.push_back(kBoundary);
      padded += word;
      padded.push_back(kBoundary);
      s = &padded;
    }
    for (std::size_t k = 0; k + n <= s->size(); ++k) bag[s->substr(k, n)] += 1.0;
  }
}

}  // namespace zerin
