#include "dictionary/WordChecks.h"

namespace zerin {

// Placeholders until the word store lands.
tZerinLanguageResult CheckWord(const std::u16string&, const std::string&) {
  throw ZerinLanguageException(5, u"not available");
}
tZerinLanguageResult HarvestWordsInto(const std::u16string&, const std::string&, bool) {
  throw ZerinLanguageException(5, u"not available");
}
tZerinLanguageResult ClearHarvested(const std::string&) { throw ZerinLanguageException(5, u"not available"); }
tZerinLanguageResult DecideSoftHyphen(const std::u16string&, const std::u16string&, const std::string&) {
  throw ZerinLanguageException(5, u"not available");
}

}  // namespace zerin
