// SPDX-License-Identifier: Apache-2.0
// Standard input read line by line for the commands that answer each line.
#ifndef ZERINLANGUAGE_CLI_INPUTLINES_H_
#define ZERINLANGUAGE_CLI_INPUTLINES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Reporter.h"

namespace zerin::cli {

struct InputLine {
  std::string where;     // "-:12", for messages
  std::uint64_t number;  // from 1
  std::string_view text; // the line without its end, and without a byte order mark opening the input
  std::size_t skipped;   // bytes of such a mark before `text` (offsets in messages still count them)
  bool too_long;         // the line is longer than the reader's limit; `text` is empty
};

// Calls `each` for every line of standard input until it returns false, the
// input ends, a read fails (reported through `reporter`) or a write of the
// answers has failed. The answers are flushed before every read that may wait,
// so that a reader at the other end of a pipe sees each one when it is known.
void ForEachInputLine(Reporter& reporter, const std::function<bool(const InputLine&)>& each);

}  // namespace zerin::cli

#endif  // ZERINLANGUAGE_CLI_INPUTLINES_H_
