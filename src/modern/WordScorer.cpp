// SPDX-License-Identifier: Apache-2.0
#include "modern/WordScorer.h"

#include <algorithm>

#include "detect/LanguageCode.h"
#include "detect/ScriptGate.h"
#include "detect/WordCounts.h"
#include "models/Languages.h"

namespace zerin::modern {
namespace {

// New words looked up together.
constexpr std::size_t kBatchWords = 64;
// An entry with its holders spans 1 + holders cells; fetching this many ahead
// covers the n-grams that most languages hold.
constexpr std::size_t kPrefetchCells = 24;
// Prefetching goes by 64-byte lines, so this is the step in cells from one line to the next.
constexpr std::size_t kCellsPerLine = 64 / sizeof(NGramIndex::Cell);

ScriptClass ClassOfLanguage(std::u16string_view code) {
  switch (ScriptsPresent::RequiredScript(code)) {
    case kCyrillic: return ScriptClass::kCyrillic;
    case kHan:
    case kKana: return ScriptClass::kCjk;
    case kHangul: return ScriptClass::kHangul;
    case kGreek: return ScriptClass::kGreek;
    case kHebrew: return ScriptClass::kHebrew;
    case kArabic: return ScriptClass::kArabic;
    // Languages whose required script is none of the above are counted as Latin.
    default: return ScriptClass::kLatin;
  }
}

}  // namespace

WordScorer::WordScorer(const std::vector<std::string>& only, bool kana) {
  const std::vector<Language*>& entries = Languages::Instance().Entries();
  // -1 marks a registry position without a column in the class; Flush skips holders that map to
  // it.
  for (auto& columnOf : columnOf_) columnOf.assign(entries.size(), -1);
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const std::u16string& code = entries[i]->code;
    if (!only.empty() && std::find(only.begin(), only.end(), NarrowCode(code)) == only.end()) continue;
    // This applies even when the caller's list names the language.
    if (!kana && ScriptsPresent::RequiredScript(code) == kKana) continue;
    const std::size_t c = Index(ClassOfLanguage(code));
    // columnOf_ and columns_ are inverse maps and must be filled together. Columns follow registry
    // order within a class.
    columnOf_[c][i] = static_cast<std::int32_t>(columns_[c].size());
    columns_[c].push_back(i);
  }
}

const std::u16string& WordScorer::Code(ScriptClass script, std::size_t column) const {
  return Languages::Instance().Entries()[columns_[Index(script)][column]]->code;
}

// Returns an offset, not a pointer, because the arena may move as it grows. The entries stay zero
// until Flush has run.
std::uint32_t WordScorer::VectorOf(std::u16string_view form, ScriptClass script) {
  // The table is kept at most half full, so the probe loops always meet a free slot. Its size
  // starts at 1024 and doubles, staying a power of two as the mask requires.
  if (used_ * 2 >= table_.size()) {
    std::vector<Entry> old(std::max<std::size_t>(1024, table_.size() * 2));
    old.swap(table_);
    const std::size_t mask = table_.size() - 1;
    for (const Entry& e : old) {
      if (!e.used) continue;
      std::size_t i = e.hash & mask;
      while (table_[i].used) i = (i + 1) & mask;
      // Stored entries are already distinct, so they are placed by hash without comparing forms.
      table_[i] = e;
    }
  }
  // One form in two scripts needs two vectors, as the columns differ. The comparison below looks
  // at no script and relies on this: the odd multiplier gives different scripts different values,
  // so equal forms of different scripts never share a hash.
  const std::uint32_t hash = WordCounts::Hash(form) ^ static_cast<std::uint32_t>(script) * 0x9E3779B9u;
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  for (; table_[i].used; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (e.hash == hash && e.length == form.size() &&
        std::u16string_view(units_).substr(e.offset, e.length) == form)
      return e.vector;
  }
  const std::size_t c = Index(script);
  const std::size_t stride = Stride(script);
  Entry& e = table_[i];
  // The offsets are taken before units_ and the arena grow below, so they point at what is about
  // to be appended.
  e = {hash, static_cast<std::uint32_t>(units_.size()), static_cast<std::uint32_t>(form.size()),
       static_cast<std::uint32_t>(arena_[c].size()), true};
  ++used_;
  units_.append(form);
  arena_[c].resize(arena_[c].size() + stride, 0.0f);
  // One counter per vector, found as vector / stride, so this must grow in step with the arena.
  // The stride is at least 1, which keeps that true for a class without languages.
  ngrams_[c].push_back(0);
  // Words of a script without languages have nothing to look up.
  if (!columns_[c].empty()) {
    pending_.push_back({e.offset, e.length, e.vector, script});
    if (pending_.size() >= kBatchWords) Flush();
  }
  return e.vector;
}

void WordScorer::Flush() {
  if (pending_.empty()) return;
  const NGramIndex& index = Languages::Instance().Index();
  probes_.clear();
  for (std::uint32_t p = 0; p < pending_.size(); ++p) {
    word_.assign(units_, pending_[p].offset, pending_[p].length);
    for (const FastScorer::BagEntry& gram : bags_.Bag(word_)) probes_.push_back({gram.key, gram.count, p});
  }
  // The look-up runs in separate passes: request the slots, then find the entries and request
  // their cells, then sum. Merged into one loop, each n-gram would wait for its own memory.
  for (const Probe& probe : probes_) index.PrefetchSlot(probe.key);
  found_.resize(probes_.size());
  for (std::size_t i = 0; i < probes_.size(); ++i) {
    const NGramIndex::Cell* entry = index.Find(probes_[i].key);
    found_[i] = entry;
    if (entry != nullptr)
      for (std::size_t line = 0; line < kPrefetchCells; line += kCellsPerLine) __builtin_prefetch(entry + line);
  }
  std::size_t widest = 1;
  for (const auto& columns : columns_) widest = std::max(widest, columns.size());
  // One row per queued word, as wide as the largest class, so words of different scripts share one
  // buffer; a cell is at p * widest + column.
  sums_.assign(pending_.size() * widest, 0);
  for (std::size_t i = 0; i < probes_.size(); ++i) {
    if (found_[i] == nullptr) continue;
    const Pending& p = pending_[probes_[i].pending];
    const std::size_t c = Index(p.script);
    // Counts a known n-gram once per bag entry, whatever its count in the word.
    ++ngrams_[c][p.vector / Stride(p.script)];
    const std::int32_t* const columnOf = columnOf_[c].data();
    std::int64_t* const sums = &sums_[probes_[i].pending * widest];
    const std::int64_t count = probes_[i].count;
    for (const NGramIndex::Cell& holder : NGramIndex::Holders(*found_[i])) {
      const std::int32_t column = columnOf[holder.value];
      // Summing in integers is exact and independent of order. A holder with mid 5 and an n-gram
      // count of 2 adds 10, scaled by the index's step only at the end.
      if (column >= 0) sums[column] += std::int64_t{holder.mid} * count;
    }
  }
  const double step = index.Step();
  for (std::size_t p = 0; p < pending_.size(); ++p) {
    const std::size_t c = Index(pending_[p].script);
    float* const out = &arena_[c][pending_[p].vector];
    for (std::size_t k = 0; k < columns_[c].size(); ++k) out[k] = static_cast<float>(static_cast<double>(sums_[p * widest + k]) * step);
  }
  // Only the queue is emptied; the table and arenas stay, so a form seen again reuses its vector.
  pending_.clear();
}

void WordScorer::Score(std::u16string_view text, const ScannedText& scanned) {
  vector_.resize(scanned.words.size());
  script_.resize(scanned.words.size());
  for (std::size_t w = 0; w < scanned.words.size(); ++w) {
    const TextWord& word = scanned.words[w];
    ScoredForm(text, word, form_);
    script_[w] = word.script;
    // Repeated words get the same offset and so share one vector.
    vector_[w] = VectorOf(form_, word.script);
  }
  // Fills the last, partly full batch. Before this, vectors still queued would read as zero.
  Flush();
}

}  // namespace zerin::modern
