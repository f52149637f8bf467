#include "dictionary/DictionaryRegistry.h"

#include "ZerinLanguage.h"

namespace zerin {

DictionaryRegistry::DictionaryRegistry() = default;

DictionaryRegistry::~DictionaryRegistry() = default;

void DictionaryRegistry::LoadDictionaries() {
  std::lock_guard<std::mutex> guard(lock_);
  if (loaded_.load(std::memory_order_relaxed)) return;
  throw ZerinLanguageException(2, u"");
}

Dawg* DictionaryRegistry::FindDictionary(const std::string& code) const {
  auto it = dictionaries_.find(code);
  return it == dictionaries_.end() ? nullptr : it->second;
}

}  // namespace zerin
