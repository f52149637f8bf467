// SPDX-License-Identifier: Apache-2.0
#include "models/Languages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ZerinLanguage.h"

namespace zerin {
namespace {

// Checks the process-wide language registry: its answer before it is built, its construction from
// several threads at once, and its contents afterwards. Initialize() builds it and Instance()
// hands it out, so the tests that read it call Initialize() themselves first. This array is the
// expected order, compared index by index with the entries and with LanguageCodes().
const char16_t* const kOrder[] = {u"ar", u"az", u"bg", u"bs", u"ca", u"cs", u"da", u"de", u"el", u"en", u"es", u"et",
                                  u"eu", u"fi", u"fr", u"ga", u"he", u"hr", u"hu", u"id", u"is", u"it", u"ja", u"kk",
                                  u"ko", u"lt", u"lv", u"ms", u"mt", u"nl", u"no", u"pl", u"pt", u"ro", u"ru", u"sk",
                                  u"sl", u"sq", u"sr", u"st", u"sv", u"tr", u"uk", u"vi", u"xh", u"zh", u"zt", u"zu"};

TEST(LanguagesTest, InstanceBeforeInitializeThrows) {
  try {
    Languages::Instance();
    // GTEST_SKIP returns from the whole test, so the IsKnownLanguage check at the end is not
    // reached either; with a built registry that call would not throw.
    GTEST_SKIP() << "registry already built in this process";
  } catch (const ZerinLanguageException& e) {
    EXPECT_EQ(e.Code(), 5);
    EXPECT_EQ(e.Message(),
              u"Languages not initialized.  Call Languages::Initialize() before first call to Languages::Instance()");
  }
  EXPECT_THROW(Languages::IsKnownLanguage("en"), ZerinLanguageException);
}

TEST(LanguagesTest, ConcurrentFirstCallsBuildOnce) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { Languages::Initialize(); });
  for (std::thread& t : threads) t.join();
  Languages::Initialize();
  const Languages& registry = Languages::Instance();
  // Both sizes are asserted before the loop because it indexes both lists up to 47.
  ASSERT_EQ(registry.Entries().size(), 48u);
  ASSERT_EQ(LanguageCodes().size(), 48u);
  for (std::size_t i = 0; i < 48; ++i) {
    EXPECT_EQ(registry.Entries()[i]->code, kOrder[i]);
    EXPECT_EQ(LanguageCodes()[i], kOrder[i]);
    EXPECT_FALSE(registry.Entries()[i]->profile->NGrams().empty()) << i;
  }
}

TEST(LanguagesTest, KnownLanguagesAndProfiles) {
  Languages::Initialize();
  for (const char* code : {"zt", "no", "ar", "zu"}) EXPECT_TRUE(Languages::IsKnownLanguage(code)) << code;
  // Codes match whole and by case: "enx" fails although it starts with "en", and "Overall" names a
  // table but no language.
  for (const char* code : {"Overall", "EN", "", "mk", "enx"}) EXPECT_FALSE(Languages::IsKnownLanguage(code)) << code;
  const Languages& registry = Languages::Instance();
  // The background map holds every n-gram a profile holds; an empty key finds nothing.
  for (const Language* language : registry.Entries()) {
    for (const auto& [gram, record] : language->profile->NGrams()) {
      ASSERT_NE(registry.Background().Find(gram), nullptr);
      // This compares addresses: a profile points at its own table's record, the background at a
      // different one for the same n-gram.
      EXPECT_NE(record, registry.Background().Find(gram));
    }
    EXPECT_EQ(language->profile->NGrams().Find(u""), nullptr);
  }
}

TEST(LanguagesTest, LoadProfileTableByExactCode) {
  NGramMap map;
  Languages::LoadProfileTable(map, u"Overall");
  EXPECT_FALSE(map.empty());
  for (const std::u16string code : {u"EN", u"", u"overall", u"e"}) {
    NGramMap other;
    try {
      Languages::LoadProfileTable(other, code);
      ADD_FAILURE() << "no exception";
    } catch (const ZerinLanguageException& e) {
      EXPECT_EQ(e.Code(), 5);
      EXPECT_EQ(e.Message(), u"Language " + code);
    }
  }
}

}  // namespace
}  // namespace zerin
