// SPDX-License-Identifier: Apache-2.0
//
// Zerin.h: the modern C++ interface of ZerinLanguage.
//
// The same engine as LanguageDetector (ZerinLanguage.h), for callers that hold
// UTF-8: every call takes text as it is, returns a value that carries its own
// status, and shares nothing between calls. Any number of threads may call at
// once; there is no error string.
//
//   zerin::Detection d = zerin::Detect("Der Hund schläft im Garten.");
//   if (d.status == zerin::Status::kOk && d.reliable) use(d.language);   // "de"
//
//   for (const zerin::Span& s : zerin::DetectSpans(page).spans)
//     label(s.begin, s.end, s.language);                                  // byte offsets
//
//   if (zerin::CheckWord("example", "en") == zerin::WordStatus::kWord) ...
//   for (const zerin::Suggestion& s : zerin::Suggest("rnodern", "en").candidates) ...
//
// Language codes are the two-letter codes of ZerinLanguage.h ("en", "zt" for
// traditional Chinese, ...); Languages() lists them.
#ifndef ZERIN_H_
#define ZERIN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#if defined(ZERINLANGUAGE_BUILDING)
#define ZERIN_API __declspec(dllexport)
#else
#define ZERIN_API __declspec(dllimport)
#endif
#else
#define ZERIN_API __attribute__((visibility("default")))
#endif

namespace zerin {
inline namespace v1 {

// The outcome of a call, carried by every result.
enum class Status : int {
  kOk = 0,               // answered
  kUndetermined = 1,     // the text holds nothing to decide on (no letters, too little)
  kInvalidInput = 2,     // the text is not valid UTF-8 / UTF-16; see invalid_offset
  kUnknownLanguage = 3,  // a language code given in the options or arguments is not supported
  kNoDictionary = 4,     // the language has no word dictionary
  kFailure = 5,          // the built-in data could not be read (never expected)
};

// How a detection was decided.
enum class Method : int {
  kNone = 0,       // not decided (status is not kOk)
  kStopWords = 1,  // the stop-word fast path of Latin-script text
  kNGrams = 2,     // the n-gram scorer
  kWordModel = 3,  // the n-gram scorer, then the word model among close languages (hr/bs/sl, ms/id, ...)
  kScripts = 4,    // a text of several scripts: the language whose spans hold the most letters
};

// What to do with a byte sequence that is not UTF-8 (or a lone surrogate in UTF-16).
enum class InvalidInput : int {
  kReject = 0,   // status kInvalidInput, with the offset of the first bad sequence
  kReplace = 1,  // read it as U+FFFD and go on
};

struct DetectOptions {
  // Restrict the answer to these codes; empty means all 48. A code that is not a
  // detection language gives kUnknownLanguage.
  std::vector<std::string> languages;
  // Try the stop-word fast path first (only when `languages` is empty), as
  // LanguageDetector::DetectLanguage does. Its answer stands; the scorer still
  // reads the text, until one language clearly leads, to give that answer its
  // confidence (the counts are of that reading).
  bool fast_path = true;
  // Read the whole text instead of deciding as soon as one language leads.
  bool whole_text = false;
  // Number of counted words after which an early decision may be taken; 0 (or
  // less) is the default, 30.
  int threshold = 0;
  // How many ranked candidates to return (0: none); a negative number returns
  // every eligible language.
  int max_candidates = 3;
  InvalidInput invalid = InvalidInput::kReject;
  // Decide among close languages (hr/bs/sl, ms/id, no/da/sv, ...) with the word model.
  bool word_model = true;
};

struct Candidate {
  std::string language;
  double score = 0;       // the scorer's mid bound (natural-log likelihood; higher is better)
  double confidence = 0;  // 0..1; over every eligible language the confidences sum to 1
};

struct Detection {
  Status status = Status::kUndetermined;
  std::string language;    // the answer; empty unless status is kOk
  // Calibrated: answers given with confidence c are right about c of the time
  // (a softmax over every eligible language's mid bound; see data/CALIBRATION.md).
  // 0 unless status is kOk.
  double confidence = 0;
  bool reliable = false;   // status kOk and confidence >= kReliableConfidence
  Method method = Method::kNone;
  // The answer first (when there is one), then the other eligible languages
  // by score. Also given when undetermined: the languages the scorer weighed.
  std::vector<Candidate> candidates;
  std::int64_t ngram_count = 0;       // n-grams the scorer counted
  std::int64_t word_count = 0;        // words the scorer counted
  // With kInvalidInput: offset of the first bad sequence, in bytes for UTF-8 and in
  // units for UTF-16.
  std::size_t invalid_offset = 0;
};

// The confidence from which an answer is reported reliable: chosen on the
// development set so that 99 % of sentence answers from it on are right
// (see data/CALIBRATION.md).
ZERIN_API extern const double kReliableConfidence;

ZERIN_API Detection Detect(std::string_view utf8, const DetectOptions& options = {});
ZERIN_API Detection Detect(std::u16string_view utf16, const DetectOptions& options = {});

// One run of text in one language: [begin, end) in bytes of the caller's UTF-8
// string (units for UTF-16). Spans cover the text without gaps or overlaps, in
// order; spaces, punctuation and digits go with the span before them (a span
// starts after the last space before its first word). The language is empty
// for a run without a detection language to judge it: no letters at all
// (digits, punctuation), or letters of a script none of the eligible languages
// is written in.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string language;
  double confidence = 0;
};

struct SpanResult {
  Status status = Status::kUndetermined;
  std::vector<Span> spans;
  std::size_t invalid_offset = 0;
};

// Cuts a document into runs of one language each. The text is first cut where
// its script changes (Latin, Cyrillic, Greek, Arabic, Hebrew, Han and kana
// together, Hangul); within a run of one script the language may change at
// any word, where the sum of the words' n-gram scores gains more than the
// cost of a change. A span holds at least 12 letters (a Han, kana or Hangul
// character counting 3 and 2): below that the scorer's answer is mostly a
// guess (two or three words), so a shorter piece joins a neighbour: within a
// script run the one whose language scores it better, across scripts the
// span around it (an English brand name inside Japanese text is part of the
// Japanese span). Only a text with no longer run keeps shorter spans. Each
// span's language and confidence come from its text scored as a whole.
// Uses options.languages and options.invalid; the rest is ignored. Status:
// kOk when a span has a language, kUndetermined when none has (spans still
// cover a non-empty text), kUnknownLanguage, kInvalidInput, kFailure.
ZERIN_API SpanResult DetectSpans(std::string_view utf8, const DetectOptions& options = {});
ZERIN_API SpanResult DetectSpans(std::u16string_view utf16, const DetectOptions& options = {});

enum class WordStatus : int {
  kWord = 0,          // a word of the language (for CheckSoftHyphen: the halves form one word)
  kNotAWord = 1,      // not a word (for CheckSoftHyphen: a hard hyphen)
  kNoDictionary = 2,  // no dictionary for this code (unknown codes included)
  kInvalidInput = 3,  // not valid UTF-8
  kFailure = 4,       // the built-in dictionaries could not be read (never expected)
};

// Whether `word` is a word of `language`, with the lookup of LanguageDetector::IsWord.
ZERIN_API WordStatus CheckWord(std::string_view word, std::string_view language);

struct WordCheckOptions {
  // Also take a word the dictionary lacks when it splits into two or three of
  // its words as the language writes compounds (da, de, nl, no, sv; other
  // languages ignore it): every part at least 4 letters (a part of 4 letters
  // only if it is a frequent word), joined directly or by a linking letter
  // the language uses (Swedish s; Danish and Norwegian s, e; Dutch s, e, en;
  // German s, es, n, en, e, er, ens), the word all lower, capitalised or all
  // upper. It knows more of the long words of running text, and accepts a
  // few more misread words than the plain check (data/DICTIONARIES.md gives
  // both per language).
  bool compounds = false;
};

// CheckWord with options; with the defaults it answers as CheckWord above.
ZERIN_API WordStatus CheckWord(std::string_view word, std::string_view language, const WordCheckOptions& options);
// Whether "first-" at a line end and "second" on the next line are one word,
// as LanguageDetector::IsSoftHyphen decides. `first` may end with the hyphen.
ZERIN_API WordStatus CheckSoftHyphen(std::string_view first, std::string_view second, std::string_view language);

struct SuggestOptions {
  // Candidates cost at most this: one plain edit (a unit lost, added, replaced
  // or two swapped) costs 1, a misreading of the OCR confusion table less (most
  // 0.3 to 0.4). The default 1.25 reaches one plain edit, or up to three common
  // misreadings: on words with one misreading it ranks as 2.0 does, on two it
  // loses about a point, at a third of the time (the search grows steeply with
  // the bound; data/PERFORMANCE.md). Raise it (to 2.0, say) for typing errors
  // or words with more than one plain edit.
  double max_cost = 1.25;
  int max_candidates = 5;
  bool splits = true;      // also offer two words for a lost space ("thedog" -> "the dog")
};

struct Suggestion {
  std::string word;      // in the input's case (capitalised or upper-case inputs give the same)
  double cost = 0;       // weighted edit cost under the OCR confusion table
  float weight = 0;      // the dictionary weight of the word (for a split, of the rarer half)
  bool split = false;    // the candidate is two words separated by a space
};

struct SuggestResult {
  Status status = Status::kUndetermined;  // kOk (candidates may be empty), kNoDictionary, kInvalidInput, kFailure
  std::vector<Suggestion> candidates;     // by cost, then by weight
};

// The dictionary words that an OCR engine most likely misread as `word`.
ZERIN_API SuggestResult Suggest(std::string_view word, std::string_view language,
                                const SuggestOptions& options = {});

struct LanguageInfo {
  std::string code;       // "en"
  std::string name;       // English name, "English"
  std::string script;     // ISO 15924 code of its script, "Latn"
  bool detection = false; // one of the detection languages
  bool dictionary = false;// has a word dictionary
};

// Every code the library knows, detection or dictionary, sorted by code.
ZERIN_API std::vector<LanguageInfo> Languages();

// "major.minor.patch" of the library.
ZERIN_API const char* Version();

}  // namespace v1
}  // namespace zerin

#endif  // ZERIN_H_
