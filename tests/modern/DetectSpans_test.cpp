// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Zerin.h"
#include "modern/Utf8Text.h"

namespace zerin {
namespace {

// Checks DetectSpans, which cuts a text into consecutive spans and names a language for each, on
// texts joined from these sentences. Because the parts are known, the expected boundaries follow
// from their sizes: bytes for UTF-8 input, units for UTF-16. Most results pass through
// ExpectCover, which checks the shape of the cut, and Languages, which reduces it to the ordered
// answers. The first three sentences end in a space that counts towards their own span; the French
// and Japanese ones do not, so a test adds one where it needs it.
const std::string kEnglish = "The committee will publish its annual report on the economy next week. ";
const std::string kGerman = "Der Ausschuss wird seinen Jahresbericht über die Wirtschaft nächste Woche veröffentlichen. ";
const std::string kRussian = "Комитет опубликует свой ежегодный доклад об экономике на следующей неделе. ";
const std::string kFrench = "Le comité publiera son rapport annuel sur l'économie la semaine prochaine.";
const std::string kJapanese = "この製品はiPhoneとAndroidの両方で使えます。設定画面から言語を選んでください。";

// Spans in order, without gaps, from 0 to the end, each starting on a code point.
void ExpectCover(const std::string& text, const SpanResult& r) {
  // The end of the previous span, which the next one must start at. With no spans it stays 0, so
  // an empty result passes only for an empty text.
  std::size_t at = 0;
  for (const Span& s : r.spans) {
    EXPECT_EQ(s.begin, at);
    EXPECT_LT(s.begin, s.end);
    // A failed EXPECT does not stop the loop, so this keeps a span with a wrong start from reading
    // past the text.
    if (s.begin < text.size()) {
      // UTF-8 continuation bytes have the form 10xxxxxx. A cut inside ü (C3 BC) would start at BC,
      // and BC & C0 is 80, which fails here.
      EXPECT_NE(static_cast<unsigned char>(text[s.begin]) & 0xC0, 0x80);
    }
    at = s.end;
  }
  EXPECT_EQ(at, text.size());
}

std::vector<std::string> Languages(const SpanResult& r) {
  std::vector<std::string> out;
  // Neighbours with the same language are not merged, so the list also shows a text that was cut
  // too often.
  for (const Span& s : r.spans) out.push_back(s.language);
  return out;
}

TEST(DetectSpansTest, SentencesOfFourLanguages) {
  const std::string text = kEnglish + kGerman + kRussian + kFrench;
  const SpanResult r = DetectSpans(text);
  ASSERT_EQ(r.status, Status::kOk);
  ExpectCover(text, r);
  EXPECT_EQ(Languages(r), (std::vector<std::string>{"en", "de", "ru", "fr"}));
  // Stops the test here if the count is wrong, since the lines below index spans 1 to 3.
  ASSERT_EQ(r.spans.size(), 4u);
  // Each boundary is the start of a sentence; the space before goes with the span before.
  EXPECT_EQ(r.spans[1].begin, kEnglish.size());
  EXPECT_EQ(r.spans[2].begin, kEnglish.size() + kGerman.size());
  // The sizes are bytes, and a Cyrillic letter takes two of them, so this offset is well above the
  // number of characters before it.
  EXPECT_EQ(r.spans[3].begin, kEnglish.size() + kGerman.size() + kRussian.size());
  for (const Span& s : r.spans) {
    EXPECT_GT(s.confidence, 0.5);
    EXPECT_LE(s.confidence, 1.0);
  }
}

TEST(DetectSpansTest, ShortLatinWordsStayInTheJapaneseSpan) {
  const SpanResult r = DetectSpans(kJapanese);
  ASSERT_EQ(r.status, Status::kOk);
  ExpectCover(kJapanese, r);
  // One entry means that iPhone and Android, though in another script, neither became spans nor
  // split the Japanese around them.
  EXPECT_EQ(Languages(r), std::vector<std::string>{"ja"});
}

TEST(DetectSpansTest, ALongerLatinSentenceInsideJapaneseIsItsOwnSpan) {
  // No space stands between the first Japanese sentence and the English one, so the change of
  // script alone has to give the boundary there.
  const std::string text = "設定画面から言語を選んでください。" + kEnglish + "この製品は両方で使えます。";
  const SpanResult r = DetectSpans(text);
  ExpectCover(text, r);
  EXPECT_EQ(Languages(r), (std::vector<std::string>{"ja", "en", "ja"}));
}

TEST(DetectSpansTest, CloseLanguagesOfOneDocumentAreDecidedTogether) {
  // Alone, the first sentence reads as Croatian; beside another Bosnian
  // sentence of the same document, both are Bosnian.
  const std::string first = "BUDUĆI da je bitno da se unapređuje razvoj prijateljskih odnosa između naroda, ";
  const std::string second = "Niko ne smije biti podvrgnut samovoljnom hapšenju, zatvoru ili izgonu.";
  EXPECT_EQ(Languages(DetectSpans(first)), std::vector<std::string>{"hr"});
  // The French sentence keeps the two others apart, so their spans cannot simply be joined; the
  // decision has to reach across it.
  const std::string text = first + kFrench + " " + second;
  const SpanResult r = DetectSpans(text);
  ExpectCover(text, r);
  EXPECT_EQ(Languages(r), (std::vector<std::string>{"bs", "fr", "bs"}));
}

TEST(DetectSpansTest, TheWordModelDecidesSpansOfACloseGroup) {
  // The scorer reads these as Croatian and Danish; their words are Bosnian and Norwegian.
  const std::string bosnian = "Svako ima pravo na državljanstvo. Niko ne smije samovoljno biti lišen svoje imovine.";
  const std::string norwegian = "Det var fire hundre andre også. Det bør også behandlingstilbudet være.";
  const std::string text = bosnian + " " + kFrench + " " + norwegian;
  // The same text with the word model off gives the baseline. Without it, the check below could
  // pass although the word model had changed nothing.
  DetectOptions plain;
  plain.word_model = false;
  EXPECT_EQ(Languages(DetectSpans(text, plain)), (std::vector<std::string>{"hr", "fr", "da"}));
  const SpanResult r = DetectSpans(text);
  ExpectCover(text, r);
  EXPECT_EQ(Languages(r), (std::vector<std::string>{"bs", "fr", "no"}));
  // A restricted list is never answered outside.
  DetectOptions restricted;
  // These are the scorer's own answers, without bs and no. The word model is on by default here
  // and must still leave them as they are.
  restricted.languages = {"hr", "fr", "da"};
  EXPECT_EQ(Languages(DetectSpans(text, restricted)), (std::vector<std::string>{"hr", "fr", "da"}));
}

TEST(DetectSpansTest, TextsWithoutLettersToJudge) {
  // Only the empty text has no spans. The others keep one span with an empty language, so that the
  // result still covers the whole text.
  const struct {
    std::string text;
    std::size_t spans;
  } cases[] = {{"", 0}, {"   ", 1}, {"12 + 30 = 42 !", 1}, {"ภาษาไทยเป็นภาษาที่สวยงามมาก", 1}};
  for (const auto& c : cases) {
    const SpanResult r = DetectSpans(c.text);
    EXPECT_EQ(r.status, Status::kUndetermined) << c.text;
    ASSERT_EQ(r.spans.size(), c.spans) << c.text;
    ExpectCover(c.text, r);
    for (const Span& s : r.spans) EXPECT_EQ(s.language, "");
  }
  // A text shorter than the minimum span still gets its best guess.
  const SpanResult hello = DetectSpans("Hello");
  EXPECT_EQ(hello.status, Status::kOk);
  ASSERT_EQ(hello.spans.size(), 1u);
  // Only the presence of a guess is checked, not which language it is, as one short word says
  // little.
  EXPECT_FALSE(hello.spans[0].language.empty());
}

TEST(DetectSpansTest, RunsTooShortEverywhere) {
  // Nothing reaches the minimum span: every run keeps its own best guess.
  std::string text;
  // Each round adds one Latin and one Cyrillic letter, so 2000 rounds make 4000 runs, none of
  // which is joined to its neighbour.
  for (int i = 0; i < 2000; ++i) text += "a б ";
  const SpanResult r = DetectSpans(text);
  ASSERT_EQ(r.status, Status::kOk);
  ExpectCover(text, r);
  EXPECT_EQ(r.spans.size(), 4000u);
  for (const Span& s : r.spans) EXPECT_FALSE(s.language.empty());
}

TEST(DetectSpansTest, InvalidInput) {
  // C3 opens a two-byte sequence, but 28 is an opening parenthesis and no continuation byte. The
  // fault is reported at C3, right after the 71 bytes of the English sentence.
  const std::string bad = kEnglish + "\xC3\x28" + kGerman;
  const SpanResult rejected = DetectSpans(bad);
  EXPECT_EQ(rejected.status, Status::kInvalidInput);
  EXPECT_EQ(rejected.invalid_offset, kEnglish.size());
  EXPECT_TRUE(rejected.spans.empty());

  DetectOptions replace;
  replace.invalid = InvalidInput::kReplace;
  const SpanResult replaced = DetectSpans(bad, replace);
  EXPECT_EQ(replaced.status, Status::kOk);
  // Covering the unrepaired text shows that offsets refer to the caller's bytes. U+FFFD takes
  // three bytes in UTF-8, so offsets into a repaired copy would not fit.
  ExpectCover(bad, replaced);
  EXPECT_EQ(Languages(replaced), (std::vector<std::string>{"en", "de"}));

  std::u16string wide = modern::DecodeUtf8(kEnglish, false, false).units;
  // A low surrogate without a high one before it, placed after the five units "The c".
  wide.insert(5, 1, u'\xDC00');
  const SpanResult lone = DetectSpans(std::u16string_view(wide));
  EXPECT_EQ(lone.status, Status::kInvalidInput);
  EXPECT_EQ(lone.invalid_offset, 5u);
  const SpanResult loneReplaced = DetectSpans(std::u16string_view(wide), replace);
  ASSERT_EQ(loneReplaced.spans.size(), 1u);
  EXPECT_EQ(loneReplaced.spans[0].end, wide.size());
}

TEST(DetectSpansTest, Utf16OffsetsAreUnitsOfTheSameCut) {
  // The parts differ in bytes per unit: two for a Cyrillic letter, three for kana, and four bytes
  // against two units for the emoji. Mixed-up offsets therefore cannot agree by chance.
  const std::string text = kRussian + "\U0001F600 " + kJapanese + kEnglish;
  const modern::Utf16Text wide = modern::DecodeUtf8(text, false, true);
  const SpanResult bytes = DetectSpans(text);
  const SpanResult units = DetectSpans(std::u16string_view(wide.units));
  ASSERT_EQ(bytes.spans.size(), units.spans.size());
  EXPECT_EQ(Languages(bytes), (std::vector<std::string>{"ru", "ja", "en"}));
  for (std::size_t i = 0; i < units.spans.size(); ++i) {
    // byte_offsets leads from a unit index back to the byte where that character starts, which
    // makes the two cuts comparable.
    EXPECT_EQ(bytes.spans[i].begin, wide.byte_offsets[units.spans[i].begin]);
    EXPECT_EQ(bytes.spans[i].language, units.spans[i].language);
  }
  EXPECT_EQ(units.spans.back().end, wide.units.size());
}

TEST(DetectSpansTest, LanguagesOption) {
  DetectOptions only;
  only.languages = {"en", "fr"};
  const SpanResult r = DetectSpans(kEnglish + kGerman + kRussian, only);
  ASSERT_EQ(r.status, Status::kOk);
  // German is not in the list, so its sentence may come out as en, fr or nothing, but never as de.
  for (const Span& s : r.spans) EXPECT_TRUE(s.language == "en" || s.language == "fr" || s.language.empty());
  // No eligible language writes Cyrillic: the Russian sentence has none.
  EXPECT_EQ(r.spans.back().language, "");

  only.languages = {"en", "xx"};
  // One unknown code fails the whole call, even beside a valid one.
  EXPECT_EQ(DetectSpans(kEnglish, only).status, Status::kUnknownLanguage);
  // Japanese needs kana, as in the scorer: Han text alone is Chinese.
  EXPECT_EQ(Languages(DetectSpans("中华人民共和国是一个国家")), std::vector<std::string>{"zh"});
}

TEST(DetectSpansTest, ConcurrentCallsAgree) {
  const std::string text = kEnglish + kJapanese + kGerman + kRussian + kFrench;
  const std::vector<std::string> expected = Languages(DetectSpans(text));
  std::vector<std::thread> threads;
  // One slot per thread, sized before the threads start and not resized later, so they can count
  // without a lock.
  std::vector<int> same(8, 0);
  for (std::size_t t = 0; t < same.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) same[t] += Languages(DetectSpans(text)) == expected;
    });
  // All threads must have ended before the counts are read and the captured locals go out of
  // scope.
  for (std::thread& th : threads) th.join();
  for (const int n : same) EXPECT_EQ(n, 20);
}

}  // namespace
}  // namespace zerin
