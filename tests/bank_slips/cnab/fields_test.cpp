// The field pictures of the bank files and the decoding of return fields.
#include <gtest/gtest.h>

#include "bank_slips/cnab/fields.h"
#include "bank_slips/rotinas.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

using namespace cobranca;
using namespace cobranca::cnab;

namespace {

// Checks the functions that append fields to a record and the ReturnLine methods that decode them,
// on short strings without any file. Fit starts from a non-empty string and strips that first
// character, so a writer that replaced the text instead of appending would show. The ReturnLine
// test reads a single line through 1-based positions and lengths, including ranges that must raise
// EConvertError.
std::string Fit(std::string_view texto, int largura, bool esquerda, char preenchimento) {
  std::string out = "<";
  AppendFitted(out, texto, largura, esquerda, preenchimento);
  return out.substr(1);
}

TEST(Campos, FittingGivesWhatFormatarTextoGives) {
  // The record writer fits text without FormatarTexto's intermediate strings; every kind of
  // character must come out the same.
  const char* textos[] = {
      "",          "  abc  ",        "Frigorífico São João", "ação", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß",
      "àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ", "a\r\nb\t", "\x01x\x7f", "nbsp\xC2\xA0here", "euro €",
      "bad \xC3 utf8", "bad \xC3\x28", "?#$%^&*()_-+=|/\\{}[]:;,.<>`~'\"!@", "12.345.678/0001-90", "\xC2\xA0 lead",
      "long text that is much longer than any field of a bank record, longer than forty characters",
  };
  // Each text goes through 40 combinations of width, side and fill; the widths range from nothing
  // at all, through cuts, to padding for the shorter texts.
  for (const char* t : textos)
    for (int largura : {0, 1, 3, 8, 40})
      for (bool esquerda : {true, false})
        for (char fill : {' ', '0', '*', 'x'})
          EXPECT_EQ(Fit(t, largura, esquerda, fill), FormatarTexto(t, largura, esquerda, fill))
              << "'" << t << "' " << largura << (esquerda ? " left " : " right ") << fill;
}

TEST(Campos, AmountsInCents) {
  struct Caso {
    double valor;
    int largura;
    const char* esperado;  // nullptr: refused
  } casos[] = {
      {1234.56, 13, "0000000123456"}, {0, 13, "0000000000000"}, {0.005, 5, "00000"}, {0.015, 5, "00002"},
      {99999999999.99, 13, "9999999999999"}, {100000000000.00, 13, nullptr}, {-0.01, 13, nullptr},
  };
  // Half a cent goes to the even neighbour: 0.005 gives 0 cents, 0.015 gives 2. The largest
  // accepted amount fills thirteen digits; 100000000000.00 needs fourteen and is refused.
  for (const Caso& c : casos) {
    std::string out;
    bool ok = AppendCents(out, Currency(c.valor), c.largura);
    if (c.esperado) {
      EXPECT_TRUE(ok) << c.valor;
      EXPECT_EQ(out, c.esperado) << c.valor;
    } else {
      EXPECT_FALSE(ok) << c.valor;
      // A refused amount must leave the record as it was, without a partial field.
      EXPECT_EQ(out, "") << c.valor;
    }
  }
}

TEST(Campos, DatesAndTimes) {
  std::string out;
  TDateTime d = core::EncodeDateTime(2027, 1, 5, 14, 5, 9);
  AppendDate6(out, d);
  AppendDate8(out, d);
  AppendTime6(out, d);
  EXPECT_EQ(out, "050127" "05012027" "140509");
}

TEST(Campos, CutsThatChangeTheValue) {
  // The result is the part cut off on the left when it holds more than zeros: to eight digits,
  // 0000012345 loses only "00", while 1012345678 loses "10". Surrounding blanks do not count
  // towards the width.
  EXPECT_EQ(SignificantCut("0000012345", 8), "");
  EXPECT_EQ(SignificantCut("1012345678", 8), "10");
  EXPECT_EQ(SignificantCut("12", 8), "");
  EXPECT_EQ(SignificantCut(" 0012345678 ", 8), "");
  EXPECT_EQ(RegistryDigits("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(RegistryDigits("123 456-X"), "123456X");  // a letter is kept, and the writer then shows it
}

TEST(LinhaRetorno, DecodesAndRefusesFields) {
  // Positions: 3-7 12345, 9-14 000150, 16-21 010170, 22-27 311269, 28-33 zeros, 34-39 blanks,
  // 40-45 "ABC  x", where the line ends. The 5 is the line number that error messages quote.
  ReturnLine l("1 12345 000150 010170311269000000      ABC  x", 5);
  EXPECT_EQ(l.Text(3, 5), "12345");
  EXPECT_EQ(l.Text(38, 8, true), "ABC  x");
  EXPECT_EQ(l.Amount(9, 6), Currency(1.50));
  EXPECT_EQ(l.Integer(3, 5), 12345);
  EXPECT_EQ(l.Date6(16), core::EncodeDate(1970, 1, 1)) << "70 is 1970";
  EXPECT_EQ(l.Date6(22), core::EncodeDate(2069, 12, 31)) << "69 is 2069";
  EXPECT_EQ(l.Date6(28), 0) << "zeros are no date";
  EXPECT_EQ(l.Date6(34), 0) << "blanks are no date";
  EXPECT_EQ(l.Amount(2, 6, true), Currency(123.45)) << "a trimmed amount";
  EXPECT_THROW(l.Amount(2, 6), core::EConvertError) << "blanks in an untrimmed amount";
  EXPECT_THROW(l.Amount(40, 10), core::EConvertError) << "past the end of the line";
  EXPECT_THROW(l.Date6(37), core::EConvertError) << "a date with a letter";
  EXPECT_THROW(l.Date6(9), core::EConvertError) << "day 00";
  EXPECT_THROW(l.Date8(40), core::EConvertError) << "a cut date";
  EXPECT_THROW(l.Integer(38, 5), core::EConvertError);
  try {
    l.Amount(40, 6);
  } catch (const core::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Valor inválido na linha 5, posições 40-45 do retorno: 'ABC  x'");
  }
  // Reading beyond the end gives an empty text instead of the out_of_range that a plain substr
  // would throw.
  EXPECT_EQ(ReturnLine("", 1).Raw(5, 3), "");
}

}  // namespace
