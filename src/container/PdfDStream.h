// SPDX-License-Identifier: Apache-2.0
// A stream: a dictionary with a data buffer. The data is the raw bytes of
// the file until Decode has run, and the decoded bytes afterwards; GetSize
// always counts the bytes of the current buffer. PdfDImage is a stream whose
// dictionary has Subtype Image.
//
// Ownership: the stream owns its data buffer (obtained with malloc, released
// with free on destruction and when Decode replaces it); like every item it
// is owned by the document that parsed it. Not thread-safe.
#ifndef ZERIN_CONTAINER_PDFDSTREAM_H_
#define ZERIN_CONTAINER_PDFDSTREAM_H_

#include <cstdint>

#include "container/PdfDItem.h"

namespace zerin {

class PdfDStream : public PdfDDictionary {
 public:
  PdfDStream() = default;
  ~PdfDStream() override;

  bool IsStream() const override { return true; }

  // The bytes of the current buffer (null when there is none) and their count.
  const std::uint8_t* GetData() const { return data_; }
  std::uint32_t GetSize() const { return size_; }
  bool IsDecoded() const { return decoded_; }

  // Takes ownership of a malloc'd buffer of `size` bytes, releasing any
  // earlier one. Null gives a stream without data.
  void SetData(std::uint8_t* data, std::uint32_t size);
  // Hands the malloc'd buffer (or null) over to the caller, who frees it;
  // the stream is left without data. Lets a reader keep decoded bytes
  // without copying them.
  std::uint8_t* TakeData();

  // Decodes the raw data once: without Filter it is kept as it is (any
  // DecodeParms are not applied); with any Filter it is inflated as zlib data
  // and, when DecodeParms is a dictionary, the PNG predictor is undone.
  // Corrupt data, or data that would inflate beyond the decoded-size limit,
  // leaves an empty buffer. A second call changes nothing. Returns whether
  // the stream has a data buffer afterwards.
  bool Decode();

 private:
  std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  bool decoded_ = false;
};

class PdfDImage : public PdfDStream {
 public:
  bool IsImage() const override { return true; }
};

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDSTREAM_H_
