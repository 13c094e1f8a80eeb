// Title-number digit and barcode free field of each of the 27 banks.
//
// Every expected value was worked out by hand from the bank's rule, on one small fixture:
// agency "12" (digit "3"), account "45" (digit "6"), beneficiary code "78" (digit "9"), agreement
// "5", portfolio "1", title number "23", post "4", company code "7", contract "1"/"2"/"3",
// instalment "1", due 03/07/2000; "Z(x,n)" below is x fitted right-aligned with zeros to n.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/clock.h"
#include "titulo_base.h"

using namespace cobranca;

namespace {

void base(TTitulo& t, const char* codigo) {
  teste::TituloBase(t, codigo);
  TContaBancaria& c = *t.Cedente->ContaBancaria;
  c.TipoContrato = "1";
  c.NumeroContrato = "2";
  c.DigitoContrato = "3";
  t.Cedente->CodigoEmpresaBanco = "7";
  t.Parcela = "1";
}

std::string campoLivre(const TTitulo& t) {
  std::string codigo = CodigoBanco3(t.Cedente->ContaBancaria->Banco->Codigo());
  auto& fn = OperacaoBanco<TGetCampoLivreCodigoBarra>(codigo, opGetCampoLivreCodigoBarra, "%s", "%s", codigo);
  return fn(t);
}

using teste::Ajuste;
using teste::nada;

struct Caso {
  const char* banco;
  const char* variante;
  Ajuste ajuste;
  const char* digito;
  const char* campoLivre;
};

class Bancos : public teste::BancosRegistrados {
 protected:
  static void verificar(const std::vector<Caso>& casos) {
    for (const auto& c : casos) {
      TTitulo t;
      base(t, c.banco);
      c.ajuste(t);
      EXPECT_EQ(t.DigitoNossoNumero(), c.digito) << c.banco << " " << c.variante;
      std::string livre = campoLivre(t);
      EXPECT_EQ(livre, c.campoLivre) << c.banco << " " << c.variante;
    }
  }
};

}  // namespace

TEST_F(Bancos, AgencyPortfolioAgreementLayout) {
  // Digit: M10("0012" "001" "0000000023"): from the right 3*2, 2*1, then the 1 of the portfolio
  // (11th) *2, the agency's 2 (14th) *1 and 1 (15th) *2 = 6+2+2+2+2 = 14 -> 6.
  // Free field: Z(Ag,4) Z(Cart,3) Z(Conv,7) Z(NN,10) DV.
  std::vector<Caso> casos;
  for (const char* b : {"707", "224", "246", "212", "643", "604"})
    casos.push_back({b, "", nada, "6", "0012001000000500000000236"});
  verificar(casos);
}

TEST_F(Bancos, Bank237ByCorrespondent) {
  verificar({
      // "01" "00000000023", base 7: 3*2 + 2*3 + 1*7 (12th) = 19, r 8 -> 3.
      {"237", "no correspondent", nada, "3", "0012010000000002300000450"},
      // "09" + NN "2": 2*2 + 9*7 = 67, r 1 -> "P"; NN "7": 14 + 63 = 77, r 0 -> "0".
      {"237", "P", [](TTitulo& t) { t.Carteira = "09"; t.NossoNumero = "2"; }, "P", "0012090000000000200000450"},
      {"237", "0", [](TTitulo& t) { t.Carteira = "09"; t.NossoNumero = "7"; }, "0", "0012090000000000700000450"},
      // "01" "34" "000000023": 6 + 6 + 4*5 + 3*6 + 1*7 = 57, r 2 -> 9; free field as without one.
      {"237", "320",
       [](TTitulo& t) {
         t.Cedente->ContaBancaria->BancoCorrespondente = "320";
         t.Cedente->ContaBancaria->CodigoAgenciaCorrespondente = "34";
       },
       "9", "0012010000000002300000450"},
      // The beneficiary code takes the account's place.
      {"237", "229", [](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = "229"; }, "3",
       "0012010000000002300000780"},
      {"237", "707", [](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = "707"; }, "3",
       "0012010000000002300000780"},
      // M11ZU("00000023"): 12, r 1 -> "0". "01" "26" "00000023" "0", base 7: 3*3 + 2*4 + 6*5 + 2*6 + 1*7
      // = 66, r 0 -> 0. Free field: Z(Ag,4) Z(Cart,2) yy Z(NN,8) "0" Z(Conta,7) "0".
      {"237", "422 in 2026", [](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = "422"; }, "0",
       "0012012600000023000000450"},
  });
}

TEST_F(Bancos, Bank237With422ChangesWithTheCalendarYear) {
  definirAno(2027);
  // yy "27": the 7 weighs 5 where the 6 did: 66 - 30 + 35 = 71, r 5 -> 6.
  verificar({{"237", "422 in 2027", [](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = "422"; }, "6",
              "0012012700000023000000450"}});
}

TEST_F(Bancos, Banks329And457) {
  verificar({
      {"329", "", nada, "3", "0012010000000002300000450"},
      {"457", "", nada, "3", "0012010000000002300000450"},
      {"329", "P", [](TTitulo& t) { t.Carteira = "09"; t.NossoNumero = "2"; }, "P", "0012090000000000200000450"},
      {"457", "0", [](TTitulo& t) { t.Carteira = "09"; t.NossoNumero = "7"; }, "0", "0012090000000000700000450"},
  });
}

TEST_F(Bancos, Bank001ByAgreementLength) {
  verificar({
      // NN/11: 3*2 + 2*3 = 12, r 1 -> 0. Z(NN,11) Z(Ag,4) Z(CC,8) Z(Cart,2).
      {"001", "short agreement", nada, "0", "0000000002300120000007801"},
      // Seven-character agreement, NN "24"/17: 8 + 6 = 14, r 3 -> 8. "000000" Z(NN,17) Z(Cart,2).
      {"001", "7-digit agreement",
       [](TTitulo& t) {
         t.Cedente->CodigoConvenio = "1234567";
         t.NossoNumero = "24";
       },
       "8", "0000000000000000000002401"},
  });
}

TEST_F(Bancos, Banks004275356) {
  verificar({
      // NN/7: 12, r 1 -> 0. Z(Ag,4) Z(Conta,7) Z(DConta,1) Z(NN,7) DV Z(Cart,2) "000".
      {"004", "", nada, "0", "0012000004560000023001000"},
      // M10(Z(NN,15) "0012" "0000045"): 5*2 -> 1, 4, 2, 1*2, 3, 2*2 = 16 -> 4.
      {"275", "", nada, "4", "0012000004560000000000023"},
      // Same digit; the free field's digit over Z(NN,13) "0012" "0000045" is also 4.
      {"356", "", nada, "4", "0012000004540000000000023"},
  });
}

TEST_F(Bancos, Bank033ByTitleNumberLength) {
  verificar({
      // NN/7: 12, r 1 -> 0. "9" Z(CC,7) "00000" Z(NN,7) DV "0" Z(Cart,3).
      {"033", "7 or fewer", nada, "0", "9000007800000000002300001"},
      // Eight characters, leading zeros included, switch to NN/12: 4*2 + 2*3 = 14, r 3 -> 8.
      {"033", "8 characters", [](TTitulo& t) { t.NossoNumero = "00000024"; }, "8", "9000007800000000002480001"},
  });
}

TEST_F(Bancos, Bank341) {
  // M10("0012" "00045" "001" "00000023") = 6+2+2+5+8+4+1 = 28 -> 2; M10("001200045") = 1+4+2+2 = 9 -> 1.
  verificar({{"341", "", nada, "2", "0010000002320012000451000"}});
}

TEST_F(Bancos, Bank453WeightedDigits) {
  verificar({
      // "0012" "01" "0000002" "3" "0000023" by 019731973...: 9+14+1+6+3+14+9 = 56, d 6 -> 4.
      // "0" Z(Ag,3) Z(TpC,2) Z(NrC,7) Z(DgC,1) Z(NN,7) DV "000".
      {"453", "", nada, "4", "0012010000002300000234000"},
      // Only the title number left: its last digit weighs 3. Sum 0 -> "0"; 9*3 = 27 ends in 7 -> "3".
      {"453", "sum ends in 0",
       [](TTitulo& t) {
         auto& c = *t.Cedente->ContaBancaria;
         c.CodigoAgencia = c.TipoContrato = c.NumeroContrato = c.DigitoContrato = "";
         t.NossoNumero = "0";
       },
       "0", "0000000000000000000000000"},
      {"453", "sum ends in 7",
       [](TTitulo& t) {
         auto& c = *t.Cedente->ContaBancaria;
         c.CodigoAgencia = c.TipoContrato = c.NumeroContrato = c.DigitoContrato = "";
         t.NossoNumero = "9";
       },
       "3", "0000000000000000000093000"},
  });
}

TEST_F(Bancos, Banks422479409347653745) {
  verificar({
      // M11ZU(NN/8): r 1 -> "0". "7" Z(Ag,5) Z(Conta,8) Z(DCC,1) Z(NN,8) DV "2".
      {"422", "", nada, "0", "7000120000004590000002302"},
      // NN "25"/8: 10 + 6 = 16, r 5 -> 6. Z(CC,9) Z(NN,14) DV "8".
      {"479", "", [](TTitulo& t) { t.NossoNumero = "25"; }, "6", "0000000780000000000002568"},
      // D1 = M11(NN/10) = 6; M11("1" "0000000025" "6") = 12+15+8+5 = 40, r 7 -> 4.
      // "04" "000703" Z(Ag,4) Z(DAg,1) Z(NN,10) D1 and that digit.
      {"409", "", [](TTitulo& t) { t.NossoNumero = "25"; }, "6", "0400070300123000000002564"},
      // M11("01" "000023") = 6 + 6 + 1*8 = 20, r 9 -> 2; M10(Z(NN,13) "0012" "0000078") = 25 -> 5.
      {"347", "", nada, "2", "0012000007850000000000023"},
      // M10("00000023") = 6 + 2 = 8 -> 2. "30000" Z(NN,8) Z(Emp,8) "0000".
      {"653", "", nada, "2", "3000000000023000000070000"},
      // NN "25"/11 -> 6; the agreement is trimmed. "3" Z(Cart,3) Z(Conv,9) Z(NN,11) DV.
      {"745", "",
       [](TTitulo& t) {
         t.NossoNumero = "25";
         t.Cedente->CodigoConvenio = " 5 ";
       },
       "6", "3001000000005000000000256"},
  });
}

TEST_F(Bancos, Bank399RegisteredAndNot) {
  auto correspondente637 = [](const char* digitoConta) {
    return [digitoConta](TTitulo& t) {
      t.NossoNumero = "25";
      t.Cedente->ContaBancaria->BancoCorrespondente = "637";
      t.Cedente->ContaBancaria->DigitoConta = digitoConta;
    };
  };
  verificar({
      // NN "25"/10, base 7: 10 + 6 = 16, r 5 -> 6. Z(NN,10) 6 Z(Ag,4) Z(Conta,5) Z(DConta,2) "001".
      {"399", "registered", [](TTitulo& t) { t.NossoNumero = "25"; }, "6", "0000000025600120004506001"},
      {"399", "637, one-digit account digit", correspondente637("6"), "6", "0000000025600120000456001"},
      {"399", "637, two-digit account digit", correspondente637("67"), "6", "0000000025600120004567001"},
      // Unregistered: M11("12345", 9) = 10+12+12+10+6 = 50, r 6 -> 5; Z(CC,7) Z("12",13) Z(Juliana,4) "2".
      {"399", "unregistered",
       [](TTitulo& t) {
         t.CobrancaRegistrada = 0;
         t.NossoNumero = "12345";
         t.DataJuliana = "3456";
       },
       "5", "0000078000000000001234562"},
      // Three characters or fewer leave nothing: thirteen zeros. M11("123") = 6+6+4 = 16 -> 6.
      {"399", "unregistered, short number",
       [](TTitulo& t) {
         t.CobrancaRegistrada = 0;
         t.NossoNumero = "123";
         t.DataJuliana = "3456";
       },
       "6", "0000078000000000000034562"},
  });
  // 637 with an empty account digit: the field comes out short (the barcode refuses it).
  TTitulo t;
  base(t, "399");
  correspondente637("")(t);
  EXPECT_EQ(campoLivre(t).size(), 23u);
}

TEST_F(Bancos, Bank748) {
  verificar({
      // M11("0012" "04" "00078" "00000023") = 6+6+16+21+28+18+2 = 97, r 9 -> 2.
      // F = "1" Z(Cart,1) Z(NN+DV,9) Z(Ag,4) Z(Posto,2) X "10"; M11(F) = 189, r 2 -> 9.
      {"748", "registered", nada, "2", "1100000023200120400078109"},
      // A zero beneficiary code falls back to the account: 82, r 5 -> 6; unregistered starts "3";
      // M11(F) = 208, r 10 -> 1.
      {"748", "account, unregistered",
       [](TTitulo& t) {
         t.Cedente->CodigoCedente = "0";
         t.CobrancaRegistrada = 0;
       },
       "6", "3100000023600120400045101"},
  });
}

TEST_F(Bancos, Bank756) {
  verificar({
      // "0012" "000000078" "9" "0000023" by 3,1,9,7 from the left: 9+14+49+24+9+14+9 = 128, r 7 -> 4.
      // Z(Cart,1) Z(Ag,4) Z(Cart,2) Z(CC,6) Z(DCC,1) Z(NN,7) DV, instalment "1" as "100".
      {"756", "", nada, "4", "1001201000078900000234100"},
  });
}

TEST_F(Bancos, Bank104) {
  auto numero = [](TTitulo& t) { t.NossoNumero = "12345678901234567"; };
  verificar({
      // M11(T, 9) = 314, r 6 -> 5. S = "000078" "9" "345" "1" "678" "2" "901234567"; M11(S) = 422, r 4 -> 7.
      {"104", "six-digit code", numero, "5", "0000789345167829012345677"},
      // Seven positions: S starts "0000078"; M11(S) = 380, r 6 -> 5.
      {"104", "seven-digit code",
       [numero](TTitulo& t) {
         numero(t);
         t.Cedente->Cedente7posicoes = true;
       },
       "5", "0000078345167829012345675"},
  });
}

TEST_F(Bancos, Bank021TwoCharacterDigitAndAsbaceKey) {
  verificar({
      // D1 = M11("00000023") = 0; M11("000000230", 10) = 17, r 6 -> 5.
      // S = Z(NN,8) Z("45"+"6",11) "4" "021"; ASBACE D1 = 31 -> 9, r(S+"9") = 149 mod 11 = 6 -> 5.
      {"021", "", nada, "05", "0000002300000000456402195"},
      // NN "31": D1 = 9 but r(S+"9") = 144 mod 11 = 1, so D1 wraps to 0: r(S+"0") = 126 mod 11 = 5 -> 6.
      // Digit: M11("00000031") = 11, r 0 -> 0; M11("000000310", 10) = 15, r 4 -> 7.
      {"021", "retry", [](TTitulo& t) { t.NossoNumero = "31"; }, "07", "0000003100000000456402106"},
  });
}

TEST_F(Bancos, EveryBankGivesATwentyFiveCharacterFreeField) {
  for (const auto& codigo : CodigosBancosSuportados()) {
    TTitulo t;
    base(t, codigo.c_str());
    EXPECT_EQ(campoLivre(t).size(), 25u) << codigo;
  }
}

TEST_F(Bancos, ANonDigitInAFieldARuleReadsIsTheConversionError) {
  // A character taken for a digit without a check gives a wrong digit that looks right.
  const struct {
    const char* banco;
    const char* variante;
    Ajuste ajuste;
  } casos[] = {
      {"341", "title number", [](TTitulo& t) { t.NossoNumero = "12A"; }},
      {"756", "beneficiary code", [](TTitulo& t) { t.Cedente->CodigoCedente = "000.123456"; }},
      {"756", "title number", [](TTitulo& t) { t.NossoNumero = "1-2"; }},
      {"756", "agency", [](TTitulo& t) { t.Cedente->ContaBancaria->CodigoAgencia = "1 2"; }},
      {"021", "account", [](TTitulo& t) { t.Cedente->ContaBancaria->NumeroConta = "4.5"; }},
  };
  for (const auto& c : casos) {
    TTitulo t;
    base(t, c.banco);
    c.ajuste(t);
    EXPECT_THROW(t.DigitoNossoNumero() + campoLivre(t), core::EConvertError) << c.banco << " " << c.variante;
    EXPECT_THROW(campoLivre(t), core::EConvertError) << c.banco << " " << c.variante;
  }
}

TEST_F(Bancos, JulianDateOfBank399) {
  auto& fn = *ProcurarClasseBanco("TBanco399")->Operacao<TDataJuliano>(opDataJuliano);
  EXPECT_EQ(fn(core::EncodeDate(2026, 2, 1)), 326);    // day 32 of a year ending in 6
  EXPECT_EQ(fn(core::EncodeDate(2024, 12, 31)), 3664);  // leap year: day 366
}
