// SPDX-License-Identifier: Apache-2.0
// zerin::Suggest: the suggestion search of the dictionary subsystem
// (dictionary/Suggester.h) under the built-in OCR confusion table, for UTF-8
// callers.
#include <cmath>
#include <string>

#include "Zerin.h"
#include "dictionary/ConfusionTable.h"
#include "dictionary/Suggester.h"
#include "dictionary/WordChecks.h"
#include "models/Languages.h"
#include "modern/Utf8Text.h"

namespace zerin {
inline namespace v1 {

namespace {

// The maximum cost in hundredths: negative or NaN allows nothing but exact
// matches, anything above the search's range the whole range.
int CostBound(double maxCost) {
  if (!(maxCost > 0)) return 0;
  if (maxCost > 100) return 100 * kPlainEditCost;
  return static_cast<int>(std::floor(maxCost * 100 + 1e-6));
}

}  // namespace

SuggestResult Suggest(std::string_view word, std::string_view language, const SuggestOptions& options) {
  SuggestResult result;
  try {
    const modern::Utf16Text text = modern::DecodeUtf8(word, false, false);
    if (!text.valid) {
      result.status = Status::kInvalidInput;
      return result;
    }
    Languages::Initialize();
    const Dawg* dictionary = DictionaryOf(std::string(language));
    if (dictionary == nullptr) {
      result.status = Status::kNoDictionary;
      return result;
    }
    result.status = Status::kOk;
    if (options.max_candidates <= 0) return result;
    SuggestLimits limits;
    limits.maxCost = CostBound(options.max_cost);
    limits.maxCandidates = static_cast<std::size_t>(options.max_candidates);
    limits.splits = options.splits;
    Suggester suggester(ConfusionTable::Ocr(), limits);
    for (const SuggestCandidate& c : suggester.Suggest(*dictionary, text.units)) {
      result.candidates.push_back(
          Suggestion{modern::EncodeUtf8(c.word), c.cost / static_cast<double>(kPlainEditCost), c.weight, c.split});
    }
  } catch (...) {
    result = SuggestResult{};
    result.status = Status::kFailure;
  }
  return result;
}

}  // namespace v1
}  // namespace zerin
