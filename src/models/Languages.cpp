// SPDX-License-Identifier: Apache-2.0
#include "models/Languages.h"

#include <algorithm>
#include <string_view>

#include "ZerinLanguage.h"
#include "detect/LanguageCode.h"
#include "detect/Scorer.h"

namespace zerin {
namespace {

constexpr char16_t kNotInitialized[] =
    u"Languages not initialized.  Call Languages::Initialize() before first call to Languages::Instance()";
constexpr char16_t kBackgroundCode[] = u"Overall";

// Both live for the whole process; constructed during library load.
std::vector<std::u16string> gLanguageCodes;
Languages gLanguages;

// The table of the first index entry whose code is `code` exactly, or null.
const NGramRecord* FindTable(std::u16string_view code) {
  for (const NGramIndexEntry& entry : kNGramIndex)
    if (std::u16string_view(entry.code) == code) return entry.table;
  return nullptr;
}

}  // namespace

Languages::Languages() = default;

Languages::~Languages() {
  for (Language* entry : languages_) {
    delete entry->profile;
    entry->profile = nullptr;
    delete entry;
  }
  languages_.clear();
  // Members then go in reverse order: dictionaries, background, lock, list.
}

void Languages::Initialize() {
  // Every operation starts here: once built, no lock.
  if (gLanguages.initialized_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(gLanguages.lock_);
  if (gLanguages.initialized_.load(std::memory_order_relaxed)) return;
  gLanguages.Build();
}

void Languages::Build() {
  gLanguageCodes.clear();
  for (const NGramIndexEntry& entry : kNGramIndex) {
    if (std::u16string_view(entry.code) != kBackgroundCode) gLanguageCodes.emplace_back(entry.code);
  }
  // A failed earlier attempt may have left entries; start over so that a retry
  // never holds two entries for one code.
  for (Language* entry : languages_) {
    delete entry->profile;
    delete entry;
  }
  languages_.clear();
  background_.clear();
  index_.Clear();

  // One region for all the maps: the records to insert, each a node, a
  // bucket and a share of the growth steps' bucket arrays.
  std::size_t records = 0;
  for (const NGramIndexEntry& entry : kNGramIndex)
    for (const NGramRecord* r = entry.table; r->ngram[0] != 0; ++r) ++records;
  arena_.Expect(records * (sizeof(NGramMap::value_type) + 3 * sizeof(void*)));

  for (const std::u16string& code : gLanguageCodes) {
    auto* entry = new Language{code, nullptr};
    entry->profile = new NGramProfile(arena_);
    try {
      LoadProfileTable(entry->profile->NGrams(), code);
      languages_.push_back(entry);
    } catch (...) {
      delete entry->profile;
      delete entry;
      throw;
    }
  }
  LoadProfileTable(background_, kBackgroundCode);

  // The index of the built-in tables was built when the library was; it is
  // built here, from the same tables the maps were just filled from, only
  // when that image does not fit (another missing score).
  if (!index_.Adopt(kNGramIndexImage, MissingScore())) {
    std::vector<const NGramRecord*> tables;
    tables.reserve(languages_.size());
    for (const Language* entry : languages_) tables.push_back(FindTable(entry->code));
    index_.Build(tables, FindTable(kBackgroundCode), MissingScore());
  }
  codesAscend_ = std::adjacent_find(languages_.begin(), languages_.end(), [](const Language* a, const Language* b) {
                   return !(a->code < b->code);
                 }) == languages_.end();
  initialized_.store(true, std::memory_order_release);
  builds_.fetch_add(1, std::memory_order_relaxed);
}

Languages& Languages::Instance() {
  if (!gLanguages.initialized_.load(std::memory_order_acquire)) throw ZerinLanguageException(5, kNotInitialized);
  return gLanguages;
}

bool Languages::IsKnownLanguage(const std::string& code) {
  Instance();
  const std::u16string wide = WidenCode(code);
  for (const std::u16string& known : gLanguageCodes) {
    if (known == wide) return true;
  }
  return false;
}

void Languages::LoadProfileTable(NGramMap& map, const std::u16string& code) {
  const NGramRecord* table = FindTable(code);
  if (table == nullptr) throw ZerinLanguageException(5, u"Language " + code);
  // Room for the whole table at once: one bucket array instead of a rehash
  // (and a rehash of every key) at each growth step.
  std::size_t records = 0;
  for (const NGramRecord* r = table; r->ngram[0] != 0; ++r) ++records;
  map.reserve(map.size() + records);
  for (const NGramRecord* r = table; r->ngram[0] != 0; ++r) map.insert_or_assign(NGramText(r->ngram), r);
}

std::uint64_t Languages::BuildCount() { return gLanguages.builds_.load(std::memory_order_relaxed); }

const std::vector<std::u16string>& LanguageCodes() { return gLanguageCodes; }

}  // namespace zerin
