/*
 * Checks the value types and text helpers that the data code builds on: Variant with its
 * conversions, equality and exact money, string functions over UTF-8 text, and the INI document.
 * The tests share no state and can run in any order. Where a function has a counterpart, the test
 * sends a value through both and compares, as with Latin-1, UTF-8 code points and the INI text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/ini.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"

using namespace core;

// Equality crosses number kinds but not the line between kinds of value: integer 3 equals 3.0,
// while the text "1" differs from the number 1 and Null differs from 0. Null still reads as an
// empty text.
TEST(Variant, ConversionsAndEquality) {
  EXPECT_TRUE(Variant().IsNull());
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_EQ(Variant(2.5).AsString(), "2,5");
  EXPECT_EQ(Variant("3,25").AsFloat(), 3.25);
  EXPECT_EQ(Variant(int64_t{3}), Variant(3.0));
  EXPECT_NE(Variant(), Variant(0));
  EXPECT_EQ(Variant(), Variant::Null());
  EXPECT_NE(Variant("1"), Variant(1));
  EXPECT_EQ(Variant::DateTime(EncodeDate(2024, 1, 2)).AsString(), "02/01/2024");
  EXPECT_EQ(Variant::Blob("a\0b").Type(), VarType::Blob);
  EXPECT_THROW(Variant("x").AsFloat(), EConvertError);
  EXPECT_TRUE(Variant("True").AsBoolean());
}

TEST(Variant, CarriesMoneyExactly) {
  // A unit is a ten-thousandth, so 92233720368547758 units are 9223372036854,7758.
  Variant big(Currency::FromUnits(92233720368547758));  // more digits than a double holds
  EXPECT_EQ(big.Type(), VarType::Currency);
  EXPECT_EQ(big.AsString(), "9223372036854,7758");
  EXPECT_EQ(big.AsCurrency().Units(), 92233720368547758);
  // One unit apart, these two fall on the same double; a comparison that went through double would
  // call them equal.
  EXPECT_NE(big, Variant(Currency::FromUnits(92233720368547759)));
  EXPECT_EQ(Variant(Currency(2.5)), Variant(2.5)) << "numbers compare by value across their kinds";
  EXPECT_EQ(Variant(0.1 + 0.2).AsCurrency(), Currency(0.3));
  EXPECT_EQ(Variant("1234,5678").AsCurrency().Units(), 12345678);
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(Variant(Currency(2.5)).AsInteger(), 2);
  EXPECT_EQ(Variant(Currency(3.5)).AsInteger(), 4);
}

TEST(Strings, AccentedCaseAndHelpers) {
  EXPECT_EQ(AnsiUpperCase("ação é"), "AÇÃO É");
  EXPECT_EQ(AnsiLowerCase("AÇÃO"), "ação");
  // UpperCase changes ASCII letters alone and leaves ç and ã as they are, unlike AnsiUpperCase
  // above.
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  // Without rfReplaceAll just the first match is replaced.
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfNone), "a+b-c");
  EXPECT_EQ(StringReplace("Where x", "WHERE", "and", rfIgnoreCase), "and x");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  // Positions count from 1, for Copy as for Pos; a start past the end gives an empty text, not an
  // error.
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abc", 5, 3), "");
  EXPECT_EQ(Pos("cd", "abcdef"), 3u);
  EXPECT_EQ(Latin1ToUtf8(Utf8ToLatin1("São Paulo")), "São Paulo");
  // ã takes two bytes in UTF-8 and one in Latin-1, so "São" shrinks from four bytes to three.
  EXPECT_EQ(Utf8ToLatin1("São").size(), 3u);
  EXPECT_EQ(Utf8Length("ação"), 4u);
}

// SameText folds ASCII letters only, wherever in the text the two differ; texts it calls equal
// hash alike when the hash ignores ASCII case, at every length around its eight-byte words.
TEST(Strings, SameTextFoldsAsciiLettersOnly) {
  // The pairs "a@" and "A`", or "[" and "{", differ by the same bit (0x20) that separates small
  // from capital letters. A comparison that masked that bit without checking for a letter would
  // call them equal.
  struct Caso {
    const char *a, *b;
    bool same;
  } casos[] = {{"", "", true},
               {"CODIGO", "CODIGO", true},
               {"codigo", "CODIGO", true},
               {"CodIgo_1", "cODiGO_1", true},
               {"sequencial_produto_base", "SEQUENCIAL_PRODUTO_BASE", true},
               {"Sequencial_Produto_Bas", "SEQUENCIAL_PRODUTO_BASE", false},
               {"CODIGO", "CODIGA", false},
               {"CODIGO", "CODIG", false},
               {"a@", "A`", false},
               {"[", "{", false},
               {"ação", "AçãO", true},
               {"ação", "AÇÃO", false}};
  for (const Caso& c : casos) {
    EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameText(c.b, c.a), c.same) << c.b << " / " << c.a;
    // Hashes are compared for equal texts only, because different texts may share a hash.
    if (c.same) {
      EXPECT_EQ(TextHash(c.a, true), TextHash(c.b, true)) << c.a << " / " << c.b;
    }
  }
  // 31 characters give lengths from 0 to 31: up to three whole words of eight, with each possible
  // remainder.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz_0123";
  for (size_t n = 0; n <= letters.size(); ++n) {
    const std::string small = letters.substr(0, n);
    EXPECT_EQ(TextHash(small, true), TextHash(UpperCase(small), true)) << small;
  }
}

// Code points of every length round-trip; a malformed byte is read as itself, one byte at a time,
// so nothing after it is swallowed.
TEST(Strings, Utf8CodePoints) {
  struct Case {
    std::string text;
    std::vector<char32_t> points;
  } cases[] = {
      {"a\u00e7\u20ac\U0001F600", {U'a', 0xE7, 0x20AC, 0x1F600}},
      {"\xC3(", {0xC3, U'('}},     // lead byte without its continuation
      {"x\xE2\x82", {U'x', 0xE2, 0x82}},  // cut short at the end
      {"\x80", {0x80}},            // a lone continuation byte
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // DecodeUtf8 moves i itself and has to take at least one byte, or this loop would not end.
    for (size_t i = 0; i < c.text.size();) got.push_back(DecodeUtf8(c.text, i));
    EXPECT_EQ(got, c.points) << c.text;
  }
  std::string out;
  // Only the well-formed text goes back. A stray byte such as 0xC3 was read as code point U+00C3,
  // which encodes as two bytes, so the malformed texts would not return unchanged.
  for (char32_t cp : cases[0].points) AppendUtf8(cp, out);
  EXPECT_EQ(out, cases[0].text);
}

TEST(Ini, RoundTripKeepsOrderAndIgnoresCase) {
  IniDocument ini = IniDocument::Parse("; note\r\n[Main]\r\nA=1\r\nb = x=y\r\n[Other]\r\nC=\r\n");
  EXPECT_EQ(ini.ReadString("main", "a"), "1");
  // The line splits at its first equals sign. The name "b " loses its space, while the value keeps
  // both its leading space and the second equals sign.
  EXPECT_EQ(ini.ReadString("MAIN", "B"), " x=y");
  // "C=" has an empty value but still counts as present.
  EXPECT_TRUE(ini.ValueExists("other", "c"));
  EXPECT_EQ(ini.ReadInteger("Main", "missing", 9), 9);
  ini.WriteString("Main", "A", "2");
  ini.WriteInteger("New", "K", 5);
  // Parsing the written text again shows that a changed key stays in its section and that a new
  // section goes to the end.
  IniDocument again = IniDocument::Parse(ini.ToString());
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Main", "Other", "New"}));
  EXPECT_EQ(again.ReadInteger("new", "k"), 5);
  EXPECT_EQ(again.ReadString("Main", "A"), "2");
  again.EraseSection("other");
  EXPECT_FALSE(again.SectionExists("Other"));
}
