// SPDX-License-Identifier: Apache-2.0
// The errors the suggestion evaluation puts into held-out words: OCR-style
// misreadings drawn from the rows of the confusion table, and plain typing
// errors. Deterministic for a given generator state.
#ifndef ZERIN_TOOLS_SUGGEST_EVAL_CORRUPTOR_H_
#define ZERIN_TOOLS_SUGGEST_EVAL_CORRUPTOR_H_

#include <string>
#include <vector>

#include "common/SplitMix64.h"
#include "ocr_confusions/ConfusionRows.h"

namespace zerin::eval {

class Corruptor {
 public:
  explicit Corruptor(std::vector<ocr::ConfusionRowText> rows);

  // One misreading: a row whose `meant` occurs in the word (or, for a row
  // whose `meant` is empty, any place inside it) replaced by its `seen`,
  // drawn with probability proportional to 1.05 - cost, so the common
  // confusions come up most. Rows of the space (splits) are left out. The
  // word unchanged when no row applies.
  std::u16string Misread(const std::u16string& word, SplitMix64& random) const;

  // One typing error: a unit deleted, doubled, replaced by another unit of
  // `alphabet`, one of `alphabet` inserted, or two neighbours swapped.
  static std::u16string Mistype(const std::u16string& word, const std::u16string& alphabet, SplitMix64& random);

 private:
  std::vector<ocr::ConfusionRowText> rows_;
};

}  // namespace zerin::eval

#endif  // ZERIN_TOOLS_SUGGEST_EVAL_CORRUPTOR_H_
