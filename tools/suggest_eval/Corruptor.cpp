// SPDX-License-Identifier: Apache-2.0
#include "suggest_eval/Corruptor.h"

#include <utility>

namespace zerin::eval {

// Puts artificial errors into words, either from a table of confusions or as plain typing slips.
// The constructor keeps the rows without a space, and Misread draws among them by weight, while
// Mistype needs no table. Randomness comes from the caller's generator, which both advance, so the
// order of calls decides the results. Either may hand back the word unchanged, which the caller
// has to check for.
Corruptor::Corruptor(std::vector<ocr::ConfusionRowText> rows) {
  for (ocr::ConfusionRowText& r : rows) {
    if (r.meant.find(u' ') != std::u16string::npos || r.seen.find(u' ') != std::u16string::npos) continue;
    rows_.push_back(std::move(r));
  }
}

std::u16string Corruptor::Misread(const std::u16string& word, SplitMix64& random) const {
  struct Choice {
    std::size_t row, at;
    double weight;
  };
  std::vector<Choice> choices;
  double total = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const ocr::ConfusionRowText& row = rows_[r];
    // A cost of 10 weighs 0.95 and a cost of 100 still 0.05, so no row's weight drops to zero.
    const double weight = 1.05 - row.cost / 100.0;
    if (row.meant.empty()) {
      // A mark put in: the row's weight spread over the places inside the word.
      if (word.size() < 2) continue;
      const double share = weight / static_cast<double>(word.size() - 1);
      for (std::size_t at = 1; at < word.size(); ++at) choices.push_back({r, at, share});
      total += weight;
      continue;
    }
    // Stepping by one unit finds overlapping places too: "aa" in "aaa" matches at 0 and 1. Each
    // place carries the full weight.
    for (std::size_t at = word.find(row.meant); at != std::u16string::npos; at = word.find(row.meant, at + 1)) {
      choices.push_back({r, at, weight});
      total += weight;
    }
  }
  if (choices.empty()) return word;
  double pick = random.Unit() * total;
  for (const Choice& c : choices) {
    pick -= c.weight;
    // The last choice is taken even if rounding leaves pick slightly above zero.
    if (pick <= 0 || &c == &choices.back()) {
      const ocr::ConfusionRowText& row = rows_[c.row];
      std::u16string out = word;
      out.replace(c.at, row.meant.size(), row.seen);
      return out;
    }
  }
  return word;
}

std::u16string Corruptor::Mistype(const std::u16string& word, const std::u16string& alphabet, SplitMix64& random) {
  std::u16string out = word;
  if (word.empty() || alphabet.empty()) return out;
  const std::size_t at = random.Below(word.size());
  switch (random.Below(5)) {
    case 0:
      if (word.size() > 1) out.erase(at, 1);
      break;
    case 1:
      out.insert(at, 1, word[at]);
      break;
    case 2:
      out[at] = alphabet[random.Below(alphabet.size())];
      break;
    case 3:
      out.insert(at, 1, alphabet[random.Below(alphabet.size())]);
      break;
    default:
      // At the last unit there is no right neighbour, and the word stays as it is.
      if (at + 1 < out.size()) std::swap(out[at], out[at + 1]);
  }
  return out;
}

}  // namespace zerin::eval
