// SPDX-License-Identifier: Apache-2.0
// Fuzz target of the word operations: IsWord, HarvestWords (temporary and
// lasting), ClearHarvestedWords and IsSoftHyphen on arbitrary units and
// language codes, as a sequence of operations taken from the input.
//
// Input layout: a run of operations, each
//   byte        operation: 0 IsWord, 1 temporary harvest, 2 lasting harvest,
//               3 clear, 4 soft hyphen, others IsWord; bit 7 uses the
//               process-wide detector
//   byte        language: below 0xC0 picks a code from kCodes, else two raw
//               code bytes follow
//   byte        the number of UTF-16LE units that follow
//   byte        soft hyphen only: where the units are cut into the two halves
//
// Harvesting grows process-wide dictionaries, so every run clears the
// temporary words it added and lasting harvests stop adding after a fixed
// budget of units per process: memory stays bounded over millions of runs.
// When the built-in dictionaries cannot be loaded, small ones are installed
// instead so that the word paths are reached anyway.
//
// Besides running clean under the sanitizers, the answers must be of the
// kinds each operation promises, and a harvested word that qualifies must be
// known right after its harvest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/Trie.h"
#include "models/Languages.h"
#include "platform/Pal.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

// The dictionary codes, then codes without a dictionary.
const char* const kCodes[] = {"en", "ca", "mi", "xh", "af", "cy", "mk", "bg", "uk", "da",  "de", "es",
                              "fi", "fr", "it", "nl", "no", "pl", "pt", "ru", "sv", "tr",  "ro", "hr",
                              "hu", "zu", "cs", "sk", "lt", "sl", "gl", "lv", "et", "ga",  "eu", "mt",
                              "gd", "ms", "id", "is", "sq", "xx", "EN", "",   "e",  "enx", "zh", "ja"};
constexpr std::size_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);
constexpr std::size_t kLastingUnitBudget = std::size_t{1} << 20;
std::size_t gLastingUnits = 0;

bool IsLetter(char16_t u) { return zerin::pal::IsWAlpha(u) != 0 || u == 0x0237; }
bool IsLower(char16_t u) { return IsLetter(u) && (zerin::pal::IsWLower(u) != 0 || u == 0x00DF); }
bool IsUpper(char16_t u) { return IsLetter(u) && (zerin::pal::IsWUpper(u) != 0 || u == 0x00DF); }

// The pieces of `text` that a harvest adds when they are not known yet: five
// or more letters, not in mixed case, and no longer than a look-up walks once
// the ligatures U+FB00..U+FB04 are spelt out (as they are stored and looked up).
std::vector<std::u16string> Harvestable(const std::u16string& text) {
  std::vector<std::u16string> pieces;
  std::u16string piece;
  auto flush = [&] {
    bool letters = piece.size() >= 5, anyLower = false, upperAfterFirst = false;
    std::size_t spelt = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char16_t u = piece[i];
      letters = letters && IsLetter(u);
      anyLower = anyLower || IsLower(u);
      upperAfterFirst = upperAfterFirst || (i > 0 && !IsLower(u) && IsUpper(u));
      spelt += u == 0xFB03 || u == 0xFB04 ? 3 : u >= 0xFB00 && u <= 0xFB02 ? 2 : 1;
    }
    if (letters && !(anyLower && upperAfterFirst) && spelt <= zerin::Trie::kMaxLookupUnits) {
      pieces.push_back(piece);
    }
    piece.clear();
  };
  for (char16_t u : text) {
    if (u == 0) break;
    if (u == u' ' || u == u'\r' || u == u'\n' || u == u'\t' || u == u',' || u == u'.') {
      flush();
    } else {
      piece.push_back(u);
    }
  }
  flush();
  return pieces;
}

// Loads the built-in dictionaries, or installs small ones when there are none.
void EnsureDictionaries() {
  static bool done = false;
  if (done) return;
  done = true;
  LanguageDetector probe;
  if (probe.IsWord(u"a", "en") != ResultFileNotFound) return;
  zerin::Languages::Initialize();
  zerin::DictionaryRegistry& registry = zerin::Languages::Instance().Dictionaries();
  for (const char* code : {"en", "de", "fr"}) {
    zerin::Trie trie;
    for (const char16_t* word : {u"example", u"based", u"known", u"word", u"Il", u"ltalia", u"a"}) {
      trie.AddWord(word, 1.0f);
    }
    const std::vector<unsigned char> nodes = trie.ExportNodes();
    auto* buffer = static_cast<unsigned char*>(std::malloc(nodes.size()));
    Require(buffer != nullptr);
    std::copy(nodes.begin(), nodes.end(), buffer);
    auto* dawg = new zerin::Dawg;
    zerin::PutFixedEntries(*dawg);
    dawg->InstallNodes(buffer, static_cast<std::uint32_t>(nodes.size()));
    registry.InstallForTesting(code, dawg);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureDictionaries();
  FuzzInput in(data, size);
  LanguageDetector own;
  std::set<std::string> touched;
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    const std::uint8_t pick = in.Byte();
    std::string language;
    if (pick < 0xC0) {
      language = kCodes[pick % kCodeCount];
    } else {
      language.push_back(static_cast<char>(in.Byte()));
      language.push_back(static_cast<char>(in.Byte()));
    }
    const std::uint8_t length = in.Byte();
    const std::uint8_t cutAt = (op & 0x7F) == 4 ? in.Byte() : 0;
    const std::u16string units = in.Units(length);
    LanguageDetector& detector = (op & 0x80) != 0 ? *GetExportedZerinLanguageDetector() : own;
    const bool hasDictionary = detector.IsWord(u"", language) != ResultNoDictionary;

    switch (op & 0x7F) {
      case 1:
      case 2: {
        bool temporary = (op & 0x7F) == 1;
        if (!temporary && gLastingUnits + units.size() > kLastingUnitBudget) temporary = true;
        if (!temporary) gLastingUnits += units.size();
        touched.insert(language);
        const tZerinLanguageResult r = detector.HarvestWords(units, language, temporary);
        Require(r == (hasDictionary ? ResultSuccess : ResultNoDictionary));
        if (r == ResultSuccess) {
          for (const std::u16string& piece : Harvestable(units)) Require(detector.IsWord(piece, language) == ResultYes);
        }
        break;
      }
      case 3:
        Require(detector.ClearHarvestedWords(language) == ResultNoDictionary);
        break;
      case 4: {
        const std::size_t cut = cutAt % (units.size() + 1);
        const tZerinLanguageResult r = detector.IsSoftHyphen(units.substr(0, cut), units.substr(cut), language);
        Require(hasDictionary ? (r == ResultYes || r == ResultNo) : r == ResultNoDictionary);
        break;
      }
      default: {
        const tZerinLanguageResult r = detector.IsWord(units, language);
        Require(hasDictionary ? (r == ResultYes || r == ResultNo) : r == ResultNoDictionary);
        break;
      }
    }
    Require(detector.ErrorMessage().empty());
  }
  for (const std::string& language : touched) own.ClearHarvestedWords(language);
  return 0;
}
