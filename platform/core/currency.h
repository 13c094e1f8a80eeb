#pragma once
// Money: a fixed-point decimal with four places, kept as whole ten-thousandths, so that amounts
// add up exactly and no cent is lost to binary fractions. Rounding and truncation work on the
// decimal digits themselves; an exact half goes to the even neighbour (0.545 to two places is 0.54).
#include <compare>
#include <cstdint>
#include <string>

namespace core {

struct FormatSettings;

class Currency {
 public:
  static constexpr int kDecimals = 4;
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  // The double's decimal form (15 significant digits) rounded to four places, half to even.
  // A value outside the range raises EConvertError.
  Currency(double value);  // NOLINT: amounts are written as plain numbers by callers
  // The double's decimal form cut to four places: 12.34569 is 12.3456.
  static Currency Truncate(double value);
  static constexpr Currency FromUnits(int64_t tenThousandths) {
    Currency c;
    c.units_ = tenThousandths;
    return c;
  }

  constexpr int64_t Units() const { return units_; }
  double AsDouble() const { return static_cast<double>(units_) / static_cast<double>(kScale); }
  // To `decimals` places (0 to 4), exactly: an exact half goes to the even neighbour.
  Currency RoundTo(int decimals) const;
  // To `decimals` places (0 to 4), cutting towards zero.
  Currency TruncTo(int decimals) const;
  // Whole cents, an exact half cent going to the even neighbour.
  int64_t Centavos() const { return RoundTo(2).units_ / 100; }

  friend constexpr auto operator<=>(Currency, Currency) = default;
  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr Currency operator+(Currency a, Currency b) { return FromUnits(a.units_ + b.units_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromUnits(a.units_ - b.units_); }
  friend constexpr Currency operator*(Currency a, int64_t n) { return FromUnits(a.units_ * n); }
  constexpr Currency operator-() const { return FromUnits(-units_); }
  Currency& operator+=(Currency b) {
    units_ += b.units_;
    return *this;
  }
  Currency& operator-=(Currency b) {
    units_ -= b.units_;
    return *this;
  }

 private:
  int64_t units_ = 0;
};

// The plain text form: no grouping, no trailing zeros ("1234,5", "-0,0001", "12").
std::string CurrToStr(Currency value);
std::string CurrToStr(Currency value, const FormatSettings& fs);
// Reads the plain text form exactly (up to four decimals, more raise); raises EConvertError.
Currency StrToCurr(const std::string& text);
bool TryStrToCurr(const std::string& text, Currency& out);

}  // namespace core
