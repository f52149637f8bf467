// SPDX-License-Identifier: Apache-2.0
#include "dictionary/SoftHyphen.h"

#include <gtest/gtest.h>

#include <string>

#include "TestDictionary.h"
#include "ZerinLanguage.h"

namespace zerin {
namespace {

using namespace std::string_literals;
using testing::NewDictionary;
using testing::Printable;
using testing::Registry;

class SoftHyphenTest : public testing::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    Registry().InstallForTesting("en", NewDictionary({{u"example", 1.0f},
                                                      {u"based", 1.0f},
                                                      {u"exaple", 1.0f},
                                                      {u"exa", 1.0f},
                                                      {u"TeXMaker", 1.0f}}));
    // A negative weight reaches the callers only from the temporary words.
    Registry().FindDictionary("en")->AddTemporaryWord(u"negword", -1.0f);
    Registry().InstallForTesting("fr", NewDictionary({{u"example", 1.0f}}));
  }
  LanguageDetector detector;
};

TEST_F(SoftHyphenTest, JoinsCleanedHalvesThatFitIntoAKnownWord) {
  struct Case {
    std::u16string first;
    std::u16string second;
    const char* language;
    tZerinLanguageResult expected;
  };
  const Case cases[] = {
      {u"exam-", u"ple", "en", ResultYes},
      {u"Exam-", u"ple", "en", ResultYes},  // "Example" through the case variants
      {u"well-", u"known", "en", ResultNo},
      {u"exam", u"ple", "en", ResultYes},   // the last unit goes whatever it is: "exaple"
      {u"exam\u2010", u"ple", "en", ResultYes},
      // Openers of the first half, closers of the second.
      {u"(exam-", u"ple).", "en", ResultYes},
      {u"\"([{exam-", u"ple!\"),./:;?]}", "en", ResultYes},
      {u"(-", u"ple", "en", ResultNo},      // a lone opener is kept, and is no letter
      // English endings, and only in English.
      {u"exam-", u"ple's", "en", ResultYes},
      {u"exam-", u"ple's", "fr", ResultNo},
      {u"exam-", u"ple(s)", "en", ResultYes},
      {u"exam-", u"ple/s", "en", ResultYes},
      {u"exam-", u"ple/s", "fr", ResultNo},  // "s" is no word
      {u"ex-", u"a's", "en", ResultNo},      // too short to lose its ending
      // A further compound part after "/" or "-".
      {u"exam-", u"ple-based", "en", ResultYes},
      {u"exam-", u"ple/based", "en", ResultYes},
      {u"exam-", u"ple/xyz", "en", ResultNo},
      {u"exam-", u"ple-xyz", "en", ResultNo},
      {u"exam-", u"ple/based-xyz", "en", ResultNo},  // "/" first: "-" is not looked at
      {u"exam-", u"ple-based/xyz", "en", ResultNo},
      {u"exam-", u"/based", "en", ResultNo},         // one piece only
      {u"exam-", u"p/based", "en", ResultNo},        // first piece too short
      // Letters and capitals.
      {u"EXAM-", u"PLE", "en", ResultYes},
      {u"Exam-", u"PLE", "en", ResultNo},
      {u"E-", u"xample", "en", ResultYes},
      {u"e-", u"xample", "en", ResultYes},
      {u"EX-", u"ample", "en", ResultNo},
      {u"exam-", u"Ple", "en", ResultNo},
      {u"TeX-", u"Maker", "en", ResultYes},  // capitals inside both halves
      {u"TeX-", u"maker", "en", ResultNo},
      {u"ex4m-", u"ple", "en", ResultNo},
      {u"exam-", u"pl3", "en", ResultNo},
      // Too little to work with.
      {u"-", u"ple", "en", ResultNo},
      {u"", u"ple", "en", ResultNo},
      {u"exam-", u"", "en", ResultNo},
      {u"exam-", u"\0ple"s, "en", ResultNo},
      {u"exam-\0zzz"s, u"ple\0zzz"s, "en", ResultYes},  // each half ends at a 0 unit
      // Any non-zero weight joins, unlike IsWord.
      {u"neg-", u"word", "en", ResultYes},
      // No dictionary.
      {u"exam-", u"ple", "xx", ResultNoDictionary},
      {u"exam-", u"ple", "EN", ResultNoDictionary},
      {u"", u"", "xx", ResultNoDictionary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.first) + " + " + Printable(c.second) + " in " + c.language);
    EXPECT_EQ(detector.IsSoftHyphen(c.first, c.second, c.language), c.expected);
  }
  EXPECT_EQ(detector.IsWord(u"negword", "en"), ResultNo);
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

}  // namespace
}  // namespace zerin
