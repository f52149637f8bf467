// SPDX-License-Identifier: Apache-2.0
// The dictionary container compiled into the library (data/EmbeddedContainer.S
// embeds data/ZerinDictionaries.pdf as constant bytes). Read-only; any thread.
#ifndef ZERIN_DICTIONARY_EMBEDDEDCONTAINER_H_
#define ZERIN_DICTIONARY_EMBEDDEDCONTAINER_H_

#include <span>

namespace zerin {

// The container's bytes; empty while no container has been built in.
std::span<const unsigned char> EmbeddedContainer();

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_EMBEDDEDCONTAINER_H_
