// SPDX-License-Identifier: Apache-2.0
// The stop-word fast path against its straightforward form (below: every
// collected word, blanks included, searched as a substring of every list),
// over random texts and random stop-word maps: built-in lists, lists equal to
// a built-in one under another code, altered built-in lists and lists of odd
// shapes; and the built-in lists without a map against the default map.
// Result and language must agree every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "detect/StopWords.h"
#include "platform/Pal.h"

namespace zerin {
namespace {

bool IsNonLatin(char16_t c) {
  return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x0400 && c <= 0x04FF) || (c >= 0x0590 && c <= 0x05FF) ||
         (c >= 0x0600 && c <= 0x06FF) || (c >= 0x3040 && c <= 0x33FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

tZerinLanguageResult PlainDetect(const std::u16string& text, const StopWordMap& map, std::string& language) {
  std::vector<std::u16string> words;
  std::u16string current;
  bool nonLatin = false;
  auto collect = [&] {
    if (current.empty()) return;
    words.push_back(u" " + current + u" ");
    current.clear();
  };
  for (char16_t c : text) {
    if (IsNonLatin(c)) nonLatin = true;
    if (pal::IsWLower(c)) {
      current.push_back(c);
    } else if (pal::IsWUpper(c)) {
      current.push_back(static_cast<char16_t>(pal::WToLower(c)));
    } else if (c == 0x2018 || c == 0x2019) {
      current.push_back(u'\'');
    } else if (c == 0x201C || c == 0x201D) {
    } else if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20) {
      collect();
    } else if (std::u16string_view(u"!\"(),.:;?[]").find(c) == std::u16string_view::npos) {
      current.push_back(c);
    }
  }
  collect();
  if (nonLatin) return ResultUndetermined;
  std::vector<std::int32_t> hits(map.size(), 0);
  const std::int32_t threshold = std::max<std::int32_t>(static_cast<std::int32_t>(words.size() / 4), 4);
  if (words.empty()) return ResultUndetermined;
  for (const std::u16string& word : words) {
    std::size_t k = 0;
    for (const auto& [code, list] : map) {
      if (list.find(word) != std::u16string::npos) {
        hits[k] += word.size() < 8 ? 1 : 4;
        if (hits[k] >= threshold) {
          language = code;
          return ResultSuccess;
        }
      }
      ++k;
    }
  }
  return ResultUndetermined;
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::size_t Below(std::size_t n) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>((z ^ (z >> 31)) % n);
  }

 private:
  std::uint64_t state_;
};

std::vector<std::u16string> Tokens(std::u16string_view list) {
  std::vector<std::u16string> out;
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t end = std::min(list.find(u' ', i), list.size());
    if (end > i) out.emplace_back(list.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

TEST(StopWordsOracleTest, AgreesWithThePlainSearch) {
  const char* const kCodes[] = {"en", "fr", "de", "es"};
  std::vector<std::u16string> vocabulary;
  for (const char* code : kCodes)
    for (std::u16string& t : Tokens(BuiltInStopWords(code))) vocabulary.push_back(std::move(t));
  const std::u16string kOther[] = {u"Maison", u"the", u"THE", u"Hund", u"cat", u"don’t", u"“quoted”", u"x-y",
                                   u"a", u"por~qué", u"über", u"İstanbul", u"12", u"(de)", u"l'été", u"élan",
                                   u"yourselves", u"ich,", u"Ωmega", u"ça", u"\t", u"es.", u"it's", u"ab\u00A0cd"};
  const char16_t kSeparators[] = {u' ', u' ', u' ', u'\t', u'\n', u'\r', u',', u'.', 0x00A0};

  Random rnd(31337);
  std::size_t decided = 0, decidedByDefaults = 0;
  for (int round = 0; round < 20000; ++round) {
    // A text of stop words of one or two lists and other words; now and then
    // one of about 512 words, where the path walks the text twice instead of
    // once.
    std::u16string text;
    const std::size_t n = round % 40 == 0 ? 490 + rnd.Below(50) : rnd.Below(30);
    for (std::size_t i = 0; i < n; ++i) {
      text += rnd.Below(3) == 0 ? kOther[rnd.Below(std::size(kOther))] : vocabulary[rnd.Below(vocabulary.size())];
      text += kSeparators[rnd.Below(std::size(kSeparators))];
    }

    // A map: the built-in lists, or a few lists of various kinds.
    StopWordMap map;
    bool filled = false;
    if (rnd.Below(3) == 0) {
      filled = FillDefaultStopWords(map);
    } else {
      const std::size_t lists = 1 + rnd.Below(5);
      for (std::size_t l = 0; l < lists; ++l) {
        const std::string code = std::string(1, static_cast<char>('a' + rnd.Below(26))) + "x";
        std::u16string list(BuiltInStopWords(kCodes[rnd.Below(4)]));
        switch (rnd.Below(5)) {
          case 0: break;                           // a built-in list under another code
          case 1: list.erase(0, 1); break;         // its first word no longer delimited
          case 2: list[rnd.Below(list.size())] = u'x'; break;  // altered: searched plainly
          case 3: list += u"extra "; break;        // learned a word
          default: {                               // odd shape: random tokens, doubled blanks, tabs
            list.clear();
            const std::size_t words = rnd.Below(20);
            for (std::size_t w = 0; w < words; ++w) {
              list += rnd.Below(4) == 0 ? u"  " : rnd.Below(6) == 0 ? u"\t" : u" ";
              list += vocabulary[rnd.Below(vocabulary.size())];
            }
            if (rnd.Below(2) == 0) list += u" ";
          }
        }
        map[code] = list;
      }
      if (rnd.Below(2) == 0) map[kCodes[rnd.Below(4)]] = std::u16string(BuiltInStopWords(kCodes[rnd.Below(4)]));
    }

    std::string expected = "unset", actual = "unset";
    const tZerinLanguageResult want = PlainDetect(text, map, expected);
    const tZerinLanguageResult got = DetectByStopWords(text, map, actual);
    ASSERT_EQ(got, want) << "round " << round;
    ASSERT_EQ(actual, expected) << "round " << round;
    if (filled) {  // the same without comparing the lists
      std::string viaDefault = "unset";
      ASSERT_EQ(DetectByDefaultStopWords(text, map, viaDefault), want) << "round " << round;
      ASSERT_EQ(viaDefault, expected) << "round " << round;
    }
    if (want == ResultSuccess) ++decided;

    // The built-in lists without a map answer as the default map does.
    StopWordMap defaults;
    FillDefaultStopWords(defaults);
    std::string plain = "unset", fast = "unset";
    ASSERT_EQ(DetectByBuiltInStopWords(text, fast), PlainDetect(text, defaults, plain)) << "round " << round;
    ASSERT_EQ(fast, plain) << "round " << round;
    if (plain != "unset") ++decidedByDefaults;
  }
  // Both outcomes must have been reached for the comparison to mean anything.
  EXPECT_GT(decided, 1000u);
  EXPECT_LT(decided, 19000u);
  EXPECT_GT(decidedByDefaults, 1000u);
}

}  // namespace
}  // namespace zerin
