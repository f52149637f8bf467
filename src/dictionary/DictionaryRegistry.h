// The word dictionaries of all languages: language code to Dawg, built once from
// the embedded container on the first word request.
//
// Thread safety: LoadDictionaries serialises on a plain lock and publishes the
// map with the atomic `loaded` flag (release); readers check the flag (acquire)
// and then read the map without a lock, as it never changes afterwards.
#ifndef ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_
#define ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace zerin {

class Dawg;

class DictionaryRegistry {
 public:
  DictionaryRegistry();
  ~DictionaryRegistry();
  DictionaryRegistry(const DictionaryRegistry&) = delete;
  DictionaryRegistry& operator=(const DictionaryRegistry&) = delete;

  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
  // Builds every dictionary once; throws ZerinLanguageException (code 2) when
  // the container cannot be read.
  void LoadDictionaries();
  // The dictionary of `code` (exact, case-sensitive), or null.
  Dawg* FindDictionary(const std::string& code) const;

 private:
  std::map<std::string, Dawg*> dictionaries_;
  std::mutex lock_;
  std::atomic<bool> loaded_{false};
};

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_
