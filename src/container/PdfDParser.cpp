// SPDX-License-Identifier: Apache-2.0
#include "container/PdfDParser.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "container/PdfDDocument.h"
#include "container/PdfDLimits.h"
#include "container/PdfDStream.h"

namespace zerin {

namespace {

// Turns the bytes under a cursor into container items by recursive descent. ParseAt picks the
// parse from the first byte, and arrays and dictionaries come back to it one level deeper through
// ParseNested. A new item travels as a unique_ptr until it is registered with the document, while
// a reference belongs to the document from the start. A failed parse yields null and gives up
// every array and dictionary around it, though nested items registered by then stay with the
// document. ParseIndirectObject adds the object header and the stream data on top of this.
enum : std::uint8_t { kWhite = 1, kDelimiter = 2, kDecimal = 4, kOctal = 8 };

// A byte can carry several class bits, hence the |=: "7" gets kDecimal and kOctal (4 + 8 = 12),
// "8" only kDecimal.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int b : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) classes[b] |= kWhite;
  for (char b : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
    classes[static_cast<std::uint8_t>(b)] |= kDelimiter;
  }
  for (int b = '0'; b <= '9'; ++b) classes[b] |= kDecimal;
  for (int b = '0'; b <= '7'; ++b) classes[b] |= kOctal;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// The sign test comes first because the cursor reports the end of input as a negative value, which
// must not index the table. The end therefore has no class, and a loop that runs while a class
// matches stops there.
bool HasClass(int byte, std::uint8_t cls) { return byte >= 0 && (kClasses[byte] & cls) != 0; }

void SkipWhiteSpace(PdfDCursor& cursor) {
  while (PdfDIsWhiteSpace(cursor.Peek())) cursor.Advance();
}

// Reads one byte; false at the end.
bool Take(PdfDCursor& cursor, int& byte) {
  byte = cursor.Peek();
  if (byte < 0) return false;
  cursor.Advance();
  return true;
}

// The bytes that atol and atof skip before a number (the C locale's space
// characters). Only the first byte of a token can be one; the vertical tab
// is the one among them that the parser does not skip as white space.
const char* SkipRuntimeSpace(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  return p;
}

// A signed 32-bit integer from optional space, an optional sign and digits,
// as atol reads it on the container's 32-bit platform; overflow wraps around.
std::int32_t ReadInteger(const char* token) {
  const char* p = SkipRuntimeSpace(token);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Unsigned arithmetic makes the wrap-around well defined: "4294967297" gives 1.
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// A decimal number with fraction from optional space, an optional sign,
// digits, a point and digits, stopping at the first byte that does not fit,
// as atof reads it (but independent of the locale).
double ReadDecimal(const char* token) {
  const char* p = SkipRuntimeSpace(token);
  bool negative = false;
  // The sign is taken here because from_chars does not accept a leading "+".
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double value = 0.0;
  const char* end = p + std::strlen(p);
  // Parsing stops at a second point, so "1.2.3" gives 1.2. A token without digits, or one out of
  // range, gives 0.
  if (std::from_chars(p, end, value, std::chars_format::fixed).ec != std::errc{}) value = 0.0;
  return negative ? -value : value;
}

// The result of one parse before registration. At most one of the two pointers is set; both null
// means that the object was given up. Keeping them apart prevents a reference, which the document
// already owns, from being registered a second time.
struct Parsed {
  std::unique_ptr<PdfDItem> owned;  // a new item, not registered yet
  PdfDItem* shared = nullptr;       // a reference, registered by the document
  // True when the document already had the reference before this parse; ParseNumber passes it on
  // to its caller.
  bool existing = false;
  bool failed() const { return owned == nullptr && shared == nullptr; }
};

// The first byte is taken whatever it is, because ParseAt sends every byte it has no case for
// here; a lone "x" reads as 0. Each call before the end of input thus consumes at least one byte,
// which keeps the array and dictionary loops moving.
Parsed ParseNumberToken(PdfDDocument& document, PdfDCursor& cursor) {
  Parsed result;
  char token[kPdfDMaxNumberTokenLength + 1];
  std::size_t length = 0;
  int byte = 0;
  if (!Take(cursor, byte)) return result;
  token[length++] = static_cast<char>(byte);
  bool hasPoint = byte == '.';
  for (int next = cursor.Peek(); PdfDIsDecimalDigit(next) || next == '.'; next = cursor.Peek()) {
    // Set even when the point falls beyond the token store, so such a token is still read as a
    // decimal.
    hasPoint |= next == '.';
    // Bytes beyond the token store are consumed but not kept.
    if (length < kPdfDMaxNumberTokenLength) token[length++] = static_cast<char>(next);
    cursor.Advance();
  }
  if (hasPoint) {
    // "12." is completed to "12.0". A full store is left alone, since its last slot is needed for
    // the terminating zero.
    if (token[length - 1] == '.' && length < kPdfDMaxNumberTokenLength) token[length++] = '0';
    token[length] = '\0';
    result.owned = std::make_unique<PdfDNumber>(ReadDecimal(token));
    return result;
  }
  token[length] = '\0';
  const std::int32_t value = ReadInteger(token);
  // Only a tab directly after the digits marks a reference. In "12 0 R" with spaces, this call
  // yields the number 12 and leaves the rest unread.
  if (cursor.Peek() != '\t') {
    result.owned = std::make_unique<PdfDNumber>(value);
    return result;
  }
  // "N<tab>0<tab>R": the generation and the R are skipped unexamined.
  cursor.Advance(4);
  const auto objectNumber = static_cast<std::uint32_t>(value);
  // Looking the number up first keeps one reference item per object number, so setting its target
  // once serves every place that mentions it.
  if (PdfDReference* known = document.FindReference(objectNumber)) {
    result.shared = known;
    result.existing = true;
  } else {
    result.shared = document.AddReference(objectNumber);
  }
  return result;
}

// Declared ahead because nested values recurse into it. `depth` is 0 for a top-level object and
// grows by one with each enclosing array or dictionary.
Parsed ParseAt(PdfDDocument& document, PdfDCursor& cursor, int depth);

// The item of a nested parse, registered; null when it was given up.
PdfDItem* ParseNested(PdfDDocument& document, PdfDCursor& cursor, int depth) {
  Parsed parsed = ParseAt(document, cursor, depth);
  if (parsed.shared != nullptr) return parsed.shared;
  if (parsed.owned == nullptr) return nullptr;
  return document.RegisterItem(std::move(parsed.owned));
}

// The next byte after optional white space. The writer puts the closing "]"
// or ">>" right after the last element; white space before it is tolerated.
int PeekCloser(PdfDCursor& cursor) {
  SkipWhiteSpace(cursor);
  return cursor.Peek();
}

std::unique_ptr<PdfDItem> ParseArray(PdfDDocument& document, PdfDCursor& cursor, int depth) {
  cursor.Advance();  // "["
  auto array = std::make_unique<PdfDArray>();
  for (;;) {
    int next = PeekCloser(cursor);
    if (next < 0) return nullptr;
    if (next == ']') break;
    PdfDItem* element = ParseNested(document, cursor, depth + 1);
    // The token "null" yields a PdfDNull item, so a null pointer here means a failed parse.
    // Dropping the array frees only the array; its earlier elements belong to the document.
    if (element == nullptr) return nullptr;
    array->Append(element);
  }
  cursor.Advance();  // "]"
  return array;
}

std::unique_ptr<PdfDItem> ParseDictionary(PdfDDocument& document, PdfDCursor& cursor, int depth) {
  cursor.Advance(2);  // "<<"
  auto dict = std::make_unique<PdfDDictionary>();
  for (;;) {
    int next = PeekCloser(cursor);
    if (next < 0) return nullptr;
    if (next == '>') break;
    // A key is parsed like any other object and must turn out to be a name; a reference is not
    // followed. The key's text is copied into the dictionary below, while its item stays
    // registered.
    PdfDName* key = AsName(ParseNested(document, cursor, depth + 1));
    if (key == nullptr) return nullptr;
    PdfDItem* value = ParseNested(document, cursor, depth + 1);
    if (value == nullptr) return nullptr;
    dict->Set(key->GetValue(), value);
  }
  cursor.Advance(2);  // ">>", of which only the first ">" was tested
  return dict;
}

Parsed ParseAt(PdfDDocument& document, PdfDCursor& cursor, int depth) {
  Parsed result;
  // An array at depth 128 is still parsed, but an element in it would be at depth 129 and fail,
  // and that failure travels up through the whole nest.
  if (depth > kPdfDMaxNestingDepth) return result;
  SkipWhiteSpace(cursor);
  switch (cursor.Peek()) {
    case -1:
      return result;
    case '(':
      result.owned = ParseString(cursor);
      break;
    case '<':
      // The second byte decides: "<<" opens a dictionary, anything else after "<" a hexadecimal
      // string.
      result.owned = cursor.Peek(1) == '<' ? ParseDictionary(document, cursor, depth) : ParseString(cursor);
      break;
    case '[':
      result.owned = ParseArray(document, cursor, depth);
      break;
    case '/':
      // ParseName expects the cursor to be past the "/".
      cursor.Advance();
      result.owned = ParseName(cursor);
      break;
    case '+': {
      // "+digits": always a plain integer, never a reference.
      cursor.Advance();
      std::uint32_t value = 0;
      while (PdfDIsDecimalDigit(cursor.Peek())) {
        value = value * 10u + static_cast<std::uint32_t>(cursor.Peek() - '0');
        cursor.Advance();
      }
      result.owned = std::make_unique<PdfDNumber>(static_cast<std::int32_t>(value));
      break;
    }
    // For this and the next two cases only the first letter is tested; the rest of the word is
    // skipped by its length.
    case 't':
      cursor.Advance(4);
      result.owned = std::make_unique<PdfDBoolean>(true);
      break;
    case 'f':
      cursor.Advance(5);
      result.owned = std::make_unique<PdfDBoolean>(false);
      break;
    case 'n':
      cursor.Advance(4);
      result.owned = std::make_unique<PdfDNull>();
      break;
    default:
      return ParseNumberToken(document, cursor);
  }
  return result;
}

// Appends one escape's unit after a backslash; false at the end.
bool ReadEscape(PdfDCursor& cursor, std::u16string& units) {
  int e = 0;
  if (!Take(cursor, e)) return false;
  switch (e) {
    case '\n': return true;  // line continuation
    // A carriage return with a line feed after it counts as one line end, and like the lone line
    // feed it adds nothing to the string.
    case '\r':
      if (cursor.Peek() == '\n') cursor.Advance();
      return true;
    case 'b': units.push_back(0x08); return true;
    case 'f': units.push_back(0x0C); return true;
    case 'n': units.push_back(0x0A); return true;
    case 'r': units.push_back(0x0D); return true;
    case 't': units.push_back(0x09); return true;
    default: break;
  }
  if (PdfDIsOctalDigit(e)) {
    // One to three octal digits: "\101" gives 65, and "\777" gives 511, cut to 255 by the mask
    // below so that a unit still holds one byte.
    int value = e - '0';
    for (int digits = 1; digits < 3 && PdfDIsOctalDigit(cursor.Peek()); ++digits) {
      value = value * 8 + (cursor.Peek() - '0');
      cursor.Advance();
    }
    units.push_back(static_cast<char16_t>(value & 0xFF));
    return true;
  }
  units.push_back(static_cast<char16_t>(e));  // "(", ")", "\\" and every other byte
  return true;
}

std::unique_ptr<PdfDString> ParseHexString(PdfDCursor& cursor) {
  cursor.Advance();  // "<"
  std::u16string units;
  for (;;) {
    int c = 0;
    if (!Take(cursor, c)) return nullptr;
    if (PdfDIsWhiteSpace(c)) continue;
    if (c == '>') break;
    int d = 0;
    if (!Take(cursor, d)) return nullptr;
    const bool last = d == '>';
    // A missing last digit counts as 0: "<486>" gives 0x48 and 0x60.
    units.push_back(static_cast<char16_t>(HexDigitValue(c) * 16 + HexDigitValue(last ? '0' : d)));
    if (last) break;
  }
  return std::make_unique<PdfDHexString>(std::move(units));
}

bool IsByteOrderMark(char16_t first, char16_t second) {
  return (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE);
}

// Chooses the class and the content of a finished literal, whose units each hold one byte so far.
// A byte order mark means UTF-16, plain bytes are kept as text, and the rest is either mapped
// through PdfDocEncoding or kept as raw bytes in a PdfDHexString.
std::unique_ptr<PdfDString> FinishLiteral(std::u16string& units) {
  if (units.size() >= 2 && IsByteOrderMark(units[0], units[1])) {
    const bool bigEndian = units[0] == 0xFE;
    std::u16string text;
    for (std::size_t i = 2; i < units.size(); i += 2) {
      const unsigned first = units[i];
      const unsigned second = i + 1 < units.size() ? units[i + 1] : 0u;
      // The bytes FE FF 20 AC and FF FE AC 20 both give the single unit 0x20AC. An odd byte at the
      // end is paired with 0.
      text.push_back(static_cast<char16_t>(bigEndian ? first * 256 + second : second * 256 + first));
    }
    return std::make_unique<PdfDTextString>(std::move(text));
  }
  bool plain = true;
  bool undefined = false;
  for (char16_t u : units) {
    const bool ascii = u == 0x08 || u == 0x09 || u == 0x0A || u == 0x0C || u == 0x0D || (u >= 0x20 && u <= 0x7F);
    plain &= ascii;
    // Apart from byte 0, these are the bytes that PdfDocEncoding maps to 0, so this test and that
    // table have to agree.
    undefined |= u == 0x7F || u == 0x9F || u == 0xAD;
  }
  // The order matters because 0x7F counts as both plain and undefined: "A" with 0x7F stays text,
  // but with 0x80 added as well the string becomes a PdfDHexString.
  if (plain) return std::make_unique<PdfDTextString>(std::move(units));
  if (undefined) return std::make_unique<PdfDHexString>(std::move(units));
  const auto& encoding = PdfDocEncoding();
  // Every unit is still a single byte value here, so the table covers them all; 0x80 becomes
  // 0x2022.
  for (char16_t& u : units) u = encoding[u & 0xFF];
  return std::make_unique<PdfDTextString>(std::move(units));
}

std::unique_ptr<PdfDString> ParseLiteralString(PdfDCursor& cursor) {
  cursor.Advance();  // "("
  std::u16string units;
  int depth = 1;
  bool utf16 = false;
  for (;;) {
    int c = 0;
    if (!Take(cursor, c)) return nullptr;
    if (c == ')') {
      // Balanced parentheses belong to the text: "(a(b)c)" gives "a(b)c", and only the ")" that
      // brings the depth to 0 ends the string.
      if (--depth < 1) break;
      units.push_back(u')');
    } else if (utf16) {
      // After a byte order mark the bytes are read in pairs. The second one is not tested for
      // parentheses or line ends, so the unit 0x0029, written 00 29, does not close the string;
      // only a backslash there is special.
      units.push_back(static_cast<char16_t>(c));
      int c2 = 0;
      if (!Take(cursor, c2)) return nullptr;
      if (c2 == '\\') {
        if (!ReadEscape(cursor, units)) return nullptr;
      } else {
        units.push_back(static_cast<char16_t>(c2));
      }
    } else if (c == '\r') {
      // Each line end, whether one byte or a pair in either order, is stored as a single line
      // feed.
      units.push_back(u'\n');
      if (cursor.Peek() == '\n') cursor.Advance();
    } else if (c == '\n') {
      units.push_back(u'\n');
      if (cursor.Peek() == '\r') cursor.Advance();
    } else if (c == '(') {
      ++depth;
      units.push_back(u'(');
    } else if (c == '\\') {
      if (!ReadEscape(cursor, units)) return nullptr;
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    // Tested on the decoded units, so a mark written as the escapes "\376\377" switches to pairs
    // just like the raw bytes do.
    if (units.size() == 2 && IsByteOrderMark(units[0], units[1])) utf16 = true;
  }
  return FinishLiteral(units);
}

}  // namespace

bool PdfDIsWhiteSpace(int byte) { return HasClass(byte, kWhite); }
bool PdfDIsDelimiter(int byte) { return HasClass(byte, kDelimiter); }
bool PdfDIsDecimalDigit(int byte) { return HasClass(byte, kDecimal); }
bool PdfDIsOctalDigit(int byte) { return HasClass(byte, kOctal); }

int HexDigitValue(int byte) {
  if (byte >= '1' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  // "0" also ends up here, so it cannot be told from a byte that is no hexadecimal digit or from
  // the negative end marker. Callers can therefore pass any peeked value.
  return 0;
}

const std::array<char16_t, 256>& PdfDocEncoding() {
  // A function-local static: built once, thread-safely, on first use.
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    // Starting from the identity, every byte not overwritten below keeps its own value, such as
    // 0x41.
    for (int b = 0; b < 256; ++b) t[b] = static_cast<char16_t>(b);
    t[0x16] = 0x0017;
    const char16_t accents[] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
    for (int i = 0; i < 8; ++i) t[0x18 + i] = accents[i];
    t[0x7F] = 0;
    const char16_t high[] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,
                             0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,
                             0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
                             0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000};
    for (int i = 0; i < 32; ++i) t[0x80 + i] = high[i];
    t[0xA0] = 0x20AC;
    t[0xAD] = 0;
    return t;
  }();
  return table;
}

// With `registerItem` false a new item is handed over unregistered and the caller must delete or
// register it. A reference still belongs to the document even then, so the caller has to tell the
// two apart.
PdfDItem* ParseObject(PdfDDocument& document, PdfDCursor& cursor, bool registerItem) {
  Parsed parsed = ParseAt(document, cursor, 0);
  if (parsed.shared != nullptr) return parsed.shared;
  if (parsed.owned == nullptr) return nullptr;
  if (registerItem) return document.RegisterItem(std::move(parsed.owned));
  return parsed.owned.release();
}

// Skips no white space, so the cursor must stand on the number's first byte. A result that is not
// a reference is unregistered and belongs to the caller; at the end of input the result is null.
PdfDItem* ParseNumber(PdfDDocument& document, PdfDCursor& cursor, bool& existing) {
  Parsed parsed = ParseNumberToken(document, cursor);
  existing = parsed.existing;
  if (parsed.shared != nullptr) return parsed.shared;
  return parsed.owned.release();
}

// A "<" is taken as a hexadecimal string without a look at the next byte, so the caller must rule
// out "<<" first, as ParseAt does.
std::unique_ptr<PdfDString> ParseString(PdfDCursor& cursor) {
  if (cursor.Peek() == '(') return ParseLiteralString(cursor);
  if (cursor.Peek() == '<') return ParseHexString(cursor);
  return nullptr;
}

std::unique_ptr<PdfDName> ParseName(PdfDCursor& cursor) {
  std::string value;
  for (int b = cursor.Peek(); b >= 0 && !PdfDIsWhiteSpace(b) && !PdfDIsDelimiter(b); b = cursor.Peek()) {
    cursor.Advance();
    if (b == '#') {
      // "#" and the next two bytes, whatever they are (missing ones count as 0).
      const int high = cursor.Peek();
      cursor.Advance();
      const int low = cursor.Peek();
      cursor.Advance();
      // The loop tests only raw bytes, so a decoded one cannot end the name: "A#20B" gives "A B"
      // with its space.
      b = HexDigitValue(high) * 16 + HexDigitValue(low);
    }
    value.push_back(static_cast<char>(b));
  }
  return std::make_unique<PdfDName>(std::move(value));
}

PdfDIndirectObject ParseIndirectObject(PdfDDocument& document, PdfDCursor& cursor, bool withHeader) {
  PdfDIndirectObject result;
  if (withHeader) {
    // "N 0 obj" and its line end: the number is read without a digit check,
    // the rest is skipped by length.
    std::uint32_t number = 0;
    for (int b = cursor.Peek(); b >= 0 && !PdfDIsWhiteSpace(b); b = cursor.Peek()) {
      number = number * 10u + static_cast<std::uint32_t>(b - '0');
      cursor.Advance();
    }
    // For "12 0 obj" and a line feed, the loop stops at the first space; the remaining " 0 obj"
    // and the line feed make 7 bytes.
    cursor.Advance(7);
    result.objectNumber = number;
  }
  Parsed parsed = ParseAt(document, cursor, 0);
  if (parsed.shared != nullptr) {
    result.item = parsed.shared;
    return result;
  }
  if (parsed.owned == nullptr) return result;
  // The marker has to follow the dictionary's ">>" directly; otherwise the object is registered as
  // a plain dictionary.
  if (!parsed.owned->IsDictionary() || !cursor.LooksAt("\nstream\n", 8)) {
    result.item = document.RegisterItem(std::move(parsed.owned));
    return result;
  }

  auto& dict = static_cast<PdfDDictionary&>(*parsed.owned);
  // AsNumber does not follow references, so a Length given as a reference counts as missing.
  PdfDNumber* lengthItem = AsNumber(dict.Get("Length"));
  if (lengthItem == nullptr) return result;  // no direct numeric Length: given up
  cursor.Advance(8);
  const PdfDName* subtype = AsName(dict.Get("Subtype"));
  std::unique_ptr<PdfDStream> stream =
      subtype != nullptr && subtype->GetValue() == "Image" ? std::make_unique<PdfDImage>() : std::make_unique<PdfDStream>();
  // Only the map moves; its values are registered with the document, so `lengthItem` stays valid.
  // The emptied dictionary is freed with `parsed`.
  stream->MutableEntries() = std::move(dict.MutableEntries());

  // The data is cut to the bytes that exist; a negative Length gives none.
  std::int32_t length = TruncateToInt32(lengthItem->GetValue());
  std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (size > cursor.Remaining()) size = cursor.Remaining();
  // At least one byte is requested because malloc(0) may return null, which would look like a
  // failure. If the allocation does fail, the stream is still registered, without data set here.
  if (auto* data = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1))) {
    if (size > 0) std::memcpy(data, cursor.Here(), size);
    stream->SetData(data, static_cast<std::uint32_t>(size));
  }
  // Moves past the data even when it could not be copied, so the cursor ends at the same place
  // either way.
  cursor.Advance(size);
  result.item = document.RegisterItem(std::move(stream));
  return result;
}

}  // namespace zerin
