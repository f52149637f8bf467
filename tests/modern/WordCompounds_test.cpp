// SPDX-License-Identifier: Apache-2.0
#include "modern/WordCompounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../dictionary/TestDictionary.h"
#include "Zerin.h"

namespace zerin::modern {
namespace {

using testing::NewDictionary;
using testing::Printable;

// Four-letter parts count only when frequent (weight 0.75 or more); three
// letters never.
std::unique_ptr<Dawg> Fixture() {
  return std::unique_ptr<Dawg>(NewDictionary({{u"kaffe", 0.25f},
                                              {u"kopp", 0.75f},
                                              {u"sked", 0.25f},
                                              {u"bord", 1.0f},
                                              {u"fot", 1.0f},
                                              {u"land", 1.0f},
                                              {u"Stadt", 0.25f},
                                              {u"park", 1.0f}}));
}

TEST(WordCompoundsTest, SplitsIntoKnownPartsByTheLanguagesJoints) {
  const std::unique_ptr<Dawg> dawg = Fixture();
  struct Case {
    const char* language;
    std::u16string word;
    bool compound;
  };
  const Case cases[] = {
      {"sv", u"kaffekopp", true},
      {"sv", u"kaffesked", false},           // a rare four-letter part
      {"sv", u"kaffefot", false},            // a three-letter part
      {"sv", u"landskaffe", true},           // linking s
      {"sv", u"landekaffe", false},          // e links in Danish, not in Swedish
      {"da", u"landekaffe", true},
      {"sv", u"kaffebordkopp", true},        // three parts
      {"sv", u"kaffebordkoppkaffe", false},  // four
      {"sv", u"kaffe", false},               // one part is no compound
      {"sv", u"kaffekoppx", false},
      {"sv", u"kaffe-kopp", false},
      {"sv", u"Kaffekopp", true},
      {"sv", u"KAFFEKOPP", true},
      {"sv", u"kaffeKopp", false},           // mixed case
      {"de", u"stadtpark", true},            // a capitalised entry as a part
      {"de", u"Stadtpark", true},
      {"de", u"landespark", true},           // German es
      {"nl", u"landenpark", true},           // Dutch en
      {"sv", u"landenpark", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + Printable(c.word));
    const CompoundRule* rule = CompoundRuleOf(c.language);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(SplitsIntoWords(*dawg, *rule, c.word), c.compound);
  }
  for (const char* language : {"en", "fi", "", "xx"}) EXPECT_EQ(CompoundRuleOf(language), nullptr) << language;
}

TEST(WordCompoundsTest, CheckWordTakesCompoundsOnlyWhenAsked) {
  // Parts the Swedish dictionary holds, in a compound it does not.
  const std::string word = "regeringsbanan";
  ASSERT_EQ(zerin::CheckWord("regering", "sv"), zerin::WordStatus::kWord);
  ASSERT_EQ(zerin::CheckWord("banan", "sv"), zerin::WordStatus::kWord);
  const zerin::WordCheckOptions on{true};
  EXPECT_EQ(zerin::CheckWord(word, "sv"), zerin::WordStatus::kNotAWord);
  EXPECT_EQ(zerin::CheckWord(word, "sv", zerin::WordCheckOptions{}), zerin::WordStatus::kNotAWord);
  EXPECT_EQ(zerin::CheckWord(word, "sv", on), zerin::WordStatus::kWord);
  EXPECT_EQ(zerin::CheckWord("househouse", "en", on), zerin::WordStatus::kNotAWord);  // no rule for en
  EXPECT_EQ(zerin::CheckWord("huset", "sv", on), zerin::WordStatus::kWord);
  EXPECT_EQ(zerin::CheckWord(word, "xx", on), zerin::WordStatus::kNoDictionary);
  EXPECT_EQ(zerin::CheckWord("regerings\xff", "sv", on), zerin::WordStatus::kInvalidInput);
}

}  // namespace
}  // namespace zerin::modern
