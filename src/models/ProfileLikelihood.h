// SPDX-License-Identifier: Apache-2.0
// The n-gram log-likelihood of words under chosen language profiles, for the
// word-level decisions (CloseGroupModel, ShortTextModel): each n-gram of a
// word (ExtractNGrams) adds its count times the profile record's mid value,
// or the scorer's missing value when the profile lacks it. The background is
// the same for every language and left out, so only differences between
// languages mean anything. Reads the registry, so Languages::Initialize must
// have run.
#ifndef ZERIN_MODELS_PROFILELIKELIHOOD_H_
#define ZERIN_MODELS_PROFILELIKELIHOOD_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "detect/Tokenizer.h"
#include "models/NGramProfile.h"

namespace zerin {

// The n-gram map of the language with this narrow code, or null.
const NGramMap* ProfileOf(std::string_view code);

// Adds the word's log-likelihood under each of the `count` profiles to
// `sums` (a null profile counts every n-gram as missing). `bag` is scratch.
void AddLogLikelihoods(const std::u16string& word, const NGramMap* const* profiles, std::size_t count, double* sums,
                       NGramBag& bag);

}  // namespace zerin

#endif  // ZERIN_MODELS_PROFILELIKELIHOOD_H_
