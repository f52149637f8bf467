// SPDX-License-Identifier: Apache-2.0
#include "InputLines.h"

#include <cerrno>
#include <cstring>

#include "InputFile.h"
#include "LineReader.h"

namespace zerin::cli {

// Feeds standard input to a callback one line at a time, with the reporter's flush hooked in ahead
// of reads that may wait. A failed write ends the loop before the next line is read.
void ForEachInputLine(Reporter& reporter, const std::function<bool(const InputLine&)>& each) {
  InputFile input;
  std::string error;
  input.Open("-", error);
  LineReader reader(input.Fd());
  reader.SetBeforeWait([&reporter] { return reporter.Flush(); });
  std::string line;
  while (!reporter.OutputFailed()) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kEnd) return;
    if (status == LineReader::Status::kReadError) {
      reporter.Problem(input.Name(), std::string("cannot read: ") + std::strerror(errno));
      return;
    }
    InputLine item{input.Name() + ":" + std::to_string(reader.LineNumber()), reader.LineNumber(), {}, 0,
                   status == LineReader::Status::kTooLong};
    if (!item.too_long) {
      if (item.number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) item.skipped = 3;
      // This views `line`, which the next pass refills, so a callback that keeps the text must
      // copy it.
      item.text = std::string_view(line).substr(item.skipped);
    }
    if (!each(item)) return;
  }
}

}  // namespace zerin::cli
