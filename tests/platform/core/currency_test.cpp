// Money as an exact decimal: what goes in from a double, how it rounds and cuts, its text forms.
#include <gtest/gtest.h>

#include "platform/core/currency.h"
#include "platform/core/exceptions.h"

using core::Currency;

TEST(Currency, FromADoubleRoundsOrCutsItsDecimalFormAtFourPlaces) {
  struct Case {
    double value;
    int64_t rounded, truncated;
  } cases[] = {
      {12.3456, 123456, 123456},     // no binary residue may cut the last place
      {0.1 + 0.2, 3000, 3000},       // 0.30000000000000004 is 0.3
      {12.34569, 123457, 123456},
      {0.00005, 0, 0},               // an exact half goes to the even neighbour
      {0.00015, 2, 1},
      {-0.00015, -2, -1},
      {-12.34569, -123457, -123456},
      {1234567890.1234, 12345678901234, 12345678901234},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Currency(c.value).Units(), c.rounded) << c.value;
    EXPECT_EQ(Currency::Truncate(c.value).Units(), c.truncated) << c.value;
  }
  EXPECT_THROW(Currency(1e15), core::EConvertError);
  EXPECT_THROW(Currency::Truncate(-1e300), core::EConvertError);
}

TEST(Currency, RoundsAndCutsToFewerPlacesExactly) {
  struct Case {
    int64_t units;
    int places;
    int64_t rounded, truncated;
  } cases[] = {
      {5450, 2, 5400, 5400},     // 0.545 is an exact half: 0.54
      {5550, 2, 5600, 5500},     // 0.555: 0.56
      {5451, 2, 5500, 5400},     // past the half
      {-5450, 2, -5400, -5400},
      {-5451, 2, -5500, -5400},
      {25000, 0, 20000, 20000},  // 2.5 to a whole: 2
      {35000, 0, 40000, 30000},
      {123456, 4, 123456, 123456},
      {123456, 3, 123460, 123450},
  };
  for (const Case& c : cases) {
    Currency v = Currency::FromUnits(c.units);
    EXPECT_EQ(v.RoundTo(c.places).Units(), c.rounded) << c.units << " to " << c.places;
    EXPECT_EQ(v.TruncTo(c.places).Units(), c.truncated) << c.units << " to " << c.places;
  }
  EXPECT_EQ(Currency::FromUnits(-150).Centavos(), -2);
  EXPECT_THROW(Currency(1).RoundTo(5), core::EConvertError);
  EXPECT_EQ(Currency(1.1) + Currency(2.2), Currency(3.3));  // no binary drift in sums
  EXPECT_EQ(Currency(0.1) * 3, Currency(0.3));
}

TEST(Currency, TextFormsAreExact) {
  struct Case {
    int64_t units;
    const char* text;
  } cases[] = {{12345000, "1234,5"}, {-1, "-0,0001"}, {120000, "12"}, {0, "0"},
               {9223372036854775807, "922337203685477,5807"}};
  for (const Case& c : cases) {
    EXPECT_EQ(core::CurrToStr(Currency::FromUnits(c.units)), c.text);
    EXPECT_EQ(core::StrToCurr(c.text).Units(), c.units) << c.text;
  }
  EXPECT_EQ(core::StrToCurr(" +7,25 ").Units(), 72500);
  for (const char* bad : {"", "-", "1,23456", "1.234,56", "1,2,3", "12a", "922337203685478"})
    EXPECT_THROW(core::StrToCurr(bad), core::EConvertError) << bad;
}
