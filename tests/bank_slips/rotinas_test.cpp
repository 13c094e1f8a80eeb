// Text fitting, check digits, due-date factor and edit masks shared by the bank rules.
#include "bank_slips/rotinas.h"

#include <gtest/gtest.h>

#include <memory>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/clock.h"
#include "platform/core/exceptions.h"

using namespace cobranca;

TEST(FormatarTexto, FitsFoldsAndFills) {
  struct Caso {
    const char* texto;
    int n;
    bool esquerda;
    char fill;
    const char* esperado;
  } casos[] = {
      {"ação", 6, false, '0', "00ACAO"},
      {"12345", 3, false, '0', "345"},
      {"12345", 3, true, '0', "123"},
      {"1", 3, true, '0', "100"},
      {"12", 5, false, '*', "   12"},      // a fill that is no letter or digit becomes a blank
      {" \tab\r\n", 4, true, 'x', "ABXX"},  // trimmed of blanks and control characters; fill upper-cased
      {"a?b", 3, true, '0', "A B"},         // the question mark is not among the signs kept
      {"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, ' ', "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
      {"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", 24, true, ' ', "AAAAACEEEEIIIINOOOOOUUUU"},
      {"áéíóúüñç", 8, true, ' ', "AEIOUUNC"},
      {"XÅÆÐ×ØY", 7, true, ' ', "X     Y"},  // code points 197, 198, 208, 215, 216
      {"straße", 6, true, ' ', "STRA E"},    // no "SS": one character stays one character
      {"a€b", 3, true, ' ', "A B"},
      {"abc", 0, false, '0', ""},
      {"", 3, false, '0', "000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormatarTexto(c.texto, c.n, c.esquerda, c.fill), c.esperado) << c.texto;
}

TEST(DigitRoutines, WeightsRemaindersAndEdges) {
  struct Caso {
    const char* rotina;
    std::string resultado;
    const char* esperado;
  } casos[] = {
      // 0123456789 from the right, weights 2,1: 18->9, 8, 14->5, 6, 10->1, 4, 6, 2, 2, 0 = 43 -> 7.
      {"M10 0123456789", Modulo10("0123456789"), "7"},
      {"M10 5", Modulo10("5"), "9"},    // 10 -> 1 + 0 = 1 -> 9
      {"M10 19", Modulo10("19"), "0"},  // 18 -> 9, plus 1 = 10 -> 10 - 0 = 10 -> 0
      {"M10 empty", Modulo10(""), "0"},
      // 0123456789, base 9: 18+24+28+30+30+28+24+18+2+0 = 202 = 18*11 + 4.
      {"M11 0123456789", Modulo11("0123456789", 9), "7"},
      {"M11 raw 0123456789", Modulo11("0123456789", 9, true), "4"},
      // 12345678, base 7: 16+21+24+25+24+21 then the weights restart: 2*2 + 1*3 = 138 = 12*11 + 6.
      {"M11 base 7", Modulo11("12345678", 7), "5"},
      // The tenth digit from the right has weight 3 with base 9 (2..9, 2, 3) and 5 with base 7.
      {"M11 wrap base 9", Modulo11("1000000000", 9), "8"},
      {"M11 wrap base 7", Modulo11("1000000000", 7), "6"},
      {"M11 r=0", Modulo11("0", 9), "0"},
      {"M11 r=1", Modulo11("6", 9), "0"},       // 12 mod 11 = 1 -> 10 -> 0
      {"M11 r=10", Modulo11("5", 9), "1"},      // 10 -> 11 - 10
      {"M11 raw r=10", Modulo11("5", 9, true), "10"},
      {"M11 empty", Modulo11("", 9), "0"},
      {"M11ZU r=0", Modulo11ZeroUm("0", 9), "1"},
      {"M11ZU r=1", Modulo11ZeroUm("6", 9), "0"},
      {"M11ZU r=10", Modulo11ZeroUm("5", 9), "1"},
      {"M11ZU r=2", Modulo11ZeroUm("1", 9), "9"},
      {"M11ZU raw", Modulo11ZeroUm("6", 9, true), "1"},
      // Weights 0 1 9 7 3 1 9 7 ...: twenty ones after the first give 5 * (1+9+7+3) = 100.
      {"M10P ones", Modulo10Pesos("111111111111111111111"), "0"},
      {"M10P second", Modulo10Pesos("020000000000000000000"), "2"},
      {"M10P third", Modulo10Pesos("001000000000000000000"), "9"},
      {"M10P fourth", Modulo10Pesos("000100000000000000000"), "7"},
      {"M10P empty", Modulo10Pesos(""), "0"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.resultado, c.esperado) << c.rotina;
}

TEST(DigitRoutines, NonDigitRaisesConversionError) {
  EXPECT_THROW(Modulo10("12a"), core::EConvertError);
  EXPECT_THROW(Modulo11(" 1", 9), core::EConvertError);
  EXPECT_THROW(Modulo11ZeroUm("x", 9), core::EConvertError);
  EXPECT_THROW(Modulo10Pesos("1-"), core::EConvertError);
}

TEST(FatorVencimento, CountsDaysAndRestartsAfterTheFourDigitsRunOut) {
  struct Caso {
    TDateTime data;
    const char* esperado;
  } casos[] = {
      {core::EncodeDate(2000, 7, 3), "1000"},
      {core::EncodeDateTime(2000, 7, 3, 23, 59, 0), "1000"},  // the time of day is cut off
      {core::EncodeDate(2025, 2, 21), "9999"},
      {core::EncodeDate(2025, 2, 22), "1000"},  // day 10000: the factor starts again at 1000
      {core::EncodeDate(2025, 2, 23), "1001"},
      {core::EncodeDate(1997, 10, 7), "0"},
      {core::EncodeDate(1997, 10, 6), "-1"},
      {core::EncodeDateTime(1997, 10, 6, 12, 0, 0), "0"},  // -0.5 truncated towards zero
      {0, "-35710"},
      // Second cycle: day 18999 is the last 9999, day 19000 is 1000 again.
      {core::EncodeDate(1997, 10, 7) + 18999, "9999"},
      {core::EncodeDate(1997, 10, 7) + 19000, "1000"},
  };
  for (const auto& c : casos) EXPECT_EQ(CalcularFatorVencimento(c.data), c.esperado) << c.data;
}

TEST(FatorVencimento, ASlipDueTodayCarriesTheFactorBanksReadAsToday) {
  // 22/02/2025 is factor 1000; 15/12/2026 is 365 + 296 days later.
  core::SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 12, 15, 10, 30, 0)));
  EXPECT_EQ(CalcularFatorVencimento(core::Date()), "1661");
  core::SetClock(nullptr);
}

TEST(AplicarMascara, LaysTextIntoEditMasks) {
  struct Caso {
    const char* mascara;
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"!000\\.000\\.000\\-00;0; ", "12345678901", "123.456.789-01"},
      {"!00\\.000\\.000\\/0000\\-00;0; ", "12345678000190", "12.345.678/0001-90"},
      {"00000-000;0; ", "12345678", "12345-678"},
      {"00000-000;0; ", "12345", "12345-   "},
      {"!###\\.###\\.###\\.###\\-##;0; ", "12345678901234", "123.456.789.012-34"},
      {"!###\\.###\\.###\\.###\\-##;0; ", "12345678901", "   .123.456.789-01"},
      {"!##\\.###\\.###\\/####\\-##;0; ", "12345678000190", "12.345.678/0001-90"},
      {"#####\\-##;0; ", "12345678", "12345-678"},  // seven positions; the eighth digit stays at the end
      {"!000\\.000\\.000\\-00;0; ", "", "   .   .   -  "},
      {"000-00;0;_", "12", "12_-__"},
  };
  for (const auto& c : casos) EXPECT_EQ(AplicarMascara(c.mascara, c.texto), c.esperado) << c.mascara << " " << c.texto;
}

TEST(RetirarZerosEsquerda, StartsAtTheFirstSignOrSignificantDigit) {
  struct Caso {
    const char* texto;
    const char* esperado;
  } casos[] = {{"000123", "123"}, {"0.00", ""}, {"-05", "-05"}, {"", ""}, {"00a10", "10"}, {"abc", ""}};
  for (const auto& c : casos) EXPECT_EQ(RetirarZerosEsquerda(c.texto), c.esperado) << c.texto;
}

TEST(ModuloHsbc, AddsNumbersWrittenWithTheDecimalComma) {
  TTitulo t;
  EXPECT_EQ(t.ModuloHsbc("1,5", "2", "0,25"), "3,75");
  EXPECT_THROW(t.ModuloHsbc("1.5x", "2", "0"), core::EConvertError);
}
