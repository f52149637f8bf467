// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "modern/Utf8Text.h"

namespace {

using zerin::WordStatus;

// Checks the word functions, the language list and the version through the public C++ interface.
// Word answers are compared both with a fixed status and with LanguageDetector::IsWord, so the two
// interfaces must agree on what is a word. The language list is held against the same detector
// class, then pinned by counts and sample entries.
TEST(CheckWord, AnswersAsIsWord) {
  struct Case {
    std::string word, language;
    WordStatus status;
  };
  const Case cases[] = {
      {"house", "en", WordStatus::kWord},        {"xqzvw", "en", WordStatus::kNotAWord},
      {"Straße", "de", WordStatus::kWord},       {"house", "xx", WordStatus::kNoDictionary},
      {"house", "ja", WordStatus::kNoDictionary}, {"", "en", WordStatus::kNotAWord},
      {"hou\xffse", "en", WordStatus::kInvalidInput},
  };
  LanguageDetector detector;
  for (const Case& c : cases) {
    EXPECT_EQ(zerin::CheckWord(c.word, c.language), c.status) << c.word << " " << c.language;
    // Strict decoding rejects these bytes, so there are no valid units to hand to IsWord.
    if (c.status == WordStatus::kInvalidInput) continue;
    const tZerinLanguageResult original =
        detector.IsWord(zerin::modern::DecodeUtf8(c.word, false, false).units, c.language);
    // Only yes against not-yes is compared: "house" in "xx" is kNoDictionary on one side and
    // merely something other than ResultYes on the other.
    EXPECT_EQ(original == ResultYes, c.status == WordStatus::kWord) << c.word;
  }
}

TEST(CheckSoftHyphen, JoinsHalvesWithOrWithoutTheHyphen) {
  EXPECT_EQ(zerin::CheckSoftHyphen("hou-", "se", "en"), WordStatus::kWord);
  EXPECT_EQ(zerin::CheckSoftHyphen("hou", "se", "en"), WordStatus::kWord);
  EXPECT_EQ(zerin::CheckSoftHyphen("hou\xc2\xad", "se", "en"), WordStatus::kWord);  // U+00AD
  // Dropping the hyphen would give "wellknown"; a hyphen that belongs to the word does not make
  // the pair a word here.
  EXPECT_EQ(zerin::CheckSoftHyphen("well-", "known", "en"), WordStatus::kNotAWord);
  EXPECT_EQ(zerin::CheckSoftHyphen("hou-", "se", "ko"), WordStatus::kNoDictionary);
  // 0xE0 opens a three-byte UTF-8 sequence that never follows, so a bad second half alone spoils
  // the call.
  EXPECT_EQ(zerin::CheckSoftHyphen("hou-", "s\xe0", "en"), WordStatus::kInvalidInput);
}

TEST(Languages, ListsEveryCodeOnceWithNamesScriptsAndFlags) {
  const std::vector<zerin::LanguageInfo> list = zerin::Languages();
  ASSERT_FALSE(list.empty());
  // Equal neighbours still count as sorted under this comparison; the set below is what catches a
  // duplicate code.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.code < b.code; }));
  std::set<std::string> codes;
  int detection = 0, dictionary = 0;
  LanguageDetector detector;
  for (const zerin::LanguageInfo& info : list) {
    EXPECT_TRUE(codes.insert(info.code).second) << info.code;
    EXPECT_FALSE(info.name.empty()) << info.code;
    EXPECT_NE(info.name, info.code);
    EXPECT_EQ(info.script.size(), 4u);
    EXPECT_EQ(info.detection, detector.SupportsLanguage(info.code)) << info.code;
    detection += info.detection;
    dictionary += info.dictionary;
  }
  // Exact totals: adding or removing a language's detection or dictionary means changing these and
  // the same numbers in c_api_test.c.
  EXPECT_EQ(detection, 48);
  EXPECT_EQ(dictionary, 41);
  auto find = [&](const std::string& code) {
    return *std::find_if(list.begin(), list.end(), [&](const auto& info) { return info.code == code; });
  };
  EXPECT_EQ(find("en").name, "English");
  EXPECT_TRUE(find("en").detection && find("en").dictionary);
  EXPECT_EQ(find("zt").name, "Chinese (Traditional)");
  EXPECT_EQ(find("zt").script, "Hant");
  EXPECT_EQ(find("ru").script, "Cyrl");
  // The two flags are independent: "af" has only a dictionary, "ko" only detection.
  EXPECT_TRUE(find("af").dictionary && !find("af").detection);
  EXPECT_TRUE(find("ko").detection && !find("ko").dictionary);
}

TEST(Version, IsTheProjectVersion) { EXPECT_STREQ(zerin::Version(), ZL_PROJECT_VERSION); }

}  // namespace
