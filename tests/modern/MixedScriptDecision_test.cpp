// SPDX-License-Identifier: Apache-2.0
#include "modern/MixedScriptDecision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modern/Utf8Text.h"

namespace zerin::modern {
namespace {

// Checks DetectByScripts, which answers for texts that mix scripts and returns no value where the
// scorer is to decide. Decide turns each UTF-8 sample into UTF-16 units and passes them on with
// the options. The tests pin the texts left without an answer, then the winner among several
// scripts, and last how the candidate limit and the list of languages change the result.
std::optional<Detection> Decide(const std::string& utf8, const DetectOptions& options = {}) {
  return DetectByScripts(DecodeUtf8(utf8, false, false).units, options);
}

TEST(MixedScriptDecisionTest, OneScriptIsLeftToTheScorer) {
  // Han and kana together count as one script. Texts without letters, such as "42 !", have none
  // and are left alone too.
  for (const char* text : {"The quick brown fox jumps over the lazy dog.", "日本語のテキストです。", "한국어 문장입니다", "",
                           "42 !"})
    EXPECT_FALSE(Decide(text).has_value()) << text;
}

TEST(MixedScriptDecisionTest, TheLanguageWithTheMostLetters) {
  const struct {
    const char* text;
    const char* language;
  } cases[] = {
      {"新しいiPhone 15 ProとApple Watch Ultraを買いました。", "ja"},
      {"本製品は Windows と macOS に対応しています。設定画面で Language を選択してください。", "ja"},
      {"如果值为TRUE或FALSE，则返回结果。", "zh"},
      {"这个命令使用 --output 选项把结果写入文件 output.txt 中。", "zh"},
      {"삼성 Galaxy S24와 Google Pixel 8을 비교해 보았습니다.", "ko"},
      // All-capital names do not outweigh the text around them.
      {"NASA ESA JAXA ROSCOSMOS CNSA 的合作项目", "zh"},
      {"Комитет опубликует свой ежегодный доклад. The report is due.", "ru"},
  };
  for (const auto& c : cases) {
    const auto d = Decide(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->status, Status::kOk);
    EXPECT_EQ(d->method, Method::kScripts);
    EXPECT_EQ(d->language, c.language) << c.text;
    EXPECT_GT(d->confidence, 0.0);
    EXPECT_LE(d->confidence, 1.0);
    // The flag is nothing but this comparison, in both directions.
    EXPECT_EQ(d->reliable, d->confidence >= kReliableConfidence);
    ASSERT_FALSE(d->candidates.empty());
    EXPECT_EQ(d->candidates.front().language, d->language);
  }
}

TEST(MixedScriptDecisionTest, CandidatesAndLanguagesOption) {
  const std::string text =
      "Комитет опубликует свой ежегодный доклад об экономике. The committee will publish its annual report.";
  DetectOptions options;
  options.max_candidates = -1;
  const auto all = Decide(text, options);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->candidates.size(), 2u);
  double sum = 0;
  for (const Candidate& c : all->candidates) sum += c.confidence;
  // The sum may stay below one here, unlike in the n-gram ranking; the small margin allows for
  // rounding.
  EXPECT_LE(sum, 1.0 + 1e-9);
  options.max_candidates = 1;
  EXPECT_EQ(Decide(text, options)->candidates.size(), 1u);

  // With Russian not eligible the Cyrillic span has no language: English.
  options.languages = {"en", "de"};
  const auto restricted = Decide(text, options);
  ASSERT_TRUE(restricted.has_value());
  // German is eligible as well, but the Latin span is English and decides the answer.
  EXPECT_EQ(restricted->language, "en");
  // Nothing eligible: left to the scorer.
  options.languages = {"el"};
  EXPECT_FALSE(Decide(text, options).has_value());
}

}  // namespace
}  // namespace zerin::modern
