// Date and number texts under the session's NLS: TO_CHAR's masks and TO_DATE's reading, shared by
// the built-in functions and the implicit conversions.
#include "platform/oracle/builtins_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/datetime.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/oracle/engine.h"

namespace oracle {

namespace {

// ---- dates ----------------------------------------------------------------------------------------

const char* kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                         "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Indexed by month minus one, and shared by writing and reading: FormatDate prints these for MON,
// and ParseDateFormat compares the text's three letters with them.
const char* kMon[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Sunday stands first, so an index is core::DayOfWeek minus one, which relies on that call
// numbering Sunday as 1. kDy keeps the same order.
const char* kDays[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
const char* kDy[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// The width is a minimum: Pad(5, 2) gives "05", while a number with more digits than the width is
// written whole.
std::string Pad(int v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

}  // namespace

// Walks the mask from left to right, and the first branch that matches consumes its element.
// Longer elements must therefore be tested before their own prefixes: MONTH before MON, DDD before
// DD, and D after DD, DAY and DY. Otherwise DDD would come out as a day of the month followed by a
// weekday number.
std::string FormatDate(core::TDateTime d, const std::string& fmtIn) {
  core::DateParts dp;
  core::TimeParts tp;
  // Round to the second, as a DATE holds no fractions.
  d = std::floor(d * 86400.0 + 0.5) / 86400.0;
  core::DecodeDateTime(d, dp, tp);
  // Elements are matched in this upper-case copy, but quoted text and plain characters are taken
  // from fmtIn at the same index to keep their case. This depends on the two strings having the
  // same length.
  std::string fmt = core::UpperCase(fmtIn);
  std::string out;
  bool fm = false;
  size_t i = 0;
  auto at = [&](const char* w) { return fmt.compare(i, std::strlen(w), w) == 0; };
  while (i < fmt.size()) {
    // FM is a switch, so a second FM turns padding on again. Here it affects just the numbers
    // written for MM and DD.
    if (at("FM")) { fm = !fm; i += 2; }
    else if (fmt[i] == '"') {
      size_t e = fmtIn.find('"', i + 1);
      // A quote that is never closed runs to the end of the mask; i then lands past the end and
      // the loop stops.
      if (e == std::string::npos) e = fmtIn.size();
      out += fmtIn.substr(i + 1, e - i - 1);
      i = e + 1;
    }
    else if (at("YYYY") || at("RRRR")) { out += Pad(dp.year, 4); i += 4; }
    else if (at("YY") || at("RR")) { out += Pad(dp.year % 100, 2); i += 2; }
    else if (at("MONTH")) { out += kMonths[dp.month - 1]; i += 5; }
    else if (at("MON")) { out += kMon[dp.month - 1]; i += 3; }
    else if (at("MM")) { out += fm ? std::to_string(dp.month) : Pad(dp.month, 2); i += 2; }
    else if (at("MI")) { out += Pad(tp.minute, 2); i += 2; }
    else if (at("DDD")) {
      // The floor removes the time of day, leaving a whole number of days since 1 January. The
      // added one makes that date day 1, so 1 February gives 32, written "032".
      int doy = static_cast<int>(std::floor(d) - core::EncodeDate(dp.year, 1, 1)) + 1;
      out += Pad(doy, 3); i += 3;
    }
    else if (at("DD")) { out += fm ? std::to_string(dp.day) : Pad(dp.day, 2); i += 2; }
    else if (at("DAY")) { out += kDays[core::DayOfWeek(d) - 1]; i += 3; }
    else if (at("DY")) { out += kDy[core::DayOfWeek(d) - 1]; i += 2; }
    else if (at("D")) { out += std::to_string(core::DayOfWeek(d)); i += 1; }
    else if (at("HH24")) { out += Pad(tp.hour, 2); i += 4; }
    else if (at("HH12") || at("HH")) {
      // On the twelve-hour clock midnight and noon both leave remainder 0 and show as 12, while 13
      // shows as 01.
      int h = tp.hour % 12;
      if (h == 0) h = 12;
      out += Pad(h, 2);
      i += at("HH12") ? 4 : 2;
    }
    else if (at("SS")) { out += Pad(tp.second, 2); i += 2; }
    else if (at("AM") || at("PM")) { out += tp.hour < 12 ? "AM" : "PM"; i += 2; }
    else if (at("Q")) { out += std::to_string((dp.month - 1) / 3 + 1); i += 1; }
    else { out += fmtIn[i]; ++i; }
  }
  return out;
}

// Reads the date fields the format names; separators in the text may differ from the format's.
bool ParseDateFormat(const std::string& text, const std::string& fmtIn, core::TDateTime& out) {
  std::string fmt = core::UpperCase(fmtIn);
  // A field the format does not name keeps its value from here, so a format without a time part
  // yields midnight. The output is assigned just once, after everything has been read and checked,
  // so a failed attempt leaves the caller's value alone.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool pm = false, haveYear = false, haveMonth = false;
  size_t i = 0, p = 0;
  auto at = [&](const char* w) { return fmt.compare(i, std::strlen(w), w) == 0; };
  auto skipSep = [&]() {
    while (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p]))) ++p;
  };
  // Takes between one and maxLen digits after skipping separators. The upper limit lets
  // unseparated text work: YYYYMMDD splits "20240305" into 2024, 03 and 05. The lower one lets DD
  // accept "5". At the end of the text it fails, so a format that wants more fields than the text
  // has is refused.
  auto digits = [&](int maxLen, int& v) {
    skipSep();
    size_t s = p;
    while (p < text.size() && p - s < static_cast<size_t>(maxLen) && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
    if (p == s) return false;
    v = std::atoi(text.substr(s, p - s).c_str());
    return true;
  };
  while (i < fmt.size()) {
    if (at("FM")) { i += 2; continue; }
    if (at("YYYY") || at("RRRR")) { if (!digits(4, year)) return false; haveYear = true; i += 4; continue; }
    if (at("YY") || at("RR")) {
      // Up to four digits are accepted even for a two-digit year element, so "2024" stays as it
      // is. Values below 100 are placed in a century: 49 becomes 2049 and 50 becomes 1950.
      if (!digits(4, year)) return false;
      if (year < 100) year += year < 50 ? 2000 : 1900;
      haveYear = true;
      i += 2;
      continue;
    }
    // This branch serves MONTH as well, as both begin alike. The first three letters decide the
    // month, and the letters after them are skipped, so "JANEIRO" and "JAN" both read as 1.
    if (at("MON")) {
      skipSep();
      std::string m = core::AnsiUpperCase(text.substr(p, 3));
      bool found = false;
      for (int k = 0; k < 12; ++k)
        if (m == kMon[k]) { month = k + 1; found = true; }
      // English abbreviations are tried when the Portuguese ones do not match, so "FEV" and "FEB"
      // both give month 2.
      static const char* en[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
      for (int k = 0; k < 12 && !found; ++k)
        if (m == en[k]) { month = k + 1; found = true; }
      if (!found) return false;
      p += 3;  // found: three characters were there
      while (p < text.size() && std::isalpha(static_cast<unsigned char>(text[p]))) ++p;
      haveMonth = true;
      i += at("MONTH") ? 5 : 3;
      continue;
    }
    if (at("MM")) { if (!digits(2, month)) return false; haveMonth = true; i += 2; continue; }
    if (at("MI")) { if (!digits(2, minute)) return false; i += 2; continue; }
    if (at("DD")) { if (!digits(2, day)) return false; i += 2; continue; }
    if (at("HH24")) { if (!digits(2, hour)) return false; i += 4; continue; }
    if (at("HH12")) { if (!digits(2, hour)) return false; i += 4; continue; }
    if (at("HH")) { if (!digits(2, hour)) return false; i += 2; continue; }
    if (at("SS")) { if (!digits(2, second)) return false; i += 2; continue; }
    if (at("AM") || at("PM")) {
      skipSep();
      pm = core::UpperCase(text.substr(p, 2)) == "PM";
      p = std::min(p + 2, text.size());
      i += 2;
      continue;
    }
    // It consumes nothing from the text, because the field readers skip the text's separators
    // themselves. That is why "05-03-2024" can be read with DD/MM/YYYY.
    ++i;  // a separator of the format
  }
  skipSep();
  // Refusing a remainder matters to ParseDate, which tries the bare format first and depends on
  // this failure to go on to the formats with a time part.
  if (p < text.size()) return false;  // text left over
  (void)haveYear;
  (void)haveMonth;
  // Applied after the loop because the marker may stand before or after the hour in the format. 3
  // PM becomes 15, and 12 PM stays 12.
  if (pm && hour < 12) hour += 12;
  core::TDateTime d, t;
  // The digit counts alone do not limit the fields, so a month of 13 or a minute of 75 is left for
  // these two calls to reject.
  if (!core::TryEncodeDate(year, month, day, d) || !core::TryEncodeTime(hour, minute, second, 0, t)) return false;
  out = d + t;
  return true;
}

// ---- numbers ---------------------------------------------------------------------------------------

// TO_CHAR(n, mask): 9 and 0 digits, G and D (NLS), ',' and '.', L (currency), FM, a leading sign.
std::string FormatNumber(double value, const std::string& maskIn, const SessionState& nls) {
  std::string mask = core::UpperCase(maskIn);
  bool fm = false;
  if (mask.rfind("FM", 0) == 0) {
    fm = true;
    mask = mask.substr(2);
  }
  std::string prefix;
  // The first D or point splits the mask. Digit positions to its left limit the size of the
  // number, and those to its right set how many decimals it is rounded to.
  size_t dpos = std::string::npos;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i] == 'D' || mask[i] == '.') {
      dpos = i;
      break;
    }
  std::string intMask = dpos == std::string::npos ? mask : mask.substr(0, dpos);
  std::string fracMask = dpos == std::string::npos ? "" : mask.substr(dpos + 1);
  int fracDigits = 0;
  for (char c : fracMask)
    if (c == '9' || c == '0') ++fracDigits;
  double r = core::RoundHalfAwayFromZero(std::fabs(value), fracDigits);
  // The sign is decided after rounding, so -0.001 under a mask with two decimals prints as zero
  // without a minus.
  bool negative = value < 0 && r != 0;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", fracDigits, r);
  std::string digits = buf;
  std::string intDigits = digits.substr(0, digits.find('.'));
  std::string fracText = fracDigits ? digits.substr(digits.find('.') + 1) : "";
  // A lone zero is treated as no digits, leaving the mask to decide whether it shows: 0.5 prints
  // as .50 under 999.99 but as 0.50 under 990.00, leading blanks aside.
  if (intDigits == "0") intDigits.clear();
  int intPositions = 0;
  size_t firstZero = std::string::npos;
  for (size_t i = 0; i < intMask.size(); ++i)
    if (intMask[i] == '9' || intMask[i] == '0') {
      // Remembers the leftmost 0 among the digit positions. From there on, unfilled positions
      // print zeros even where the mask has a 9, so 5 under 0999 gives 0005.
      if (intMask[i] == '0' && firstZero == std::string::npos) firstZero = static_cast<size_t>(intPositions);
      ++intPositions;
    }
  // A number too wide for the mask is never cut. It becomes a row of # one longer than the mask
  // without FM, the extra place being the sign's: 1234 under 999 gives ####.
  if (static_cast<int>(intDigits.size()) > intPositions) return std::string(mask.size() + 1, '#');
  // Digits are placed from the right; a position shows a digit, a forced zero, or nothing.
  std::string out;
  int pos = intPositions;  // positions still to fill, counted from the left
  int digitIndex = static_cast<int>(intDigits.size());
  std::string intOut;
  bool started = false;
  for (size_t i = 0; i < intMask.size(); ++i) {
    char c = intMask[i];
    if (c == '9' || c == '0') {
      // With 42 under 0999, the four positions count 4, 3, 2, 1. The first two exceed the two
      // digits available and become zeros, and the last two take '4' and '2'.
      int fromRight = pos;  // 1-based from the right
      --pos;
      if (fromRight <= digitIndex) {
        intOut += intDigits[intDigits.size() - static_cast<size_t>(fromRight)];
        started = true;
      } else if (c == '0' || (firstZero != std::string::npos &&
                              static_cast<size_t>(intPositions - fromRight) >= firstZero)) {
        intOut += '0';
        started = true;
      } else if (fromRight == 1 && fracDigits == 0 && intDigits.empty()) {
        intOut += '0';  // a zero value shows one digit
        started = true;
      } else if (!fm) {
        intOut += ' ';
      }
    } else if (c == 'G' || c == ',') {
      // A separator shows only once a digit or forced zero stands before it. Earlier it becomes a
      // blank to keep the width, or nothing under FM, so 42 under 9,999 has no stray comma.
      if (started) intOut += c == 'G' ? nls.groupSeparator : ',';
      else if (!fm) intOut += ' ';
    } else if (c == 'L') {
      prefix += nls.currency;
    } else if (c == '$') {
      prefix += '$';
    } else if (c == 'S' || c == 'M' || c == 'I' || c == 'P' || c == 'R') {
      // sign masks: handled by the leading sign below
    } else {
      intOut += c;
    }
  }
  if (intOut.empty() && fracDigits == 0) intOut = "0";
  // The sign takes the place just before the first digit; positive values leave a blank.
  size_t firstNonBlank = intOut.find_first_not_of(' ');
  std::string sign = negative ? "-" : (fm ? "" : " ");
  if (firstNonBlank == std::string::npos) firstNonBlank = intOut.size();
  // The leading blanks stay outside and the currency goes between sign and number, so -42 under
  // 9999 gives two blanks and then -42.
  out = intOut.substr(0, firstNonBlank) + sign + prefix + intOut.substr(firstNonBlank);
  if (dpos != std::string::npos) {
    out += mask[dpos] == 'D' ? nls.decimalSeparator : '.';
    std::string frac;
    size_t k = 0;
    for (char c : fracMask) {
      if (c == '9' || c == '0') frac += k < fracText.size() ? fracText[k++] : '0';
      else frac += c;
    }
    if (fm) {
      // FM drops trailing zeros of 9 positions
      size_t keep = frac.size();
      // The fraction gained one character for each mask character, so one index serves both.
      // Scanning from the right stops at a nonzero digit or a 0 position: 1.5 gives 1.5 under
      // FM990.99 but 1.50 under FM990.00.
      for (size_t j = fracMask.size(); j-- > 0;) {
        if (fracMask[j] == '9' && j < frac.size() && frac[j] == '0') keep = j;
        else break;
      }
      frac = frac.substr(0, keep);
    }
    out += frac;
  }
  return out;
}

bool LooksLikeDateMask(const std::string& mask) {
  std::string m = core::UpperCase(mask);
  // Must come first, since number masks can contain letters that date masks use, such as the MI in
  // 999MI. A single 9 or 0 settles the question.
  if (m.find('9') != std::string::npos || m.find('0') != std::string::npos) return false;
  return m.find("YY") != std::string::npos || m.find("MM") != std::string::npos || m.find("DD") != std::string::npos ||
         m.find("HH") != std::string::npos || m.find("MI") != std::string::npos || m.find("MON") != std::string::npos ||
         m.find("RR") != std::string::npos || m.find("SS") != std::string::npos || m.find("DY") != std::string::npos ||
         m.find("DAY") != std::string::npos || m == "D" || m == "Q";
}

// ---- shared conversions ------------------------------------------------------------------------------

// Oracle's number text: a sign, digits with one decimal separator, an exponent. Nothing else the
// C reader takes (hexadecimal, "nan", "inf") is a number.
bool ParseNumber(const std::string& text, const SessionState& nls, double& out) {
  // The accepted characters are copied here with the session's decimal separator turned into a
  // point, the form given to strtod.
  std::string t;
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') t += text[i++];
    return i - from;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) t += text[i++];
  size_t mantissa = digits();
  if (i < n && text[i] == nls.decimalSeparator) {
    t += '.';
    ++i;
    mantissa += digits();
  }
  // At least one digit is needed on either side of the separator: ",5" and "5," pass where the
  // comma is the separator, but a lone sign or separator does not.
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    t += text[i++];
    if (i < n && (text[i] == '+' || text[i] == '-')) t += text[i++];
    if (digits() == 0) return false;
  }
  // Everything must have been consumed, so surrounding blanks and group separators make the text
  // no number.
  if (i != n) return false;
  out = std::strtod(t.c_str(), nullptr);
  // Well-formed text beyond the range of a double, such as 1e400, raises an error instead of
  // returning false, so it is not mistaken for text that is no number.
  if (!std::isfinite(out)) ThrowOra(1426, "numeric overflow");
  return true;
}

// Each attempt must use up the whole text, which makes trying them in turn workable. With
// DD/MM/YYYY, "05/03/2024 14:30" fails first on the leftover time, then on the missing seconds,
// and succeeds with HH24:MI.
bool ParseDate(const std::string& text, const std::string& format, core::TDateTime& out) {
  if (ParseDateFormat(text, format, out)) return true;
  // The session's format with a time part, and the ISO form.
  if (ParseDateFormat(text, format + " HH24:MI:SS", out)) return true;
  if (ParseDateFormat(text, format + " HH24:MI", out)) return true;
  if (ParseDateFormat(text, "YYYY-MM-DD HH24:MI:SS", out)) return true;
  return ParseDateFormat(text, "YYYY-MM-DD", out);
}

std::string FormatNumberText(double v, const SessionState& nls) {
  char buf[64];
  // Fifteen significant digits hide binary noise, so the sum of 0.1 and 0.2 prints as 0.3 before
  // the separator is applied. Very large or small values come out with an exponent and skip the
  // changes below.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  if (s.find('e') == std::string::npos) {
    for (auto& c : s)
      if (c == '.') c = nls.decimalSeparator;
    // Oracle writes ,5 for 0.5
    if (s.size() > 1 && s[0] == '0' && s[1] == nls.decimalSeparator) s = s.substr(1);
    // The same for negatives, keeping the sign: -0.5 becomes -,5 where the comma is the separator.
    if (s.size() > 2 && s[0] == '-' && s[1] == '0' && s[2] == nls.decimalSeparator) s = "-" + s.substr(2);
  }
  return s;
}

}  // namespace oracle
