// The bank registry and the dispatch by class and operation name, with their messages.
#include "bank_slips/registro_bancos.h"

#include <gtest/gtest.h>

#include "bank_slips/codigo_barras.h"

using namespace cobranca;

namespace {

// The registry is shared by the whole process, so the banks and the two extra classes are
// registered once per suite and stay visible to each test here. Tests on the list of classes must
// therefore allow for more names than the real banks.
class Registro : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the test-only classes: the order test compares the registered names index
    // by index from zero, and a class registered earlier would shift them.
    RegistrarBancos();
    // Test-only classes: 997 publishes only its name, 998 its name and digit but no free field.
    RegistrarClasseBanco("TBanco997").Publicar<TGetNomeBanco>(opGetNomeBanco, [] { return std::string("X"); });
    TClasseBanco& c998 = RegistrarClasseBanco("TBanco998");
    c998.Publicar<TCalcularDigitoNossoNumero>(opCalcularDigitoNossoNumero, [](const TTitulo&) { return std::string("5"); });
  }

  // Turns the outcome of a call into a string, so that a wrong message and a missing exception
  // both show up in one EXPECT_EQ. An exception outside the core::Exception family is not caught
  // and fails the test.
  static std::string mensagem(const std::function<void()>& f) {
    try {
      f();
    } catch (const core::Exception& e) {
      return e.Message();
    }
    return "(no exception)";
  }

  static void banco(TTitulo& t, const char* codigo) { t.Cedente->ContaBancaria->Banco->SetCodigo(codigo); }
};

}  // namespace

TEST_F(Registro, TheTwentySevenBanksInRegistrationOrder) {
  const std::vector<std::string> esperado = {"707", "237", "001", "004", "275", "356", "033", "341", "453",
                                             "422", "399", "479", "409", "347", "653", "745", "748", "756",
                                             "104", "246", "212", "643", "224", "021", "604", "329", "457"};
  EXPECT_EQ(CodigosBancosSuportados(), esperado);
  RegistrarBancos();  // again: nothing changes
  auto nomes = ClassesBancoRegistradas();
  // At least as many, not equal: TBanco997 and TBanco998 are in the list too, behind the real
  // banks.
  ASSERT_GE(nomes.size(), esperado.size());
  for (size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(nomes[i], "TBanco" + esperado[i]);
  // 229 has no class of its own, which the dispatch tests below rely on.
  EXPECT_EQ(ProcurarClasseBanco("TBanco229"), nullptr);
  for (const auto& codigo : esperado) {
    const TClasseBanco* c = ProcurarClasseBanco("TBanco" + codigo);
    ASSERT_NE(c, nullptr) << codigo;
    for (const char* op : {opGetNomeBanco, opCalcularDigitoNossoNumero, opGetCampoLivreCodigoBarra, opFormatarBoleto})
      EXPECT_TRUE(c->Publica(op)) << codigo << " " << op;
  }
  // The Julian date is published by 399 and not by 341, so Publica must answer for the class
  // asked, not for whether the operation name is known at all.
  EXPECT_TRUE(ProcurarClasseBanco("TBanco399")->Publica(opDataJuliano));
  EXPECT_FALSE(ProcurarClasseBanco("TBanco341")->Publica(opDataJuliano));
}

TEST_F(Registro, BankNamesExactly) {
  // The codes "1" and "21" are given short and must still reach TBanco001 and TBanco021. Names are
  // compared exactly, so the leading blank of 212 counts.
  struct Caso {
    const char* codigo;
    const char* nome;
  } casos[] = {
      {"707", "DAYCOVAL"}, {"237", "BRADESCO S.A."}, {"1", "Banco do Brasil SA"}, {"004", "BANCO DO NORDESTE"},
      {"275", "Banco Real S.A."}, {"356", "Banco Real ABN AMRO"}, {"033", "Santander"},
      {"341", "Banco Itaú S.A."}, {"453", "BANCO RURAL"}, {"422", "Banco Safra"}, {"399", "HSBC"},
      {"479", "Bank Boston"}, {"409", "UNIBANCO"}, {"347", "SUDAMERIS"},
      {"653", "Banco Indusval S. A. - Voiter"}, {"745", "CITIBANK"}, {"748", "SICREDI"}, {"756", "SICOOB"},
      {"104", "Caixa Econ. Federal"}, {"246", "ABC do Brasil"}, {"212", " Banco Original S/A"},
      {"643", "Banco Pine S/A"}, {"224", "BANCO FIBRA"}, {"21", "BANESTES"},
      {"604", "BANCO INDUSTRIAL DO BRASIL"}, {"329", "QI SCD"}, {"457", "UY3"},
  };
  for (const auto& c : casos) {
    TBanco b;
    b.SetCodigo(c.codigo);
    EXPECT_EQ(b.Nome(), c.nome) << c.codigo;
  }
}

TEST_F(Registro, NameLookupFailures) {
  TBanco b;
  // A bank without a code is reported as 000, the empty code padded to three digits.
  EXPECT_EQ(mensagem([&] { b.Nome(); }), "O banco 000 não está disponível");
  b.SetCodigo("229");
  EXPECT_EQ(mensagem([&] { b.Nome(); }), "O banco 229 não está disponível");  // no remapping here
  b.SetCodigo("998");
  // The class is found but publishes no name, which gives a different message from that of an
  // unknown bank.
  EXPECT_EQ(mensagem([&] { b.Nome(); }), "O nome do banco 998 não está disponível");
}

TEST_F(Registro, DigitDispatchFailures) {
  TTitulo t;
  t.NossoNumero = "1";
  EXPECT_EQ(mensagem([&] { t.DigitoNossoNumero(); }), "Os boletos para o banco 000 não estão disponíveis");
  banco(t, "229");
  // The message names 237 although TBanco237 is registered and publishes the digit: the
  // replacement is in the text, while the call still fails for lack of a class for 229.
  EXPECT_EQ(mensagem([&] { t.CalcularDigitoNossoNumero(); }), "Os boletos para o banco 237 não estão disponíveis");
  banco(t, "999");
  EXPECT_EQ(mensagem([&] { t.CalcularDigitoNossoNumero(); }), "Os boletos para o banco 999 não estão disponíveis");
  banco(t, "997");
  // 997 has a class, so the failure is now the missing operation and no longer the missing bank.
  EXPECT_EQ(mensagem([&] { t.CalcularDigitoNossoNumero(); }),
            "O cálculo do dígito do nosso número para o banco 997 não está disponível");
  banco(t, "998");
  // The lambda for 998 ignores the title, so "5" shows that the published function itself was
  // called.
  EXPECT_EQ(t.DigitoNossoNumero(), "5");
}

TEST_F(Registro, BarcodeDispatchFailuresLeaveTheAsbaceKey) {
  TTitulo t;
  // A marker value: neither failure below, missing class or missing operation, may overwrite it.
  t.ChaveASBACE = "antes";
  banco(t, "229");
  EXPECT_EQ(mensagem([&] { t.CodigoBarra(); }), "Os boletos para o banco 237 não estão disponíveis");
  banco(t, "998");
  EXPECT_EQ(mensagem([&] { t.CodigoBarra(); }),
            "A geração de código de barras para títulos do banco 998 não está disponível");
  EXPECT_EQ(t.ChaveASBACE, "antes");
}

TEST_F(Registro, ProgrammingErrorsAreNotMistakenForMissingOperations) {
  EXPECT_THROW(PublicarOperacaoBanco<TGetNomeBanco>("TBanco000x", opGetNomeBanco, [] { return std::string(); }),
               std::logic_error);
  // The operation is published, but under another function type. Asking for it with TDataJuliano
  // must raise an error, not look like an operation the bank lacks.
  EXPECT_THROW(ProcurarClasseBanco("TBanco341")->Operacao<TDataJuliano>(opGetNomeBanco), std::logic_error);
}

TEST(RegistroMensagens, CodesAndPlaceholders) {
  EXPECT_EQ(CodigoBanco3(""), "000");
  EXPECT_EQ(CodigoBanco3("1"), "001");
  EXPECT_EQ(CodigoBancoMensagem("229"), "237");
  EXPECT_EQ(CodigoBancoMensagem("341"), "341");
  // One argument fills one placeholder; the second %s stays in the text as it is.
  EXPECT_EQ(FormatarMensagem("a %s b %s", "x"), "a x b %s");
}
