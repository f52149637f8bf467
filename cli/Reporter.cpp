// SPDX-License-Identifier: Apache-2.0
#include "Reporter.h"

#include <cerrno>
#include <cstring>

#include "Progress.h"
#include "text/Utf8.h"

namespace zerin::cli {

void Reporter::Answer(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
}

void Reporter::Problem(std::string_view where, std::string_view message) {
  if (progress_ != nullptr) progress_->Clear();
  // Answers written so far go out first, so that a terminal shows them in order.
  std::fflush(out_);
  std::fprintf(err_, "zerin-language: %.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(message.size()), message.data());
  status_ = kExitDataError;
}

int Reporter::Finish() {
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    std::fprintf(err_, "zerin-language: cannot write the output: %s\n", std::strerror(errno));
    return kExitDataError;
  }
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
