// SPDX-License-Identifier: Apache-2.0
#include "Progress.h"

#include <unistd.h>

namespace zerin::cli {

namespace {
// Keeps a running count and shows it with its rate on one status line, which Add redraws in place
// at most once per interval; Clear wipes that line so other text can be written, and Finish prints
// a last one and switches the object off.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr std::uint64_t kItemsPerClockCheck = 256;
}  // namespace

bool Progress::Wanted() { return ::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1; }

Progress::Progress(bool enabled, std::string unit, std::FILE* err)
    : enabled_(enabled), unit_(std::move(unit)), err_(err), start_(Clock::now()), lastDraw_(start_) {}

void Progress::Add(std::uint64_t count) {
  if (!enabled_) return;
  const std::uint64_t before = done_;
  done_ += count;
  // While a line is shown, the clock is read only when the count crosses a multiple of 256: going
  // from 255 to 256 reads it, 256 to 257 does not.
  if (before / kItemsPerClockCheck == done_ / kItemsPerClockCheck && shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  Draw("");
}

void Progress::Draw(const char* end) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0.0;
  std::fprintf(err_, "\r\033[Kzerin-language: %llu %s, %.0f %s/s%s", static_cast<unsigned long long>(done_),
               unit_.c_str(), rate, unit_.c_str(), end);
  std::fflush(err_);
  // A line ended by "\n" is final, so Clear must not touch it.
  shown_ = *end == '\0';
}

void Progress::Clear() {
  if (!enabled_ || !shown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  shown_ = false;
}

void Progress::Finish() {
  if (!enabled_) return;
  Draw("\n");
  enabled_ = false;
}

}  // namespace zerin::cli
