/*
 * Checks the text, rounding, date and choice helpers against tables of inputs and expected
 * results, with no state carried from one call to the next.
 */
#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "spine/global_routines.h"

namespace {

using namespace spine;

TEST(SubstituiTexto, ReplacesEveryOccurrenceWithoutRescanning) {
  struct Case {
    const char *texto, *antigo, *novo, *expected;
  } cases[] = {
      {"aXbXc", "X", "YY", "aYYbYYc"},
      {"aXbXc", "", "YY", "aXbXc"},            // empty Antigo changes nothing
      {"", "", "", ""},
      {"aaa", "a", "aa", "aaaaaa"},            // the inserted text is not scanned again
      {"aaaa", "aa", "b", "bb"},               // left to right, no overlap
      {"Abc abc", "abc", "x", "Abc x"},        // case-sensitive
      {"/* Clausula WHERE */", "/* Clausula WHERE */", "WHERE 1 = 1", "WHERE 1 = 1"},
      {"xyz", "xyzw", "q", "xyz"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.expected) << c.texto << " / " << c.antigo;
}

TEST(ArredondaMoeda, HalfUpOnPositivesAndTruncatesNegatives) {
  struct Case {
    double value;
    int64_t expected;
  } cases[] = {
      {0.5, 1}, {0.4999, 0}, {-0.5, 0}, {2.5, 3}, {2.4999, 2}, {-2.5, -2}, {-2.7, -2},
      {0, 0}, {10.99995, 11},  // a currency keeps four decimals: 10.99995 is 11.0000 already
      {1234567.5, 1234568},
  };
  for (const Case& c : cases) EXPECT_EQ(ArredondaMoeda(c.value), c.expected) << c.value;
}

// Binary scaling decides what is a half: 2.675 times 100 comes out as 267.5 and goes to the even
// 268, but 1.005 times 100 lands just below 100.5 and gives 100.
TEST(ArredondaDecimais, SendsExactHalvesToTheEvenNeighbour) {
  struct Case {
    uint8_t casas;
    double value, expected;
  } cases[] = {
      {2, 0.125, 0.12}, {2, 0.375, 0.38}, {2, 2.675, 2.68}, {0, 2.5, 2}, {0, 3.5, 4},
      {2, -0.125, -0.12}, {4, 12.3456, 12.3456}, {2, 1.005, 1.0}, {3, 7.0, 7.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ArredondaDecimais(c.casas, c.value), c.expected) << c.value << " to " << int(c.casas);
}

TEST(SmallHelpers, DatesDigitsAndIif) {
  using core::EncodeDate;
  using core::EncodeDateTime;
  // The time of day is dropped along with the day of the month.
  EXPECT_EQ(PrimeiroDiaMes(EncodeDateTime(2024, 2, 29, 17, 30, 0)), EncodeDate(2024, 2, 1));
  EXPECT_EQ(PrimeiroDiaMes(EncodeDate(2023, 12, 1)), EncodeDate(2023, 12, 1));

  EXPECT_EQ(SomenteNumeros("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(SomenteNumeros("sem números"), "");
  EXPECT_EQ(SomenteNumeros("¹²3"), "3");  // superscripts are not digits

  EXPECT_EQ(Iif(true, 1, 2), core::Variant(1));
  // The condition may be a number or a text: 0 chooses the second value, "True" the first.
  EXPECT_EQ(Iif(0, "a", "b"), core::Variant("b"));
  EXPECT_EQ(Iif("True", "a", "b"), core::Variant("a"));
  // A null condition counts as false, so the null second value comes back and not 1.
  EXPECT_TRUE(Iif(core::Variant(), 1, core::Variant()).IsNull());
}

}  // namespace
