// SPDX-License-Identifier: Apache-2.0
// The ways the scorer's sums can be computed: plain code, which every
// processor runs, or wide instructions where the processor has them, chosen
// by a test of the processor at the first call (not by load-time clones,
// whose resolvers run before a sanitizer's runtime is up and crash its
// builds). Every way gives the same sums; the tests run each one the
// processor has against the plain one.
#ifndef ZERIN_DETECT_SUMPATH_H_
#define ZERIN_DETECT_SUMPATH_H_

namespace zerin {

enum class SumPath { kPlain, kAvx2, kAvx512 };

// Whether this processor can take `path`.
inline bool Supports(SumPath path) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  return path == SumPath::kPlain || (path == SumPath::kAvx2 && avx2) || (path == SumPath::kAvx512 && avx512);
#else
  return path == SumPath::kPlain;
#endif
}

// The widest path this processor takes.
inline SumPath BestSumPath() {
  if (Supports(SumPath::kAvx512)) return SumPath::kAvx512;
  if (Supports(SumPath::kAvx2)) return SumPath::kAvx2;
  return SumPath::kPlain;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_SUMPATH_H_
