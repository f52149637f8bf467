// SPDX-License-Identifier: Apache-2.0
// Fuzz target: DetectSpans on arbitrary text, and the mixed-script decision.
//
// Input layout (a short input just ends early):
//   byte 0   bit 0 the text is UTF-16LE (else UTF-8), bit 1 replace invalid
//            input (else reject), bits 4-6 the number of language codes
//   per code one byte: an index into kCodes
//   the rest the text
//
// Besides running clean under the sanitizers, every result must have the
// shape the interface promises (spans in order, covering the text, starting
// on whole characters, known languages, confidence in 0..1); a violation aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Zerin.h"
#include "modern/MixedScriptDecision.h"
#include "modern/Utf8Text.h"

#include "../FuzzInput.h"

namespace {

using zerin::fuzz::FuzzInput;
using zerin::fuzz::Require;

const char* const kCodes[] = {"en", "de", "fr", "ru", "uk", "ja", "zh", "zt", "ko", "el", "he", "ar", "bs", "hr", "xx", ""};

template <class Unit>
void CheckSpans(const zerin::SpanResult& r, std::basic_string_view<Unit> text, bool replace) {
  using zerin::Status;
  Require(r.status == Status::kOk || r.status == Status::kUndetermined || r.status == Status::kInvalidInput ||
          r.status == Status::kUnknownLanguage);
  if (r.status == Status::kInvalidInput) {
    Require(!replace && r.spans.empty() && r.invalid_offset <= text.size());
    return;
  }
  if (r.status == Status::kUnknownLanguage) {
    Require(r.spans.empty());
    return;
  }
  std::size_t at = 0;
  bool anyLanguage = false;
  for (const zerin::Span& s : r.spans) {
    Require(s.begin == at && s.begin < s.end && s.end <= text.size());
    if constexpr (sizeof(Unit) == 1) {
      // On a character as the decoding reads them (a replaced bad byte is one).
      const auto offsets = zerin::modern::DecodeUtf8(text, true, true).byte_offsets;
      Require(std::binary_search(offsets.begin(), offsets.end(), static_cast<std::uint32_t>(s.begin)));
    } else {
      Require(!(text[s.begin] >= 0xDC00 && text[s.begin] <= 0xDFFF && s.begin > 0 && text[s.begin - 1] >= 0xD800 &&
                text[s.begin - 1] <= 0xDBFF));
    }
    Require(s.confidence >= 0.0 && s.confidence <= 1.0);
    Require(s.language.empty() || s.language.size() == 2);
    anyLanguage = anyLanguage || !s.language.empty();
    at = s.end;
  }
  Require(at == text.size());
  Require(anyLanguage == (r.status == Status::kOk));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  zerin::DetectOptions options;
  options.invalid = (flags & 2) ? zerin::InvalidInput::kReplace : zerin::InvalidInput::kReject;
  for (std::size_t n = (flags >> 4) & 7; n > 0; --n) options.languages.push_back(kCodes[in.Byte() % std::size(kCodes)]);
  if (flags & 1) {
    const std::u16string text = in.RestUnits();
    CheckSpans(zerin::DetectSpans(std::u16string_view(text), options), std::u16string_view(text), (flags & 2) != 0);
    if (zerin::modern::FirstLoneSurrogate(text) == std::u16string_view::npos) {
      bool known = true;
      for (const std::string& c : options.languages) known = known && c != "xx" && !c.empty();
      if (known) {
        const auto d = zerin::modern::DetectByScripts(text, options);
        if (d) {
          Require(d->status == zerin::Status::kOk && d->method == zerin::Method::kScripts);
          Require(d->confidence >= 0.0 && d->confidence <= 1.0 && !d->candidates.empty());
          Require(d->candidates.front().language == d->language);
        }
      }
    }
  } else {
    const std::string text = in.RestBytes();
    CheckSpans(zerin::DetectSpans(std::string_view(text), options), std::string_view(text), (flags & 2) != 0);
  }
  return 0;
}
