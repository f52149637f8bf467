// SPDX-License-Identifier: Apache-2.0
// The word dictionaries of all languages: language code to Dawg, built once
// from the embedded container on the first word request.
//
// Ownership: the registry owns every Dawg in its map and deletes them when it
// is destroyed (at process exit, with the Languages registry).
//
// Thread safety: LoadDictionaries serialises on a plain lock and publishes the
// map with the atomic `loaded` flag (release); readers check the flag (acquire)
// and then read the map without a lock, as it never changes afterwards. A
// failed load publishes nothing: the next call starts again from the start.
//
// The *ForTesting members exist for the tests of the internal library (they
// are not exported): they must not run while another thread uses the registry.
#ifndef ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_
#define ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zerin {

class Dawg;

// The weight given to every word harvested from a caller's text.
inline constexpr float kHarvestWeight = 0.001f;

// Puts the entries that every dictionary carries into a new Dawg: the ten
// words rejected from its built-in nodes and the override "Il" -> 0.5.
void PutFixedEntries(Dawg& dawg);

class DictionaryRegistry {
 public:
  DictionaryRegistry();
  ~DictionaryRegistry();
  DictionaryRegistry(const DictionaryRegistry&) = delete;
  DictionaryRegistry& operator=(const DictionaryRegistry&) = delete;

  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
  // Builds every dictionary once; throws ZerinLanguageException (code 2, the
  // message "File not found ") when the container cannot be read.
  void LoadDictionaries();
  // The dictionary of `code` (exact, case-sensitive), or null. Only after
  // IsLoaded() has answered true.
  Dawg* FindDictionary(const std::string& code) const;
  // The codes of every dictionary, in code order. Only after IsLoaded().
  std::vector<std::string> Codes() const;

  // How many times a load has copied the container (successful or not).
  std::uint64_t ContainerReads() const { return containerReads_.load(std::memory_order_relaxed); }

  // Loads read these bytes instead of the embedded container (nullopt: the
  // embedded container again).
  void SetContainerForTesting(std::optional<std::vector<unsigned char>> bytes);
  // Deletes every dictionary and marks the registry not loaded.
  void ResetForTesting();
  // Adds (or replaces) one dictionary, taking ownership, and marks the
  // registry loaded.
  void InstallForTesting(const std::string& code, Dawg* dawg);

 private:
  void DeleteAll();
  // Refills byLetters_ from the map; under lock_, whenever the map changes.
  void IndexCodes();
  // Slot of a code of two small ASCII letters in byLetters_, or -1.
  static int LetterSlot(const std::string& code) {
    if (code.size() != 2 || code[0] < 'a' || code[0] > 'z' || code[1] < 'a' || code[1] > 'z') return -1;
    return (code[0] - 'a') * 26 + (code[1] - 'a');
  }

  std::map<std::string, Dawg*> dictionaries_;
  // The map's entries for two-letter lower-case codes (every built-in code),
  // found without comparing strings.
  std::array<Dawg*, 26 * 26> byLetters_{};
  std::mutex lock_;
  std::atomic<bool> loaded_{false};
  std::atomic<std::uint64_t> containerReads_{0};
  std::optional<std::vector<unsigned char>> containerOverride_;  // guarded by lock_
};

}  // namespace zerin

#endif  // ZERIN_DICTIONARY_DICTIONARYREGISTRY_H_
