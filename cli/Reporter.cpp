// SPDX-License-Identifier: Apache-2.0
#include "Reporter.h"

#include <cerrno>
#include <cstring>

#include "Progress.h"
#include "text/Utf8.h"

namespace zerin::cli {

bool Reporter::Answer(std::string_view line) {
  if (outputFailed_) return false;
  // stdio may write out part of its buffer in any of these calls; errno is
  // then that write's.
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fputc('\n', out_) == EOF) {
    OutputFailure();
    return false;
  }
  unflushed_ += line.size() + 1;
  if (lineBuffered_ || unflushed_ >= kFlushBytes) return Flush();
  return true;
}

bool Reporter::Flush() {
  if (outputFailed_) return false;
  unflushed_ = 0;
  if (std::fflush(out_) != 0) {
    OutputFailure();
    return false;
  }
  return true;
}

void Reporter::OutputFailure() {
  const int error = errno;
  outputFailed_ = true;
  status_ = kExitDataError;
  if (progress_ != nullptr) progress_->Clear();
  std::fprintf(err_, "zerin-language: cannot write the output: %s\n", std::strerror(error));
}

void Reporter::Problem(std::string_view where, std::string_view message) {
  if (progress_ != nullptr) progress_->Clear();
  // Answers written so far go out first, so that a terminal shows them in order.
  Flush();
  std::fprintf(err_, "zerin-language: %.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(message.size()), message.data());
  status_ = kExitDataError;
}

int Reporter::Finish() {
  if (Flush() && std::ferror(out_)) OutputFailure();
  return status_;
}

namespace {

std::string WithMessage(std::string prefix, const LanguageDetector& detector) {
  std::string text = text::EncodeUtf8(detector.ErrorMessage());
  // Some messages end in a blank ("File not found "); it only confuses a reader.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) prefix += ": " + text;
  return prefix;
}

}  // namespace

std::string DescribeLibraryFailure(tZerinLanguageResult result, const LanguageDetector& detector) {
  return WithMessage("library failure (code " + std::to_string(static_cast<int>(result)) + ")", detector);
}

std::string DescribeLibraryFailure(const LanguageDetector& detector) {
  return WithMessage("library failure", detector);
}

}  // namespace zerin::cli
