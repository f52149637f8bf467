// SPDX-License-Identifier: Apache-2.0
// Per-word score vectors for span detection: for every word of a text, what
// its n-grams add to the mid bound of each language of the word's script, as
// the n-gram scorer adds them (the combined n-gram index's terms).
//
// Only the part that differs between languages is kept: every language adds
// the missing-n-gram term of each n-gram the background knows, and a language
// that holds the n-gram adds its difference from that. So a vector entry is
// the sum of the word's holder differences for that language (natural log),
// and the sum of a span's vectors ranks its languages exactly as the scorer's
// mid bounds of the span's text do.
//
// A word's vector is computed once per call (a few hundred common words make
// up much of any text), and new words are looked up in batches, so that the
// index's memory is fetched for many n-grams at once.
#ifndef ZERIN_MODERN_WORDSCORER_H_
#define ZERIN_MODERN_WORDSCORER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/FastScorer.h"
#include "modern/ScriptRuns.h"

namespace zerin::modern {

class WordScorer {
 public:
  // The languages of each script class: every detection language written in
  // it, restricted to `only` when not empty (codes the caller has checked);
  // Japanese only when the text holds kana, as the scorer has it. The
  // registry must be initialised.
  WordScorer(const std::vector<std::string>& only, bool kana);

  std::size_t Columns(ScriptClass script) const { return columns_[Index(script)].size(); }
  // The code of a column of a class.
  const std::u16string& Code(ScriptClass script, std::size_t column) const;

  // Scores every word of `scanned` (a scan of `text`).
  void Score(std::u16string_view text, const ScannedText& scanned);
  // The vector of word `w` (Columns(its script) entries), and how many of its
  // n-grams the background knows.
  const float* Vector(std::size_t w) const { return &arena_[Index(script_[w])][vector_[w]]; }
  std::uint32_t NGrams(std::size_t w) const { return ngrams_[Index(script_[w])][vector_[w] / Stride(script_[w])]; }

 private:
  static std::size_t Index(ScriptClass script) { return static_cast<std::size_t>(script); }
  std::size_t Stride(ScriptClass script) const { return std::max<std::size_t>(1, columns_[Index(script)].size()); }
  // The vector of a scored form, made (zero, queued for look-up) when new.
  std::uint32_t VectorOf(std::u16string_view form, ScriptClass script);
  void Flush();

  struct Entry {
    std::uint32_t hash = 0;
    std::uint32_t offset = 0, length = 0;  // in units_
    std::uint32_t vector = 0;              // offset in its class's arena
    bool used = false;
  };
  struct Pending {
    std::uint32_t offset, length, vector;
    ScriptClass script;
  };
  struct Probe {
    NGramKey key;
    std::uint32_t count;
    std::uint32_t pending;
  };

  std::vector<std::uint32_t> columns_[kScriptClasses];  // class -> registry positions
  std::vector<std::int32_t> columnOf_[kScriptClasses];  // class -> registry position -> column or -1
  std::vector<float> arena_[kScriptClasses];
  std::vector<std::uint32_t> ngrams_[kScriptClasses];
  std::vector<std::uint32_t> vector_;  // per word
  std::vector<ScriptClass> script_;    // per word
  std::vector<Entry> table_;
  std::size_t used_ = 0;
  std::u16string units_;
  std::vector<Pending> pending_;
  std::vector<Probe> probes_;
  std::vector<const NGramIndex::Cell*> found_;
  std::vector<std::int64_t> sums_;
  std::u16string form_, word_;
  FastScorer bags_;
};

}  // namespace zerin::modern

#endif  // ZERIN_MODERN_WORDSCORER_H_
