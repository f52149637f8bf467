// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <limits>
#include <string>

#include "Zerin.h"
#include "ZerinLanguage.h"
#include "detect/LanguageCode.h"
#include "models/Languages.h"
#include "modern/ScriptRuns.h"
#include "modern/SpanDetection.h"
#include "modern/Utf8Text.h"
#include "modern/WordScorer.h"
#include "platform/Pal.h"

namespace zerin {
namespace modern {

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
  // A lone surrogate reads as U+FFFD, one unit for one, so offsets stay.
  std::u16string copy(utf16);
  for (std::size_t i = 0; i < copy.size(); ++i) {
    const char16_t u = copy[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < copy.size() && copy[i + 1] >= 0xDC00 && copy[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      copy[i] = 0xFFFD;
    }
  }
  return modern::DetectSpansIn(copy, options);
}

}  // namespace v1
}  // namespace zerin
