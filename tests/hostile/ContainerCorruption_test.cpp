// SPDX-License-Identifier: Apache-2.0
// Corruption sweep of the built-in dictionary container: the container cut
// short at many points and with bytes changed in each of its structural
// regions. Every variant either loads (some dictionaries may then be empty or
// odd) or fails with result 2 and "File not found "; nothing crashes, and
// detection keeps working throughout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZerinLanguage.h"
#include "dictionary/DictionaryRegistry.h"
#include "dictionary/EmbeddedContainer.h"
#include "models/Languages.h"

namespace zerin {
namespace {

// Joins parts (GCC 12 warns falsely about "literal" + string at -O3).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

using Bytes = std::vector<unsigned char>;

DictionaryRegistry& Registry() {
  Languages::Initialize();
  return Languages::Instance().Dictionaries();
}

struct Region {
  std::string name;
  std::size_t begin;
  std::size_t end;
  bool words = false;  // a Words stream's dictionary or data (41 of each, large)
};

std::string_view View(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::size_t Find(const Bytes& bytes, std::string_view text, std::size_t from) { return View(bytes).find(text, from); }

// The start of the line that holds `at`.
std::size_t LineStart(const Bytes& bytes, std::size_t at) {
  const std::size_t newline = View(bytes).rfind('\n', at);
  return newline == std::string_view::npos ? 0 : newline + 1;
}

// The regions of the file, found from its syntax: the header lines, each
// object's dictionary and stream data, the startxref line and the end marker.
std::vector<Region> RegionsOf(const Bytes& file) {
  std::vector<Region> regions;
  regions.push_back({"header", 0, LineStart(file, Find(file, " 0 obj\n", 0))});
  for (std::size_t at = Find(file, " 0 obj\n", 0); at != std::string::npos; at = Find(file, " 0 obj\n", at + 1)) {
    const std::size_t line = LineStart(file, at);
    const std::string number(file.begin() + static_cast<std::ptrdiff_t>(line),
                             file.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t dict = at + 7;
    const std::size_t stream = Find(file, ">>\nstream\n", dict);
    const std::size_t endobj = Find(file, "\nendobj\n", dict);
    if (stream != std::string::npos && stream < endobj) {
      // The object and cross-reference streams name their Type; Words streams do not.
      const bool words = Find(file, "/Type", dict) > stream;
      regions.push_back({"object " + number + " dictionary", dict, stream + 2, words});
      const std::size_t data = stream + 10;
      const std::size_t endstream = Find(file, "\nendstream\n", data);
      regions.push_back({"object " + number + " data", data, endstream, words});
      at = endstream;
    } else {
      regions.push_back({"object " + number, dict, endobj});
      at = endobj;
    }
  }
  const std::size_t startxref = Find(file, "startxref\n", 0);
  regions.push_back({"startxref line", startxref, file.size() - 7});
  regions.push_back({"end marker", file.size() - 7, file.size()});
  return regions;
}

// One load of `bytes` through the word operations, which must answer as
// promised; true when the dictionaries were loaded.
bool CheckLoad(const Bytes& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  Registry().ResetForTesting();
  Registry().SetContainerForTesting(bytes);
  LanguageDetector detector;
  const tZerinLanguageResult first = detector.IsWord(u"example", "en");
  if (first == ResultFileNotFound) {
    EXPECT_EQ(detector.ErrorMessage(), u"File not found ");
    EXPECT_EQ(detector.IsSoftHyphen(u"exam-", u"ple", "en"), ResultFileNotFound);
    return false;
  }
  EXPECT_TRUE(first == ResultYes || first == ResultNo || first == ResultNoDictionary) << first;
  // Whatever the dictionaries hold now, every word path stays inside them.
  for (const char* code : {"en", "de", "sq", "af"}) {
    for (const char16_t* word : {u"example", u"Haus", u"E.X.", u"xqzvjw"}) {
      const tZerinLanguageResult r = detector.IsWord(word, code);
      EXPECT_TRUE(r == ResultYes || r == ResultNo || r == ResultNoDictionary) << r;
    }
    const tZerinLanguageResult h = detector.IsSoftHyphen(u"exam-", u"ple", code);
    EXPECT_TRUE(h == ResultYes || h == ResultNo || h == ResultNoDictionary) << h;
    const tZerinLanguageResult harvest = detector.HarvestWords(u"quorblex flimzoid", code, true);
    EXPECT_TRUE(harvest == ResultSuccess || harvest == ResultNoDictionary) << harvest;
    EXPECT_EQ(detector.ClearHarvestedWords(code), ResultNoDictionary);
  }
  EXPECT_EQ(detector.ErrorMessage(), u"");
  return true;
}

class ContainerCorruption : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::span<const unsigned char> embedded = EmbeddedContainer();
    original_.assign(embedded.begin(), embedded.end());
    ASSERT_GT(original_.size(), 1000u) << "no container is built in";
  }
  void TearDown() override {
    Registry().ResetForTesting();
    Registry().SetContainerForTesting(std::nullopt);
    // The process still detects, and the intact container loads again.
    LanguageDetector detector;
    std::string code;
    EXPECT_EQ(detector.DetectLanguage(u"Der Hund schläft im Garten, weil die Sonne scheint.", false, code),
              ResultSuccess);
    EXPECT_EQ(code, "de");
    EXPECT_EQ(detector.IsWord(u"example", "en"), ResultYes);
  }

  Bytes original_;
};

TEST_F(ContainerCorruption, CutShort) {
  // Plain cuts end the file without its end marker: never opened.
  const std::size_t n = original_.size();
  std::vector<std::size_t> cuts = {0, 1, 7, 8, n - 1, n - 2, n - 6, n - 7, n - 8};
  for (std::size_t i = 1; i < 32; ++i) cuts.push_back(n / 32 * i);
  for (std::size_t cut : cuts) {
    EXPECT_FALSE(CheckLoad(Bytes(original_.begin(), original_.begin() + static_cast<std::ptrdiff_t>(cut)),
                           Cat({"cut at ", std::to_string(cut)})));
  }
  // Cuts that keep the cross-reference stream and its end lines, with the
  // startxref offset moved to match: the objects past the cut are gone.
  const std::size_t xref = Find(original_, "\nstartxref\n", 0);
  const std::size_t xrefObject = LineStart(original_, Find(original_, " 0 obj\n<</Type/XRef", 0));
  ASSERT_LT(xrefObject, xref);
  for (std::size_t i = 1; i < 8; ++i) {
    const std::size_t cut = xrefObject / 8 * i;
    Bytes cutFile(original_.begin(), original_.begin() + static_cast<std::ptrdiff_t>(cut));
    cutFile.insert(cutFile.end(), original_.begin() + static_cast<std::ptrdiff_t>(xrefObject),
                   original_.begin() + static_cast<std::ptrdiff_t>(xref) + 11);
    const std::string tail = std::to_string(cut) + "\n%%EOF\n";
    cutFile.insert(cutFile.end(), tail.begin(), tail.end());
    CheckLoad(cutFile, Cat({"body cut at ", std::to_string(cut)}));
  }
}

TEST_F(ContainerCorruption, BytesChangedInEveryRegion) {
  const std::vector<Region> regions = RegionsOf(original_);
  ASSERT_GE(regions.size(), 40u);
  int loaded = 0;
  int failed = 0;
  std::size_t wordsRegions = 0;
  for (const Region& region : regions) {
    ASSERT_LE(region.begin, region.end) << region.name;
    if (region.begin == region.end) continue;
    // Each load that gets through costs the inflation of every stream: the
    // Words streams are sampled (the first dictionary, every twentieth data),
    // and the header, which is never read, is changed once.
    const std::size_t sample = region.words ? wordsRegions++ : 0;
    if (region.words && !(sample == 0 || (sample % 2 == 1 && sample / 2 % 20 == 0))) continue;
    const bool once = region.name == "header";
    const bool data = region.words && sample % 2 == 1;
    std::vector<std::size_t> positions = {region.begin + (region.end - region.begin) / 2};
    if (!once) positions.insert(positions.end(), {region.begin, region.end - 1});
    for (std::size_t at : positions) {
      // Every bit flipped, the lowest bit flipped, and a digit put in.
      for (int change : {0xFF, 0x01, -1}) {
        if ((once || data) && change != 0xFF) continue;
        Bytes changed = original_;
        changed[at] = change < 0 ? static_cast<unsigned char>('0') : static_cast<unsigned char>(changed[at] ^ change);
        if (changed[at] == original_[at]) continue;
        (CheckLoad(changed, Cat({region.name, " byte ", std::to_string(at), " changed"})) ? loaded : failed)++;
      }
    }
  }
  // The header lines are never read; the end lines always are.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace zerin
