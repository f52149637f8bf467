// SPDX-License-Identifier: Apache-2.0
#include "modern/MixedScriptDecision.h"

namespace zerin::modern {

std::optional<Detection> DetectByScripts(std::u16string_view, const DetectOptions&) { return std::nullopt; }

}  // namespace zerin::modern
