// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDStream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "container/PdfDFlate.h"
#include "container/PdfDLimits.h"
#include "container/PdfDPredictor.h"

namespace zerin {

PdfDStream::~PdfDStream() { std::free(data_); }

void PdfDStream::SetData(std::uint8_t* data, std::uint32_t size) {
  std::free(data_);
  data_ = data;
  size_ = data != nullptr ? size : 0;
}

std::uint8_t* PdfDStream::TakeData() {
  std::uint8_t* data = data_;
  data_ = nullptr;
  size_ = 0;
  return data;
}

bool PdfDStream::Decode() {
  if (decoded_) return data_ != nullptr;
  decoded_ = true;
  // Without a filter the data stays as it is; DecodeParms alone do not
  // apply (the cross-reference stream carries some that must be ignored).
  if (!HasKey("Filter")) return data_ != nullptr;

  // FlateDecode is the only filter there is: whatever the Filter value says,
  // the data is inflated.
  std::uint8_t* inflated = nullptr;
  std::size_t inflatedSize = 0;
  const bool ok = PdfDInflateToHeap(data_, size_, kPdfDMaxDecodedStreamSize, inflated, inflatedSize);
  SetData(nullptr, 0);
  PdfDDictionary* parms = AsDictionary(Get("DecodeParms"));
  if (parms == nullptr) {
    // The inflated buffer becomes the data as it is. An empty result still
    // gets a buffer, so that "has data" means that decoding reached its end
    // rather than that it produced bytes.
    if (!ok) inflated = static_cast<std::uint8_t*>(std::malloc(1));
    if (inflated == nullptr) return false;
    SetData(inflated, static_cast<std::uint32_t>(inflatedSize));
    return true;
  }
  std::vector<std::uint8_t> decoded(inflated, inflated + inflatedSize);
  std::free(inflated);
  decoded = PdfDUnpredict(decoded, PdfDPredictorParams::FromDictionary(*parms));
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(decoded.empty() ? 1 : decoded.size()));
  if (buffer == nullptr) return false;
  if (!decoded.empty()) std::memcpy(buffer, decoded.data(), decoded.size());
  SetData(buffer, static_cast<std::uint32_t>(decoded.size()));
  return true;
}

}  // namespace zerin
