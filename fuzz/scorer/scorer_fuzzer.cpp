// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the fast scorer must give the reference scorer's results, code
// for code and value for value, whatever the text and settings. Texts are
// built from real words of languages that are easily confused, so that the
// scores come close, leaders change and long texts repeat their words; raw
// units reach the tokenizer's odd corners.
//
// Input layout (a short input just ends early):
//   byte 0      bit 0 scan whole text, bits 1-2 threshold (1, 5, 30 or 100),
//               bit 3 add every text read to its end up by word type first,
//               bit 4 sums without wide instructions, bits 5-7 where the
//               exact sums end (never, or after 0, 1, 40, 400, 4000, 40000
//               or 400000 n-grams' worth)
//   byte 1      bits 0-1 the number of candidates, bits 2-5 a repeat count:
//               the text is the body (below, at most 8000 units) that many
//               times plus once, bit 6 bag words longer than 3 units window
//               by window
//   per cand.   one byte, the code kCodes[byte % size]
//   the rest    the body: a byte below 0xC0 is the word kWords[byte % size]
//               followed by a blank, 0xC0 to 0xEF a separator, 0xF0 and up
//               a raw UTF-16LE unit from the next two bytes
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ZerinLanguage.h"
#include "detect/FastScorer.h"
#include "detect/Scorer.h"
#include "models/Languages.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

const char* const kCodes[] = {"hr", "bs", "sr", "sl", "id", "ms", "da", "no", "sv", "es", "pt", "ca",
                              "it", "cs", "sk", "en", "de", "nl", "ru", "uk", "zh", "ja", "xx", "EN"};

const char16_t* const kWords[] = {
    // hr, bs, sl
    u"kako", u"što", u"šta", u"nije", u"bilo", u"vrijeme", u"vreme", u"hvala", u"čovjek", u"kaj", u"zdaj",
    // id, ms
    u"tidak", u"bisa", u"boleh", u"kerana", u"karena", u"sudah", u"telah", u"mereka", u"saya",
    // da, no, sv
    u"ikke", u"inte", u"hvad", u"hva", u"vad", u"noget", u"noe", u"något", u"meg", u"mig",
    // es, pt, ca, it
    u"que", u"não", u"també", u"perché", u"está", u"està", u"cosa", u"coisa", u"muito", u"molt",
    // cs, sk
    u"není", u"nie", u"jsem", u"som", u"také", u"tiež",
    // en, de, nl
    u"the", u"and", u"nicht", u"niet", u"because", u"weil", u"omdat",
    // ru, uk, zh, ja
    u"это", u"що", u"не", u"是的", u"我们", u"です", u"ありがとう",
    // odd ones: unknown to every table, too long to remember, apostrophes
    u"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", u"xzq", u"don't", u"'s", u"l'école", u"e-mail"};

const char16_t kSeparators[] = {u' ', u'\n', u',', u'.', u'\t', u'-', u'\'', 0x2019, u'1', u'_', 0x00A0};

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialized = [] {
    zerin::Languages::Initialize();
    return true;
  }();
  (void)initialized;
  FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t shape = in.Byte();
  const bool whole = (flags & 1) != 0;
  static const std::uint32_t kThresholds[] = {1, 5, 30, 100};
  const std::uint32_t threshold = kThresholds[(flags >> 1) & 3];
  std::vector<std::string> candidates;
  for (std::size_t i = 0; i < (shape & 3u); ++i) candidates.push_back(kCodes[in.Byte() % std::size(kCodes)]);

  std::u16string body;
  while (!in.Empty() && body.size() < 8000) {
    const std::uint8_t b = in.Byte();
    if (b < 0xC0) {
      body += kWords[b % std::size(kWords)];
      body += u' ';
    } else if (b < 0xF0) {
      body += kSeparators[b % std::size(kSeparators)];
    } else {
      body += in.Unit();
    }
  }
  std::u16string text = body;
  for (std::size_t i = 0; i < ((shape >> 2) & 15u); ++i) text += body;

  zerin::FastScorer fast;
  if ((flags & 8) != 0) fast.AddUpByWordTypeForTesting();
  if ((flags & 16) != 0) fast.UsePlainSumsForTesting();
  if ((shape & 64u) != 0) fast.LimitBagWindowForTesting(3);
  static const double kLimits[] = {0, 1, 40, 400, 4000, 40000, 400000};
  const std::size_t limit = flags >> 5;
  if (limit != 0) {
    const auto perNGram = static_cast<double>(zerin::Languages::Instance().Index().MaxUnits());
    fast.LimitExactSumsForTesting(kLimits[limit - 1] * perNGram);
  }

  LanguageScores expected, actual;
  const tZerinLanguageResult want = zerin::ScoreText(threshold, text, candidates, whole, expected);
  const tZerinLanguageResult got = fast.ScoreText(threshold, text, candidates, whole, actual);
  Require(want == got);
  Require(expected.Size() == actual.Size());
  for (std::size_t i = 0; i < expected.Size(); ++i) {
    Require(expected.At(i).name == actual.At(i).name);
    Require(SameDouble(expected.At(i).value, actual.At(i).value));
  }
  return 0;
}
