// SPDX-License-Identifier: Apache-2.0
#include "detect/StopWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/Pal.h"

namespace zerin {
namespace {

// The built-in lists: a blank, then every word followed by one blank.
constexpr char16_t kStopWords_en[] =
    u" about above after again against all am an and any are aren't as at be because been before being"
    u" below between both but by can't cannot could couldn't did didn't do does doesn't doing don't "
    u"down during each few for from further had hadn't has hasn't have haven't having he he'd he'll "
    u"he's her here here's hers herself him himself his how how's i'd i'll i'm i've if in into is "
    u"isn't it it's its itself let's me more most mustn't my myself no nor not of off on once only or "
    u"other ought our ours ourselves out over own same shan't she she'd she'll she's should shouldn't "
    u"so some such than that that's the their theirs them themselves then there there's these they "
    u"they'd they'll they're they've this those through to too under until up very was wasn't we we'd "
    u"we'll we're we've were weren't what what's when when's where where's which while who who's whom "
    u"why why's with won't would wouldn't you you'd you'll you're you've your yours yourself "
    u"yourselves ";

constexpr char16_t kStopWords_fr[] =
    u" alors au aucuns aussi autre avant avec avoir bon car ce cela ces ceux chaque ci comme comment "
    u"dans des du dedans dehors depuis devrait doit donc dos début elle elles en encore essai est et "
    u"eu fait faites fois font hors ici il ils je juste la le les leur là ma maintenant mais mes mien "
    u"moins mon mot même ni nommés notre nous ou où par parce pas peut peu plupart pour pourquoi quand"
    u" que quel quelle quelles quels qui sa sans ses seulement si sien son sont sous soyez sujet sur "
    u"ta tandis tellement tels tes ton tous tout trop très tu voient vont votre vous vu ça étaient "
    u"état étions été être ";

constexpr char16_t kStopWords_de[] =
    u" aber als am an auch auf aus bei bin bis bist da dadurch daher darum das daß dass dein deine dem"
    u" den der des dessen deshalb die dies dieser dieses doch dort du durch ein eine einem einen einer"
    u" eines er es euer eure für hatte hatten hattest hattet hier hinter ich ihr ihre im in ist ja "
    u"jede jedem jeden jeder jedes jener jenes jetzt kann kannst können könnt machen mein meine mit "
    u"muß mußt musst müssen müßt nach nachdem nein nicht nun oder seid sein seine sich sie sind soll "
    u"sollen sollst sollt sonst soweit sowie und unser unsere unter vom von vor wann warum was weiter "
    u"weitere wenn wer werde werden werdet weshalb wie wieder wieso wir wird wirst wo woher wohin zu "
    u"zum zur über ";

constexpr char16_t kStopWords_es[] =
    u" un una unas unos uno sobre todo también tras otro algún alguno alguna algunos algunas ser es "
    u"soy eres somos sois estoy esta estamos estais estan como en para atras porque por~qué estado "
    u"estaba ante antes siendo ambos pero por poder puede puedo podemos podeis pueden fui fue fuimos "
    u"fueron hacer hago hace hacemos haceis hacen cada fin incluso primero desde conseguir consigo "
    u"consigue consigues conseguimos consiguen ir voy va vamos vais van vaya gueno ha tener tengo "
    u"tiene tenemos teneis tienen el la lo las los su aqui mio tuyo ellos ellas nos nosotros vosotros "
    u"vosotras si dentro solo solamente saber sabes sabe sabemos sabeis saben ultimo largo bastante "
    u"haces muchos aquellos aquellas sus entonces tiempo verdad verdadero verdadera cierto ciertos "
    u"cierta ciertas intentar intento intenta intentas intentamos intentais intentan dos bajo arriba "
    u"encima usar uso usas usa usamos usais usan emplear empleo empleas emplean ampleamos empleais "
    u"valor muy era eras eramos eran modo bien cual cuando donde mientras quien con entre sin trabajo "
    u"trabajar trabajas trabaja trabajamos trabajais trabajan podria podrias podriamos podrian "
    u"podriais yo aquel ";

// Units that mark a text as not Latin: Greek, Cyrillic, Hebrew, Arabic, Kana,
// Han and Hangul.
bool IsNonLatin(char16_t c) {
  return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x0400 && c <= 0x04FF) || (c >= 0x0590 && c <= 0x05FF) ||
         (c >= 0x0600 && c <= 0x06FF) || (c >= 0x3040 && c <= 0x33FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

bool IsSkippedPunctuation(char16_t c) {
  switch (c) {
    case u'!': case u'"': case u'(': case u')': case u',': case u'.':
    case u':': case u';': case u'?': case u'[': case u']':
      return true;
    default:
      return false;
  }
}


// The four built-in lists, in the order of the bits below (lengths fixed at
// compile time).
constexpr std::u16string_view kBuiltInLists[] = {kStopWords_en, kStopWords_fr, kStopWords_de, kStopWords_es};

// For each blank-delimited token of the built-in lists (a maximal run of
// non-blank units with a blank before and after it), the set of lists that
// hold it, one bit per list. A collected word w never holds a blank, so " w "
// occurs in a list exactly when w is one of its tokens: this answers the
// substring search with one look-up in a small open-addressing table.
class BuiltInTokenTable {
 public:
  BuiltInTokenTable() {
    for (unsigned bit = 0; bit < std::size(kBuiltInLists); ++bit) {
      const std::u16string_view list = kBuiltInLists[bit];
      std::size_t i = 0;
      while (i < list.size()) {
        if (list[i] == u' ') {
          ++i;
          continue;
        }
        const std::size_t start = i;
        while (i < list.size() && list[i] != u' ') ++i;
        // Delimited on both sides: a token at the very start or end is not.
        if (start > 0 && i < list.size()) Add(list.substr(start, i - start), 1u << bit);
      }
    }
  }
  // Which lists hold `word` as a token.
  unsigned Lists(std::u16string_view word) const {
    if (word.empty() || word.size() > kMaxUnits) return 0;
    for (std::size_t i = Home(word);; i = (i + 1) % kSlots) {
      const Slot slot = slots_[i];
      if (slot.size == 0) return 0;
      if (slot.size == word.size() && Same(units_.data() + slot.at, word)) return slot.lists;
    }
  }

 private:
  static constexpr std::size_t kSlots = 2048;   // a power of two, at least twice the tokens
  static constexpr std::size_t kMaxUnits = 15;  // the longest token (longer ones are left out: none is)
  struct Slot {
    std::uint16_t at = 0;  // in units_
    std::uint8_t size = 0;  // 0: empty
    std::uint8_t lists = 0;
  };
  static bool Same(const char16_t* units, std::u16string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
      if (units[i] != word[i]) return false;
    return true;
  }
  // The first two and the last two units and the length, mixed by one
  // multiplication.
  static std::size_t Home(std::u16string_view word) {
    const std::size_t n = word.size();
    const std::uint64_t head = word[0] | static_cast<std::uint64_t>(n > 1 ? word[1] : 0) << 16;
    const std::uint64_t tail = word[n - 1] | static_cast<std::uint64_t>(n > 2 ? word[n - 2] : 0) << 16;
    const std::uint64_t x = (head | tail << 32) ^ static_cast<std::uint64_t>(n) << 59;
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> 53) % kSlots;
  }
  void Add(std::u16string_view token, unsigned bit) {
    if (token.size() > kMaxUnits) return;
    for (std::size_t i = Home(token);; i = (i + 1) % kSlots) {
      Slot& slot = slots_[i];
      if (slot.size == 0) {
        slot = {static_cast<std::uint16_t>(units_.size()), static_cast<std::uint8_t>(token.size()),
                static_cast<std::uint8_t>(bit)};
        units_.insert(units_.end(), token.begin(), token.end());
        return;
      }
      if (slot.size == token.size() && Same(units_.data() + slot.at, token)) {
        slot.lists = static_cast<std::uint8_t>(slot.lists | bit);
        return;
      }
    }
  }
  Slot slots_[kSlots];
  std::vector<char16_t> units_;  // the tokens, one after the other (fewer than 2^16 units)
};

// Which built-in lists hold `word` as a token.
unsigned BuiltInListsHolding(std::u16string_view word) {
  static const BuiltInTokenTable table;
  return table.Lists(word);
}

// The index in kBuiltInLists of the built-in list that `list` equals, or -1.
int BuiltInListIndex(const std::u16string& list) {
  for (std::size_t i = 0; i < std::size(kBuiltInLists); ++i)
    if (list.size() == kBuiltInLists[i].size() &&
        std::memcmp(list.data(), kBuiltInLists[i].data(), list.size() * sizeof(char16_t)) == 0)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

std::u16string_view BuiltInStopWords(std::string_view code) {
  if (code == "en") return kBuiltInLists[0];
  if (code == "fr") return kBuiltInLists[1];
  if (code == "de") return kBuiltInLists[2];
  if (code == "es") return kBuiltInLists[3];
  return {};
}

namespace {

constexpr const char* kBuiltInCodes[] = {"en", "fr", "de", "es"};

// The calling thread's spare entries of the built-in lists, by list.
struct SpareEntries {
  StopWordMap::node_type nodes[std::size(kBuiltInCodes)];
};
SpareEntries& ThreadSpares() {
  thread_local SpareEntries spares;
  return spares;
}

}  // namespace

bool FillDefaultStopWords(StopWordMap& map) {
  if (!map.empty()) return false;
  SpareEntries& spares = ThreadSpares();
  for (std::size_t i = 0; i < std::size(kBuiltInCodes); ++i) {
    if (!spares.nodes[i].empty())
      map.insert(std::move(spares.nodes[i]));
    else
      map[kBuiltInCodes[i]] = std::u16string(kBuiltInLists[i]);
  }
  return true;
}

void KeepDefaultStopWords(StopWordMap& map) {
  SpareEntries& spares = ThreadSpares();
  for (std::size_t i = 0; i < std::size(kBuiltInCodes); ++i) {
    if (!spares.nodes[i].empty()) continue;
    const auto it = map.find(kBuiltInCodes[i]);
    if (it == map.end() || BuiltInListIndex(it->second) != static_cast<int>(i)) continue;
    spares.nodes[i] = map.extract(it);
  }
}

namespace {

// Walks the text's collected words in order: for each unit that a word
// keeps, `words.Append(unit)` (in the word's form: lower case, straight
// apostrophe), and at each end of a word (white space, or the end of the
// text) `words.End()`, which returns true to stop the walk. Ends without an
// appended unit in between are part of the walk; the sinks ignore them. A
// sink with a `nonLatin` member has it set by any unit of a non-Latin script
// the walk passes.
template <class Words>
void WalkCollectedWords(const std::u16string& text, Words& words) {
  const pal::detail::UnitTable& table = pal::detail::Units();
  for (const char16_t c : text) {
    if constexpr (requires { words.nonLatin; }) words.nonLatin = words.nonLatin || IsNonLatin(c);
    const std::uint8_t flags = table.flags[c];
    if ((flags & pal::detail::UnitTable::kLower) != 0) {
      words.Append(c);
    } else if ((flags & pal::detail::UnitTable::kUpper) != 0) {
      words.Append(table.lower[c]);
    } else if (c == 0x2018 || c == 0x2019) {
      words.Append(u'\'');
    } else if (c == 0x201C || c == 0x201D) {
      // quotation marks are dropped
    } else if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20) {
      if (words.End()) return;
    } else if (!IsSkippedPunctuation(c)) {
      words.Append(c);
    }
  }
  words.End();
}

// Counts the collected words.
struct WordCounter {
  std::size_t count = 0;
  bool open = false;
  void Append(char16_t) { open = true; }
  bool End() {
    count += open ? 1 : 0;
    open = false;
    return false;
  }
};

// Hands each collected word, as " word " (blanks included) in one reused
// buffer, to `onWord`, which returns true to stop. Nothing is kept between
// words, so a walk needs memory for the longest word only, whatever the
// length of the text.
template <class OnWord>
struct WordCollector {
  OnWord onWord;
  std::u16string word;
  void Append(char16_t unit) {
    if (word.empty()) word.push_back(u' ');
    word.push_back(unit);
  }
  bool End() {
    if (word.empty()) return false;
    word.push_back(u' ');
    const bool stop = onWord(std::u16string_view(word));
    word.clear();
    return stop;
  }
};

// The lists of a map whose every list is a built-in one, by their bits: the
// common case, answered in one walk.
constexpr std::size_t kMaxMarkedLists = 8;
// Texts of at most this many collected words are walked once: each word's
// weight and lists are marked in the walk and the hits counted from the
// marks; longer texts take the two walks.
constexpr std::size_t kMaxMarkedWords = 512;

// Marks each collected word with its weight (bit 4: 4, else 1) and the
// built-in lists that hold it (bits 0 to 3), and notes a unit of a non-Latin
// script; stops (full) past kMaxMarkedWords words.
struct WordMarker {
  std::uint8_t marks[kMaxMarkedWords];
  std::size_t count = 0;
  bool full = false;
  bool nonLatin = false;
  char16_t units[16];  // longer than every built-in token
  std::size_t length = 0;
  void Append(char16_t unit) {
    if (length < std::size(units)) units[length] = unit;
    ++length;
  }
  bool End() {
    if (length == 0) return false;
    if (count == kMaxMarkedWords) {
      full = true;
      return true;
    }
    const unsigned lists = length <= std::size(units) ? BuiltInListsHolding({units, length}) : 0u;
    // (Weighed as " word ", blanks included.)
    marks[count++] = static_cast<std::uint8_t>(lists | (length + 2 < 8 ? 0u : 16u));
    length = 0;
    return false;
  }
};

// The walks for any map: the first counts the words, the second looks them
// up in text order until a list reaches the threshold.
tZerinLanguageResult DetectByWalkingTwice(const std::u16string& text, const StopWordMap& map,
                                          std::string& language) {
  // One unit of a non-Latin script decides the answer whatever the words are;
  // look for it before collecting any.
  if (std::any_of(text.begin(), text.end(), IsNonLatin)) return ResultUndetermined;

  // The threshold depends on the number of words, so a first walk counts them
  // and a second one looks them up, in text order, until a list reaches it.
  WordCounter counter;
  WalkCollectedWords(text, counter);
  const std::size_t wordCount = counter.count;
  if (wordCount == 0) return ResultUndetermined;
  const std::int32_t threshold = static_cast<std::int32_t>(std::max<std::size_t>(wordCount / 4, 4));

  // A list equal to a built-in one is answered from the built-in token sets;
  // any other list is searched.
  std::vector<int> builtIn;
  builtIn.reserve(map.size());
  bool anyBuiltIn = false;
  for (const auto& entry : map) {
    builtIn.push_back(BuiltInListIndex(entry.second));
    anyBuiltIn = anyBuiltIn || builtIn.back() >= 0;
  }

  std::vector<std::int32_t> hits(map.size(), 0);
  bool decided = false;
  auto onWord = [&](std::u16string_view word) {
    const std::int32_t weight = word.size() < 8 ? 1 : 4;
    const unsigned lists = anyBuiltIn ? BuiltInListsHolding(word.substr(1, word.size() - 2)) : 0u;
    std::size_t k = 0;
    for (const auto& [code, list] : map) {
      const bool found = builtIn[k] >= 0 ? (lists >> builtIn[k] & 1u) != 0
                                         : list.find(word.data(), 0, word.size()) != std::u16string::npos;
      if (found) {
        hits[k] += weight;
        if (hits[k] >= threshold) {
          language = code;
          decided = true;
          return true;
        }
      }
      ++k;
    }
    return false;
  };
  WordCollector<decltype(onWord)> collector{onWord, {}};
  WalkCollectedWords(text, collector);
  return decided ? ResultSuccess : ResultUndetermined;
}

// A map whose lists are all built-in ones, the k-th in map order the
// builtIn[k]-th, and a text of few words: one walk marks every word, then the
// hits are counted in text order from the marks, as the two walks would.
tZerinLanguageResult DetectByMarks(const std::u16string& text, const StopWordMap& map, const int* builtIn,
                                   std::string& language) {
  WordMarker marker;
  WalkCollectedWords(text, marker);
  if (marker.full) return DetectByWalkingTwice(text, map, language);
  if (marker.nonLatin || marker.count == 0) return ResultUndetermined;
  const std::int32_t threshold = static_cast<std::int32_t>(std::max<std::size_t>(marker.count / 4, 4));
  std::int32_t hits[kMaxMarkedLists] = {};
  for (std::size_t w = 0; w < marker.count; ++w) {
    const unsigned mark = marker.marks[w];
    if ((mark & 15u) == 0) continue;
    const std::int32_t weight = (mark & 16u) != 0 ? 4 : 1;
    std::size_t k = 0;
    for (auto it = map.begin(); it != map.end(); ++it, ++k) {
      if ((mark >> builtIn[k] & 1u) == 0) continue;
      hits[k] += weight;
      if (hits[k] >= threshold) {
        language = it->first;
        return ResultSuccess;
      }
    }
  }
  return ResultUndetermined;
}

}  // namespace

tZerinLanguageResult DetectByStopWords(const std::u16string& text, const StopWordMap& map, std::string& language) {
  int builtIn[kMaxMarkedLists];
  bool allBuiltIn = !map.empty() && map.size() <= kMaxMarkedLists;
  std::size_t lists = 0;
  for (auto it = map.begin(); allBuiltIn && it != map.end(); ++it) {
    builtIn[lists] = BuiltInListIndex(it->second);
    allBuiltIn = builtIn[lists++] >= 0;
  }
  if (!allBuiltIn) return DetectByWalkingTwice(text, map, language);
  return DetectByMarks(text, map, builtIn, language);
}

namespace {

// The default map's codes in its order (by code), as indexes of the built-in lists.
const int* DefaultMapOrder() {
  static const auto order = [] {
    std::array<int, std::size(kBuiltInCodes)> out;
    std::iota(out.begin(), out.end(), 0);
    std::sort(out.begin(), out.end(),
              [](int a, int b) { return std::string_view(kBuiltInCodes[a]) < std::string_view(kBuiltInCodes[b]); });
    return out;
  }();
  return order.data();
}

}  // namespace

tZerinLanguageResult DetectByDefaultStopWords(const std::u16string& text, const StopWordMap& map,
                                              std::string& language) {
  return DetectByMarks(text, map, DefaultMapOrder(), language);
}

tZerinLanguageResult DetectByBuiltInStopWords(const std::u16string& text, std::string& language) {
  // The default map itself is read only for a text too long to mark.
  static const StopWordMap map = [] {
    StopWordMap m;
    FillDefaultStopWords(m);
    return m;
  }();
  return DetectByMarks(text, map, DefaultMapOrder(), language);
}

}  // namespace zerin
