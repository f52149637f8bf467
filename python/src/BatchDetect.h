// SPDX-License-Identifier: Apache-2.0
// detect_batch's work: a list of texts detected on C++ threads.
#ifndef ZERINLANGUAGE_PYTHON_BATCHDETECT_H_
#define ZERINLANGUAGE_PYTHON_BATCHDETECT_H_

#include <vector>

#include "Conversions.h"

namespace zerin::python {

// Detects every text with `options` on `threads` threads (0: one per core),
// result i for text i, exactly as Detect would one by one. Needs no Python
// state: the caller releases the interpreter lock around it.
std::vector<zerin::Detection> DetectBatch(const std::vector<Text>& texts, const zerin::DetectOptions& options,
                                          unsigned threads);

}  // namespace zerin::python

#endif  // ZERINLANGUAGE_PYTHON_BATCHDETECT_H_
