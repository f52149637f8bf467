// SPDX-License-Identifier: Apache-2.0
// Fuzz target: every detection entry point on arbitrary UTF-16 text, with a
// caller's stop-word map and candidate list taken from the input too.
//
// Input layout (every field is optional; a short input just ends early):
//   byte 0      bit 0 scan whole text, bit 1 use the process-wide detector,
//               bits 2-3 threshold (0, 1, 5 or the next byte), bits 4-7 the
//               number of stop-word map entries
//   byte 1      bits 0-2 the number of candidates
//   per entry   two code bytes, a length byte, then that many UTF-16LE units
//   per cand.   one byte: below 0xC0 picks a code from kCodes, else two raw
//               code bytes follow
//   the rest    the text, UTF-16LE (an odd last byte is one unit)
//
// Besides running clean under the sanitizers, every call's outputs must have
// the shapes the interface promises; a violation aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ZerinLanguage.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

// The detection codes, a few dictionary-only and malformed ones after them.
const char* const kCodes[] = {"ar", "az", "bg", "bs", "ca", "cs", "da", "de", "el", "en", "es", "et", "eu", "fi",
                              "fr", "ga", "he", "hr", "hu", "id", "is", "it", "ja", "kk", "ko", "lt", "lv", "ms",
                              "mt", "nl", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "st", "sv", "tr",
                              "uk", "vi", "xh", "zh", "zt", "zu", "mk", "EN", "",   "e",  "enx"};
constexpr std::size_t kDetectionCodes = 48;

bool IsDetectionCode(const std::string& code) {
  for (std::size_t i = 0; i < kDetectionCodes; ++i) {
    if (code == kCodes[i]) return true;
  }
  return false;
}

// One code out: a known language on success, nothing otherwise.
void CheckOne(tZerinLanguageResult result, const std::string& code, const std::map<std::string, std::u16string>* map) {
  Require(result == ResultSuccess || result == ResultUndetermined);
  if (result == ResultUndetermined) {
    Require(code.empty());
  } else if (map != nullptr && map->count(code) != 0) {
    // Answered by the caller's stop-word lists.
  } else {
    Require(IsDetectionCode(code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t counts = in.Byte();
  const bool scanWholeText = (flags & 1) != 0;

  std::map<std::string, std::u16string> stopWords;
  for (int n = flags >> 4; n > 0; --n) {
    std::string code;
    code.push_back(static_cast<char>(in.Byte()));
    code.push_back(static_cast<char>(in.Byte()));
    stopWords[code] = in.Units(in.Byte());
  }
  std::vector<std::string> candidates;
  for (int n = counts & 7; n > 0; --n) {
    const std::uint8_t pick = in.Byte();
    if (pick < 0xC0) {
      candidates.emplace_back(kCodes[pick % (sizeof(kCodes) / sizeof(kCodes[0]))]);
    } else {
      std::string code;
      code.push_back(static_cast<char>(in.Byte()));
      code.push_back(static_cast<char>(in.Byte()));
      candidates.push_back(code);
    }
  }
  const std::u16string text = in.RestUnits();

  LanguageDetector own;
  LanguageDetector& detector = (flags & 2) != 0 ? *GetExportedZerinLanguageDetector() : own;
  std::uint32_t threshold = 0;
  switch ((flags >> 2) & 3) {
    case 1:
      threshold = 1;
      break;
    case 2:
      threshold = 5;
      break;
    case 3:
      threshold = counts;
      break;
    default:
      break;
  }
  detector.ActivationThresold(threshold);

  std::string code;
  const bool hadMap = !stopWords.empty();
  CheckOne(detector.DetectLanguage(text, stopWords, candidates, scanWholeText, code), code, &stopWords);
  Require(hadMap || stopWords.size() == 4);  // an empty map gets the built-in lists
  CheckOne(detector.DetectLanguage(text, candidates, scanWholeText, code), code, nullptr);
  CheckOne(detector.DetectLanguage(text, scanWholeText, code), code, nullptr);

  std::vector<std::string> languages;
  std::vector<float> scores;
  const tZerinLanguageResult many = detector.DetectLanguages(text, scanWholeText, languages, scores);
  Require(many == ResultSuccess || many == ResultUndetermined);
  Require(languages.size() == scores.size());
  if (many == ResultSuccess) Require(languages.size() == 3 || languages.size() == 4);
  if (!languages.empty()) {
    Require(languages.size() >= 3 && languages.size() <= 5);
    Require(languages[languages.size() - 2] == "NGramCount" && languages.back() == "WordCount");
    for (std::size_t i = 0; i + 2 < languages.size(); ++i) Require(IsDetectionCode(languages[i]));
  }

  // Learning grows the caller's lists; run it twice so a grown list is read back.
  std::map<std::string, std::u16string> learnt = stopWords;
  for (int round = 0; round < 2; ++round) {
    const tZerinLanguageResult fast = detector.DetectLatinLanguageFast(text, learnt, scanWholeText, code);
    CheckOne(fast, code, &learnt);
  }
  for (const std::string& candidate : candidates) {
    Require(detector.SupportsLanguage(candidate) == IsDetectionCode(candidate));
  }
  Require(detector.ErrorMessage().empty());
  return 0;
}
