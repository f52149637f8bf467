// SPDX-License-Identifier: Apache-2.0
// The bytes a reused working buffer (a vector or a string) holds, and giving
// them back when they pass a limit, so that a long input's buffers do not stay
// with a thread's scorer after the call.
#ifndef ZERIN_DETECT_BUFFERBYTES_H_
#define ZERIN_DETECT_BUFFERBYTES_H_

#include <cstddef>

namespace zerin {

template <class Buffer>
std::size_t BytesOf(const Buffer& buffer) {
  return buffer.capacity() * sizeof(typename Buffer::value_type);
}

template <class Buffer>
void GiveBackIfLarger(Buffer& buffer, std::size_t bytes) {
  if (BytesOf(buffer) > bytes) Buffer().swap(buffer);
}

}  // namespace zerin

#endif  // ZERIN_DETECT_BUFFERBYTES_H_
