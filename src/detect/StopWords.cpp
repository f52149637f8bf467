#include "detect/StopWords.h"

#include <algorithm>
#include <cstdint>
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

}  // namespace

std::u16string_view BuiltInStopWords(std::string_view code) {
  if (code == "en") return kStopWords_en;
  if (code == "fr") return kStopWords_fr;
  if (code == "de") return kStopWords_de;
  if (code == "es") return kStopWords_es;
  return {};
}

void FillDefaultStopWords(StopWordMap& map) {
  if (!map.empty()) return;
  for (const char* code : {"en", "fr", "de", "es"}) map[code] = std::u16string(BuiltInStopWords(code));
}

tZerinLanguageResult DetectByStopWords(const std::u16string& text, const StopWordMap& map, std::string& language) {
  std::vector<std::u16string> words;
  std::u16string current;
  bool nonLatin = false;
  auto collect = [&] {
    if (current.empty()) return;
    words.push_back(u" " + current + u" ");
    current.clear();
  };
  for (char16_t c : text) {
    if (IsNonLatin(c)) nonLatin = true;
    if (pal::IsWLower(c)) {
      current.push_back(c);
    } else if (pal::IsWUpper(c)) {
      current.push_back(static_cast<char16_t>(pal::WToLower(c)));
    } else if (c == 0x2018 || c == 0x2019) {
      current.push_back(u'\'');
    } else if (c == 0x201C || c == 0x201D) {
      // quotation marks are dropped
    } else if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20) {
      collect();
    } else if (!IsSkippedPunctuation(c)) {
      current.push_back(c);
    }
  }
  collect();
  if (nonLatin) return ResultUndetermined;

  std::vector<std::int32_t> hits(map.size(), 0);
  const std::int32_t threshold = std::max<std::int32_t>(static_cast<std::int32_t>(words.size() / 4), 4);
  if (words.empty()) return ResultUndetermined;
  for (const std::u16string& word : words) {
    const std::int32_t weight = word.size() < 8 ? 1 : 4;
    std::size_t k = 0;
    for (const auto& [code, list] : map) {
      if (list.find(word) != std::u16string::npos) {
        hits[k] += weight;
        if (hits[k] >= threshold) {
          language = code;
          return ResultSuccess;
        }
      }
      ++k;
    }
  }
  return ResultUndetermined;
}

}  // namespace zerin
