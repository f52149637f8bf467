// SPDX-License-Identifier: Apache-2.0
#include "ZerinLanguage.h"

// Holds heap-allocated score entries, which Add creates and Clear or the destructor deletes.
LanguageScores::LanguageScores() = default;

LanguageScores::~LanguageScores() { Clear(); }

void LanguageScores::Clear() {
  for (LanguageScore* entry : entries_) delete entry;
  entries_.clear();
}

void LanguageScores::Add(const std::u16string& name, double value) {
  auto* entry = new LanguageScore{name, value};
  // If push_back throws, the list does not hold the entry yet.
  try {
    entries_.push_back(entry);
  } catch (...) {
    delete entry;
    throw;
  }
}
