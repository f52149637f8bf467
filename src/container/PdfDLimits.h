// SPDX-License-Identifier: Apache-2.0
// The limits of the container reader: every quantity that a hostile or
// corrupt container could push without bound is capped here, in one place.
// The built-in container stays far below each of them.
#ifndef ZERIN_CONTAINER_PDFDLIMITS_H_
#define ZERIN_CONTAINER_PDFDLIMITS_H_

#include <cstddef>
#include <cstdint>

namespace zerin {

// Arrays and dictionaries nested deeper than this are given up (the object
// is treated as absent), so the recursive parser cannot exhaust the stack.
inline constexpr int kPdfDMaxNestingDepth = 128;

// A number token holds at most this many bytes (its store has one more for
// the terminating zero). Longer runs of digits are consumed but the excess
// bytes are not stored.
inline constexpr std::size_t kPdfDMaxNumberTokenLength = 127;

// A stream never decodes to more bytes than this; inflation that would go
// beyond it is treated like corrupt data (the stream is left empty).
inline constexpr std::size_t kPdfDMaxDecodedStreamSize = std::size_t{64} * 1024 * 1024;

// Inflation writes into an output window of this many bytes per step.
inline constexpr std::size_t kPdfDInflateWindowSize = 16384;

// The item registry grows in blocks of this many item pointers.
inline constexpr std::size_t kPdfDItemBlockSize = 1000;

// The top-level parses of one Load may span, in total, at most this many
// times the bytes of the data they read from (the file plus the decoded
// object streams). A well-formed container parses every byte once; the cap
// stops a cross-reference stream or object-stream header that sends the
// parser over the same bytes again and again from taking quadratic time.
inline constexpr std::uint64_t kPdfDParseWorkFactor = 4;

}  // namespace zerin

#endif  // ZERIN_CONTAINER_PDFDLIMITS_H_
