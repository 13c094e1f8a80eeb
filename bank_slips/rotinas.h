#pragma once
// Shared routines of the slips and bank files: text fitting, check digits, the due-date factor
// and edit masks. Digit routines convert each character on its own and raise core::EConvertError
// on anything but a decimal digit.
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace cobranca {

using core::TDateTime;

// The text upper-cased, trimmed, reduced to the characters a bank file may hold (accented
// capitals folded to their letter, anything else a blank) and fitted to `tamanho` characters:
// left-aligned keeps the first characters and fills on the right, right-aligned keeps the last
// and fills on the left. A fill that is not a digit or an ASCII letter becomes a blank.
std::string FormatarTexto(std::string_view texto, int tamanho, bool alinharEsquerda, char preenchimento);

// Weights 2,1,2,1... from the right, digits of the products added; 10 - sum mod 10, 0 for 10.
std::string Modulo10(std::string_view texto);
// Weights 2..base from the right, repeating; r = sum mod 11. Raw gives r ("0" to "10"), otherwise
// 11 - r, with 0 when that exceeds 9.
std::string Modulo11(std::string_view texto, int base, bool restoPuro = false);
// As Modulo11, but r = 0 gives "1" and r = 1 gives "0".
std::string Modulo11ZeroUm(std::string_view texto, int base, bool restoPuro = false);
// Each digit times the digit of "019731973197319731973" at its position, sum mod 10.
std::string Modulo10Pesos(std::string_view texto);
// The weighted sum behind Modulo11 (weights 2..base from the right).
int SomaModulo11(std::string_view texto, int base);
// The value of one decimal digit; core::EConvertError for any other character.
int ValorDigito(char c);

// Days from 7 October 1997 to the date, truncated towards zero, as decimal text. From 22 February
// 2025 on (count 10000) the factor restarts at 1000 and runs through 9999 again, as banks read it.
std::string CalcularFatorVencimento(TDateTime data);

// The text laid into an edit mask ("!000\.000\.000\-00;0; "): 0 9 # L l A a C c are character
// positions, "\" makes the next character a literal, other characters are literals, a leading "!"
// lays the text in from the right, the second section "0" says the text holds no literals and
// the third gives the blank for positions the text does not reach.
std::string AplicarMascara(std::string_view mascara, std::string_view texto);

// The characters that fitting the text right-aligned with zeros to `tamanho` drops; empty when it
// drops nothing but zeros. Such a cut would name another number.
std::string CorteSignificativo(std::string_view texto, int tamanho);
// Why a number cannot be written: "\"texto\" não cabe em n dígitos".
std::string MotivoNaoCabe(std::string_view texto, int tamanho);

// The text without blanks and control characters at either end (as Trim), without a copy.
std::string_view Aparar(std::string_view texto);

// The text from its first "-" or its first digit 1 to 9 on; empty when it has neither.
std::string RetirarZerosEsquerda(std::string_view texto);

}  // namespace cobranca
