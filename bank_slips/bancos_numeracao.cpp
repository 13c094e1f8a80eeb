// Check digit of the title number and free field of the barcode, bank by bank.
#include "bank_slips/bancos_regras.h"

#include <array>

#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca::regras {

// As the callers use it, index counts from 1: index 3 and count 6 take the third to the eighth
// character.
std::string Parte(std::string_view x, size_t index, size_t count) { return core::Copy(x, index, count); }

// Fits the title number to n digits, but throws when the cut would lose something significant.
// Every rule that calls it can therefore fail on a long number, with a message that identifies the
// title and says why it does not fit.
std::string Campos::NN(int n) const {
  if (!CorteSignificativo(nn, n).empty())
    throw core::Exception("Valor inválido no boleto - " + IdentificarTitulo(titulo) + " - NossoNumero: " +
                          MotivoNaoCabe(nn, n));
  return Z(nn, n);
}

// The year is read from the clock at the moment of the call, not from the title. The remainder is
// padded, so 2007 gives 07 and not 7.
std::string AnoCorrente2() { return Z(std::to_string(core::YearOf(core::Now()) % 100), 2); }

namespace {

// Remainder 0 gives "0", 1 gives "P", otherwise 11 - r.
std::string digitoOuP(int r) {
  if (r == 0) return "0";
  if (r == 1) return "P";
  // With 0 and 1 handled above, remainders 2 to 10 give 9 down to 1, always a single character.
  return std::to_string(11 - r);
}

// Banks that share one layout: agency, portfolio, agreement and a ten-digit title number.
std::string digitoAgCartNN(const Campos& c) { return M10(Z(c.ag, 4) + Z(c.cart, 3) + c.NN(10)); }
std::string livreAgCartConvNN(const Campos& c) {
  // The widths are 4 + 3 + 7 + 10 and one digit, 25 in all. The other free fields in this file
  // also add up to 25, so a change to one width must be balanced by another.
  return Z(c.ag, 4) + Z(c.cart, 3) + Z(c.conv, 7) + c.NN(10) + c.DV();
}

// Bank 237: the digit's base text by correspondent bank.
std::string base237(const Campos& c) {
  // Each of the three forms is 13 characters long: 2 + 2 + 9 here, 2 + 2 + 8 + 1 for 422 and 2 +
  // 11 otherwise.
  if (c.bc == "320") return Z(c.cart, 2) + Z(c.agc, 2) + c.NN(9);
  if (c.bc == "422") return Z(c.cart, 2) + AnoCorrente2() + c.NN(8) + M11ZU(c.NN(8), 9);
  return Z(c.cart, 2) + c.NN(11);
}

std::string livre237(const Campos& c) {
  std::string inicio = Z(c.ag, 4) + Z(c.cart, 2);
  // These two correspondents take the account part from c.cc, the others from c.conta.
  if (c.bc == "229" || c.bc == "707") return inicio + c.NN(11) + Z(c.cc, 7) + "0";
  // Year, eight digits and their digit fill the 11 places that c.NN(11) takes in the other forms.
  // They must stay the same as in base237, whose digit covers them.
  if (c.bc == "422") return inicio + AnoCorrente2() + c.NN(8) + M11ZU(c.NN(8), 9) + Z(c.conta, 7) + "0";
  return inicio + c.NN(11) + Z(c.conta, 7) + "0";
}

std::string livre399(const Campos& c) {
  if (c.titulo.CobrancaRegistrada == 0) {
    // An unregistered title drops the last three characters of its number: 123456789 becomes
    // 123456, then is zero-filled to 13. A number of three characters or fewer leaves only zeros.
    std::string nn = c.nn.size() > 3 ? c.nn.substr(0, c.nn.size() - 3) : std::string();
    return Z(c.cc, 7) + Z(nn, 13) + Z(c.titulo.DataJuliana, 4) + "2";
  }
  // The account part must be seven characters: 5 + 2, or for correspondent 637 either 6 + 1 or 5 +
  // 2, according to the length of the account digit.
  std::string conta;
  if (c.bc != "637")
    conta = Z(c.conta, 5) + Z(c.dconta, 2);
  else if (c.dconta.size() == 1)
    conta = Z(c.conta, 6) + c.dconta;
  else
    conta = Z(c.conta, 5) + c.dconta;
  // Widths are 10 + 1 + 4 + 7 + 3. The digit is computed here with the formula that the 399 rule
  // uses for registered titles.
  return c.NN(10) + M11(c.NN(10), 7) + Z(c.ag, 4) + conta + "001";
}

std::string x748(const Campos& c) {
  std::string x = Z(c.cc, 5);
  // A code of zeros means it is not filled in, and the account number takes its place. The check
  // digit and the free field for 748 both go through here, so they use the same value.
  return x == "00000" ? Z(c.conta, 5) : x;
}

std::string digito756(const Campos& c) {
  // The weights repeat from the left over 4 + 9 + 1 + 7 = 21 digits, so a change in any width
  // would shift the weights of what follows.
  static constexpr std::array<int, 4> kPesos = {3, 1, 9, 7};
  std::string s = Z(c.ag, 4) + Z(c.cc, 9) + Z(c.dcc, 1) + c.NN(7);
  int soma = 0;
  for (size_t i = 0; i < s.size(); ++i) soma += ValorDigito(s[i]) * kPesos[i % 4];
  int r = soma % 11;
  // Agency 0001, code 000000002, digit 1 and number 0000001 add up to 7 + 6 + 1 + 3 = 17; the
  // remainder is 6 and the digit 5. Remainders 0 and 1 would give 11 and 10, so both become 0.
  return r <= 1 ? "0" : std::to_string(11 - r);
}

std::string livre104(const Campos& c) {
  std::string t = c.NN(17);
  // Either seven digits of the code or six plus the digit, always seven in width.
  std::string k = c.titulo.Cedente->Cedente7posicoes ? Z(c.cc, 7) : Z(c.cc, 6) + Z(c.dcc, 1);
  // The 17-digit number is rearranged: digits 3 to 5, digit 1, digits 6 to 8, digit 2, then digits
  // 9 to 17. With the seven in front that makes 24, and the last digit covers all of them.
  std::string s = k + t.substr(2, 3) + t.substr(0, 1) + t.substr(5, 3) + t.substr(1, 1) + t.substr(8, 9);
  return s + M11(s, 9);
}

std::string digito021(const Campos& c) {
  std::string d1 = M11(c.NN(8), 9);
  // The result has two digits, the second computed over the number with the first already
  // appended.
  return d1 + Modulo11(c.NN(8) + d1, 10);
}

// The two ASBACE digits of the bank-021 key.
std::string digitosAsbace(const std::string& s) {
  int soma = 0, peso = 2;
  for (size_t i = s.size(); i-- > 0;) {
    // Weights alternate 2, 1 from the right, and a product above 9 is reduced by 9, which equals
    // the sum of its digits. For the text 18: 8 x 2 = 16 gives 7, 1 x 1 gives 1, the sum is 8 and
    // the first digit 2.
    int p = ValorDigito(s[i]) * peso;
    soma += p > 9 ? p - 9 : p;
    peso = peso == 2 ? 1 : 2;
  }
  int d1 = 10 - soma % 10;
  // A sum that is a multiple of 10 gives 10, which is no digit.
  if (d1 == 10) d1 = 0;
  // A remainder of 1 raises the first digit and tries again; one raise always settles it, the
  // bound only keeps a malformed input from looping.
  for (int tentativa = 0; tentativa < 10; ++tentativa) {
    int r = M11r(s + std::to_string(d1), 7);
    // Remainder 1 would make the second digit 10. Changing the first digit changes the remainder,
    // so the second has to be computed again from the start.
    if (r == 1) {
      d1 = (d1 + 1) % 10;
      continue;
    }
    return std::to_string(d1) + std::to_string(r == 0 ? 0 : 11 - r);
  }
  throw core::Exception("Chave ASBACE sem dígitos válidos: " + s);
}

std::string livre021(const Campos& c) {
  // Eight digits of the title number, the account with its digit in 11, and the four fixed
  // characters make the 23-character key; digitosAsbace adds the last two.
  std::string s = c.NN(8) + Z(Parte(c.conta, 1, 11) + c.dconta, 11) + "4" + "021";
  return s + digitosAsbace(s);
}

// Each row holds the code, the digit of the title number and the free field. Several free fields
// call c.DV() and so carry the digit; others repeat the formula, and there a change to the digit
// has to be made in both places.
const RegraNumeracao kRegras[] = {
    {"707", digitoAgCartNN, livreAgCartConvNN},
    {"224", digitoAgCartNN, livreAgCartConvNN},
    {"246", digitoAgCartNN, livreAgCartConvNN},
    {"212", digitoAgCartNN, livreAgCartConvNN},
    {"643", digitoAgCartNN, livreAgCartConvNN},
    {"604", digitoAgCartNN, livreAgCartConvNN},
    {"237", [](const Campos& c) { return digitoOuP(M11r(base237(c), 7)); }, livre237},
    {"329", [](const Campos& c) { return digitoOuP(M11r(Z(c.cart, 2) + c.NN(11), 7)); },
     [](const Campos& c) { return Z(c.ag, 4) + Z(c.cart, 2) + c.NN(11) + Z(c.conta, 7) + "0"; }},
    {"457", [](const Campos& c) { return digitoOuP(M11r(Z(c.cart, 2) + c.NN(11), 7)); },
     [](const Campos& c) { return Z(c.ag, 4) + Z(c.cart, 2) + c.NN(11) + Z(c.conta, 7) + "0"; }},
    {"001", [](const Campos& c) { return c.conv.size() == 7 ? M11(c.NN(17), 9) : M11(c.NN(11), 9); },
     [](const Campos& c) {
       // Six zeros, 17 digits and two of the portfolio leave no room for agency and account, which
       // the 11-digit form below includes.
       if (c.conv.size() == 7) return "000000" + c.NN(17) + Z(c.cart, 2);
       return c.NN(11) + Z(c.ag, 4) + Z(c.cc, 8) + Z(c.cart, 2);
     }},
    {"004", [](const Campos& c) { return M11(c.NN(7), 9); },
     [](const Campos& c) {
       return Z(c.ag, 4) + Z(c.conta, 7) + Z(c.dconta, 1) + c.NN(7) + Z(c.DV(), 1) + Z(c.cart, 2) + "000";
     }},
    {"275", [](const Campos& c) { return M10(c.NN(15) + Z(c.ag, 4) + Z(c.conta, 7)); },
     [](const Campos& c) { return Z(c.ag, 4) + Z(c.conta, 7) + Z(c.dconta, 1) + c.NN(13); }},
    {"356", [](const Campos& c) { return M10(c.NN(15) + Z(c.ag, 4) + Z(c.conta, 7)); },
     [](const Campos& c) {
       return Z(c.ag, 4) + Z(c.conta, 7) + M10(c.NN(13) + Z(c.ag, 4) + Z(c.conta, 7)) + c.NN(13);
     }},
    {"033", [](const Campos& c) { return c.nn.size() > 7 ? M11(c.NN(12), 9) : M11(c.NN(7), 9); },
     [](const Campos& c) {
       // A short number is preceded by five zeros, so both forms give it 12 places.
       if (c.nn.size() > 7) return "9" + Z(c.cc, 7) + c.NN(12) + c.DV() + "0" + Z(c.cart, 3);
       return "9" + Z(c.cc, 7) + "00000" + c.NN(7) + c.DV() + "0" + Z(c.cart, 3);
     }},
    {"341", [](const Campos& c) { return M10(Z(c.ag, 4) + Z(c.conta, 5) + Z(c.cart, 3) + c.NN(8)); },
     [](const Campos& c) {
       return Z(c.cart, 3) + c.NN(8) + M10(Z(c.ag, 4) + Z(c.conta, 5) + Z(c.cart, 3) + c.NN(8)) + Z(c.ag, 4) +
              Z(c.conta, 5) + M10(Z(c.ag, 4) + Z(c.conta, 5)) + "000";
     }},
    {"453",
     [](const Campos& c) {
       // The first character of the result is the remainder; 3 gives digit 7, and 0 stays 0
       // because 10 - 0 would take two characters.
       int d = Modulo10Pesos(Z(c.ag, 4) + Z(c.tpc, 2) + Z(c.nrc, 7) + Z(c.dgc, 1) + c.NN(7))[0] - '0';
       return d == 0 ? std::string("0") : std::to_string(10 - d);
     },
     [](const Campos& c) {
       return "0" + Z(c.ag, 3) + Z(c.tpc, 2) + Z(c.nrc, 7) + Z(c.dgc, 1) + c.NN(7) + Z(c.DV(), 1) + "000";
     }},
    {"422", [](const Campos& c) { return M11ZU(c.NN(8), 9); },
     [](const Campos& c) {
       return "7" + Z(c.ag, 5) + Z(c.conta, 8) + Z(c.dcc, 1) + c.NN(8) + Z(c.DV(), 1) + "2";
     }},
    {"399",
     [](const Campos& c) { return c.titulo.CobrancaRegistrada != 0 ? M11(c.NN(10), 7) : M11(c.nn, 9); },
     livre399},
    {"479", [](const Campos& c) { return M11(c.NN(8), 9); },
     [](const Campos& c) { return Z(c.cc, 9) + c.NN(14) + c.DV() + "8"; }},
    {"409", [](const Campos& c) { return M11(c.NN(10), 9); },
     [](const Campos& c) {
       // The second digit covers a leading 1, the ten digits and d1, so d1 has to be ready first.
       std::string d1 = M11(c.NN(10), 9);
       return "04" + core::FormatDateTime("yymmdd", c.titulo.DataVencimento) + Z(c.ag, 4) + Z(c.dag, 1) +
              c.NN(10) + d1 + M11("1" + c.NN(10) + d1, 9);
     }},
    {"347", [](const Campos& c) { return M11(Z(c.cart, 2) + c.NN(6), 9); },
     [](const Campos& c) {
       return Z(c.ag, 4) + Z(c.cc, 7) + M10(c.NN(13) + Z(c.ag, 4) + Z(c.cc, 7)) + c.NN(13);
     }},
    {"653", [](const Campos& c) { return M10(c.NN(8)); },
     [](const Campos& c) { return "30000" + c.NN(8) + Z(c.emp, 8) + "0000"; }},
    {"745", [](const Campos& c) { return M11(c.NN(11), 9); },
     [](const Campos& c) { return "3" + Z(c.cart, 3) + Z(core::Trim(c.conv), 9) + c.NN(11) + c.DV(); }},
    {"748", [](const Campos& c) { return M11(Z(c.ag, 4) + Z(c.posto, 2) + x748(c) + c.NN(8), 9); },
     [](const Campos& c) {
       // The number and its digit are joined before the fit to nine. The 24 characters of f then
       // get a digit of their own, computed over all of them.
       std::string f = std::string(c.titulo.CobrancaRegistrada == 1 ? "1" : "3") + Z(c.cart, 1) +
                       Z(c.nn + c.DV(), 9) + Z(c.ag, 4) + Z(c.posto, 2) + x748(c) + "10";
       return f + M11(f, 9);
     }},
    {"756", digito756,
     [](const Campos& c) {
       return Z(c.cart, 1) + Z(c.ag, 4) + Z(c.cart, 2) + Z(RetirarZerosEsquerda(c.cc), 6) + Z(c.dcc, 1) +
              c.NN(7) + Z(c.DV(), 1) + FormatarTexto(c.parc, 3, true, '0');
     }},
    {"104", [](const Campos& c) { return M11(c.NN(17), 9); }, livre104},
    {"021", digito021, livre021},
};

}  // namespace

const RegraNumeracao& RegraNumeracaoBanco(std::string_view codigo) {
  for (const auto& r : kRegras)
    if (codigo == r.codigo) return r;
  throw std::logic_error("no numbering rule for bank " + std::string(codigo));
}

// The time of day is dropped before the subtraction, and 1 is added so that 1 January is day 1.
// For 5 March 2024 the day is 31 + 29 + 5 = 65 and the result 654; 1 January 2023 gives 13, which
// livre399 pads to four digits.
int DataJuliano399(TDateTime data) {
  // Day of the year followed by the last digit of the year, the bank's four-digit form.
  core::DateParts d = core::DecodeDate(data);
  int dia = static_cast<int>(core::DateOf(data) - core::EncodeDate(d.year, 1, 1)) + 1;
  return dia * 10 + d.year % 10;
}

}  // namespace cobranca::regras
