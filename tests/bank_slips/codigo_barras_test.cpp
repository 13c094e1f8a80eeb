// The barcode of a title, its typeable line and its interleaved 2 of 5 symbol.
//
// Expected barcodes and lines were worked out from the rules outside this code: the bank-341
// free field (portfolio/3, number/8, M10 of agency+account+portfolio+number, agency/4,
// account/5, M10 of agency+account, "000"), the general digit M11 base 9 over the 43 digits,
// and the three M10 field digits of the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bank_slips/codigo_barras.h"
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "cnab/cnab_support.h"
#include "titulo_base.h"

using namespace cobranca;

namespace {

class CodigoBarras : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegistrarBancos(); }

  // The worked example: agency 0057, account 12345, portfolio 109, number 12345678, due
  // 03/07/2000, 1234.56.
  static void Exemplo341(TTitulo& t) {
    TContaBancaria& c = *t.Cedente->ContaBancaria;
    c.Banco->SetCodigo("341");
    c.CodigoAgencia = "0057";
    c.NumeroConta = "12345";
    t.Carteira = "109";
    t.NossoNumero = "12345678";
    t.DataVencimento = core::EncodeDate(2000, 7, 3);
    t.ValorDocumento = Currency(1234.56);
  }
};

TEST_F(CodigoBarras, WorkedExampleOfBank341) {
  TTitulo t;
  Exemplo341(t);
  auto barras = t.CodigoBarra();
  EXPECT_EQ(barras->Codigo, "34192100000001234561091234567800057123457000");
  EXPECT_EQ(barras->Codigo.substr(19), "1091234567800057123457000");  // the free field
  EXPECT_EQ(barras->LinhaDigitavel(), "34191.09123 34567.800056 71234.570001 2 10000000123456");
  EXPECT_EQ(barras->LinhaDigitavel().size(), 54u);
  // Every read builds a new object.
  EXPECT_NE(t.CodigoBarra().get(), barras.get());
}

TEST_F(CodigoBarras, GeneralDigitOfRemainderZeroOrOneIsOne) {
  struct Caso {
    const char* nossoNumero;
    const char* codigo;  // remainder of the 43 digits in the comment
  } casos[] = {
      {"11", "34191100000001234561090000001150057123457000"},  // remainder 0
      {"23", "34191100000001234561090000002300057123457000"},  // remainder 1
  };
  for (const Caso& c : casos) {
    TTitulo t;
    Exemplo341(t);
    t.NossoNumero = c.nossoNumero;
    EXPECT_EQ(t.CodigoBarra()->Codigo, c.codigo) << c.nossoNumero;
  }
}

TEST_F(CodigoBarras, DueDateFactorAndAmountPositions) {
  struct Caso {
    const char* nome;
    TDateTime vencimento;
    double valor;
    const char* fatorValor;  // positions 6-19
  } casos[] = {
      {"day 9999", core::EncodeDate(2025, 2, 21), 1, "99990000000100"},
      {"the factor starts again at 1000", core::EncodeDate(2025, 2, 22), 1, "10000000000100"},
      {"and runs on from there", core::EncodeDate(2025, 2, 23), 1, "10010000000100"},
      {"no due date", 0, 1, "00000000000100"},
      {"the factor's first day", core::EncodeDate(1997, 10, 7), 1, "00000000000100"},
      {"and the day after", core::EncodeDate(1997, 10, 8), 1, "00010000000100"},
      {"largest amount", core::EncodeDate(2000, 7, 3), 99999999.99, "10009999999999"},
      {"a half cent goes to the even cent", core::EncodeDate(2000, 7, 3), 0.005, "10000000000000"},
      {"and up from an odd one", core::EncodeDate(2000, 7, 3), 0.015, "10000000000002"},
  };
  for (const Caso& c : casos) {
    TTitulo t;
    Exemplo341(t);
    t.DataVencimento = c.vencimento;
    t.ValorDocumento = Currency(c.valor);
    std::string codigo = t.CodigoBarra()->Codigo;
    EXPECT_EQ(codigo.size(), 44u) << c.nome;
    EXPECT_EQ(codigo.substr(5, 14), c.fatorValor) << c.nome;
  }
}

TEST_F(CodigoBarras, RefusesWhatWouldGiveABarcodeOfAnotherLength) {
  struct Caso {
    const char* nome;
    double valor;
  } casos[] = {{"a hundred million", 100000000.00}, {"negative", -0.01}};
  for (const Caso& c : casos) {
    TTitulo t;
    Exemplo341(t);
    t.ValorDocumento = Currency(c.valor);
    EXPECT_THROW(t.CodigoBarra(), core::Exception) << c.nome;
  }
  // A due date before the factor's first day has no factor; the message names the field.
  const struct {
    TDateTime vencimento;
    const char* texto;
  } anteriores[] = {{core::EncodeDate(1997, 10, 6), "06/10/1997"}, {core::EncodeDate(1990, 1, 1), "01/01/1990"},
                    {TDateTime(1.5), "31/12/1899"}};
  for (const auto& a : anteriores) {
    TTitulo t;
    Exemplo341(t);
    t.DataVencimento = a.vencimento;
    EXPECT_EQ(cnabtest::Mensagem([&] { t.CodigoBarra(); }),
              std::string("Data de vencimento inválida para o código de barras - DataVencimento: ") + a.texto +
                  " é anterior a 07/10/1997");
  }
  // Bank 399 with correspondent 637 and no account digit gives a 23-character free field.
  TTitulo t;
  Exemplo341(t);
  t.Cedente->ContaBancaria->Banco->SetCodigo("399");
  t.Cedente->ContaBancaria->BancoCorrespondente = "637";
  t.ChaveASBACE = "antes";
  try {
    t.CodigoBarra();
    FAIL() << "a free field of 23 characters was accepted";
  } catch (const core::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("25"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t.ChaveASBACE, "antes");
}

TEST_F(CodigoBarras, ATitleNumberLongerThanTheBanksFieldIsRefusedNotCut) {
  // A cut number names another title: the slip refuses it as the remittance does.
  struct Caso {
    const char* banco;
    const char* nossoNumero;
    int largura;
  } casos[] = {
      {"341", "123456789", 8}, {"756", "12345678", 7}, {"021", "100000000", 8},
      {"237", "123456789012", 11}, {"104", "123456789012345678", 17}, {"001", "123456789012", 11},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banco);
    TTitulo t;
    teste::TituloBase(t, c.banco);
    t.NossoNumero = c.nossoNumero;
    t.SeuNumero = "A1";
    const std::string esperado = std::string("Valor inválido no boleto - Nosso número: ") + c.nossoNumero +
                                 " / Seu número: A1 - NossoNumero: \"" + c.nossoNumero + "\" não cabe em " +
                                 std::to_string(c.largura) + " dígitos";
    EXPECT_EQ(cnabtest::Mensagem([&] { t.CodigoBarra(); }), esperado);
    EXPECT_EQ(cnabtest::Mensagem([&] { t.DigitoNossoNumero(); }), esperado);
    std::string a, n, cart, esp, uso;
    auto& formatar = OperacaoBanco<TFormatarBoleto>(c.banco, opFormatarBoleto, "%s", "%s", c.banco);
    EXPECT_EQ(cnabtest::Mensagem([&] { formatar(t, a, n, cart, esp, uso); }), esperado);
  }
  // The remittance gives the same reason for the same number.
  TCobranca cob;
  TTitulo t;
  Exemplo341(t);
  t.NossoNumero = "123456789";
  cob.Titulos().Add(t);
  cob.NomeArquivo = (std::filesystem::temp_directory_path() / "nunca-gravado.rem").string();
  EXPECT_NE(cnabtest::Mensagem([&] { cob.GerarRemessa(); }).find(" - NossoNumero: \"123456789\" não cabe em 8 dígitos"),
            std::string::npos);
  // Leading zeros are no part of the number.
  TTitulo comZeros, semZeros;
  Exemplo341(comZeros);
  Exemplo341(semZeros);
  comZeros.NossoNumero = "0000012345678";
  EXPECT_EQ(comZeros.CodigoBarra()->Codigo, semZeros.CodigoBarra()->Codigo);
}

TEST_F(CodigoBarras, AsbaceKeyIsTheFreeFieldOfBank021Only) {
  TTitulo t;
  Exemplo341(t);
  t.ChaveASBACE = "antes";
  t.CodigoBarra();
  EXPECT_EQ(t.ChaveASBACE, "");

  // The bank-021 fixture of the per-bank table: number 23, account 45 digit 6.
  TTitulo b;
  b.Cedente->ContaBancaria->Banco->SetCodigo("021");
  b.Cedente->ContaBancaria->NumeroConta = "45";
  b.Cedente->ContaBancaria->DigitoConta = "6";
  b.NossoNumero = "23";
  b.DataVencimento = core::EncodeDate(2000, 7, 3);
  auto barras = b.CodigoBarra();
  EXPECT_EQ(b.ChaveASBACE, "0000002300000000456402195");
  EXPECT_EQ(barras->Codigo.substr(19), b.ChaveASBACE);
}

TEST(CobCodBar, ElementString) {
  TCobCodBar b;
  b.Codigo = "1234";
  EXPECT_EQ(b.MontarPadraoBarras(), "000010010000111010010001100");
  b.Codigo = "";
  EXPECT_EQ(b.MontarPadraoBarras(), "0000100");
  EXPECT_EQ(b.Imagem()->Width(), 9);
  // An odd number of digits gets a leading zero: "7" is read as "07".
  b.Codigo = "7";
  TCobCodBar par;
  par.Codigo = "07";
  EXPECT_EQ(b.MontarPadraoBarras(), par.MontarPadraoBarras());
  b.Codigo = "12a4";
  EXPECT_EQ(b.MontarPadraoBarras(), "Erro");
  // 44 digits: start, 22 pairs of ten elements, stop.
  b.Codigo = "34192100000001234561091234567800057123457000";
  EXPECT_EQ(b.MontarPadraoBarras().size(), 4u + 220u + 3u);
}

TEST(CobCodBar, PictureOfTheSymbol) {
  TCobCodBar b;
  b.Codigo = "34192100000001234561091234567800057123457000";
  auto img = b.Imagem();
  ASSERT_EQ(img->Width(), 405);
  ASSERT_EQ(img->Height(), 50);
  // Start pattern: narrow bar, narrow space, narrow bar, narrow space; the stop ends with a
  // narrow bar after a narrow space and a wide bar.
  const char* inicio = "BWBW";
  for (int x = 0; x < 4; ++x) EXPECT_EQ(img->Pixel(x, 0), inicio[x] == 'B' ? 0 : 255) << x;
  const char* fim = "BBBWB";
  for (int x = 0; x < 5; ++x) EXPECT_EQ(img->Pixel(400 + x, 49), fim[x] == 'B' ? 0 : 255) << x;
  for (int x = 0; x < img->Width(); ++x)
    for (int y = 1; y < 50; ++y) ASSERT_EQ(img->Pixel(x, y), img->Pixel(x, 0)) << "bars are whole columns";

  b.Codigo = "12a4";
  auto erro = b.Imagem();
  int pretos = 0;
  for (uint8_t p : erro->Pixels()) pretos += p == 0;
  EXPECT_GT(pretos, 0) << "the word is written on the picture";
}

TEST(CobCodBar, PictureDecodesBackToTheFortyFourDigits) {
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg is not installed";
  const std::string codigo = "34192100000001234561091234567800057123457000";
  TCobCodBar b;
  b.Codigo = codigo;
  auto img = b.Imagem();
  // A quiet zone of 20 white pixels around the symbol, as a printed slip has.
  TImagem comMargem(img->Width() + 40, img->Height() + 40);
  for (int y = 0; y < img->Height(); ++y)
    for (int x = 0; x < img->Width(); ++x) comMargem.SetPixel(x + 20, y + 20, img->Pixel(x, y));
  auto caminho = std::filesystem::temp_directory_path() / ("barras-" + std::to_string(::getpid()) + ".png");
  comMargem.SaveToFile(caminho.string());
  std::string comando = "zbarimg --quiet --raw '" + caminho.string() + "' 2>/dev/null";
  std::string saida;
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) saida += buf;
    ::pclose(p);
  }
  std::filesystem::remove(caminho);
  while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r')) saida.pop_back();
  EXPECT_EQ(saida, codigo);
}

}  // namespace
