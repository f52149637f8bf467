// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDPredictor.h"

#include <cstdlib>

#include "container/PdfDItem.h"

namespace zerin {

namespace {

void ReadParam(const PdfDDictionary& dict, const char* key, std::int32_t& into) {
  if (PdfDNumber* number = AsNumber(dict.Get(key))) into = TruncateToInt32(number->GetValue());
}

enum RowTag : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

std::uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a);
  int pb = std::abs(p - b);
  int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

PdfDPredictorParams PdfDPredictorParams::FromDictionary(const PdfDDictionary& decodeParms) {
  PdfDPredictorParams params;
  ReadParam(decodeParms, "Predictor", params.predictor);
  ReadParam(decodeParms, "Columns", params.columns);
  ReadParam(decodeParms, "Colors", params.colors);
  ReadParam(decodeParms, "BitsPerComponent", params.bitsPerComponent);
  ReadParam(decodeParms, "BPC", params.bitsPerComponent);
  return params;
}

std::vector<std::uint8_t> PdfDUnpredict(const std::vector<std::uint8_t>& input,
                                        const PdfDPredictorParams& params) {
  std::vector<std::uint8_t> output;
  // Sizes in 64 bits: the parameters come from the data and may be anything.
  // A pixel is Colors times BitsPerComponent bits, so two negative values
  // still make one; a pixel of no bits, or fewer than one column, gives no row.
  const std::int64_t bitsPerPixel = std::int64_t{params.bitsPerComponent} * params.colors;
  if (params.columns < 1 || bitsPerPixel < 1) return output;
  // A pixel wider than the whole input gives no row (and keeps the product
  // below within 64 bits).
  if (bitsPerPixel > 8 * static_cast<std::int64_t>(input.size())) return output;
  const std::int64_t bytesPerPixel = (bitsPerPixel + 7) / 8;
  const std::int64_t rowBytes = (std::int64_t{params.columns} * bitsPerPixel + 7) / 8;
  if (rowBytes > static_cast<std::int64_t>(input.size())) {
    return output;
  }
  const std::size_t bpp = static_cast<std::size_t>(bytesPerPixel);
  const std::size_t rowSize = bpp + static_cast<std::size_t>(rowBytes);
  const bool tagged = params.predictor >= 10;

  // Two rows, each led by bpp zero bytes that stand for the pixel left of
  // the first one.
  std::vector<std::uint8_t> previous(rowSize, 0);
  std::vector<std::uint8_t> current(rowSize, 0);
  output.reserve(input.size());
  std::size_t in = 0;
  for (;;) {
    std::uint8_t tag = kNone;
    if (tagged) {
      if (in >= input.size()) break;
      tag = input[in++];
      if (tag > kPaeth) tag = kNone;
    }
    if (input.size() - in < static_cast<std::size_t>(rowBytes)) break;  // partial row: dropped
    for (std::size_t i = bpp; i < rowSize; ++i) {
      const int x = input[in++];
      const int a = current[i - bpp];
      const int b = previous[i];
      const int c = previous[i - bpp];
      int value = x;
      switch (tag) {
        case kSub: value = a + x; break;
        case kUp: value = b + x; break;
        case kAverage: value = (a + b) / 2 + x; break;
        case kPaeth: value = Paeth(a, b, c) + x; break;
        default: break;
      }
      current[i] = static_cast<std::uint8_t>(value);
    }
    output.insert(output.end(), current.begin() + static_cast<std::ptrdiff_t>(bpp), current.end());
    previous.swap(current);
  }
  return output;
}

}  // namespace zerin
