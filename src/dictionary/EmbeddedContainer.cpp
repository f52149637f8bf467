// SPDX-License-Identifier: Apache-2.0
#include "dictionary/EmbeddedContainer.h"

#include <cstddef>
#include <cstdint>

// Defined in the generated EmbeddedContainer.S, hidden in the shared library.
extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char zl_embedded_container[];
__attribute__((visibility("hidden"))) extern const std::uint64_t zl_embedded_container_size;
}

namespace zerin {

std::span<const unsigned char> EmbeddedContainer() {
  return {zl_embedded_container, static_cast<std::size_t>(zl_embedded_container_size)};
}

}  // namespace zerin
