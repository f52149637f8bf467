// SPDX-License-Identifier: Apache-2.0
#include "ZerinLanguage.h"

#include "api/DetectorFrame.h"
#include "detect/FastScorer.h"
#include "detect/LanguageCode.h"
#include "detect/StopWordLearning.h"
#include "detect/StopWords.h"
#include "dictionary/SoftHyphen.h"
#include "dictionary/WordChecks.h"
#include "models/Languages.h"

using zerin::DetectorFrame;
using zerin::Languages;

namespace {

// One scorer per thread, so that its working buffers are reused from call to
// call; a scorer keeps nothing else between calls.
zerin::FastScorer& ThreadScorer() {
  // It is built on a thread's first detection and destroyed when that thread ends, so the returned
  // reference must not be stored or handed to another thread.
  thread_local zerin::FastScorer scorer;
  return scorer;
}

// The entry DetectLanguage answers with: the first, unless a later entry has a
// greater value that is still below 0 (so the counters are never chosen).
const zerin::ScoreList::Entry& ChooseEntry(const zerin::ScoreList& scores) {
  // Entry 0 is the answer unless something beats it, so the list must hold at least one entry.
  // With the values -5, -3 and 4, entry 1 wins: -3 is greater than -5, and 4 is refused because it
  // is not below 0. If entry 0 is itself 0 or more, no later value can pass both tests and it
  // stays.
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < scores.Size(); ++i) {
    const double value = scores.At(i).value;
    // The strict comparison keeps the earlier of two equal entries.
    if (value > scores.At(chosen).value && value < 0.0) chosen = i;
  }
  return scores.At(chosen);
}

}  // namespace

// The 0 stands for "not set"; the frame turns it into 30 only when a detection call asks for the
// effective threshold.
LanguageDetector::LanguageDetector() : activationThreshold_(0) {}

LanguageDetector::~LanguageDetector() = default;

// The message is read under the frame's lock and the threshold atomically, as
// every other reader does: a detector may be copied while threads use it.
LanguageDetector::LanguageDetector(const LanguageDetector& other)
    : errorMessage_(DetectorFrame::Message(other)), activationThreshold_(DetectorFrame::Threshold(other)) {}

LanguageDetector& LanguageDetector::operator=(const LanguageDetector& other) {
  if (this == &other) return *this;
  // Message returns a copy and releases its lock before SetMessage takes one. The two locks must
  // not be held together: two detectors can map to the same one of the 64 mutexes, and locking it
  // twice on one thread would hang.
  DetectorFrame::SetMessage(*this, DetectorFrame::Message(other));
  // The raw field is copied, so a source left at the default passes on 0, not 30.
  DetectorFrame::SetThreshold(*this, DetectorFrame::Threshold(other));
  return *this;
}

// The caller gets its own copy, which a later call on another thread cannot change.
std::u16string LanguageDetector::ErrorMessage() const { return DetectorFrame::Message(*this); }

// Passing 0 brings back the default. A detection call that has already read the threshold finishes
// with the old value.
void LanguageDetector::ActivationThresold(std::uint32_t threshold) { DetectorFrame::SetThreshold(*this, threshold); }

bool LanguageDetector::SupportsLanguage(const std::string& code) {
  // The result is a bool, so the form of Run with a failure handler is needed: false stands for an
  // unknown code as well as for a failed initialization, and only the latter stores a message.
  return DetectorFrame::Run(
      *this,
      [&] {
        Languages::Initialize();
        return Languages::IsKnownLanguage(code);
      },
      [](std::int32_t) { return false; });
}

void LanguageDetector::Initialize() {
  try {
    Languages::Initialize();
  } catch (const ZerinLanguageException&) {
    // No detector to keep the message; the next operation reports it.
  }
}

tZerinLanguageResult LanguageDetector::DetectLanguage(const std::u16string& text,
                                                      std::map<std::string, std::u16string>& stopWords,
                                                      const std::vector<std::string>& candidates, bool scanWholeText,
                                                      std::string& language) {
  // The output and the message are reset before any work, so a failing call does not leave an
  // earlier call's answer behind.
  language.clear();
  DetectorFrame::ClearMessage(*this);
  return DetectorFrame::Run(*this, [&] {
    // A map filled here holds the built-in lists, which need no comparing.
    const bool filled = zerin::FillDefaultStopWords(stopWords);
    // Stop words are tried only without candidates, because neither function is given that list
    // and could answer outside it. A success here returns before the language data is initialized;
    // any other result falls through to the scorer.
    if (candidates.empty() && (filled ? zerin::DetectByDefaultStopWords(text, stopWords, language)
                                      : zerin::DetectByStopWords(text, stopWords, language)) == ResultSuccess)
      return ResultSuccess;
    Languages::Initialize();
    const std::uint32_t threshold = DetectorFrame::EffectiveThreshold(*this);
    zerin::ScoreList scores;
    const tZerinLanguageResult result = ThreadScorer().ScoreText(threshold, text, candidates, scanWholeText, scores);
    // The name is read from the local score list, so it has to be converted before that list goes
    // out of scope.
    if (result == ResultSuccess) language = zerin::NarrowCode(*ChooseEntry(scores).name);
    return result;
  });
}

tZerinLanguageResult LanguageDetector::DetectLanguage(const std::u16string& text,
                                                      const std::vector<std::string>& candidates, bool scanWholeText,
                                                      std::string& language) {
  // The map is the call's own and goes afterwards: its built-in entries are
  // kept for the thread's next call (on every way out).
  struct Map {
    std::map<std::string, std::u16string> stopWords;
    ~Map() { zerin::KeepDefaultStopWords(stopWords); }
  } map;
  return DetectLanguage(text, map.stopWords, candidates, scanWholeText, language);
}

tZerinLanguageResult LanguageDetector::DetectLanguage(const std::u16string& text, bool scanWholeText,
                                                      std::string& language) {
  // An empty list also leaves the stop word attempt open to the call.
  const std::vector<std::string> candidates;
  return DetectLanguage(text, candidates, scanWholeText, language);
}

tZerinLanguageResult LanguageDetector::DetectLanguages(const std::u16string& text, bool scanWholeText,
                                                       std::vector<std::string>& languages,
                                                       std::vector<float>& scores) {
  languages.clear();
  scores.clear();
  DetectorFrame::ClearMessage(*this);
  return DetectorFrame::Run(*this, [&] {
    Languages::Initialize();
    const std::uint32_t threshold = DetectorFrame::EffectiveThreshold(*this);
    zerin::ScoreList list;
    // Stop words are not consulted here, so the best entry can differ from what DetectLanguage
    // answers for the same text.
    const tZerinLanguageResult result = ThreadScorer().ScoreText(threshold, text, {}, scanWholeText, list);
    // An undetermined result still hands out its scores, whereas DetectLanguage names no language
    // from the scorer in that case.
    if (result == ResultSuccess || result == ResultUndetermined) {
      // Both vectors grow together, so languages[i] belongs to scores[i]. The scorer's order is
      // kept, and entries that ChooseEntry would pass over are included.
      for (std::size_t i = 0; i < list.Size(); ++i) {
        languages.push_back(zerin::NarrowCode(*list.At(i).name));
        scores.push_back(static_cast<float>(list.At(i).value));
      }
    }
    return result;
  });
}

tZerinLanguageResult LanguageDetector::DetectLatinLanguageFast(const std::u16string& text,
                                                               std::map<std::string, std::u16string>& stopWords,
                                                               bool scanWholeText, std::string& language) {
  const std::vector<std::string> candidates;
  const tZerinLanguageResult result = DetectLanguage(text, stopWords, candidates, scanWholeText, language);
  if (result != ResultSuccess) return result;
  // Using find rather than operator[] keeps a language without a list from gaining an empty one in
  // the caller's map.
  auto it = stopWords.find(language);
  // Learning is optional: a missing list, or one whose length has reached the limit, still leaves
  // the detection a success.
  if (it == stopWords.end() || it->second.size() >= zerin::kStopWordLearningLimit) return ResultSuccess;
  // The function is handed the caller's own entry, so the map must not be in use by another thread
  // during the call.
  zerin::LearnStopWords(text, it->second);
  return ResultSuccess;
}

// Unlike the detection calls, this and the word operations below do not clear the message, so one
// from an earlier failure can remain after a success.
tZerinLanguageResult LanguageDetector::ClearHarvestedWords(std::string language) {
  return DetectorFrame::Run(*this, [&] {
    // Initializing inside the body lets the frame turn its ZerinLanguageException into this call's
    // result and message.
    Languages::Initialize();
    return zerin::ClearHarvested(language);
  });
}

tZerinLanguageResult LanguageDetector::HarvestWords(std::u16string text, std::string language, bool temporary) {
  // Capturing the parameters by reference is sound because Run finishes the body before this
  // method returns.
  return DetectorFrame::Run(*this, [&] {
    Languages::Initialize();
    return zerin::HarvestWordsInto(text, language, temporary);
  });
}

tZerinLanguageResult LanguageDetector::IsWord(std::u16string word, std::string language) {
  // The answer and the code of a caught exception come back through the same result type.
  return DetectorFrame::Run(*this, [&] {
    Languages::Initialize();
    return zerin::CheckWord(word, language);
  });
}

tZerinLanguageResult LanguageDetector::IsSoftHyphen(std::u16string firstPart, std::u16string secondPart,
                                                    std::string language) {
  return DetectorFrame::Run(*this, [&] {
    Languages::Initialize();
    return zerin::DecideSoftHyphen(firstPart, secondPart, language);
  });
}

LanguageDetector* GetExportedZerinLanguageDetector() {
  // The first call constructs the detector, safely even when threads race for it. Every caller
  // gets the same object and must not delete it; a threshold set through one pointer applies to
  // all of them.
  static LanguageDetector detector;
  return &detector;
}
