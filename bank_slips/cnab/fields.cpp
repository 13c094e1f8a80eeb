/*
 * Writes values into the fixed-width fields of remittance records and reads the fields of return
 * lines back into text, amounts, integers and dates. The writing functions append to the caller's
 * record, so calls must follow the order of the fields; those that can fail report it before
 * touching the record. On the reading side, each conversion takes its slice through Raw and raises
 * through Invalid, so an error names the line and the positions. The length check at the end
 * compares a finished record with its layout.
 */
#include "bank_slips/cnab/fields.h"

#include <cstring>

#include "bank_slips/rotinas.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace cobranca::cnab {

namespace {

// The signs the bank files accept besides blanks, digits and letters.
constexpr std::string_view kAllowedSigns = "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";

// Plain ranges rather than the C library's test, so the answer ignores the locale and can be
// computed at compile time.
constexpr bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Maps each ASCII character to what a field may hold: letters in upper case, digits and allowed
// signs unchanged, the rest a blank. 'a' gives 'A', while '?' and a tab give a blank.
struct AsciiTable {
  char map[128];
  constexpr AsciiTable() : map() {
    for (int c = 0; c < 128; ++c) {
      char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
      bool keep = IsAlnum(static_cast<unsigned char>(c)) || c == ' ' || kAllowedSigns.find(static_cast<char>(c)) != std::string_view::npos;
      map[c] = keep ? up : ' ';
    }
  }
};
constexpr AsciiTable kAscii;

// The text rules of FormatarTexto without its intermediate strings, for the text every field of
// every record holds: ASCII and the Latin-1 letters (two-byte UTF-8 sequences led by C2 or C3).
// False, with nothing appended, for any other text, which FormatarTexto itself then fits.
bool AppendFittedLatin(std::string& out, std::string_view text, int width, bool left, char fill) {
  // The fill goes through the same rules: '0' stays '0', a letter turns upper case, and any sign
  // becomes a blank.
  unsigned char f = static_cast<unsigned char>(fill);
  const char fillOut = IsAlnum(f) ? kAscii.map[f] : ' ';
  // Blanks and control characters at the ends go; a multi-byte sequence never holds such a byte.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;

  char folded[512];
  std::string big;
  char* buf = folded;
  // Folding writes at most one character per input byte, so a buffer as long as the trimmed text
  // is enough.
  if (e - b > sizeof folded) {
    big.resize(e - b);
    buf = big.data();
  }
  size_t n = 0;
  for (size_t i = b; i < e; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      buf[n++] = kAscii.map[c];
      continue;
    }
    // A lead byte outside C2 and C3, or a sequence cut off at the end, is left to FormatarTexto.
    // Leaving here is harmless because `out` is first touched after the whole text is folded.
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= e) return false;
    unsigned char cc = static_cast<unsigned char>(text[i + 1]);
    if ((cc >> 6) != 2) return false;
    ++i;
    // Joins the payload bits of both bytes: "ç" is C3 A7, giving 231, which the next step lowers
    // to 199 and the table below turns into 'C'. A code point without a letter there becomes one
    // blank, so later characters keep their places.
    unsigned cp = ((c & 0x1Fu) << 6) | (cc & 0x3Fu);
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;  // the upper case of the Latin-1 letters
    char letra = ' ';
    if (cp >= 192 && cp <= 196) letra = 'A';
    else if (cp == 199) letra = 'C';
    else if (cp >= 200 && cp <= 203) letra = 'E';
    else if (cp >= 204 && cp <= 207) letra = 'I';
    else if (cp == 209) letra = 'N';
    else if (cp >= 210 && cp <= 214) letra = 'O';
    else if (cp >= 217 && cp <= 220) letra = 'U';
    buf[n++] = letra;
  }
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  // The cut depends on the side: "12345" in three places gives "123" when left-aligned and "345"
  // when right-aligned. A width of zero or less appends nothing.
  const size_t take = n < w ? n : w;
  if (left) {
    out.append(buf, take);
    out.append(w - take, fillOut);
  } else {
    out.append(w - take, fillOut);
    out.append(buf + (n - take), take);
  }
  return true;
}

}  // namespace

// The fallback can append straight away because a refused fast path has left `out` unchanged.
void AppendFitted(std::string& out, std::string_view text, int width, bool left, char fill) {
  if (!AppendFittedLatin(out, text, width, left, fill)) out += FormatarTexto(std::string(text), width, left, fill);
}

bool AppendCents(std::string& out, Currency amount, int width) {
  int64_t cents = amount.Centavos();
  if (cents < 0) return false;
  char digits[24];
  int n = 0;
  // Digits come out lowest first and are appended in reverse. The loop runs once even for zero, so
  // a zero amount still has a digit; 1234.56 in 13 places gives "0000000123456".
  do {
    digits[n++] = static_cast<char>('0' + cents % 10);
    cents /= 10;
  } while (cents > 0);
  if (n > width) return false;
  out.append(static_cast<size_t>(width - n), '0');
  while (n > 0) out += digits[--n];
  return true;
}

namespace {
// Writes the last two digits only, so callers split longer numbers: AppendDate8 passes 2024 as 20
// and 24.
void Append2(std::string& out, int v) {
  if (v < 0) v = -v;
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}
}  // namespace

void AppendDate6(std::string& out, core::TDateTime date) {
  core::DateParts d = core::DecodeDate(date);
  Append2(out, d.day);
  Append2(out, d.month);
  Append2(out, d.year % 100);
}

void AppendDate8(std::string& out, core::TDateTime date) {
  core::DateParts d = core::DecodeDate(date);
  Append2(out, d.day);
  Append2(out, d.month);
  Append2(out, d.year / 100);
  Append2(out, d.year % 100);
}

void AppendTime6(std::string& out, core::TDateTime date) {
  core::TimeParts t = core::DecodeTime(date);
  Append2(out, t.hour);
  Append2(out, t.minute);
  Append2(out, t.second);
}

std::string SignificantCut(std::string_view text, int width) { return CorteSignificativo(text, width); }

size_t RegistryDigits(std::string_view text, char* out) {
  size_t n = 0;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Letters are kept along with digits, and so are non-ASCII bytes, which therefore stay visible
    // to later checks. "12.345.678/0001-95" becomes "12345678000195".
    if (u < 0x80 && !IsAlnum(u)) continue;  // dots, slashes, hyphens, blanks and the like
    out[n++] = c;
  }
  return n;
}

std::string RegistryDigits(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(RegistryDigits(text, out.data()));
  return out;
}

// ---- return lines -------------------------------------------------------------------------------

std::string_view ReturnLine::Raw(int pos, int width) const {
  // A field starting past the end is empty, and one that runs over the end comes back short;
  // callers needing the full width must compare sizes.
  size_t start = static_cast<size_t>(pos - 1);
  if (start >= line_.size()) return {};
  return line_.substr(start, static_cast<size_t>(width));
}

std::string ReturnLine::Text(int pos, int width, bool trimmed) const {
  std::string text = core::Latin1ToUtf8(Raw(pos, width));
  return trimmed ? core::Trim(text) : text;
}

void ReturnLine::Invalid(const char* what, int pos, int width) const {
  throw core::EConvertError(std::string(what) + " na linha " + std::to_string(number_) + ", posições " +
                            std::to_string(pos) + "-" + std::to_string(pos + width - 1) + " do retorno: '" +
                            core::Latin1ToUtf8(Raw(pos, width)) + "'");
}

namespace {
// An empty result stands for both a blank field and one with a non-digit, so callers need a single
// test. Without `trimmed`, even one blank makes the field invalid.
std::string_view Digits(std::string_view field, bool trimmed) {
  if (trimmed) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  }
  if (field.empty()) return {};
  for (char c : field)
    if (c < '0' || c > '9') return {};
  return field;
}
}  // namespace

Currency ReturnLine::Amount(int pos, int width, bool trimmed) const {
  std::string_view raw = Raw(pos, width);
  std::string_view digits = Digits(raw, trimmed);
  // A cut record is not an amount, nor is anything past 15 digits (the widest field).
  if (digits.empty() || (!trimmed && raw.size() < static_cast<size_t>(width)) || digits.size() > 15)
    Invalid("Valor inválido", pos, width);
  int64_t cents = 0;
  for (char c : digits) cents = cents * 10 + (c - '0');
  // Currency units are ten-thousandths, hence 100 per cent: "0000000012345" is 12345 cents, or
  // 1234500 units, which is 123.45.
  return Currency::FromUnits(cents * 100);
}

int ReturnLine::Integer(int pos, int width, bool trimmed) const {
  std::string_view raw = Raw(pos, width);
  std::string_view digits = Digits(raw, trimmed);
  // Nine digits always fit a 32-bit int. Leading zeros count towards the limit, so a ten-digit
  // field is refused even when its value is small.
  if (digits.empty() || (!trimmed && raw.size() < static_cast<size_t>(width)) || digits.size() > 9)
    Invalid("Número inválido", pos, width);
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

core::TDateTime ReturnLine::Date(int pos, int width, bool fourDigitYear) const {
  std::string_view raw = Raw(pos, width);
  const size_t need = fourDigitYear ? 8 : 6;
  // The width passed must match the date form, and a line that ends inside the field raises rather
  // than counting as no date.
  if (raw.size() != static_cast<size_t>(width) || raw.size() != need) Invalid("Data inválida", pos, width);
  // Confirmations and refusals carry no credit date: zeros or blanks mean "no date".
  if (raw.find_first_not_of("0 ") == std::string_view::npos) return 0;
  for (char c : raw)
    if (c < '0' || c > '9') Invalid("Data inválida", pos, width);
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 10 + (raw[at + i] - '0');
    return v;
  };
  int day = num(0, 2), month = num(2, 2);
  int year = fourDigitYear ? num(4, 4) : num(4, 2);
  // The pivot makes 70 into 1970 and 69 into 2069; "150324" reads as 15 March 2024.
  if (!fourDigitYear) year += year > 69 ? 1900 : 2000;
  core::TDateTime out;
  if (!core::TryEncodeDate(year, month, day, out)) Invalid("Data inválida", pos, width);
  return out;
}

core::TDateTime ReturnLine::Date6(int pos, int width) const { return Date(pos, width, false); }
core::TDateTime ReturnLine::Date8(int pos, int width) const { return Date(pos, width, true); }

}  // namespace cobranca::cnab

namespace cobranca::cnab {

// Counts bytes, which equal characters as long as the record is ASCII. One missing or extra byte
// would shift the fields after it.
void CheckRecordLength(const std::string& record, int length) {
  if (record.size() != static_cast<size_t>(length))
    throw core::Exception("Registro de remessa com " + std::to_string(record.size()) + " caracteres; o layout pede " +
                          std::to_string(length));
}

}  // namespace cobranca::cnab
