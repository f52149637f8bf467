// SPDX-License-Identifier: Apache-2.0
// The process-wide registry of the detection models: one Language entry with an
// n-gram profile per built-in table (48, in table order) and the background map
// of the table "Overall". It also holds the word-dictionary registry.
//
// Lifecycle: created empty at library load, built once by Initialize under a
// plain lock, then read without locks until process exit, when it destroys its
// entries (each profile, then its code, then the entry), the dictionary
// registry, the background map, the lock and the entry list, in this order.
#ifndef ZERIN_MODELS_LANGUAGES_H_
#define ZERIN_MODELS_LANGUAGES_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/DictionaryRegistry.h"
#include "models/NGramIndex.h"
#include "models/NGramProfile.h"

namespace zerin {

struct Language {
  std::u16string code;
  NGramProfileBase* profile = nullptr;  // owned
};

class Languages {
 public:
  Languages();
  ~Languages();
  Languages(const Languages&) = delete;
  Languages& operator=(const Languages&) = delete;

  // Builds the registry once; any number of calls from any thread.
  static void Initialize();
  // The registry; throws ZerinLanguageException (code 5) before Initialize.
  static Languages& Instance();
  // Whether the narrow code, widened unit by unit, is one of the 48 profile codes.
  static bool IsKnownLanguage(const std::string& code);
  // Fills `map` from the built-in table named `code`; throws code 5 "Language <code>"
  // when there is none.
  static void LoadProfileTable(NGramMap& map, const std::u16string& code);
  // How many times the registry has been built (successfully) in this process:
  // lets tests prove that concurrent first calls build it once.
  static std::uint64_t BuildCount();

  // Read access, valid after Initialize.
  const std::vector<Language*>& Entries() const { return languages_; }
  const NGramMap& Background() const { return background_; }
  // All profiles and the background map in one index, language positions in
  // registry order; built from them at the end of Initialize.
  const NGramIndex& Index() const { return index_; }
  bool IsInitialized() const { return initialized_.load(std::memory_order_acquire); }
  // Whether the entries' codes ascend in registry order (the built-in
  // registry's do), so that any subset in that order ranks equal scores by
  // position alone.
  bool CodesAscend() const { return codesAscend_; }
  DictionaryRegistry& Dictionaries() { return dictionaries_; }

 private:
  void Build();

  std::vector<Language*> languages_;
  std::mutex lock_;
  // Set (release) once the build is complete; read without the lock.
  std::atomic<bool> initialized_{false};
  bool codesAscend_ = false;
  NGramNodeArena arena_;  // storage of the profiles' and the background's nodes; outlives them
  NGramMap background_{arena_};
  NGramIndex index_;
  DictionaryRegistry dictionaries_;
  std::atomic<std::uint64_t> builds_{0};
};

// The 48 profile codes in table order, once the registry is initialised.
const std::vector<std::u16string>& LanguageCodes();

}  // namespace zerin

#endif  // ZERIN_MODELS_LANGUAGES_H_
