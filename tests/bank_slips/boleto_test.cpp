// The five texts each bank prints on its slip (FormatarBoleto).
//
// Fixture as in the per-bank numbering table: agency "12" (digit "3"), account "45" (digit "6"),
// beneficiary code "78" (digit "9"), agreement "5", portfolio "1", title number "23", post "4",
// account type "CC", bank use " U1 ". The title-number digits (DV) are those that table worked
// out: 6 for 707/224/246/212/643/604, 3 for 237/329/457, 0 for 001/004/033/399/409/422/479/745/104,
// 4 for 275/356/453/756, 2 for 341/347/653/748, "05" for 021. Every other expected text was
// written by hand from the bank's rule; "?..." are the caller's values a bank leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/clock.h"
#include "platform/core/exceptions.h"
#include "titulo_base.h"

using namespace cobranca;

namespace {

void base(TTitulo& t, const char* codigo) {
  teste::TituloBase(t, codigo);
  t.Cedente->ContaBancaria->TipoConta = "CC";
  t.Cedente->ContaBancaria->UsoBanco = " U1 ";
}

struct Textos {
  std::string agencia = "?ag", nossoNumero = "?nn", carteira = "?cart", especie = "?esp", uso = "?uso";
  bool operator==(const Textos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Textos& t) {
  return os << "[" << t.agencia << "|" << t.nossoNumero << "|" << t.carteira << "|" << t.especie << "|" << t.uso
            << "]";
}

Textos formatar(const TTitulo& t) {
  std::string codigo = CodigoBanco3(t.Cedente->ContaBancaria->Banco->Codigo());
  auto& fn = OperacaoBanco<TFormatarBoleto>(codigo, opFormatarBoleto, "%s", "%s", codigo);
  Textos x;
  fn(t, x.agencia, x.nossoNumero, x.carteira, x.especie, x.uso);
  return x;
}

using teste::Ajuste;
using teste::nada;

struct Caso {
  const char* banco;
  const char* variante;
  Ajuste ajuste;
  Textos esperado;
};

class Boleto : public teste::BancosRegistrados {
 protected:
  static void verificar(const std::vector<Caso>& casos) {
    for (const auto& c : casos) {
      TTitulo t;
      base(t, c.banco);
      c.ajuste(t);
      EXPECT_EQ(formatar(t), c.esperado) << c.banco << " " << c.variante;
    }
  }
};

Ajuste imprimirDigito = [](TTitulo& t) { t.Cedente->ContaBancaria->ImprimirDigitoBoleto = 1; };

TEST_F(Boleto, EveryBankOnTheCommonFixture) {
  verificar({
      {"707", "", nada, {"0012-3/0000078-9", "00123/001/0000000023-6", "001", "DM", " U1 "}},
      {"237", "", nada, {"0012-3/0000078-9", "01/00000000023-3", "01", "DM", " U1 "}},
      {"001", "bare number", nada, {"0012-3/00000078-9", "00000000023", "01", "DM", "U1"}},
      {"001", "with its digit", imprimirDigito, {"0012-3/00000078-9", "00000000023-0", "01", "DM", "U1"}},
      {"001", "7-character agreement, number of 17",
       [](TTitulo& t) { t.Cedente->CodigoConvenio = "1234567"; },
       {"0012-3/00000078-9", "00000000000000023", "01", "DM", "U1"}},
      {"004", "", nada, {"0012-3/0000078-9", "0000023-0", "01", "DM", "U1"}},
      {"275", "", nada, {"0012/0000045-6", "000000000000023-4", "1", "", "U1"}},
      // The agency text's digit is M10("0000023" "0012" "0000045") = 4; the number has none.
      {"356", "", nada, {"0012/0000045-4", "0000023", "01", "DM", "U1"}},
      {"033", "", nada, {"0012/0000078", "0000023-0", "001", "DM", "U1"}},
      {"033", "long code and number",
       [](TTitulo& t) {
         t.Cedente->CodigoCedente = "12345678";
         t.NossoNumero = "00000024";  // 8 characters: number of 12, digit 8 (per-bank table)
       },
       {"0012/012345678", "000000000024-8", "001", "DM", "U1"}},
      {"341", "", nada, {"0012/00078-9", "001/00000023-2", "001", "DM", "U1"}},
      {"453", "", nada, {"0012 CC.0000045-6", "0000023-4", "CV", "DM", "00000000U1"}},
      {"422", "", nada, {"00012/00000078-9", "00000023-0", "01", "DM", "U1"}},
      {"399", "registered", nada, {"0012/00045-06", "0000000023-0", "?cart", "", "U1"}},
      {"479", "", nada, {"12/78", "            23-0", "1  ", "DM", "U1"}},
      // M11("1" "0000000023" "0"; 9) = 9 + 8 + 1*5 = 22, r 0 -> 0.
      {"409", "", nada, {"  12-3/000078-9", "1/00000000230/0", "1  ", "DM", "U1"}},
      {"347", "", nada, {"0012.0000078.5", "0000000000023", "1 ", "05", "U1"}},
      {"653", "", nada, {"0012/000000078-9", "00000023", "001", "DM", "U1"}},
      {"745", "receipt keeps the caller's kind", nada, {"0012/000000005", "0000000023-0", "?cart", "?esp", "U1"}},
      {"745", "duplicate", [](TTitulo& t) { t.EspecieDocumento = edDuplicataMercantil; },
       {"0012/000000005", "0000000023-0", "?cart", "DM", "U1"}},
      {"745", "duplicate by indication", [](TTitulo& t) { t.EspecieDocumento = edDuplicataMercantialIndicacao; },
       {"0012/000000005", "0000000023-0", "?cart", "DMI", "U1"}},
      // Characters 3-8 of a two-character number are empty: six zeros.
      {"748", "", nada, {"0012.4.00078", "23/000000-2", "001", "DM", "00000U1"}},
      {"748", "blank bank use leaves the caller's", [](TTitulo& t) { t.Cedente->ContaBancaria->UsoBanco = "  "; },
       {"0012.4.00078", "23/000000-2", "001", "DM", "?uso"}},
      {"756", "bare number", nada, {"0012/0000789", "0000023", "1", "DM", "U1"}},
      {"756", "with its digit", imprimirDigito, {"0012/0000789", "0000023-4", "1", "DM", "U1"}},
      {"104", "", nada, {"0012/000078-9", "00000000000000023-0", "1 ", "RC", "U1"}},
      {"104", "seven positions", [](TTitulo& t) { t.Cedente->Cedente7posicoes = true; },
       {"0012/0000078-9", "00000000000000023-0", "1 ", "RC", "U1"}},
      {"246", "", nada, {"00012/000000789", "00123/001/0000000023-6", "001", "DM", "U1"}},
      {"212", "", nada, {"00012/000000789", "00123/001/0000000023-6", "001", "DM", "U1"}},
      {"643", "digit glued to the number", nada, {"0012/0000078", "0012/001/00000000236", "001", "DM", " U1 "}},
      {"224", "", nada, {"0012/0000000789", "0012/001/0000000023-6", "001", "DM", " U1 "}},
      {"021", "two-character digit", nada, {"0012/00000000078-9", "00000023-05", "01", "DM", "U1"}},
      {"604", "", nada, {"00123/000000789", "00123/001/0000000023-6", "001", "DM", "U1"}},
      {"329", "", nada, {"0012/0000078-9", "00000000023-3", "001", "DM", "00000U1"}},
      {"457", "", nada, {"0012-3/0000078-9", "01/00000000023-3", "01", "DM", " U1 "}},
  });
}

TEST_F(Boleto, Bank237Branches) {
  auto correspondente = [](const char* bc) {
    return [bc](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = bc; };
  };
  verificar({
      {"237", "long beneficiary code printed whole", [](TTitulo& t) { t.Cedente->CodigoCedente = "123456789"; },
       {"0012-3/123456789-9", "01/00000000023-3", "01", "DM", " U1 "}},
      {"237", "standard number layout",
       [](TTitulo& t) { t.Cedente->ContaBancaria->NossoNumeroRegraPadrao = 1; },
       {"0012-3/0000078-9", "001/0023/0000023-3", "001", "DM", "00000U1"}},
      // yy 26, M11ZU("00000023") = 0, DV 0 (per-bank table).
      {"237", "422 with a blank bank use",
       [](TTitulo& t) {
         t.Cedente->ContaBancaria->BancoCorrespondente = "422";
         t.Cedente->ContaBancaria->UsoBanco = " ";
       },
       {"0012-3/0000078-9", "01/26000000230-0", "01", "DM", "CIP130"}},
      {"237", "422 with a bank use", correspondente("422"),
       {"0012-3/0000078-9", "01/26000000230-0", "01", "DM", "U1"}},
      // The standard layout only applies without a correspondent.
      {"237", "320 ignores the standard layout",
       [](TTitulo& t) {
         t.Cedente->ContaBancaria->BancoCorrespondente = "320";
         t.Cedente->ContaBancaria->CodigoAgenciaCorrespondente = "34";
         t.Cedente->ContaBancaria->NossoNumeroRegraPadrao = 1;
       },
       {"0012-3/0000078-9", "01/00000000023-9", "01", "DM", " U1 "}},
  });
}

TEST_F(Boleto, Bank399RegisteredOrNot) {
  verificar({
      {"399", "unregistered only empties the kind", [](TTitulo& t) { t.CobrancaRegistrada = 0; },
       {"?ag", "?nn", "?cart", "", "?uso"}},
      {"399", "637 with a one-character account digit",
       [](TTitulo& t) { t.Cedente->ContaBancaria->BancoCorrespondente = "637"; },
       {"0012/000045-6", "0000000023-0", "?cart", "", "U1"}},
      {"399", "637 with a two-character account digit",
       [](TTitulo& t) {
         t.Cedente->ContaBancaria->BancoCorrespondente = "637";
         t.Cedente->ContaBancaria->DigitoConta = "67";
       },
       {"0012/00045-67", "0000000023-0", "?cart", "", "U1"}},
  });
}

TEST_F(Boleto, DocumentKindTablesOf104And347) {
  struct Kind {
    TEspecieDocumento especie;
    const char* b104;
    const char* b347;
  } tabela[] = {
      {edAluguel, "", ""},
      {edApoliceSeguro, "AP", ""},
      {edCheque, "CH", ""},
      {edContrato, "", ""},
      {edContribuicaoConfederativa, "", ""},
      {edCosseguros, "", ""},
      {edDividaAtivaEstado, "", ""},
      {edDividaAtivaMunicipio, "", ""},
      {edDividaAtivaUniao, "", ""},
      {edDuplicataMercantil, "DM", "01"},
      {edDuplicataMercantialIndicacao, "DMI", "01"},
      {edDuplicataRural, "DR", ""},
      {edDuplicataServico, "DS", "08"},
      {edDuplicataServicoIndicacao, "DSI", "08"},
      {edFatura, "FAT", ""},
      {edLetraCambio, "LC", ""},
      {edMensalidadeEscolar, "ME", ""},
      {edNotaCreditoComercial, "NCC", ""},
      {edNotaCreditoExportacao, "NCE", ""},
      {edNotaCreditoIndustrial, "NCI", ""},
      {edNotaCreditoRural, "NCR", ""},
      {edNotaDebito, "ND", ""},
      {edNotaPromissoria, "NP", ""},
      {edNotaPromissoriaRural, "NPR", ""},
      {edNotaSeguro, "NS", "03"},
      {edOutros, "", ""},
      {edParcelaConsorcio, "PC", ""},
      {edRecibo, "RC", "05"},
      {edTriplicataMercantil, "TM", ""},
      {edTriplicataServico, "TS", ""},
      {edWarrant, "", ""},
  };
  ASSERT_EQ(std::size(tabela), 31u);
  for (const Kind& k : tabela) {
    for (const char* banco : {"104", "347"}) {
      TTitulo t;
      base(t, banco);
      t.EspecieDocumento = k.especie;
      EXPECT_EQ(formatar(t).especie, banco[0] == '1' ? k.b104 : k.b347) << banco << " kind " << k.especie;
    }
  }
}

TEST_F(Boleto, AFailureMidwayKeepsTheTextsAlreadySet) {
  // Bank 341 sets the agency text first; the digit then meets the letter of the number.
  TTitulo t;
  base(t, "341");
  t.NossoNumero = "2X";
  std::string codigo = "341";
  auto& fn = OperacaoBanco<TFormatarBoleto>(codigo, opFormatarBoleto, "%s", "%s", codigo);
  Textos x;
  EXPECT_THROW(fn(t, x.agencia, x.nossoNumero, x.carteira, x.especie, x.uso), core::EConvertError);
  EXPECT_EQ(x.agencia, "0012/00078-9");
  EXPECT_EQ(x.uso, "?uso");
}

}  // namespace
