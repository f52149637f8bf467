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

bool PdfDStream::Decode() {
  if (decoded_) return data_ != nullptr;
  decoded_ = true;
  // Without a filter the data stays as it is; DecodeParms alone do not
  // apply (the cross-reference stream carries some that must be ignored).
  if (!HasKey("Filter")) return data_ != nullptr;

  // FlateDecode is the only filter there is: whatever the Filter value says,
  // the data is inflated.
  std::vector<std::uint8_t> decoded;
  if (!PdfDInflate(data_, size_, kPdfDMaxDecodedStreamSize, decoded)) decoded.clear();
  SetData(nullptr, 0);

  if (PdfDDictionary* parms = AsDictionary(Get("DecodeParms"))) {
    decoded = PdfDUnpredict(decoded, PdfDPredictorParams::FromDictionary(*parms));
  }
  // An empty result still gets a buffer, so that "has data" means that
  // decoding reached its end rather than that it produced bytes.
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(decoded.empty() ? 1 : decoded.size()));
  if (buffer == nullptr) return false;
  if (!decoded.empty()) std::memcpy(buffer, decoded.data(), decoded.size());
  SetData(buffer, static_cast<std::uint32_t>(decoded.size()));
  return true;
}

}  // namespace zerin
