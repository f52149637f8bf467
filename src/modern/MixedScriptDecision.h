// SPDX-License-Identifier: Apache-2.0
// The document decision for text that mixes scripts: a Japanese page with
// English product names is Japanese, whatever the Latin words' n-grams add up to.
#ifndef ZERIN_MODERN_MIXEDSCRIPTDECISION_H_
#define ZERIN_MODERN_MIXEDSCRIPTDECISION_H_

#include <optional>
#include <string_view>

#include "Zerin.h"

namespace zerin::modern {

// For a text whose letters belong to several scripts, the detection that its
// spans give: the language whose spans hold the most letters (Method::kScripts).
// nullopt for a text of one script, which the scorer answers as it is.
// `text` is well formed (the caller has validated or replaced it).
std::optional<Detection> DetectByScripts(std::u16string_view text, const DetectOptions& options);
// The same for a caller that knows the text holds several scripts (nullopt
// when its spans decide nothing).
std::optional<Detection> DetectBySeveralScripts(std::u16string_view text, const DetectOptions& options);

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_MIXEDSCRIPTDECISION_H_
