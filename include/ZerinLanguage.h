// SPDX-License-Identifier: Apache-2.0
// ZerinLanguage: language identification and word checks for Unicode text.
//
// Two questions are answered here:
//   * Which of 48 languages is a text written in?  DetectLanguage answers with
//     one code ("en", "de", ...); DetectLanguages returns the ranked scores.
//   * Is a string a word of language X?  IsWord answers from built-in word
//     dictionaries of 41 languages; HarvestWords teaches it words from texts and
//     IsSoftHyphen decides whether a hyphen at a line end joins two halves.
//
// Usage:
//
//   LanguageDetector detector;                       // or *GetExportedZerinLanguageDetector()
//   std::string code;
//   if (detector.DetectLanguage(u"Où est la gare ?", false, code) == ResultSuccess)
//     ...                                            // code == "fr"
//   if (detector.IsWord(u"example", "en") == ResultYes)
//     ...
//
// Text is UTF-16 (std::u16string); language codes are two-byte narrow strings.
// Every operation that can fail returns a tZerinLanguageResult and keeps the text
// of the failure for ErrorMessage(). All data is compiled into the library: it
// reads no files and no environment and never logs.
//
// Thread safety: any number of threads may call at once. A detector's error
// message and activation threshold are plain fields shared by the threads that
// use that detector; a stop-word map passed by reference must not be shared by
// concurrent calls.
#ifndef ZERINLANGUAGE_H_
#define ZERINLANGUAGE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
#if defined(ZERINLANGUAGE_BUILDING)
#define ZERINLANGUAGE_API __declspec(dllexport)
#else
#define ZERINLANGUAGE_API __declspec(dllimport)
#endif
#else
#define ZERINLANGUAGE_API __attribute__((visibility("default")))
#endif

// Result of every operation that can fail or answer yes/no.
enum tZerinLanguageResult : int {
  ResultSuccess = 0,            // a language was determined; words were harvested
  ResultInvalidArgument = 1,    // exception code 1 (not raised by this library)
  ResultFileNotFound = 2,       // the built-in dictionary container cannot be read
  ResultDirectoryNotFound = 3,  // exception code 3 (not raised by this library)
  ResultCannotOpenFile = 4,     // exception code 4 (not raised by this library)
  ResultFailure = 5,            // registry not initialised or a built-in table is missing
  ResultNoDictionary = 6,       // no word dictionary for the language
  ResultUndetermined = 7,       // no language was determined
  ResultYes = 8,                // a word / a soft hyphen
  ResultNo = 9                  // not a word / not a soft hyphen
};

// The library's exception: a code (which becomes the operation's result) and a
// message composed from the code and a text. It does not derive from
// std::exception and is caught by its own type.
class ZERINLANGUAGE_API ZerinLanguageException {
 public:
  ZerinLanguageException(std::int32_t code, const std::u16string& text);
  virtual ~ZerinLanguageException();
  ZerinLanguageException(const ZerinLanguageException&) = default;
  ZerinLanguageException& operator=(const ZerinLanguageException&) = default;

  std::int32_t Code() const { return code_; }
  const std::u16string& Message() const { return message_; }

 private:
  std::int32_t code_;
  std::u16string message_;
};

// One entry of a score list: a language code (or "NGramCount"/"WordCount") and
// its value.
struct LanguageScore {
  std::u16string name;
  double value;
};

// Owning list of score entries, in insertion order, filled by the scorer.
class ZERINLANGUAGE_API LanguageScores {
 public:
  LanguageScores();
  ~LanguageScores();
  LanguageScores(const LanguageScores&) = delete;
  LanguageScores& operator=(const LanguageScores&) = delete;

  // Deletes every entry and empties the list.
  void Clear();
  // Appends a new entry owned by the list.
  void Add(const std::u16string& name, double value);
  std::size_t Size() const { return entries_.size(); }
  const LanguageScore& At(std::size_t i) const { return *entries_[i]; }

 private:
  std::vector<LanguageScore*> entries_;
};

namespace zerin {
class DetectorFrame;
}

class ZERINLANGUAGE_API LanguageDetector {
 public:
  // An independent detector: empty error message, activation threshold 0.
  LanguageDetector();
  virtual ~LanguageDetector();
  // Copies the message and the threshold as they are, safe while other
  // threads use `other`.
  LanguageDetector(const LanguageDetector& other);
  LanguageDetector& operator=(const LanguageDetector& other);

  // The message of the last failure (empty when none since the last detection).
  virtual std::u16string ErrorMessage() const;

  // Detects like the full DetectLanguage, then adds the text's new words of four
  // or more letters to the detected language's stop-word list.
  virtual tZerinLanguageResult DetectLatinLanguageFast(const std::u16string& text,
                                                       std::map<std::string, std::u16string>& stopWords,
                                                       bool scanWholeText, std::string& language);

  // The language of `text`: the stop-word fast path when no candidates are given
  // (an empty map is filled with the built-in lists), then n-gram scoring over
  // the candidates (all languages when empty). ResultSuccess or ResultUndetermined.
  virtual tZerinLanguageResult DetectLanguage(const std::u16string& text,
                                              std::map<std::string, std::u16string>& stopWords,
                                              const std::vector<std::string>& candidates, bool scanWholeText,
                                              std::string& language);

  // As above with the built-in stop-word lists.
  virtual tZerinLanguageResult DetectLanguage(const std::u16string& text, const std::vector<std::string>& candidates,
                                              bool scanWholeText, std::string& language);

  // As above over every language.
  virtual tZerinLanguageResult DetectLanguage(const std::u16string& text, bool scanWholeText,
                                              std::string& language);

  // The scorer's whole result: language codes with their scores, then the
  // "NGramCount" and "WordCount" counters. No stop-word fast path.
  virtual tZerinLanguageResult DetectLanguages(const std::u16string& text, bool scanWholeText,
                                               std::vector<std::string>& languages, std::vector<float>& scores);

  // Whether `code` is one of the 48 detection languages (not the dictionaries).
  virtual bool SupportsLanguage(const std::string& code);

  // Number of counted words after which an early decision may be taken; 0 means
  // the default of 30.
  virtual void ActivationThresold(std::uint32_t threshold);

  // Drops the words harvested temporarily for `language`. Always
  // ResultNoDictionary unless a failure code is returned.
  virtual tZerinLanguageResult ClearHarvestedWords(std::string language);

  // Adds the unknown words of five or more letters of `text` to the language's
  // dictionary, for good or (temporary) until ClearHarvestedWords.
  virtual tZerinLanguageResult HarvestWords(std::u16string text, std::string language, bool temporary);

  // ResultYes when `word` is a word of `language`, ResultNo when not,
  // ResultNoDictionary when the language has no dictionary.
  virtual tZerinLanguageResult IsWord(std::u16string word, std::string language);

  // ResultYes when the hyphen ending `firstPart` is a soft hyphen: the halves,
  // joined without it, form a word of `language`.
  virtual tZerinLanguageResult IsSoftHyphen(std::u16string firstPart, std::u16string secondPart,
                                            std::string language);

  // Builds the language registry ahead of first use.
  static void Initialize();

 private:
  friend class zerin::DetectorFrame;

  std::u16string errorMessage_;
  std::uint32_t activationThreshold_;
};

// The process-wide detector, constructed on first call and destroyed at exit.
extern "C++" ZERINLANGUAGE_API LanguageDetector* GetExportedZerinLanguageDetector();

#endif  // ZERINLANGUAGE_H_
