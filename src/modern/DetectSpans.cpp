// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "detect/LanguageCode.h"
#include "models/CloseGroupModel.h"
#include "models/Languages.h"
#include "modern/ScriptRuns.h"
#include "modern/SpanDetection.h"
#include "modern/Utf8Text.h"
#include "modern/WordScorer.h"
#include "platform/Pal.h"

namespace zerin {
namespace modern {
namespace {

// With options.word_model, the spans whose language is a member of a close
// group (hr/bs/sl, ms/id, no/da/sv, ...) are decided again among the group
// from their words, all of one document's spans of a group together (as the
// span search decides them: in one document, two of them are far more often
// the scorer's doubt than a text that mixes them); neighbours that then share
// a language become one span (its confidence the mean of theirs, weighted by
// length).
void RedecideSpans(std::u16string_view text, const DetectOptions& options, SpanResult& result,
                   std::vector<SpanDetail>* details) {
  if (!options.word_model) return;
  bool changed = false;
  std::vector<char> done(result.spans.size(), 0);
  for (std::size_t i = 0; i < result.spans.size(); ++i) {
    if (done[i] || result.spans[i].language.empty()) continue;
    const std::vector<std::string> group = CloseGroupOf(result.spans[i].language);
    if (group.empty()) continue;
    // The group's spans: their text, and the member holding the most of it.
    std::u16string words;
    std::vector<std::size_t> length(group.size(), 0);
    std::vector<std::size_t> members;
    for (std::size_t j = i; j < result.spans.size(); ++j) {
      const Span& span = result.spans[j];
      const auto m = std::find(group.begin(), group.end(), span.language);
      if (m == group.end()) continue;
      done[j] = 1;
      members.push_back(j);
      length[static_cast<std::size_t>(m - group.begin())] += span.end - span.begin;
      words.append(text.substr(span.begin, span.end - span.begin));
      words.push_back(u' ');
    }
    const std::string& leader = group[static_cast<std::size_t>(std::max_element(length.begin(), length.end()) -
                                                               length.begin())];
    const std::string answer = DecideCloseGroup(words, {leader});
    if (answer.empty()) continue;
    if (!options.languages.empty() &&
        std::find(options.languages.begin(), options.languages.end(), answer) == options.languages.end())
      continue;
    for (std::size_t j : members) {
      if (result.spans[j].language == answer) continue;
      result.spans[j].language = answer;
      changed = true;
    }
  }
  if (!changed) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < result.spans.size(); ++i) {
    Span& span = result.spans[i];
    if (kept > 0 && !span.language.empty() && result.spans[kept - 1].language == span.language) {
      Span& into = result.spans[kept - 1];
      const double a = static_cast<double>(into.end - into.begin), b = static_cast<double>(span.end - span.begin);
      into.confidence = a + b > 0 ? (into.confidence * a + span.confidence * b) / (a + b) : into.confidence;
      into.end = span.end;
      if (details != nullptr) {
        SpanDetail& d = (*details)[kept - 1];
        const SpanDetail& e = (*details)[i];
        d.weight += e.weight;
        d.capitals = d.capitals && e.capitals;
        d.ngrams += e.ngrams;
        d.score += e.score;
        d.words += e.words;
      }
      continue;
    }
    if (kept != i) {
      result.spans[kept] = std::move(span);
      if (details != nullptr) (*details)[kept] = (*details)[i];
    }
    ++kept;
  }
  result.spans.resize(kept);
  if (details != nullptr) details->resize(kept);
}

}  // namespace

SpanResult DetectSpansIn(std::u16string_view text, const DetectOptions& options, const SpanSettings& settings,
                         std::vector<SpanDetail>* details) {
  SpanResult result;
  if (details != nullptr) details->clear();
  try {
    Languages::Initialize();
    for (const std::string& code : options.languages) {
      if (!Languages::IsKnownLanguage(code)) {
        result.status = Status::kUnknownLanguage;
        return result;
      }
    }
    if (text.empty()) return result;
    // Offsets are kept in 32 bits, as the UTF-8 decoding does.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
      result.status = Status::kInvalidInput;
      result.invalid_offset = std::numeric_limits<std::uint32_t>::max();
      return result;
    }
    ScannedText scanned;
    ScanText(text, scanned);
    if (scanned.words.empty()) {
      result.spans.push_back({0, text.size(), {}, 0.0});
      if (details != nullptr) details->push_back({});
      return result;
    }
    WordScorer scorer(options.languages, scanned.kana);
    scorer.Score(text, scanned);
    const std::vector<WordSpan> spans = FindSpans(scanned, scorer, settings);

    // A span starts after the last space before its first word (so that an
    // opening quote or bracket goes with it), or at that word when nothing
    // separates the two (CJK text); the text's start and end belong to the
    // first and the last span.
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const WordSpan& s = spans[i];
      std::size_t begin = 0;
      if (i > 0) {
        begin = scanned.words[s.first].begin;
        const std::size_t stop = scanned.words[s.first - 1].end;
        for (std::size_t u = begin; u > stop; --u) {
          if (pal::IsWSpace(text[u - 1])) {
            begin = u;
            break;
          }
        }
        result.spans.back().end = begin;
      }
      Span span{begin, text.size(), {}, 0.0};
      if (s.column >= 0) {
        span.language = NarrowCode(scorer.Code(s.script, static_cast<std::size_t>(s.column)));
        span.confidence = s.confidence;
        result.status = Status::kOk;
      }
      result.spans.push_back(std::move(span));
      if (details != nullptr) details->push_back({s.own_weight, s.capitals, s.ngrams, s.score, s.last - s.first});
    }
    RedecideSpans(text, options, result, details);
    return result;
  } catch (const ZerinLanguageException&) {
    result = SpanResult{};
    result.status = Status::kFailure;
    if (details != nullptr) details->clear();
    return result;
  }
}

}  // namespace modern

inline namespace v1 {

SpanResult DetectSpans(std::string_view utf8, const DetectOptions& options) {
  const modern::Utf16Text text = modern::DecodeUtf8(utf8, options.invalid == InvalidInput::kReplace, true);
  if (!text.valid) {
    SpanResult r;
    r.status = Status::kInvalidInput;
    r.invalid_offset = text.invalid_offset;
    return r;
  }
  SpanResult r = modern::DetectSpansIn(text.units, options);
  for (Span& s : r.spans) {
    s.begin = text.byte_offsets[s.begin];
    s.end = text.byte_offsets[s.end];
  }
  return r;
}

SpanResult DetectSpans(std::u16string_view utf16, const DetectOptions& options) {
  const std::size_t bad = modern::FirstLoneSurrogate(utf16);
  if (bad == std::u16string_view::npos) return modern::DetectSpansIn(utf16, options);
  if (options.invalid == InvalidInput::kReject) {
    SpanResult r;
    r.status = Status::kInvalidInput;
    r.invalid_offset = bad;
    return r;
  }
  return modern::DetectSpansIn(modern::ReplaceLoneSurrogates(utf16), options);
}

}  // namespace v1
}  // namespace zerin
