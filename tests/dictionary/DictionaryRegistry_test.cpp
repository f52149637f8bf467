// SPDX-License-Identifier: Apache-2.0
#include "dictionary/DictionaryRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ContainerWriter.h"
#include "TestDictionary.h"
#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/EmbeddedContainer.h"
#include "dictionary/NodeLayout.h"

namespace zerin {
namespace {

using testing::NodesOf;
using testing::Registry;
using testing::WeightedWord;

// Applies the XOR key to each byte. XOR is its own inverse, so the same step with the same key
// gives the plain nodes back. The argument is taken by value, which leaves the caller's bytes as
// they were.
std::vector<std::uint8_t> Scrambled(std::vector<unsigned char> bytes) {
  for (unsigned char& b : bytes) b ^= kWordsScrambleKey;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

ContainerStream Language(std::string code, const std::vector<WeightedWord>& words) {
  return {std::move(code), Scrambled(NodesOf(words))};
}

// A container of three languages, written in an order other than key order.
std::vector<std::uint8_t> ThreeLanguages() {
  // "ln" is stored although the dictionaries reject it, and "colour" weighs 2 so that a look-up
  // returning the stored weight can be told from one returning a fixed 1.
  return WriteContainer({
      Language("en", {{u"example", 1.0f}, {u"ln", 1.0f}, {u"colour", 2.0f}}),
      Language("de", {{u"beispiel", 1.0f}}),
      Language("af", {{u"voorbeeld", 1.0f}}),
  });
}

// A container written plainly: every object at a file offset, streams
// without a filter, a cross-reference stream with four-byte offsets.
// `objects[i]` is the body of object i + 1; the catalog is object 1.
std::vector<unsigned char> PlainContainer(const std::vector<std::string>& objects) {
  std::string file = "%PDF-1.5\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object's text is appended, so that it points at the object's number. The
    // header line is 9 bytes long, so object 1 starts at offset 9.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  std::string entries;
  // One entry is six bytes, as /W[1 4 1] declares below: the type, the offset with its high byte
  // first, and a zero byte. Object 1 at offset 9 gives 01 00 00 00 09 00.
  auto entry = [&entries](unsigned type, std::size_t offset) {
    entries.push_back(static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) entries.push_back(static_cast<char>((offset >> shift) & 0xFF));
    entries.push_back('\0');
  };
  // Entries are found by object number counting from 0, so the free entry of object 0 has to come
  // first. Without it, the offset of object 1 would be read as that of object 0.
  entry(0, 0);
  for (std::size_t offset : offsets) entry(1, offset);
  // startxref must give the position of the cross-reference object, so the size is noted before
  // that object is appended.
  const std::size_t xref = file.size();
  file += std::to_string(objects.size() + 1) + " 0 obj\n<</Type/XRef/Size " + std::to_string(objects.size() + 1) +
          "/W[1 4 1]/Root 1\t0\tR/Length " + std::to_string(entries.size()) + ">>\nstream\n" + entries +
          "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return std::vector<unsigned char>(file.begin(), file.end());
}

// Gives the body of a stream object; PlainContainer adds the object's number and its end. The data
// is copied by range, so zero bytes inside it are kept and /Length matches what is written.
std::string PlainStream(const std::vector<std::uint8_t>& data) {
  return "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + std::string(data.begin(), data.end()) +
         "\nendstream";
}

class DictionaryRegistryTest : public testing::RegistryTest {
 protected:
  // Sets the container bytes without reading them: the tests note ContainerReads() after this call
  // and see it rise at the first IsWord.
  void Use(std::vector<std::uint8_t> bytes) {
    Registry().SetContainerForTesting(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }
  LanguageDetector detector;
};

TEST_F(DictionaryRegistryTest, TheFirstWordCallBuildsEveryDictionaryOnce) {
  Use(ThreeLanguages());
  // The counter is compared with this starting value, so reads made by earlier tests do not
  // matter.
  const std::uint64_t reads = Registry().ContainerReads();
  EXPECT_EQ(detector.IsWord(u"Example", "en"), ResultYes);
  EXPECT_EQ(Registry().ContainerReads(), reads + 1);
  EXPECT_TRUE(Registry().IsLoaded());
  EXPECT_EQ(detector.IsWord(u"BEISPIEL", "de"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"voorbeeld", "af"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"beispiel", "en"), ResultNo);
  // Codes are matched with their case, so "EN" has no dictionary although "en" is loaded.
  EXPECT_EQ(detector.IsWord(u"example", "EN"), ResultNoDictionary);
  EXPECT_EQ(detector.IsWord(u"example", "fr"), ResultNoDictionary);
  // Neither the other languages nor the two unknown codes caused a second read.
  EXPECT_EQ(Registry().ContainerReads(), reads + 1);
  // Every dictionary carries the same rejected words and override.
  for (const char* code : {"en", "de", "af"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(detector.IsWord(u"Il", code), ResultYes);
    EXPECT_EQ(Registry().FindDictionary(code)->Lookup(u"Il", false), 0.5f);
  }
  EXPECT_EQ(detector.IsWord(u"ln", "en"), ResultNo);  // stored, but rejected
  EXPECT_EQ(Registry().FindDictionary("en")->Lookup(u"colour", false), 2.0f);
}

TEST_F(DictionaryRegistryTest, ConcurrentFirstCallsReadTheContainerOnce) {
  Use(ThreeLanguages());
  const std::uint64_t reads = Registry().ContainerReads();
  std::vector<std::thread> threads;
  // Starting from ResultFailure makes a thread that stored no answer show up. Threads write to
  // separate elements, so the vector needs no lock.
  std::vector<tZerinLanguageResult> results(8, ResultFailure);
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] {
      LanguageDetector own;
      results[i] = own.IsWord(u"example", "en");
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(Registry().ContainerReads(), reads + 1);
  for (tZerinLanguageResult r : results) EXPECT_EQ(r, ResultYes);
}

TEST_F(DictionaryRegistryTest, AFailedLoadKeepsNothingAndTheNextCallLoadsAgain) {
  const std::vector<std::uint8_t> whole = ThreeLanguages();
  // Cuts the container to nothing, to its first half, and to all but its last byte. Even the last
  // cut must fail the load.
  for (const std::size_t keep : {std::size_t{0}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    // The round before ended with loaded dictionaries, which would answer without reading the
    // shortened container.
    RegistryTest::Clean();
    Use(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
    const std::uint64_t reads = Registry().ContainerReads();
    EXPECT_EQ(detector.IsWord(u"example", "en"), ResultFileNotFound);
    EXPECT_EQ(detector.ErrorMessage(), u"File not found ");
    EXPECT_EQ(detector.IsWord(u"example", "en"), ResultFileNotFound);
    EXPECT_EQ(Registry().ContainerReads(), reads + 2);  // each call tried again
    EXPECT_EQ(Registry().FindDictionary("en"), nullptr);

    Use(whole);
    EXPECT_EQ(detector.IsWord(u"example", "en"), ResultYes);
    EXPECT_EQ(detector.ErrorMessage(), u"File not found ");  // only a detection clears it
    // Two failed calls and one good one make three. The FindDictionary call in between added
    // nothing, so it does not start a load itself.
    EXPECT_EQ(Registry().ContainerReads(), reads + 3);
    std::string language;
    EXPECT_EQ(detector.DetectLanguage(u"because", false, language), ResultSuccess);
    EXPECT_EQ(detector.ErrorMessage(), u"");
  }
}

// The cases break the path from the catalog through ZerinDocuments, OCR and the language entry to
// the Words stream, one step at a time. In the table, objects[0] is object 1, so "2 0 R" means the
// second string.
TEST_F(DictionaryRegistryTest, ABrokenTreeIsAFailedLoad) {
  const std::string words = PlainStream(Scrambled(NodesOf({{u"example", 1.0f}})));
  struct Case {
    const char* name;
    std::vector<std::string> objects;
  };
  const Case cases[] = {
      {"no ZerinDocuments", {"<</Type/Catalog>>"}},
      {"ZerinDocuments not a dictionary", {"<</Type/Catalog/ZerinDocuments[1 2]>>"}},
      {"ZerinDocuments refers to nothing", {"<</Type/Catalog/ZerinDocuments 9\t0\tR>>"}},
      {"no OCR", {"<</Type/Catalog/ZerinDocuments 2\t0\tR>>", "<</Fonts null>>"}},
      {"OCR a name", {"<</Type/Catalog/ZerinDocuments 2\t0\tR>>", "<</OCR/en>>"}},
      {"entry a number", {"<</Type/Catalog/ZerinDocuments<</OCR<</en 7>>>>>>"}},
      {"entry without Words", {"<</Type/Catalog/ZerinDocuments<</OCR<</en<</Letters null>>>>>>>>"}},
      {"Words not a stream", {"<</Type/Catalog/ZerinDocuments<</OCR<</en<</Words<<>>>>>>>>>>"}},
      {"one good and one broken entry",
       {"<</Type/Catalog/ZerinDocuments<</OCR<</de<</Words 2\t0\tR>>/en null>>>>>>", words}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryTest::Clean();
    Registry().SetContainerForTesting(PlainContainer(c.objects));
    // A loaded container lacking "de" would give ResultNoDictionary, so ResultFileNotFound shows
    // that the load itself failed. In the last case "de" is sound, and the broken "en" still
    // discards it.
    EXPECT_EQ(detector.IsWord(u"example", "de"), ResultFileNotFound);
    EXPECT_FALSE(Registry().IsLoaded());
    EXPECT_EQ(Registry().FindDictionary("de"), nullptr);
  }

  // The same plain form with a sound tree loads.
  RegistryTest::Clean();
  // Here each step goes through a reference: object 1 to 2, then 3, then the stream in 4.
  Registry().SetContainerForTesting(PlainContainer(
      {"<</Type/Catalog/ZerinDocuments 2\t0\tR>>", "<</OCR<</de 3\t0\tR>>>>", "<</Words 4\t0\tR>>", words}));
  EXPECT_EQ(detector.IsWord(u"example", "de"), ResultYes);
}

// Unlike a broken tree, unusable data inside an existing Words stream does not fail the load. The
// dictionary is there, answers from its fixed entries and accepts harvested words.
TEST_F(DictionaryRegistryTest, ShortOrUndecodableWordsGiveADictionaryWithoutWords) {
  // A valid two-byte zlib header, then 0xFF bytes, whose first bits name a reserved deflate block
  // type, so decoding stops at once.
  std::vector<std::uint8_t> corrupt = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF};
  std::string plain = "<</Filter/FlateDecode/Length 6>>\nstream\n";
  plain.append(corrupt.begin(), corrupt.end());
  plain += "\nendstream";
  Registry().SetContainerForTesting(PlainContainer({
      "<</Type/Catalog/ZerinDocuments<</OCR<</aa 2\t0\tR/bb 3\t0\tR>>>>>>",
      "<</Words 4\t0\tR>>",
      "<</Words 5\t0\tR>>",
      PlainStream(std::vector<std::uint8_t>(10, 0x3B)),  // shorter than one node
      plain,
  }));
  for (const char* code : {"aa", "bb"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(detector.IsWord(u"example", code), ResultNo);
    EXPECT_EQ(detector.IsWord(u"Il", code), ResultYes);
    EXPECT_EQ(detector.HarvestWords(u"zorbleton", code, false), ResultSuccess);
    EXPECT_EQ(detector.IsWord(u"zorbleton", code), ResultYes);
  }
}

// Entries that share one Words stream each get the words (a stream used once
// hands its decoded buffer to its dictionary; a shared one must not).
TEST_F(DictionaryRegistryTest, EntriesSharingAWordsStreamAllGetItsWords) {
  const std::string words = PlainStream(Scrambled(NodesOf({{u"example", 1.0f}})));
  const std::string other = PlainStream(Scrambled(NodesOf({{u"hello", 1.0f}})));
  // "aa" and "cc" share entry object 2, "bb" has an entry of its own but names the same stream 3,
  // and "dd" alone uses stream 4. This covers sharing at both levels next to a stream with a
  // single user.
  Registry().SetContainerForTesting(PlainContainer({
      "<</Type/Catalog/ZerinDocuments<</OCR<</aa 2\t0\tR/bb<</Words 3\t0\tR>>/cc 2\t0\tR/dd<</Words 4\t0\tR>>>>>>>>",
      "<</Words 3\t0\tR>>",
      words,
      other,
  }));
  for (const char* code : {"aa", "bb", "cc"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(detector.IsWord(u"example", code), ResultYes);
    EXPECT_EQ(detector.IsWord(u"hello", code), ResultNo);
  }
  EXPECT_EQ(detector.IsWord(u"hello", "dd"), ResultYes);
  EXPECT_EQ(detector.IsWord(u"example", "dd"), ResultNo);
}

TEST_F(DictionaryRegistryTest, TheBuiltInContainerHoldsFortyOneLanguages) {
  if (EmbeddedContainer().empty()) GTEST_SKIP() << "no dictionary container built in yet";
  // No test container is set here. This call has to come first because it loads the dictionaries,
  // which FindDictionary does not do.
  EXPECT_EQ(detector.IsWord(u"Il", "en"), ResultYes);
  const char* const codes[] = {"en", "ca", "mi", "xh", "af", "cy", "mk", "bg", "uk", "da", "de", "es", "fi", "fr",
                               "it", "nl", "no", "pl", "pt", "ru", "sv", "tr", "ro", "hr", "hu", "zu", "cs", "sk",
                               "lt", "sl", "gl", "lv", "et", "ga", "eu", "mt", "gd", "ms", "id", "is", "sq"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    const Dawg* dictionary = Registry().FindDictionary(code);
    // Must be an ASSERT, since the lines below go through the pointer.
    ASSERT_NE(dictionary, nullptr);
    EXPECT_GT(dictionary->UsedNodes(), 0u);
    EXPECT_GT(dictionary->Lookup(u"Il", false), 0.0f);  // built in or the override
  }
  for (const char* code : {"EN", "ar", "zh", "xx"}) EXPECT_EQ(Registry().FindDictionary(code), nullptr) << code;
}

}  // namespace
}  // namespace zerin
