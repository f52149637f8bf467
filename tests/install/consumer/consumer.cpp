// SPDX-License-Identifier: Apache-2.0
// A program that knows ZerinLanguage only through its installed header and
// library.
#include <ZerinLanguage.h>

#include <cstdio>

int main() {
  LanguageDetector detector;
  std::string code;
  if (detector.DetectLanguage(u"Don't do it, they said.", false, code) != ResultSuccess || code != "en") {
    std::fprintf(stderr, "unexpected detection result '%s'\n", code.c_str());
    return 1;
  }
  if (!GetExportedZerinLanguageDetector()->SupportsLanguage("zt")) return 1;
  std::printf("consumer: %s\n", code.c_str());
  return 0;
}
