/*
 * Converts between doubles, text and the whole units of Currency, and rounds those units. Doubles
 * pass through ToUnits, which holds the range check, while text is read digit by digit into
 * integers without going through a double. RoundTo and TruncTo likewise stay in integer
 * arithmetic, so their ties are exact.
 */
#include "platform/core/currency.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace core {
namespace {

// Beyond this a double no longer holds four exact decimals, and the units would overflow.
constexpr double kLimit = 922337203685477.0;

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The decimal value (already at four places or fewer) as units.
Currency ToUnits(double decimalValue, double original) {
  if (!std::isfinite(decimalValue) || std::fabs(decimalValue) >= kLimit)
    throw EConvertError(FloatToStr(original) + " is not a valid currency value");
  // The value already has four places at most, so llround merely removes the binary error of the
  // multiplication and makes no rounding decision of its own.
  return Currency::FromUnits(std::llround(decimalValue * static_cast<double>(Currency::kScale)));
}

void CheckPlaces(int decimals) {
  if (decimals < 0 || decimals > Currency::kDecimals)
    throw EConvertError("currency places must be 0 to 4, not " + std::to_string(decimals));
}

}  // namespace

Currency::Currency(double value) : units_(ToUnits(RoundHalfEven(value, kDecimals), value).units_) {}

Currency Currency::Truncate(double value) { return ToUnits(TruncDecimals(value, kDecimals), value); }

Currency Currency::RoundTo(int decimals) const {
  CheckPlaces(decimals);
  int64_t step = Pow10(kDecimals - decimals);
  int64_t magnitude = units_ < 0 ? -units_ : units_;
  int64_t q = magnitude / step, r = magnitude % step;
  // For two places the step is 100. 0.545 is 5450 units: q is 54 and r is 50, an exact half with q
  // even, so it stays at 5400. 0.555 gives q 55, which is odd, and goes up to 5600. Working on the
  // magnitude makes negatives mirror positives.
  if (2 * r > step || (2 * r == step && q % 2 != 0)) ++q;
  return FromUnits((units_ < 0 ? -q : q) * step);
}

Currency Currency::TruncTo(int decimals) const {
  CheckPlaces(decimals);
  int64_t step = Pow10(kDecimals - decimals);
  // Integer division drops towards zero: -1.2345 to two places is -12345 / 100 * 100 = -12300, or
  // -1.23.
  return FromUnits(units_ / step * step);
}

std::string CurrToStr(Currency value) { return CurrToStr(value, DefaultFormatSettings()); }

std::string CurrToStr(Currency value, const FormatSettings& fs) {
  int64_t units = value.Units();
  // Unsigned, so that the most negative value has a magnitude too.
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  std::string out = units < 0 ? "-" : "";
  out += std::to_string(magnitude / Currency::kScale);
  std::string fraction = std::to_string(magnitude % Currency::kScale);
  // Restores the zeros lost by to_string: 10005 units leave a fraction of "5", which must become
  // "0005" before trailing zeros are cut.
  fraction.insert(0, Currency::kDecimals - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) out += fs.DecimalSeparator + fraction;
  return out;
}

bool TryStrToCurr(const std::string& text, Currency& out) {
  std::string s = Trim(text);
  const char decimal = DefaultFormatSettings().DecimalSeparator;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t units = 0;
  int digits = 0, places = -1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == decimal && places < 0) {
      places = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    // A fifth decimal is refused and not rounded, even when it is a zero.
    if (places >= Currency::kDecimals) return false;
    if (__builtin_mul_overflow(units, 10, &units) || __builtin_add_overflow(units, c - '0', &units)) return false;
    ++digits;
    if (places >= 0) ++places;
  }
  // Rejects text with no digit at all, such as an empty one, a lone sign or a lone separator.
  if (digits == 0) return false;
  // Scales up by the decimals not typed: 1.5 arrives as 15 with one place and is multiplied by 10
  // three times, giving 15000 units. `out` is written only after this succeeds.
  for (int p = places < 0 ? 0 : places; p < Currency::kDecimals; ++p)
    if (__builtin_mul_overflow(units, 10, &units)) return false;
  out = Currency::FromUnits(negative ? -units : units);
  return true;
}

Currency StrToCurr(const std::string& text) {
  Currency c;
  if (!TryStrToCurr(text, c)) throw EConvertError("'" + text + "' is not a valid currency value");
  return c;
}

}  // namespace core
