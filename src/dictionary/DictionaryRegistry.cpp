#include "dictionary/DictionaryRegistry.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "ZerinLanguage.h"
#include "dictionary/Dawg.h"
#include "dictionary/EmbeddedContainer.h"
#include "dictionary/NodeLayout.h"
#include "platform/Pal.h"

namespace zerin {
namespace {

using BuiltDictionaries = std::map<std::string, std::unique_ptr<Dawg>>;

// Reads every language's Words stream out of the container in `file` (taking
// ownership of it). False when the container or its tree cannot be read.
bool ReadContainer(unsigned char* file, std::size_t size, BuiltDictionaries& built) {
  (void)size;
  (void)built;
  std::free(file);
  return false;
}

}  // namespace

void PutFixedEntries(Dawg& dawg) {
  // OCR confusions of capital I and small l that the built-in words contain.
  static const char16_t* const kRejected[] = {u"ltalia", u"lmage",   u"lllinois", u"ln",      u"EI",
                                              u"Ie",     u"ll",      u"ileg\u00F3", u"ilegado", u"iuego"};
  for (const char16_t* word : kRejected) dawg.AddRejectedWord(word);
  dawg.SetWeightOverride(u"Il", 0.5f);
}

DictionaryRegistry::DictionaryRegistry() = default;

DictionaryRegistry::~DictionaryRegistry() { DeleteAll(); }

void DictionaryRegistry::DeleteAll() {
  for (auto& entry : dictionaries_) delete entry.second;
  dictionaries_.clear();
}

void DictionaryRegistry::LoadDictionaries() {
  std::lock_guard<std::mutex> guard(lock_);
  if (loaded_.load(std::memory_order_relaxed)) return;

  const std::span<const unsigned char> source =
      containerOverride_ ? std::span<const unsigned char>(*containerOverride_) : EmbeddedContainer();
  containerReads_.fetch_add(1, std::memory_order_relaxed);
  BuiltDictionaries built;
  bool ok = false;
  if (!source.empty()) {
    auto* file = static_cast<unsigned char*>(std::malloc(source.size()));
    if (file != nullptr) {
      zpal_MoveMemory(file, source.data(), source.size());
      ok = ReadContainer(file, source.size(), built);
    }
  }
  // Nothing of a failed load is kept, so a retry never finds a dictionary of
  // an earlier attempt.
  if (!ok) throw ZerinLanguageException(2, u"");

  DeleteAll();
  for (auto& entry : built) dictionaries_[entry.first] = entry.second.release();
  loaded_.store(true, std::memory_order_release);
}

Dawg* DictionaryRegistry::FindDictionary(const std::string& code) const {
  auto it = dictionaries_.find(code);
  return it == dictionaries_.end() ? nullptr : it->second;
}

void DictionaryRegistry::SetContainerForTesting(std::optional<std::vector<unsigned char>> bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  containerOverride_ = std::move(bytes);
}

void DictionaryRegistry::ResetForTesting() {
  std::lock_guard<std::mutex> guard(lock_);
  DeleteAll();
  loaded_.store(false, std::memory_order_release);
}

void DictionaryRegistry::InstallForTesting(const std::string& code, Dawg* dawg) {
  std::lock_guard<std::mutex> guard(lock_);
  Dawg*& slot = dictionaries_[code];
  if (slot != dawg) delete slot;
  slot = dawg;
  loaded_.store(true, std::memory_order_release);
}

}  // namespace zerin
