// SPDX-License-Identifier: Apache-2.0
#include "corpus/HeldOut.h"

namespace zerin::corpus {

std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool IsHeldOutLine(std::size_t lineIndex) { return lineIndex % kHeldOutPeriod == kHeldOutPeriod - 1; }

bool IsHeldOutWord(std::string_view utf8Word) { return Fnv1a32(utf8Word) % kHeldOutPeriod == 0; }

}  // namespace zerin::corpus
