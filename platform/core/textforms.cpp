/*
 * Converts numbers and dates to text and back. Exact number work goes through Decimal, a string of
 * at most 15 significant digits, so rounding looks at decimal digits rather than binary ones. A
 * number pattern is split into sections, parsed into tokens and then rendered; date patterns are
 * read letter by letter. The Try functions do the parsing and leave their result untouched on
 * failure, while the StrTo forms throw EConvertError or return a default. Calls without settings
 * share the one DefaultFormatSettings object.
 */
#include "platform/core/textforms.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/exceptions.h"

namespace core {
namespace {

// A finite double as a decimal: 0.digits x 10^exp, at most 15 significant digits, no trailing zeros.
struct Decimal {
  bool negative = false;
  std::string digits;  // empty for zero
  int exp = 0;
};

Decimal toDecimal(double v) {
  Decimal d;
  // NaN and the infinities come out like zero, so a caller that must tell them apart tests first,
  // as FloatToStr does.
  if (v == 0 || !std::isfinite(v)) return d;
  d.negative = v < 0;
  char buf[64];
  // Fourteen digits after the point make 15 in all, which drops binary noise: 0.1 + 0.2 becomes
  // the single digit "3" with exp 0.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int ex = std::stoi(s.substr(e + 1));
  for (char c : mant)
    if (c != '.') d.digits += c;
  // The scientific form has its point after the first digit, Decimal before it: 1234.5 is
  // 1.2345e+03, so digits "12345" and exp 4.
  d.exp = ex + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
  return d;
}

// Goes back through text, so the result is the double nearest to the decimal: "12345" with exp 4
// is read as 0.12345e4.
double fromDecimal(const Decimal& d) {
  if (d.digits.empty()) return 0;
  std::string s = "0." + d.digits + "e" + std::to_string(d.exp);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return d.negative ? -v : v;
}

enum class RoundMode { HalfAway, HalfEven, Truncate };

// Keeps `decimals` fraction digits.
Decimal roundDecimal(Decimal d, int decimals, RoundMode mode) {
  // The number of leading digits that survive. 1234.5 to 0 decimals keeps 4 and looks at the '5';
  // a negative count rounds left of the point, so -2 keeps 2 and gives 1200.
  int keep = d.exp + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return d;
  bool up = false;
  // The first digit lies more than one place beyond the last one kept, so the value is under a
  // tenth of a unit there and no mode rounds it up: 0.04 to 0 decimals is 0.
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return d;
  }
  char next = d.digits[keep];
  if (mode == RoundMode::HalfAway) {
    up = next >= '5';
  } else if (mode == RoundMode::HalfEven) {
    bool more = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
    // Past the half goes up; exactly half goes up only after an odd digit. 2.5 gives 2 and 3.5
    // gives 4; for 0.5 no digit is kept, which counts as even, and the result is 0.
    if (next > '5' || (next == '5' && more)) up = true;
    else if (next == '5') up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
  }
  d.digits.resize(keep);
  if (up) {
    // Carries through nines: 9.96 to 1 decimal keeps "99", which turns to "00", gets a '1' in
    // front and raises exp from 1 to 2, giving 10.
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.exp += 1;
    } else {
      d.digits[i] += 1;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // A value rounded away to nothing loses its sign, so no negative zero remains.
  if (d.digits.empty()) {
    d.exp = 0;
    d.negative = false;
  }
  return d;
}

// Integer and fraction digit strings of a decimal (integer part "" for |v| < 1).
void splitDecimal(const Decimal& d, std::string& intPart, std::string& fracPart) {
  intPart.clear();
  fracPart.clear();
  if (d.digits.empty()) return;
  if (d.exp > 0) {
    if (d.exp >= static_cast<int>(d.digits.size())) {
      // Puts back the zeros that Decimal does not store: "12" with exp 4 is 1200.
      intPart = d.digits + std::string(d.exp - d.digits.size(), '0');
    } else {
      intPart = d.digits.substr(0, d.exp);
      fracPart = d.digits.substr(d.exp);
    }
  } else {
    // Zeros between the point and the first digit: 0.05 is "5" with exp -1, so the fraction is
    // "05".
    fracPart = std::string(-d.exp, '0') + d.digits;
  }
}

std::string groupThousands(const std::string& digits, char sep) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes where a multiple of three digits is left: 1234567 gets one before the 2 and
    // one before the 5.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

// ---- FormatFloat ----

struct Token {
  enum Kind { Literal, Digit0, DigitHash, Point, Exponent } kind;
  std::string text;  // literal text, or "E+"/"E-" with the exponent digit count in `count`
  int count = 0;
};

// A ';' inside quotes does not split. The quotes stay in the text because parseSection still needs
// them, and there is at least one section, so sections[0] exists.
std::vector<std::string> splitSections(const std::string& pattern) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
      sections.back() += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      sections.back() += c;
    } else if (c == ';') {
      sections.emplace_back();
    } else {
      sections.back() += c;
    }
  }
  return sections;
}

struct Section {
  std::vector<Token> tokens;
  bool thousands = false;
  bool scientific = false;
  // The placeholder counts are the room in the pattern, the min values the digits shown even when
  // zero. "#,##0.0#" has 4 integer places with minInt 1, and 2 fraction places with minFrac 1.
  int intPlaceholders = 0, minInt = 0, fracPlaceholders = 0, minFrac = 0;
};

Section parseSection(const std::string& s) {
  Section sec;
  bool afterPoint = false;
  int firstZeroInt = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      // An unclosed quote takes the rest of the section as literal text.
      if (end == std::string::npos) end = s.size();
      sec.tokens.push_back({Token::Literal, s.substr(i + 1, end - i - 1)});
      i = end;
    } else if (c == '0' || c == '#') {
      sec.tokens.push_back({c == '0' ? Token::Digit0 : Token::DigitHash, {}});
      if (afterPoint) {
        ++sec.fracPlaceholders;
        // The last '0' decides, so a '#' before it is forced as well: "0.#0" shows two fraction
        // digits at least.
        if (c == '0') sec.minFrac = sec.fracPlaceholders;
      } else {
        if (c == '0' && firstZeroInt < 0) firstZeroInt = sec.intPlaceholders;
        ++sec.intPlaceholders;
      }
    } else if (c == '.' && !afterPoint && !sec.scientific) {
      // Only the first point before an exponent gets here; a later one becomes a literal.
      afterPoint = true;
      sec.tokens.push_back({Token::Point, {}});
    } else if (c == ',') {
      // A comma leaves no token: wherever it stands, it only turns grouping on.
      sec.thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      Token t{Token::Exponent, std::string(1, s[i + 1])};
      i += 2;
      while (i < s.size() && s[i] == '0') {
        ++t.count;
        ++i;
      }
      // The inner loop stopped on the first character after the zeros; stepping back lets the
      // outer ++i land on it.
      --i;
      sec.scientific = true;
      sec.tokens.push_back(t);
    } else {
      sec.tokens.push_back({Token::Literal, std::string(1, c)});
    }
  }
  // Counted from the first '0' to the point, so "0##" shows at least three digits.
  sec.minInt = firstZeroInt < 0 ? 0 : sec.intPlaceholders - firstZeroInt;
  return sec;
}

// Works on the magnitude; FormatFloat supplies the sign. roundedZero tells it whether any digit
// was left at this section's precision.
std::string renderSection(const Section& sec, double absValue, const FormatSettings& fs, bool& roundedZero) {
  Decimal d = toDecimal(absValue);
  int expValue = 0;
  // Moves the point so that the integer places are filled and keeps the rest as exponent: 12345
  // under "0.00E+00" has exp 5, so expValue 4 and d.exp 1, and comes out as 1.23E+04.
  if (sec.scientific && !d.digits.empty()) {
    int intDigits = sec.intPlaceholders > 0 ? sec.intPlaceholders : 1;
    expValue = d.exp - intDigits;
    d.exp = intDigits;
  }
  d = roundDecimal(d, sec.fracPlaceholders, RoundMode::HalfAway);
  roundedZero = d.digits.empty();
  std::string intPart, fracPart;
  splitDecimal(d, intPart, fracPart);
  // Pads up to the pattern's places, then the next line drops optional zeros again: 1.5 under
  // "0.0#" goes from "5" to "50" and back to "5".
  fracPart.resize(sec.fracPlaceholders, '0');
  while (static_cast<int>(fracPart.size()) > sec.minFrac && fracPart.back() == '0') fracPart.pop_back();
  if (static_cast<int>(intPart.size()) < sec.minInt) intPart.insert(0, sec.minInt - intPart.size(), '0');

  // Literals between integer placeholders take their places counted from the right.
  bool interiorLiteral = false;
  {
    // Looks for a literal between two integer placeholders, as in "00/00/00". Only then must the
    // digits be dealt out one by one; 1234 there is padded to 001234 and becomes 00/12/34.
    int seen = 0;
    for (const Token& t : sec.tokens) {
      if (t.kind == Token::Digit0 || t.kind == Token::DigitHash) {
        if (seen < sec.intPlaceholders) ++seen;
      } else if (t.kind == Token::Point || t.kind == Token::Exponent) {
        break;
      } else if (seen > 0 && seen < sec.intPlaceholders) {
        interiorLiteral = true;
      }
    }
  }
  std::string out;
  int intSeen = 0, fracSeen = 0;
  bool inFrac = false;
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Token::Literal: out += t.text; break;
      case Token::Point:
        inFrac = true;
        // No separator without digits behind it: 5 under "0.##" is plain "5".
        if (!fracPart.empty()) out += fs.DecimalSeparator;
        break;
      case Token::Digit0:
      case Token::DigitHash:
        if (inFrac) {
          if (fracSeen < static_cast<int>(fracPart.size())) out += fracPart[fracSeen];
          ++fracSeen;
        } else if (!interiorLiteral) {
          // The whole integer part goes out at the first placeholder, since it may have more
          // digits than the pattern has places; the others are just counted.
          if (intSeen == 0) out += sec.thousands ? groupThousands(intPart, fs.ThousandSeparator) : intPart;
          ++intSeen;
        } else {
          int fromRight = sec.intPlaceholders - intSeen;  // placeholders left including this one
          int n = static_cast<int>(intPart.size());
          // Digits beyond the pattern go out with the first placeholder: 123 under "0-0" has n = 3
          // and fromRight = 2, so "12" is written here and "3" after the dash.
          if (intSeen == 0 && n > fromRight) {
            out += intPart.substr(0, n - fromRight + 1);
          } else if (n - fromRight >= 0) {
            // With fewer digits than places, the leading placeholders write nothing.
            out += intPart[n - fromRight];
          }
          ++intSeen;
        }
        break;
      case Token::Exponent: {
        std::string digits = std::to_string(std::abs(expValue));
        if (static_cast<int>(digits.size()) < t.count) digits.insert(0, t.count - digits.size(), '0');
        out += 'E';
        if (expValue < 0) out += '-';
        else if (t.text == "+") out += '+';
        out += digits;
        break;
      }
    }
  }
  return out;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits only, and a value an int holds (a time part of many digits is no time, not an error).
bool digitsValue(std::string_view s, int& out) {
  // Tested first because from_chars would accept a minus sign. Its own failure then means the
  // number does not fit an int.
  if (!allDigits(s)) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// ---- dates ----

const char* const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
// Sunday comes first, matching DayOfWeek(value) - 1 as the index.
const char* const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};

std::string pad(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

int expandYear(int y, size_t typedDigits) {
  // Three or four typed digits are taken as they stand, so "0025" is the year 25.
  if (typedDigits > 2) return y;
  // Two-digit years fall in the 100 years that end 50 years after the current one.
  int current = YearOf(Now());
  int base = current - 50;
  int century = base - base % 100;
  int full = century + y;
  // In 2020 base is 1970 and century 1900: 70 gives 1970 and stays, 69 gives 1969, below base, and
  // becomes 2069.
  if (full < base) full += 100;
  return full;
}

}  // namespace

// Made at the first call and handed out by reference, so a change made through it reaches later
// calls that use the defaults.
FormatSettings& DefaultFormatSettings() {
  static FormatSettings fs;
  return fs;
}

std::string FloatToStr(double value) { return FloatToStr(value, DefaultFormatSettings()); }

std::string FloatToStr(double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  Decimal d = toDecimal(value);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  // Plain notation covers exp -3 to 15: 0.0001 has exp -3 and is written out, 0.00001 has -4 and
  // becomes 1E-5, and 1e15 has 16 and becomes 1E15.
  if (d.exp > 15 || d.exp < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += fs.DecimalSeparator;
      out += d.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.exp - 1);
    return out;
  }
  std::string intPart, fracPart;
  splitDecimal(d, intPart, fracPart);
  out += intPart.empty() ? "0" : intPart;
  if (!fracPart.empty()) {
    out += fs.DecimalSeparator;
    out += fracPart;
  }
  return out;
}

std::string FormatFloat(const std::string& pattern, double value) {
  return FormatFloat(pattern, value, DefaultFormatSettings());
}

std::string FormatFloat(const std::string& pattern, double value, const FormatSettings& fs) {
  if (pattern.empty()) return FloatToStr(value, fs);
  std::vector<std::string> sections = splitSections(pattern);
  Section first = parseSection(sections[0]);
  bool zero = false;
  // Rendered even for a negative value, because this section's precision decides whether the value
  // counts as zero.
  std::string positive = renderSection(first, std::fabs(value), fs, zero);
  // Zero here means zero after rounding: 0.001 under "0.00;(0.00);-" gives "-".
  if (zero && sections.size() >= 3 && !sections[2].empty()) {
    bool z;
    return renderSection(parseSection(sections[2]), 0, fs, z);
  }
  // The test on zero keeps a minus off a rounded-away value: -0.001 under "0.00" is "0.00". An
  // empty or absent second section means a minus before the positive text.
  if (value < 0 && !zero) {
    if (sections.size() >= 2 && !sections[1].empty()) {
      bool z;
      return renderSection(parseSection(sections[1]), std::fabs(value), fs, z);
    }
    return "-" + positive;
  }
  return positive;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToFloat(const std::string& text, double& out) {
  return TryStrToFloat(text, out, DefaultFormatSettings());
}

// Copies the accepted characters into norm with '.' as the point, the form from_chars reads.
// Thousands separators are not accepted: with ',' as decimal separator, "1.234,56" stops at the
// '.' and fails.
bool TryStrToFloat(const std::string& text, double& out, const FormatSettings& fs) {
  std::string s = Trim(text);
  std::string norm;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    norm += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == fs.DecimalSeparator) {
    norm += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm += s[i++];
      ++digits;
    }
  }
  // Digits on both sides are counted together, so "5," and ",5" pass but a lone separator does
  // not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    int expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  const char* b = norm.data();
  // from_chars does not take a leading plus sign.
  if (*b == '+') ++b;
  double v = 0;
  auto res = std::from_chars(b, norm.data() + norm.size(), v);
  // Also refuses a number outside the range of a double, such as 1e999.
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(const std::string& text, double def) {
  double v;
  return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToInt64(const std::string& text, int64_t& out) {
  // Only the left side is trimmed, so a trailing space makes the text invalid.
  std::string s = TrimLeft(text);
  if (s.empty()) return false;
  bool neg = false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  int base = 10;
  // A '$' or 0x marks hexadecimal, after the sign if there is one: "-$10" is -16.
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t v = 0;
  auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  // The magnitude is read unsigned because the negative range reaches one further:
  // 9223372036854775808 is accepted only with a minus.
  if (v > static_cast<uint64_t>(INT64_MAX) + (neg ? 1 : 0)) return false;
  // Negating while still unsigned avoids the overflow that negating the smallest int64_t would be.
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

bool TryStrToInt(const std::string& text, int& out) {
  int64_t v;
  if (!TryStrToInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& text, int def) {
  int v;
  return TryStrToInt(text, v) ? v : def;
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  const FormatSettings& fs = DefaultFormatSettings();
  DateParts d;
  TimeParts t;
  DecodeDateTime(value, d, t);
  std::string out;
  // Lets 'm' mean minutes after an hour: in "hh:mm" the ':' leaves the flag set, while any other
  // field clears it. Without it the month would be printed there.
  bool lastWasHour = false;
  auto run = [&](size_t i, char c) {
    size_t n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
    return n;
  };
  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    char lc = static_cast<char>(c | 0x20);
    if (c == '\'' || c == '"') {
      size_t end = format.find(c, i + 1);
      if (end == std::string::npos) end = format.size();
      out += format.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '/') {
      out += fs.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
      continue;
    }
    if (lc == 'c' && (i + 1 >= format.size() || (format[i + 1] | 0x20) != 'c')) {
      // Comes back into this function with the short date format, which therefore must not contain
      // a 'c' itself.
      out += DateTimeToStr(value);
      ++i;
      continue;
    }
    size_t n = (lc >= 'a' && lc <= 'z') ? run(i, lc) : 0;
    switch (n ? lc : 0) {
      case 'd':
        if (n == 1) out += std::to_string(d.day);
        else if (n == 2) out += pad(d.day, 2);
        else if (n == 3) out += kShortDays[DayOfWeek(value) - 1];
        else if (n == 4) out += kLongDays[DayOfWeek(value) - 1];
        else if (n == 5) out += FormatDateTime(fs.ShortDateFormat, value);
        else out += FormatDateTime(fs.ShortDateFormat, value);
        lastWasHour = false;
        break;
      case 'm':
        if (lastWasHour && n <= 2) out += n == 1 ? std::to_string(t.minute) : pad(t.minute, 2);
        else if (n == 1) out += std::to_string(d.month);
        else if (n == 2) out += pad(d.month, 2);
        else if (n == 3) out += kShortMonths[d.month - 1];
        else out += kLongMonths[d.month - 1];
        lastWasHour = false;
        break;
      case 'y':
        // One or two letters give the year within its century, 2005 as "05"; more give four
        // digits.
        out += n <= 2 ? pad(d.year % 100, 2) : pad(d.year, 4);
        lastWasHour = false;
        break;
      case 'h':
        out += n == 1 ? std::to_string(t.hour) : pad(t.hour, 2);
        lastWasHour = true;
        break;
      case 'n':
        out += n == 1 ? std::to_string(t.minute) : pad(t.minute, 2);
        lastWasHour = false;
        break;
      case 's':
        out += n == 1 ? std::to_string(t.second) : pad(t.second, 2);
        lastWasHour = false;
        break;
      case 'z':
        out += n >= 3 ? pad(t.msec, 3) : std::to_string(t.msec);
        lastWasHour = false;
        break;
      default:
        // Separators without a meaning, other letters and the bytes of accented characters are
        // copied one at a time.
        out += c;
        n = 1;
        break;
    }
    i += n;
  }
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(DefaultFormatSettings().ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(DefaultFormatSettings().LongTimeFormat, value); }

std::string DateTimeToStr(TDateTime value) {
  std::string s = DateToStr(value);
  TimeParts t = DecodeTime(value);
  // At midnight, to the millisecond, the date stands alone.
  if (t.hour || t.minute || t.second || t.msec) {
    s += ' ';
    s += TimeToStr(value);
  }
  return s;
}

bool TryStrToDate(const std::string& text, TDateTime& out) {
  const FormatSettings& fs = DefaultFormatSettings();
  std::vector<std::string> parts = Split(Trim(text), fs.DateSeparator);
  if (parts.size() != 3) return false;
  // At most four digits a part, so the std::stoi below cannot fail or overflow.
  for (const std::string& p : parts)
    if (!allDigits(p) || p.size() > 4) return false;
  // The order of day, month and year follows the short date format.
  std::string order;
  // Takes the first appearance of each letter: "dd/mm/yyyy" gives "dmy", "yyyy-mm-dd" gives "ymd".
  // A format lacking one of the three falls back to day, month, year.
  for (char c : fs.ShortDateFormat) {
    char lc = static_cast<char>(c | 0x20);
    if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos) order += lc;
  }
  if (order.size() != 3) order = "dmy";
  int day = 0, month = 0, year = 0;
  size_t yearDigits = 4;
  for (int k = 0; k < 3; ++k) {
    int v = std::stoi(parts[k]);
    if (order[k] == 'd') day = v;
    else if (order[k] == 'm') month = v;
    else {
      year = v;
      yearDigits = parts[k].size();
    }
  }
  year = expandYear(year, yearDigits);
  // The calendar check is left to TryEncodeDate, which refuses 31 February.
  return TryEncodeDate(year, month, day, out);
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
  if (!TryStrToDate(text, v)) throw EConvertError("'" + text + "' is not a valid date");
  return v;
}

// The text before the first space must be a date; without a space the result is that day's
// midnight. After it come hours and minutes, with seconds and milliseconds optional.
bool TryStrToDateTime(const std::string& text, TDateTime& out) {
  std::string s = Trim(text);
  size_t space = s.find(' ');
  std::string datePart = space == std::string::npos ? s : s.substr(0, space);
  TDateTime date;
  if (!TryStrToDate(datePart, date)) return false;
  if (space == std::string::npos) {
    out = date;
    return true;
  }
  std::vector<std::string> tp = Split(Trim(s.substr(space + 1)), DefaultFormatSettings().TimeSeparator);
  if (tp.size() < 2 || tp.size() > 3) return false;
  int h, m, sec = 0, ms = 0;
  if (!digitsValue(tp[0], h) || !digitsValue(tp[1], m)) return false;
  if (tp.size() == 3) {
    std::vector<std::string> sp = Split(tp[2], '.');
    // Split returns at least one part, so sp[0] exists even for empty seconds, which digitsValue
    // then refuses.
    if (sp.size() > 2 || !digitsValue(sp[0], sec)) return false;
    if (sp.size() == 2) {
      // The first three digits after the point are used, so ".123456" is 123 ms, but the rest must
      // be digits too.
      if (!allDigits(sp[1]) || !digitsValue(sp[1].substr(0, 3), ms)) return false;
    }
  }
  TDateTime time;
  if (!TryEncodeTime(h, m, sec, ms, time)) return false;
  out = date + time;
  return true;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' is not a valid date and time");
  return v;
}

namespace {

// The decimal form's answer straight from the double, where the double is surely far from a
// rounding point: the 15-digit form moves the scaled value by at most |s| * 5e-15, the scaling
// by one unit in the last place, so the decisive digit is the same, and below 1e14 the integer and
// the power of ten are exact, their quotient the double nearest to the rounded decimal. Rounding
// runs per row in statements, where the decimal form's text work dominates.
bool QuickHalfAway(double value, int decimals, double& out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Keeps the index inside the table; negative counts are left to the decimal route.
  if (decimals < 0 || decimals > 15 || !std::isfinite(value)) return false;
  const double scaled = value * kPow10[decimals];
  if (!(std::fabs(scaled) < 1e14)) return false;
  const double fraction = std::fabs(scaled - std::trunc(scaled));
  // Too near a half to trust the binary product: 1.005 * 100 comes out just under 100.5, and
  // rounding it would give 1.00. The decimal route sees the digits "1005" and gives 1.01.
  if (std::fabs(fraction - 0.5) <= std::fabs(scaled) * 1e-14 + 1e-300) return false;
  const double whole = std::round(scaled);
  // Avoids returning a negative zero, as the decimal route does.
  out = whole == 0 ? 0.0 : whole / kPow10[decimals];
  return true;
}

}  // namespace

double RoundHalfAwayFromZero(double value, int decimals) {
  if (double quick; QuickHalfAway(value, decimals, quick)) return quick;
  return fromDecimal(roundDecimal(toDecimal(value), decimals, RoundMode::HalfAway));
}

double RoundHalfEven(double value, int decimals) {
  return fromDecimal(roundDecimal(toDecimal(value), decimals, RoundMode::HalfEven));
}

// Cuts after toDecimal has brought the value to 15 digits, so 0.29 * 100, held as
// 28.999999999999996, gives 29 and not 28.
double TruncDecimals(double value, int decimals) {
  return fromDecimal(roundDecimal(toDecimal(value), decimals, RoundMode::Truncate));
}

}  // namespace core
