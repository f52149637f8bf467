// SPDX-License-Identifier: Apache-2.0
// Undoes the PNG predictors of a decoded stream (DecodeParms with Predictor
// 10 to 15: one tag byte per row choosing None, Sub, Up, Average or Paeth).
// A Predictor below 10 decodes every row as None, without tag bytes. Only
// whole rows are kept; the output is never longer than the input.
// Stateless; safe to call from several threads at once.
#ifndef ZERIN_CONTAINER_PDFDPREDICTOR_H_
#define ZERIN_CONTAINER_PDFDPREDICTOR_H_

#include <cstdint>
#include <vector>

namespace zerin {

class PdfDDictionary;

struct PdfDPredictorParams {
  std::int32_t predictor = 1;
  std::int32_t columns = 1;
  std::int32_t colors = 1;
  std::int32_t bitsPerComponent = 8;

  // Predictor, Columns, Colors and BitsPerComponent (BPC in its place when
  // present) of `decodeParms`, each when present and a number, truncated to
  // an integer; the defaults otherwise.
  static PdfDPredictorParams FromDictionary(const PdfDDictionary& decodeParms);
};

// The rows of `input` with the predictor undone. Parameters that give no
// whole row (a Columns below 1, a Colors times BitsPerComponent below 1, rows
// longer than the input) give an empty result.
std::vector<std::uint8_t> PdfDUnpredict(const std::vector<std::uint8_t>& input,
                                        const PdfDPredictorParams& params);

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDPREDICTOR_H_
