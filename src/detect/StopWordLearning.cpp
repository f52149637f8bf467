// SPDX-License-Identifier: Apache-2.0
#include "detect/StopWordLearning.h"

#include "platform/Pal.h"

namespace zerin {

void LearnStopWords(const std::u16string& text, std::u16string& list) {
  std::u16string current;
  std::u16string probe;
  bool tainted = false;
  auto endWord = [&] {
    if (!tainted && current.size() >= 4) {
      probe.assign(1, u' ');
      probe += current;
      probe.push_back(u' ');
      if (list.find(probe) == std::u16string::npos) {
        // Words are found between blanks: a list that is empty or does not end
        // with one (a caller's own) gets one first, so that the new word is
        // not glued onto its last word and is itself found from now on.
        if (list.empty() || list.back() != u' ') list.push_back(u' ');
        list += current;
        list.push_back(u' ');
      }
    }
    current.clear();
    tainted = false;
  };
  auto step = [&](char16_t c) {
    if (pal::IsWLower(c)) {
      current.push_back(c);
    } else if (pal::IsWUpper(c)) {
      current.push_back(static_cast<char16_t>(pal::WToLower(c)));
    } else if (c == 0x2018 || c == 0x2019 || c == u'\'') {
      current.push_back(u'\'');
    } else if (c == u'-' || c == u'/' || c == u'\\') {
      current.push_back(c);
    } else if (c == u'(' || c == u')' || c == u',' || c == u'.' || c == u':' || c == u';' || c == u'[' ||
               c == u']') {
      // skipped
    } else if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20) {
      endWord();
    } else {
      tainted = true;
    }
  };
  for (char16_t c : text) step(c);
  step(u' ');
}

}  // namespace zerin
