// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "modern/Utf8Text.h"

namespace {

// The texts of the fixture (label, tab, text; one a line): single-script
// texts of many languages, a few too short or without letters.
std::vector<std::string> FixtureTexts() {
  // The build has to define ZL_TEST_DATA_DIR. If the file cannot be opened, getline fails at once
  // and the list stays empty.
  std::ifstream in(std::string(ZL_TEST_DATA_DIR) + "/fixtures/sentences.tsv");
  std::vector<std::string> texts;
  // Keeps what follows the first tab. In a line without one, find gives npos, npos + 1 wraps to 0,
  // and the whole line is taken.
  for (std::string line; std::getline(in, line);) texts.push_back(line.substr(line.find('\t') + 1));
  return texts;
}

// Keeps only the units of the decoded text, so a caller learns nothing here about faults in the
// input.
std::u16string Utf16(const std::string& utf8) { return zerin::modern::DecodeUtf8(utf8, false, false).units; }

// Options with the word model off. Detect then gives the scorer's or the stop words' answer, which
// is what can be compared with DetectLanguage. Tests of the word model start from default options
// instead.
zerin::DetectOptions Plain() {
  zerin::DetectOptions options;
  options.word_model = false;
  return options;
}

// The original interface's answer, "" when undetermined.
std::string Original(const std::string& text, const std::vector<std::string>& candidates, bool whole) {
  LanguageDetector detector;
  std::string language;
  // The language comes back through the last argument and is used only on ResultSuccess. Any other
  // result gives the empty string, and one that is not ResultUndetermined also fails the calling
  // test.
  const tZerinLanguageResult result = detector.DetectLanguage(Utf16(text), candidates, whole, language);
  EXPECT_TRUE(result == ResultSuccess || result == ResultUndetermined);
  return result == ResultSuccess ? language : std::string();
}

TEST(Detect, AgreesWithDetectLanguageOnTheFixture) {
  const std::vector<std::string> texts = FixtureTexts();
  // Guards the loops below: with a missing or shortened fixture they would run over few texts or
  // none and still pass.
  ASSERT_GE(texts.size(), 40u);
  struct Setting {
    std::vector<std::string> languages;
    bool whole;
  };
  // The three ways to call it: with an early decision, over the whole text, and with a restricted
  // list, where an empty list means no restriction.
  const Setting settings[] = {{{}, false}, {{}, true}, {{"hr", "sl", "sk", "cs", "en"}, false}};
  for (const Setting& setting : settings) {
    for (const std::string& text : texts) {
      zerin::DetectOptions options = Plain();
      options.languages = setting.languages;
      options.whole_text = setting.whole;
      const zerin::Detection d = zerin::Detect(text, options);
      const std::string expected = Original(text, setting.languages, setting.whole);
      EXPECT_EQ(d.language, expected) << text;
      // Original turns an undetermined result into the empty string, so an empty expectation
      // stands for kUndetermined.
      EXPECT_EQ(d.status, expected.empty() ? zerin::Status::kUndetermined : zerin::Status::kOk) << text;
      // The UTF-16 overload answers the same.
      const zerin::Detection d16 = zerin::Detect(std::u16string_view(Utf16(text)), options);
      EXPECT_EQ(d16.language, d.language) << text;
      // Compared exactly and not within a tolerance: the two overloads have to arrive at the very
      // same number.
      EXPECT_EQ(d16.confidence, d.confidence) << text;
    }
  }
}

TEST(Detect, RanksEveryEligibleLanguageWithConfidencesSummingToOne) {
  zerin::DetectOptions options = Plain();
  // With the fast path off, stop words cannot answer, and the limit of -1 below returns every
  // eligible language. The confidences can be expected to add up to one only over that full list.
  options.fast_path = false;
  options.max_candidates = -1;
  const zerin::Detection d = zerin::Detect("Der Hund schläft im Garten, während die Kinder spielen.", options);
  ASSERT_EQ(d.status, zerin::Status::kOk);
  EXPECT_EQ(d.method, zerin::Method::kNGrams);
  EXPECT_EQ(d.language, "de");
  ASSERT_GT(d.candidates.size(), 30u);
  EXPECT_EQ(d.candidates[0].language, "de");
  // The confidence of the whole answer is that of its first candidate, not a separate figure.
  EXPECT_EQ(d.candidates[0].confidence, d.confidence);
  double sum = 0;
  for (std::size_t i = 0; i < d.candidates.size(); ++i) {
    sum += d.candidates[i].confidence;
    // The order by score is checked from places 1 and 2 onwards; the pair of places 0 and 1 is not
    // compared.
    if (i > 1) {
      EXPECT_GE(d.candidates[i - 1].score, d.candidates[i].score);
    }
  }
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_GT(d.ngram_count, 20);
  // The comma and the full stop do not count: Der, Hund, schläft, im, Garten, während, die,
  // Kinder, spielen.
  EXPECT_EQ(d.word_count, 9);
  EXPECT_GT(d.confidence, 0.5);

  // More than five languages are eligible, so each limit is met exactly. With 0 the list is empty,
  // and the answer has to be read from the result's language field.
  for (const int max : {0, 1, 2, 5}) {
    options.max_candidates = max;
    EXPECT_EQ(zerin::Detect("Der Hund schläft im Garten.", options).candidates.size(), static_cast<std::size_t>(max));
  }
  options.max_candidates = -1;
  options.languages = {"de", "nl", "en"};
  // With no limit the count equals the size of the list, so a language is kept as a candidate
  // however low it scores.
  EXPECT_EQ(zerin::Detect("Der Hund schläft im Garten.", options).candidates.size(), 3u);
}

TEST(Detect, StopWordsAnswerUnlessTurnedOffOrRestricted) {
  const std::string text = "The weather was cold, so we stayed at home and read books all afternoon.";
  zerin::DetectOptions options = Plain();
  const zerin::Detection fast = zerin::Detect(text, options);
  EXPECT_EQ(fast.method, zerin::Method::kStopWords);
  EXPECT_EQ(fast.language, "en");
  // Its confidence comes from the scorer's bounds, which rank the candidates.
  ASSERT_EQ(fast.candidates.size(), 3u);
  EXPECT_EQ(fast.candidates[0].language, "en");
  EXPECT_EQ(fast.candidates[0].confidence, fast.confidence);
  // The n-grams are counted even though the stop words gave the answer, because the scorer still
  // ran to rate it.
  EXPECT_GT(fast.ngram_count, 0);
  options.fast_path = false;
  EXPECT_EQ(zerin::Detect(text, options).method, zerin::Method::kNGrams);
  options.fast_path = true;
  // The fast path is on again and its answer, en, is in the list, yet a restricted list alone is
  // enough to send the text to the n-grams.
  options.languages = {"en", "de"};
  EXPECT_EQ(zerin::Detect(text, options).method, zerin::Method::kNGrams);
}

TEST(Detect, AStopWordAnswerTheScorerDoubtsIsNotReliable) {
  // Catalan that reaches the Spanish list first: the answer stays that of
  // DetectLanguage, its confidence says how little the scorer agrees.
  const std::string text =
      "Considerem que el menyspreu de la llei i la por de la gent han portat el país a la misèria que tots veiem.";
  const zerin::Detection d = zerin::Detect(text, Plain());
  EXPECT_EQ(d.language, "es");
  // Checked against the literal above and against the original interface, so the two cannot drift
  // to another answer together unnoticed.
  EXPECT_EQ(d.language, Original(text, {}, false));
  EXPECT_EQ(d.method, zerin::Method::kStopWords);
  EXPECT_LT(d.confidence, 0.01);
  EXPECT_FALSE(d.reliable);
  // Plain leaves max_candidates at its default, which gives three entries here. The next line
  // needs at least two.
  ASSERT_EQ(d.candidates.size(), 3u);
  EXPECT_EQ(d.candidates[1].language, "ca");
}

// Texts whose scorer answer (word_model off) the word model turns to the
// right member of a close group, or, for a short text, to the right language.
struct WordModelCase {
  const char* text;
  const char* scorer;  // the answer without the word model
  // Stop words for the Catalan text, n-grams for the others.
  zerin::Method scorerMethod;
  const char* words;   // the word model's (and the right) answer
};
// Two tests share this table, so a row's scorer answer must hold both for Detect without the word
// model and for DetectLanguage. The close pairs bs/hr, id/ms and da/no appear in both directions,
// so a model that favoured one side would fail.
const WordModelCase kWordModelCases[] = {
    {"Svako ima pravo na državljanstvo.", "hr", zerin::Method::kNGrams, "bs"},
    {"I ne ovo nije propaganda već istina.", "bs", zerin::Method::kNGrams, "hr"},
    {"Setiap orang berhak memiliki harta secara bersendirian serta secara berkongsi dengan orang lain.", "id",
     zerin::Method::kNGrams, "ms"},
    {"Ia lahir di Connecticut, berkuliah di Yale.", "ms", zerin::Method::kNGrams, "id"},
    {"Ingen kan tvinges til at være medlem af en forening.", "no", zerin::Method::kNGrams, "da"},
    {"Det var fire hundre andre også.", "da", zerin::Method::kNGrams, "no"},
    // Longer than the scorer reads before it decides (30 of its 37 words):
    // the n-grams it read and every word of the text decide.
    {"Svi su pred zakonom jednaki i imaju pravo, bez ikakve diskriminacije, na jednaku zaštitu zakona. Svi imaju "
     "pravo na jednaku zaštitu protiv bilo kakve diskriminacije kojom se krši ova Deklaracija i protiv svakog "
     "podsticanja na takvu diskriminaciju.",
     "hr", zerin::Method::kNGrams, "bs"},
    // A stop-word answer of a close-group member is decided again.
    {"Considerem que el menyspreu de la llei i la por de la gent han portat el país a la misèria que tots veiem.",
     "es", zerin::Method::kStopWords, "ca"},
    // One word: the short-text lists.
    {"Hola", "st", zerin::Method::kNGrams, "es"},
};

TEST(Detect, TheWordModelDecidesAmongCloseLanguages) {
  for (const WordModelCase& c : kWordModelCases) {
    // Proves first that the row still needs the word model. If the scorer came to the right answer
    // by itself, the checks below would show nothing.
    const zerin::Detection plain = zerin::Detect(c.text, Plain());
    EXPECT_EQ(plain.language, c.scorer) << c.text;
    EXPECT_EQ(plain.method, c.scorerMethod) << c.text;

    zerin::DetectOptions options;
    // The full list is needed for the sum of confidences further down.
    options.max_candidates = -1;
    const zerin::Detection d = zerin::Detect(c.text, options);
    ASSERT_EQ(d.status, zerin::Status::kOk) << c.text;
    EXPECT_EQ(d.language, c.words) << c.text;
    // The method names the step that decided last, so the Catalan row no longer reports stop words
    // here.
    EXPECT_EQ(d.method, zerin::Method::kWordModel) << c.text;
    ASSERT_FALSE(d.candidates.empty()) << c.text;
    EXPECT_EQ(d.candidates[0].language, d.language) << c.text;
    EXPECT_EQ(d.candidates[0].confidence, d.confidence) << c.text;
    EXPECT_GT(d.confidence, 0.0) << c.text;
    double sum = 0;
    for (const zerin::Candidate& candidate : d.candidates) sum += candidate.confidence;
    // A wider tolerance than the 1e-9 used for the pure n-gram ranking.
    EXPECT_NEAR(sum, 1.0, 1e-6) << c.text;
    // The temporary string lives until the end of this expression, so the view is valid during the
    // call. A view stored in a variable first would dangle.
    EXPECT_EQ(zerin::Detect(std::u16string_view(Utf16(c.text)), options).language, d.language) << c.text;

    // A restricted list is never answered outside: without the word model's
    // answer among them, the answer stays within the list.
    zerin::DetectOptions restricted;
    // For the first row this is hr and en, without bs, the answer the word model would give.
    restricted.languages = {c.scorer, "en"};
    const zerin::Detection r = zerin::Detect(c.text, restricted);
    EXPECT_EQ(r.status, zerin::Status::kOk) << c.text;
    // Either member of the list will do; the row does not say which of the two has to win.
    EXPECT_TRUE(r.language == c.scorer || r.language == "en") << c.text << " " << r.language;
    for (const zerin::Candidate& candidate : r.candidates)
      EXPECT_TRUE(candidate.language == c.scorer || candidate.language == "en") << c.text;
    // With it among them, the word model decides as before.
    restricted.languages = {c.scorer, c.words};
    // For the first row the list is now hr and bs, and the answer turns from hr to bs as it did
    // without a restriction.
    EXPECT_EQ(zerin::Detect(c.text, restricted).language, c.words) << c.text;
  }
}

TEST(Detect, TheOriginalInterfaceKeepsTheScorersAnswer) {
  // Called with no candidates and without whole text, the same setting as Plain, so the table's
  // scorer column applies unchanged.
  for (const WordModelCase& c : kWordModelCases) EXPECT_EQ(Original(c.text, {}, false), c.scorer) << c.text;
}

TEST(Detect, ShortGuessesAreNotReliable) {
  // In the table above the scorer takes Hola for st, a wrong guess that the flag has to mark as
  // doubtful.
  for (const char* text : {"Hola", "x"}) {
    const zerin::Detection d = zerin::Detect(text, Plain());
    EXPECT_FALSE(d.reliable) << text << " " << d.language << " " << d.confidence;
  }
  const zerin::Detection d = zerin::Detect(
      "Die Kinder spielen jeden Nachmittag im großen Garten hinter dem alten Haus am Fluss.", Plain());
  EXPECT_TRUE(d.reliable) << d.confidence;
  // Ties the flag to its threshold: a reliable answer has at least kReliableConfidence.
  EXPECT_GE(d.confidence, zerin::kReliableConfidence);
}

TEST(Detect, StatusOfTextsWithoutAnswer) {
  struct Case {
    std::string text;
    std::vector<std::string> languages;
    zerin::Status status;
  };
  // A single unknown code fails the whole list, as xx does beside the valid de. The first two rows
  // have an empty list, which restricts nothing, and fail for want of letters.
  const Case cases[] = {
      {"", {}, zerin::Status::kUndetermined},
      {"12345 !!! ...", {}, zerin::Status::kUndetermined},
      {"Der Hund", {"de", "xx"}, zerin::Status::kUnknownLanguage},
      {"Der Hund", {"af"}, zerin::Status::kUnknownLanguage},  // a dictionary, not a detection language
      {"Der Hund", {""}, zerin::Status::kUnknownLanguage},
  };
  for (const Case& c : cases) {
    zerin::DetectOptions options = Plain();
    options.languages = c.languages;
    const zerin::Detection d = zerin::Detect(c.text, options);
    EXPECT_EQ(d.status, c.status) << c.text;
    EXPECT_TRUE(d.language.empty());
    EXPECT_FALSE(d.reliable);
    // No step decided anything, so no method is named either.
    EXPECT_EQ(d.method, zerin::Method::kNone);
  }
}

TEST(Detect, InvalidUtf8IsRejectedAtItsOffsetOrReplaced) {
  struct Case {
    std::string text;
    // Counted in bytes up to the start of the faulty sequence. In "Der Hund schläft " the ä takes
    // two bytes, so the second row gives 18 and not the 17 characters before it.
    std::size_t offset;
  };
  const Case cases[] = {
      {"Der Hund \xff schläft", 9},           // a byte that never starts a sequence
      {"Der Hund schläft \xc3", 18},          // cut short at the end
      {"ab\xc0\xaf", 2},                      // overlong
      {"Hund \xed\xa0\x80 und", 5},           // an encoded surrogate
      {"Hund \xf4\x90\x80\x80", 5},           // beyond U+10FFFF
      {"\x80 Hund", 0},                       // a stray continuation byte
      {std::string("Hund\0\xfe", 6), 5},      // after a NUL, which is a character like any other
  };
  for (const Case& c : cases) {
    const zerin::Detection d = zerin::Detect(c.text, Plain());
    EXPECT_EQ(d.status, zerin::Status::kInvalidInput) << c.offset;
    EXPECT_EQ(d.invalid_offset, c.offset);
    EXPECT_TRUE(d.language.empty());
    zerin::DetectOptions replace = Plain();
    replace.invalid = zerin::InvalidInput::kReplace;
    // Only kInvalidInput is ruled out. What is left after the replacement can be as short as "ab",
    // so neither the language nor the exact status is fixed.
    EXPECT_NE(zerin::Detect(c.text, replace).status, zerin::Status::kInvalidInput) << c.offset;
  }
  zerin::DetectOptions replace = Plain();
  replace.invalid = zerin::InvalidInput::kReplace;
  // A longer text shows that a replaced byte in the middle does not disturb the answer.
  EXPECT_EQ(zerin::Detect("Der Hund schläft \xff im Garten, während die Kinder spielen.", replace).language, "de");
}

TEST(Detect, LoneSurrogatesInUtf16AreRejectedOrReplaced) {
  // In turn a high surrogate followed by a space, a low one without a high one before it, and a
  // high one at the very end. All stand after the five units of "Hund ", hence offset 5.
  const std::u16string cases[] = {u"Hund \xD800 und", u"Hund \xDC00", std::u16string(u"Hund ") + char16_t(0xD83D)};
  for (const std::u16string& text : cases) {
    const zerin::Detection d = zerin::Detect(std::u16string_view(text), Plain());
    EXPECT_EQ(d.status, zerin::Status::kInvalidInput);
    EXPECT_EQ(d.invalid_offset, 5u);
    zerin::DetectOptions replace = Plain();
    replace.invalid = zerin::InvalidInput::kReplace;
    EXPECT_NE(zerin::Detect(std::u16string_view(text), replace).status, zerin::Status::kInvalidInput);
  }
  // A pair is one character, not a fault.
  EXPECT_NE(zerin::Detect(std::u16string_view(u"Hund \xD83D\xDE00 und Katze"), Plain()).status,
            zerin::Status::kInvalidInput);
}

TEST(Detect, ThresholdDecidesEarlierOrLater) {
  // Mostly Spanish, then a long Portuguese tail: an early decision reads only the start.
  std::string text = "el perro de la casa come la comida en la cocina con los niños del barrio ";
  // Each round adds 11 words, so 220 Portuguese words follow the 16 Spanish ones and outweigh them
  // once everything is read.
  for (int i = 0; i < 20; ++i) text += "o mercado abre cedo e fecha antes do almoço aos domingos ";
  zerin::DetectOptions options = Plain();
  // Stop words could otherwise answer before the threshold comes into play.
  options.fast_path = false;
  options.threshold = 5;
  const zerin::Detection early = zerin::Detect(text, options);
  // The low threshold stays set, so this also shows that whole_text reads on although the
  // threshold would have allowed an early decision.
  options.whole_text = true;
  const zerin::Detection whole = zerin::Detect(text, options);
  // Shows that the first call really stopped early; its language is left open.
  EXPECT_LT(early.word_count, whole.word_count);
  EXPECT_EQ(whole.language, "pt");
}

TEST(Detect, ConcurrentCallsAnswerAsSerialOnes) {
  const std::vector<std::string> texts = FixtureTexts();
  std::vector<zerin::Detection> serial;
  // The expected answers are complete before a thread starts, and the threads only read them.
  for (const std::string& text : texts) serial.push_back(zerin::Detect(text, Plain()));
  std::vector<std::thread> threads;
  // One counter per thread, so that no two threads write to the same element and no lock is
  // needed.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const zerin::Detection d = zerin::Detect(texts[i], Plain());
          // Confidences are compared exactly, so even a small difference caused by state shared
          // between calls would count.
          if (d.language != serial[i].language || d.confidence != serial[i].confidence) ++mismatches[t];
        }
    });
  }
  // The counters may be added up only after every thread has ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::accumulate(mismatches.begin(), mismatches.end(), 0), 0);
}

}  // namespace
