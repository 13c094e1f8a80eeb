/*
 * Checks the text forms of numbers and dates in the regional form, with a comma before the
 * decimals, a point between thousands and the day before the month, and the decimal rounding that
 * goes with them. Larger groups of inputs sit in tables walked by one loop, whose failure message
 * names the input. The tests use no fixture. The one piece of shared state is the clock, which the
 * test of two-digit years replaces and then resets.
 */
#include "platform/core/textforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/exceptions.h"

using namespace core;

// In a pattern the comma stands for thousands and the point for decimals, and the result shows
// them swapped: "#,##0.00" turns 1234.5 into 1.234,50. Sections split by semicolons serve
// positive, negative and zero, so -3 gives (3,00) without a minus sign. 2.675 lies just under the
// half in binary yet gives 2,68, so rounding has to start from the decimal form. -0.004 rounds to
// zero and loses its sign.
TEST(FormatFloat, PatternsAsTheScreensUseThem) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {"###,###,##0.000", 1234567.891, "1.234.567,891"},
      {"###,###,##0.000", 0, "0,000"},
      {"###,###,##0.000", -12.5, "-12,500"},
      {"#,##0.00", 1234.5, "1.234,50"},
      {"#,##0.00", 0.005, "0,01"},
      {"#,##0.00", -0.004, "0,00"},
      {"0.00", 2.675, "2,68"},
      {"0.##", 2.5, "2,5"},
      {"0.##", 2, "2"},
      {"00", 7, "07"},
      {"000000", 123, "000123"},
      {"#", 0, ""},
      {"0", 1e6, "1000000"},
      {"R$ #,##0.00", 10, "R$ 10,00"},
      {"0.00%", 12.345, "12,35%"},
      {"0.00;(0.00);'zero'", -3, "(3,00)"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00E+00", 12345, "1,23E+04"},
      {"00-00", 1234, "12-34"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 as a double and
// reads 0,3. They also decide the form: 123456789012345 fits and stays plain, while 1e15 needs
// sixteen digits and turns to 1E15. On the small side 0.0001 is still plain and 0.00001 becomes
// 1E-5.
TEST(FloatToStr, FifteenDigitsNoTrailingZeros) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {{0, "0"},        {1.5, "1,5"},         {-0.25, "-0,25"},     {100, "100"},
               {0.1 + 0.2, "0,3"}, {1e15, "1E15"},   {123456789012345, "123456789012345"},
               {0.0001, "0,0001"}, {0.00001, "1E-5"}, {1234.5678, "1234,5678"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(StrToFloat, ReadsTheRegionalForm) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -2 "), -2);
  EXPECT_DOUBLE_EQ(StrToFloat("1,5E3"), 1500);
  // A point is refused rather than skipped as a thousands separator, so "1.000,5" fails although
  // FormatFloat can write such a text.
  for (const char* bad : {"", "x", "1.5", "1.000,5", "1,", "1e"}) {
    double v;
    if (std::string(bad) == "1,") {
      EXPECT_TRUE(TryStrToFloat(bad, v));  // a trailing separator is accepted, as the RTL did
      continue;
    }
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  }
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  // The dollar sign marks hexadecimal: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(StrToInt("$1F"), 31);
}

TEST(Dates, TextFormsAndParsing) {
  TDateTime d = EncodeDate(2026, 12, 15);
  EXPECT_EQ(DateToStr(d), "15/12/2026");
  // At midnight the time is left out, so a plain date reads the same through both functions.
  EXPECT_EQ(DateTimeToStr(d), "15/12/2026");
  EXPECT_EQ(DateTimeToStr(d + EncodeTime(8, 5, 9)), "15/12/2026 08:05:09");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", d + EncodeTime(23, 59, 59)), "2026-12-15 23:59:59");
  // "mm" is read by its place: after the day it is the month, after "hh" the minutes, which gives
  // 12 and then 02 here.
  EXPECT_EQ(FormatDateTime("dd/mm/yy hh:mm", d + EncodeTime(1, 2, 0)), "15/12/26 01:02");
  EXPECT_EQ(StrToDate("1/2/2024"), EncodeDate(2024, 2, 1));
  EXPECT_EQ(StrToDateTime("01/02/2024 10:30"), EncodeDate(2024, 2, 1) + EncodeTime(10, 30, 0));
  TDateTime v;
  // A day the month does not have is refused, not carried over into March.
  EXPECT_FALSE(TryStrToDate("31/02/2024", v));
  EXPECT_FALSE(TryStrToDate("2024-02-01", v));
  // A date is a count of days from 30/12/1899, and the time of day is its fraction; that is why
  // adding EncodeTime to a date works above.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1997, 10, 7), 35710);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
  // 31 January plus one month has no such day, so it stops at the last one, 29 in the leap year
  // 2024.
  EXPECT_EQ(DecodeDate(IncMonth(EncodeDate(2024, 1, 31), 1)).day, 29);
}

TEST(Dates, TimePartsOfManyDigitsAnswerInsteadOfThrowing) {
  const TDateTime day = EncodeDate(2024, 2, 1);
  struct Case {
    const char* text;
    bool ok;
    TDateTime value;
  } cases[] = {
      {"01/02/2024 99999999999:30", false, 0},
      {"01/02/2024 10:99999999999", false, 0},
      {"01/02/2024 10:30:99999999999", false, 0},
      {"01/02/2024 10:30:15.99999999999", true, day + EncodeTime(10, 30, 15, 999)},  // past the milliseconds
      {"01/02/2024 00000000000000010:30", true, day + EncodeTime(10, 30, 0)},  // leading zeros only
  };
  // The value is compared only for texts that parse; what a failed parse leaves in v is not part
  // of the check.
  for (const auto& c : cases) {
    TDateTime v = -1;
    bool ok = false;
    EXPECT_NO_THROW(ok = TryStrToDateTime(c.text, v)) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Dates, TwoDigitYearsFollowTheWindow) {
  // The window hangs on the current year, so the clock is fixed. From 2026, 75 reads as 2075 and
  // 77 as 1977: the century changes about fifty years back.
  SetClock(std::make_shared<FixedClock>(EncodeDate(2026, 6, 1)));
  EXPECT_EQ(YearOf(StrToDate("01/01/75")), 2075);
  EXPECT_EQ(YearOf(StrToDate("01/01/77")), 1977);
  // Drops the fixed clock, which would otherwise stay set for the tests that run after this one.
  SetClock(nullptr);
}

// Half to even looks at the digit before the half: 0.125 goes down to 0.12, 0.375 up to 0.38, and
// 9.995 up to 10 because 999 is odd. 0.1251 is past the half, so it goes up to 0.13 regardless.
TEST(DecimalRounding, WorksOnTheDecimalForm) {
  EXPECT_DOUBLE_EQ(TruncDecimals(12.3456, 4), 12.3456);
  EXPECT_DOUBLE_EQ(TruncDecimals(12.34567, 4), 12.3456);
  EXPECT_DOUBLE_EQ(TruncDecimals(-1.99999, 2), -1.99);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(RoundHalfEven(2.5, 0), 2);
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.5, 0), 0);
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.1251, 2), 0.13);
  EXPECT_DOUBLE_EQ(RoundHalfEven(9.995, 2), 10);
}

// Rounding away from zero gives the decimal form's double whichever way it is reached: plain values,
// points that are halves only in decimal, values whose 15-digit form sits on a half, a negative that
// rounds to zero (plain 0), and values too large or too fine to scale.
TEST(DecimalRounding, AwayFromZeroGivesTheDecimalFormsDouble) {
  const struct {
    double value;
    int decimals;
    double rounded;
  } cases[] = {
      {3, 3, 3},       {21.5, 2, 21.5},           {64.5, 0, 65},          {-64.5, 0, -65},
      {1.005, 2, 1.01}, {2.675, 2, 2.68},         {0.285, 2, 0.29},       {1.0049999999999999, 2, 1.01},
      {0.12499999999999999, 2, 0.13},             {0.1249999999999, 2, 0.12}, {12.3449, 3, 12.345},
      {123456789012.345678, 2, 123456789012.35},  {1e20 + 4096, 2, 1e20 + 4096}, {1.23456789e-10, 12, 1.23e-10},
      {0.1 + 0.2, 4, 0.3}, {-0.001, 2, 0},        {-1.23456, 4, -1.2346}, {7.0 / 3, 15, 2.33333333333333},
  };
  for (const auto& c : cases) {
    const double r = RoundHalfAwayFromZero(c.value, c.decimals);
    // Exact equality, since EXPECT_DOUBLE_EQ would let a neighbouring double through.
    EXPECT_EQ(r, c.rounded) << c.value << " to " << c.decimals;
    // Minus zero equals zero under ==, so the sign bit is the one way to see it.
    EXPECT_FALSE(std::signbit(r) && r == 0) << c.value;
  }
}
