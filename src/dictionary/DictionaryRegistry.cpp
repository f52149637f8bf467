// SPDX-License-Identifier: Apache-2.0
#include "dictionary/DictionaryRegistry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "ZerinLanguage.h"
#include "container/PdfDDocument.h"
#include "container/PdfDItem.h"
#include "container/PdfDStream.h"
#include "dictionary/Dawg.h"
#include "dictionary/EmbeddedContainer.h"
#include "dictionary/NodeLayout.h"
#include "platform/Pal.h"

namespace zerin {
namespace {

// The reader addresses its file with 32-bit sizes.
constexpr std::size_t kMaxContainerBytes = 0xFFFFFFFFu;

using BuiltDictionaries = std::map<std::string, std::unique_ptr<Dawg>>;

// Every byte, first to last, exclusive-or'ed with the key: eight at a time,
// then the rest one by one.
void Descramble(unsigned char* bytes, std::uint32_t size) {
  constexpr std::uint64_t kKey8 = 0x0101010101010101ull * kWordsScrambleKey;
  std::uint32_t i = 0;
  for (; size - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    word ^= kKey8;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < size; ++i) bytes[i] ^= kWordsScrambleKey;
}

// The Words stream of a language entry, or null when the entry is not a
// dictionary whose Words is a stream.
PdfDStream* WordsOf(PdfDItem* entryItem) {
  PdfDDictionary* entry = AsDictionary(Resolve(entryItem));
  return entry != nullptr ? AsStream(Resolve(entry->Get("Words"))) : nullptr;
}

// The language's dictionary: the Words data of `words` descrambled and
// installed as the built-in nodes of a new Dawg. A stream that no other entry
// uses (`shared` false) hands its decoded buffer over, so the node data is
// neither copied nor faulted in twice; a shared one is copied.
std::unique_ptr<Dawg> ReadLanguage(PdfDStream& words, bool shared) {
  auto dawg = std::make_unique<Dawg>();
  PutFixedEntries(*dawg);
  words.Decode();  // a stream that does not inflate is left empty: no words
  const std::uint32_t size = words.GetSize();
  unsigned char* nodes = nullptr;
  if (size > 0 && words.GetData() != nullptr) {
    if (shared) {
      nodes = static_cast<unsigned char*>(std::malloc(size));
      if (nodes == nullptr) throw std::bad_alloc();
      zpal_MoveMemory(nodes, words.GetData(), size);
    } else {
      nodes = words.TakeData();  // malloc'd, exactly `size` bytes
    }
    Descramble(nodes, size);
  }
  dawg->InstallNodes(nodes, nodes != nullptr ? size : 0);
  return dawg;
}

// Walks catalog -> ZerinDocuments -> OCR -> one entry per language -> Words
// in the container held in the malloc'd `file` (which the document takes
// over). False when the container does not open or a step of that walk is
// missing or of another kind; then nothing is kept.
bool ReadContainer(unsigned char* file, std::size_t size, BuiltDictionaries& built) {
  PdfDDocument document;
  document.SetBuffer(file, static_cast<std::uint32_t>(size));
  if (!document.Load() || !document.IsOpen()) return false;
  PdfDDictionary* catalog = document.GetCatalog();
  PdfDDictionary* resources = catalog != nullptr ? AsDictionary(Resolve(catalog->Get("ZerinDocuments"))) : nullptr;
  PdfDDictionary* table = resources != nullptr ? AsDictionary(Resolve(resources->Get("OCR"))) : nullptr;
  if (table == nullptr) return false;
  std::map<const PdfDStream*, int> uses;
  for (const auto& entry : table->Entries()) {
    if (PdfDStream* words = WordsOf(entry.second)) ++uses[words];
  }
  for (const auto& [key, value] : table->Entries()) {
    PdfDStream* words = WordsOf(value);
    if (words == nullptr) {
      built.clear();
      return false;
    }
    built[key.substr(0, key.find('\0'))] = ReadLanguage(*words, uses[words] > 1);
  }
  document.Close();
  return true;
}

}  // namespace

void PutFixedEntries(Dawg& dawg) {
  // OCR confusions of capital I and small l that the built-in words contain.
  static const char16_t* const kRejected[] = {u"ltalia", u"lmage", u"lllinois",   u"ln",      u"EI",
                                              u"Ie",     u"ll",    u"ileg\u00F3", u"ilegado", u"iuego"};
  for (const char16_t* word : kRejected) dawg.AddRejectedWord(word);
  dawg.SetWeightOverride(u"Il", 0.5f);
}

DictionaryRegistry::DictionaryRegistry() = default;

DictionaryRegistry::~DictionaryRegistry() { DeleteAll(); }

void DictionaryRegistry::DeleteAll() {
  for (auto& entry : dictionaries_) delete entry.second;
  dictionaries_.clear();
  IndexCodes();
}

void DictionaryRegistry::IndexCodes() {
  byLetters_.fill(nullptr);
  for (const auto& [code, dawg] : dictionaries_) {
    const int slot = LetterSlot(code);
    if (slot >= 0) byLetters_[static_cast<std::size_t>(slot)] = dawg;
  }
}

void DictionaryRegistry::LoadDictionaries() {
  std::lock_guard<std::mutex> guard(lock_);
  if (loaded_.load(std::memory_order_relaxed)) return;

  const std::span<const unsigned char> source =
      containerOverride_ ? std::span<const unsigned char>(*containerOverride_) : EmbeddedContainer();
  containerReads_.fetch_add(1, std::memory_order_relaxed);
  BuiltDictionaries built;
  bool ok = false;
  if (!source.empty() && source.size() <= kMaxContainerBytes) {
    // Large pages where the system has them: a fresh buffer of this size
    // costs thousands of page faults otherwise, as long as the copy itself.
    std::size_t capacity = source.size();
    auto* file = static_cast<unsigned char*>(pal::AllocateBufferToFill(capacity));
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
  IndexCodes();
  loaded_.store(true, std::memory_order_release);
}

Dawg* DictionaryRegistry::FindDictionary(const std::string& code) const {
  const int slot = LetterSlot(code);
  if (slot >= 0) return byLetters_[static_cast<std::size_t>(slot)];
  auto it = dictionaries_.find(code);
  return it == dictionaries_.end() ? nullptr : it->second;
}

std::vector<std::string> DictionaryRegistry::Codes() const {
  std::vector<std::string> codes;
  for (const auto& entry : dictionaries_) codes.push_back(entry.first);
  return codes;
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
  IndexCodes();
  loaded_.store(true, std::memory_order_release);
}

}  // namespace zerin
