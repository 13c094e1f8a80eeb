#pragma once
// Money as the slips keep it: fixed point with four decimal places, so that amounts add up
// exactly and cents are never lost to binary fractions.
#include <compare>
#include <cstdint>

namespace cobranca {

class Currency {
 public:
  constexpr Currency() = default;
  // Rounds to four decimals in decimal (half to even), as a typed amount would be stored.
  Currency(double value);  // NOLINT: amounts are written as plain numbers by callers

  static constexpr Currency FromUnits(int64_t tenThousandths) {
    Currency c;
    c.units_ = tenThousandths;
    return c;
  }
  constexpr int64_t Units() const { return units_; }
  double AsDouble() const { return static_cast<double>(units_) / 10000.0; }
  // Whole cents, an exact half cent going to the even neighbour.
  int64_t Centavos() const;

  friend constexpr auto operator<=>(Currency, Currency) = default;
  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr Currency operator+(Currency a, Currency b) { return FromUnits(a.units_ + b.units_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromUnits(a.units_ - b.units_); }
  constexpr Currency operator-() const { return FromUnits(-units_); }

 private:
  int64_t units_ = 0;
};

}  // namespace cobranca
