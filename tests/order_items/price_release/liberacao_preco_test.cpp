// Price releases: the authority of the releasing user over a price cut, the conditions a client
// may use with a table, the table price a release departs from, the list's save rule, and the
// order editor's release action on the real forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "order_items/price_release/liberacao_preco.h"
#include "framework/lookups.h"
#include "order_items/price_release/liberacao_preco_detalhe.h"
#include "order_items/price_release/liberacao_preco_produto_padrao.h"
#include "order_items/price_release/regras_liberacao.h"
#include "tests/order_editor/itens_base_fixture.h"

namespace {

using core::Variant;
using ItensTest = itenstest::ItensSobre<editortest::EditorTest>;
using editortest::Editor;
using order_items::TF_LiberacaoPrecoDetalhe;
using order_items::TResultadoAlcada;

// Bands 0-5 % and 10-15 % for the session's user (a gap between them); 'V' band 0-10.00 for
// nobody until a case gives it.
const char* const kFaixas = R"SQL(
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (1, 0, 5, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (2, 10, 15, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (3, 0, 10, 'V');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 1, USER FROM DUAL;
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 2, USER FROM DUAL
)SQL";

// Shared ground for the release tests: the order items of the base fixture, the three bands above,
// and the release action installed in the order editor. The helpers read the release of order item
// 20, the item the order editor test works on.
class LiberacaoPrecoTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kFaixas);
    order_items::InstalaLiberacaoPrecoPedido();
  }
  void TearDown() override {
    // An empty argument takes back what SetUp installed, so the editor does not carry this action
    // into tests of other fixtures. It is done before the base teardown, in the reverse order of
    // SetUp.
    order_editor::InstalaLiberacaoPreco({});
    ItensTest::TearDown();
  }
  // Sets the right to release outside the bands for the employee row of the session's user, 1 to
  // give it and 0 to take it away. Without such a row the UPDATE would change nothing, and the
  // cases that need the right would fail.
  void Permite(int p) { session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = :1 WHERE USERNAME = USER", {p}); }
  // The column name goes straight into the SQL text, so it has to be a literal from the test. The
  // query expects one release for item 20; callers check Liberacoes() first.
  Variant Liberacao(const std::string& coluna) {
    return session->QueryValue("SELECT " + coluna + " FROM VELKA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  }
  int64_t Liberacoes() {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_ITEM_PEDIDO = 20").AsInteger();
  }
};

// Each case sets the user's bands and right afresh, then asks AlcadaLiberacao for both the result
// and the message. The message is expected to be empty unless the cut is refused, even when the
// right lets it through outside the bands.
TEST_F(LiberacaoPrecoTest, AuthorityHoldsACutInOneBandOnly) {
  struct Caso {
    const char* nome;
    // The percentage is the cut over the earlier price: from 100 to 93 is 7 %, from 100 to 87.5 is
    // 12.5 %. A released price equal to or above the earlier one is no cut and needs no authority.
    double anterior, liberado;
    int permissao;
    // Compared with "V" exactly; any other text gives the user the two percentage bands instead.
    const char* faixasV;  // "V": the user has the value band alone
    TResultadoAlcada esperado;
    const char* mensagem;
  };
  // The limits are inclusive and the percentage is rounded first: 94.996 is a cut of 5.004 %,
  // taken as 5. With the value band, 50 to 40 is 10.00 and passes, while 39.99 cuts 10.01 and is
  // refused with the released price, not the cut, in the message. An earlier price of 0 gives
  // nothing to divide by, so a released price of -1 counts as a cut of 100 %.
  const Caso casos[] = {
      {"price at the table", 100, 100, 0, "", TResultadoAlcada::NaoEhCorte, ""},
      {"price above the table", 100, 120, 0, "", TResultadoAlcada::NaoEhCorte, ""},
      {"4 % in the first band", 100, 96, 0, "", TResultadoAlcada::DentroDaFaixa, ""},
      {"5 % on the first band's end", 100, 95, 0, "", TResultadoAlcada::DentroDaFaixa, ""},
      {"5.004 % rounds onto the end", 100, 94.996, 0, "", TResultadoAlcada::DentroDaFaixa, ""},
      {"7 % in the gap", 100, 93, 0, "", TResultadoAlcada::Recusado, "Usuário não tem permissão de liberação de preço de 7%"},
      {"7 % in the gap, with the right", 100, 93, 1, "", TResultadoAlcada::ForaDeAlcada, ""},
      {"12.5 % in the second band", 100, 87.5, 0, "", TResultadoAlcada::DentroDaFaixa, ""},
      {"20 % past the bands", 100, 80, 0, "", TResultadoAlcada::Recusado, "Usuário não tem permissão de liberação de preço de 20%"},
      {"10.00 in money in the value band", 50, 40, 0, "V", TResultadoAlcada::DentroDaFaixa, ""},
      {"10.01 in money names the released price", 50, 39.99, 0, "V", TResultadoAlcada::Recusado,
       "Usuário não tem permissão de liberação de preço de R$ 39,9900"},
      {"no table price: the cut is whole", 0, -1, 0, "", TResultadoAlcada::Recusado,
       "Usuário não tem permissão de liberação de preço de 100%"},
  };
  for (const Caso& c : casos) {
    // Bands given by the case before would otherwise remain and could accept a cut this case wants
    // refused.
    session->Exec("DELETE FROM VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER");
    if (std::string(c.faixasV) == "V")
      session->Exec("INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 3, USER FROM DUAL");
    else
      session->ExecuteScript(
          "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 1, USER FROM DUAL;\n"
          "INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 2, USER FROM DUAL");
    // Set in every round, since the right stays in the employee row from one case to the next.
    Permite(c.permissao);
    const order_items::TAlcada a = order_items::AlcadaLiberacao(c.anterior, c.liberado);
    EXPECT_EQ(a.Resultado, c.esperado) << c.nome;
    EXPECT_EQ(a.Mensagem, c.mensagem) << c.nome;
  }
  // A user with no band at all gets a message of its own without a percentage, even for 1 %, which
  // the first band would have held. With the right, a 50 % cut still passes as outside the
  // authority.
  session->Exec("DELETE FROM VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER");
  Permite(0);
  EXPECT_EQ(order_items::AlcadaLiberacao(100, 99).Mensagem, "Usuário não tem permissão para liberação de preço.");
  Permite(1);
  EXPECT_EQ(order_items::AlcadaLiberacao(100, 50).Resultado, TResultadoAlcada::ForaDeAlcada);
}

// Client 1's situation offers conditions 1 and 2; condition 3 is not the situation's.
TEST_F(LiberacaoPrecoTest, ValidConditionsFollowTheClientsSituationAndTheTablesPriceType) {
  // Table 7, of type CA, lists conditions 2 and 3 in TABELA_PRECO_CONDICAO; table 8, of type CO,
  // has an item price for condition 1 alone. A condition must be offered both by the client's
  // situation and by the table, so table 7 is left with 2 and table 8 with 1, while table 1 takes
  // both of the situation's.
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (3, '060', '60 Dias');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO) VALUES (7, 70, 1, 'CA', 'CA');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO) VALUES (8, 80, 1, 'CO', 'CO');
INSERT INTO VELKA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (7, 2);
INSERT INTO VELKA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (7, 3);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, SEQUENCIAL_CONDICAO_PAGAMENTO, PRECO) VALUES (80, 8, 1, 1, 25)
)SQL");
  struct Caso {
    int tabela;
    // A null condition stands for a release without one, which table 1 is expected to refuse.
    Variant condicao;
    bool valida;
  };
  for (Caso c : {Caso{1, 1, true}, {1, 2, true}, {1, 3, false}, {1, Variant(), false}, {7, 2, true}, {7, 1, false},
                 {7, 3, false}, {8, 1, true}, {8, 2, false}})
    EXPECT_EQ(order_items::CondicaoValida(1, c.tabela, c.condicao), c.valida)
        << "table " << c.tabela << " condition " << c.condicao.AsString();
}

// A table priced by quantity bands, with the product's discount and the condition's surcharge.
TEST_F(LiberacaoPrecoTest, TablePriceFollowsTheQuantityBandAndTheCondition) {
  // The bands end at 100 and 500 units and the third is null. Condition 2 carries a surcharge of
  // 10 %, used by the last case alone.
  session->ExecuteScript(R"SQL(
UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 1;
INSERT INTO VELKA_VEN.ITEM_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PERMITE_DESCONTO, DESCONTO, PRECO_CUSTO, FAIXA1, FAIXA2, FAIXA3, VLR_DESCONTO_FAIXA, VLR_DESCONTO_FAIXA2, VLR_DESCONTO_FAIXA3) VALUES (1, 1, 1, 10, 18, 100, 500, NULL, 2, 1, 0.5);
INSERT INTO VELKA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ACRESCIMO, LIMITE_DESCONTO, PRECISAO) VALUES (1, 2, 10, 0, 2)
)SQL");
  // 30 less 10 % is 27.00; the first band adds 2.00, the second 1.00 (no third band follows it).
  struct Caso {
    double u;
    Variant condicao;
    double preco;
  };
  // The end of a band belongs to it: 100 units still cost 27 + 2 = 29, and 101 cost 27 + 1 = 28.
  // Past 500, with no third band, the second one's addition stays, so 9000 units also cost 28. The
  // surcharge comes after the band's addition: 29 x 1.10 = 31.90, where adding the 2.00 last would
  // give 31.70.
  for (Caso c : {Caso{0, Variant(), 29}, {100, Variant(), 29}, {101, Variant(), 28}, {9000, Variant(), 28},
                 {50, 2, 31.9}}) {
    auto p = order_items::PrecoTabelaLiberacao(1, 1, c.condicao, c.u);
    // Must stop the test here, as the lines below dereference the optional.
    ASSERT_TRUE(p.has_value());
    // A tolerance is used because 31.9 comes out of floating-point arithmetic; the cost is
    // compared as the stored 18, untouched by discount, band or surcharge.
    EXPECT_NEAR(p->Preco, c.preco, 1e-9) << "U " << c.u;
    EXPECT_DOUBLE_EQ(p->PrecoCusto, 18);
  }
  EXPECT_FALSE(order_items::PrecoTabelaLiberacao(1, 99, Variant(), 0).has_value()) << "a product not in the table";
}

// From the order editor: the item's release is made pre-filled and locked, saved by the list's
// rule with the releasing user, and found again by the next click with the same key.
TEST_F(LiberacaoPrecoTest, OrderEditorCreatesTheItemsReleaseAndFindsItAgain) {
  // One real below the table's 30.00, so the item has a cut to release and the two prices can be
  // told apart in the form.
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 29 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  Altera(502, [&](Editor& f) {
    // The handler is registered before the click, since the click opens the modal form and returns
    // after it closes. The checks therefore run while the release is still an unsaved insert.
    ui.ExpectModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& d) {
      db::TDataSet& l = *d.MainTable;
      EXPECT_EQ(l.State(), db::dsInsert);
      EXPECT_DOUBLE_EQ(l.FieldByName("Preço Anterior").AsFloat(), 30) << "the table's price for the order's condition";
      EXPECT_DOUBLE_EQ(l.FieldByName("Preço Liberado").AsFloat(), 29);
      EXPECT_EQ(l.FieldByName("CODIGO_PRODUTO").AsString(), "1001");
      // What identifies the release comes from the order item and is locked, as is starting
      // another release from here. DBEdit4, the released price, stays open to change.
      EXPECT_FALSE(d.DBEdit2->Enabled());
      EXPECT_FALSE(d.SpeedButton1->Enabled());
      EXPECT_FALSE(d.B_Novo->Enabled());
      EXPECT_TRUE(d.DBEdit4->Enabled());
      // A save that succeeds also closes the form, so no click on B_Sair follows.
      d.B_Grava->Click();
    });
    ui.Click(editortest::Controle<ui::TSpeedButton>(f, "btnLiberarPrecoVenda"));
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    // The second click must come upon the saved row: dsEdit rather than dsInsert shows that it was
    // looked up and not made anew. The form is left without saving.
    ui.ExpectModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& d) {
      EXPECT_EQ(d.MainTable->State(), db::dsEdit) << "the release made for the item is opened again";
      EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("Preço Liberado").AsFloat(), 29);
      d.B_Sair->Click();
    });
    ui.Click(editortest::Controle<ui::TSpeedButton>(f, "btnLiberarPrecoVenda"));
    f.B_Sair->Click();
  });
  // Two clicks, one row. The assertion also guards the queries below, which expect a single
  // release for the item.
  ASSERT_EQ(Liberacoes(), 1);
  EXPECT_DOUBLE_EQ(Liberacao("PRECO_ANTERIOR").AsFloat(), 30);
  EXPECT_DOUBLE_EQ(Liberacao("PRECO_LIBERADO").AsFloat(), 29);
  EXPECT_EQ(Liberacao("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 0) << "a 3.33 % cut lies in the first band";
  EXPECT_EQ(Liberacao("USUARIO").AsString(), session->QueryValue("SELECT USER FROM DUAL").AsString());
  EXPECT_EQ(Liberacao("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull(), true) << "a table of one price keeps no condition";
}

// The list's save rule on a release typed for client 1 and product 1001 (table price 30.00).
class SaveRuleTest : public LiberacaoPrecoTest {
 protected:
  void SetUp() override {
    LiberacaoPrecoTest::SetUp();
    // The list form is created but not shown, so its handlers are called directly. The key is
    // chosen and the search run first, which leaves the list open before a case asks for a new
    // release.
    lista = ui::CreateForm<order_items::TF_LiberacaoPreco>(nullptr);
    lista->DBLookupComboBox1->SetKeyValue(1);
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  void TearDown() override {
    // The list goes before the base teardown, while the session it was created under is still
    // there.
    ui::TComponent::Free(lista);
    LiberacaoPrecoTest::TearDown();
  }
  // Client 1, agent 1, table 10 and product 1001 of a new release.
  static void Chaves(db::TDataSet& l) {
    // These are internal keys, all 1 in the test data. The table's visible number, 10, is a
    // separate field and is set on its own below.
    for (const char* c : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_PRODUTO"})
      l.FieldByName(c).SetAsFloat(1);
    l.FieldByName("Número Tabela").SetAsFloat(10);
  }
  // A new release at `preco`, `mais` setting what else the case needs; the dialogs shown.
  std::vector<std::string> Nova(double preco, std::function<void(db::TDataSet&)> mais = {}) {
    // Forgets the dialogs of earlier saves, so the texts returned belong to this one. An empty
    // result means the save had nothing to say.
    ui.ClearDialogs();
    ui.ExpectModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& d) {
      db::TDataSet& l = *d.MainTable;
      Chaves(l);
      l.FieldByName("Preço Liberado").SetAsFloat(preco);
      // Runs after the defaults, so a case can override them, for instance by clearing the client
      // that Chaves filled in.
      if (mais) mais(l);
      // With no edit active, the click meets the list's save rule alone and not the check made on
      // leaving a price edit, which has a test of its own.
      d.SetActiveControl(nullptr);
      ui.Click(*d.B_Grava);
      // Still visible means the save was refused. The pending insert is cancelled before leaving,
      // so the form closes without an unsaved record.
      if (d.Visible()) {
        d.MainTable->Cancel();
        d.B_Sair->Click();
      }
    });
    // Returns once the modal form has closed, so the handler's references to the arguments are
    // still valid and the dialogs are complete when read below.
    lista->B_NovoClick(lista->B_Novo);
    std::vector<std::string> textos;
    for (const auto& dlg : ui.Dialogs()) textos.push_back(dlg.request.text);
    return textos;
  }
  // Counts the releases whose ID is above 50000000, the range where the cases look for what the
  // form saved.
  int64_t Gravadas() {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO > 50000000").AsInteger();
  }
  Variant Gravada(const std::string& coluna) {
    // Expects one saved release, so a case confirms that Gravadas() is 1 before reading columns.
    return session->QueryValue("SELECT " + coluna + " FROM VELKA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO > 50000000");
  }
  order_items::TF_LiberacaoPreco* lista = nullptr;
};

TEST_F(SaveRuleTest, BadPricesAndCutsBeyondTheBandsAreRefusedAndNothingIsWritten) {
  struct Caso {
    const char* nome;
    double preco;
    const char* mensagem;
  };
  // From a table price of 30, 27.9 cuts 2.10 or 7 %, in the gap between 5 and 10, and 24 cuts 6.00
  // or 20 %, past the last band. Prices of zero or less get their own message, though they would
  // also count as cuts of 100 % or more.
  for (Caso c : {Caso{"a negative price", -5, "O Preço Liberado deve ser maior que zero. Por favor, verifique!"},
                 {"a zero price", 0, "O Preço Liberado deve ser maior que zero. Por favor, verifique!"},
                 {"a 7 % cut between the bands", 27.9, "Usuário não tem permissão de liberação de preço de 7%"},
                 {"a 20 % cut past the bands", 24, "Usuário não tem permissão de liberação de preço de 20%"}}) {
    const std::vector<std::string> textos = Nova(c.preco);
    EXPECT_NE(std::find(textos.begin(), textos.end(), c.mensagem), textos.end()) << c.nome;
    EXPECT_EQ(Gravadas(), 0) << c.nome;
  }
  // A table priced by quantity bands wants the expected quantity, whatever the cut.
  session->Exec("UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 1");
  // 29.5 is a cut of 1.67 %, well inside the first band, so the missing quantity is the one reason
  // for a refusal. The flag is set on the release as well as on the table.
  const std::vector<std::string> textos = Nova(29.5, [](db::TDataSet& l) { l.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetAsFloat(1); });
  EXPECT_NE(std::find(textos.begin(), textos.end(),
                      "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique."),
            textos.end());
  EXPECT_EQ(Gravadas(), 0);
  // A release without its client or its agent is one the database or the list cannot hold.
  for (auto [campo, mensagem] : {std::pair{"CODIGO_CLIENTE", "Não foi informado o cliente. Por favor, verifique!"},
                                 {"CODIGO_REPRESENTANTE", "Não foi informado o representante. Por favor, verifique!"}}) {
    const std::vector<std::string> ditos = Nova(29.5, [campo](db::TDataSet& l) { l.FieldByName(campo).Clear(); });
    // The whole list is compared, so a second dialog would fail the case as well as a wrong text.
    EXPECT_EQ(ditos, std::vector<std::string>{mensagem}) << campo;
    EXPECT_EQ(Gravadas(), 0);
  }
}

// The released price typed and "Grava" clicked while the price is focused, or the price left
// with Tab: a price of zero or below is told as such, never as a cut, and each refusal once.
TEST_F(SaveRuleTest, APriceTypedIsJudgedBeforeTheBandsAndEachRefusalShownOnce) {
  const char* const zero = "O Preço Liberado deve ser maior que zero. Por favor, verifique!";
  const char* const corte = "Usuário não tem permissão de liberação de preço de 7%";
  struct Caso {
    // Typed text, so the decimal separator is the comma.
    const char* preco;
    bool grava;  // else Tab
    const char* mensagem;
  };
  for (Caso c : {Caso{"-5", true, zero}, {"-5", false, zero}, {"0", true, zero}, {"27,9", true, corte},
                 {"27,9", false, corte}}) {
    SCOPED_TRACE(std::string(c.preco) + (c.grava ? " saved" : " left"));
    ui.ClearDialogs();
    ui.ExpectModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& d) {
      db::TDataSet& l = *d.MainTable;
      Chaves(l);
      // Given by hand because the price may be judged on leaving the edit, before any save has
      // read the table price: 27,9 against 30 is the 7 % cut.
      l.FieldByName("Preço Anterior").SetAsFloat(30);
      // A failed ASSERT here leaves the handler, not the whole test.
      ASSERT_TRUE(ui.Focus(*d.DBEdit4));
      // Selects the old content so that the typed text replaces it.
      d.DBEdit4->SelectAll();
      ui.Type(c.preco);
      if (c.grava) ui.Click(*d.B_Grava);
      else ui.Tab();
      // Clicking "Grava" from the focused price passes both the check on leaving the edit and the
      // save. One text in the list proves that the second does not repeat the first.
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{c.mensagem});
      d.MainTable->Cancel();
      d.B_Sair->Click();
    });
    lista->B_NovoClick(lista->B_Novo);
    EXPECT_EQ(Gravadas(), 0);
  }
}

// Values no release can hold, typed into the form's edits: refused as they are typed, naming the
// field, and then by the save as its last guard; nothing is written.
TEST_F(SaveRuleTest, ValuesNoReleaseCanHoldAreRefusedWhereTyped) {
  const char* const datas = ": de 01/01/1900 a 31/12/2099.";
  struct Caso {
    const char* edit;
    const char* texto;
    std::string mensagem;
  };
  // Unknown client and agent codes, dates just beyond what the field takes, and prices too large
  // for 11 digits before the comma. Twenty nines have no exact double and become 1E20, hence the
  // same message as for the exponent.
  const Caso casos[] = {
      {"DBEdit1", "0", "Cliente não cadastrado!"},
      {"DBEdit3", "0", "Representante não cadastrado!"},
      {"AdrockDBDateTimeEdit1", "01/01/0001", std::string("A data 01/01/0001 não é aceita no campo Data") + datas},
      {"AdrockDBDateTimeEdit1", "31/12/9999", std::string("A data 31/12/9999 não é aceita no campo Data") + datas},
      {"DBEdit4", "1E20", "O valor 1E20 não cabe no campo Preço Liberado: até 11 algarismos antes da vírgula e 4 depois."},
      {"DBEdit4", "99999999999999999999",
       "O valor 1E20 não cabe no campo Preço Liberado: até 11 algarismos antes da vírgula e 4 depois."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.texto);
    ui.ClearDialogs();
    // ClearDialogs does not reset the exceptions, so their number is kept to tell this case's from
    // earlier ones.
    const size_t erros = ui.Exceptions().size();
    std::vector<std::string> ditos;
    ui.ExpectModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& d) {
      // The cast yields null for a missing component or one that is not an edit; the assertion
      // below stops the handler before it is used.
      auto* edit = dynamic_cast<ui::TCustomEdit*>(d.FindComponent(c.edit));
      ASSERT_TRUE(edit && ui.Focus(*edit));
      edit->SelectAll();
      ui.Type(c.texto);
      ui.Tab();
      EXPECT_EQ(ui.FocusedName(), c.edit) << "the focus stays on what was refused";
      ui.Click(*d.B_Grava);
      ditos = ui.DialogTexts();
      // A refusal may arrive as a dialog or as an exception, so both are gathered, dialogs first.
      // The first text is compared with the expected one; what the save adds later is not.
      for (size_t i = erros; i < ui.Exceptions().size(); ++i) ditos.push_back(ui.Exceptions()[i]);
      EXPECT_TRUE(d.Visible()) << "not saved";
      d.MainTable->Cancel();
      d.B_Sair->Click();
    });
    lista->B_NovoClick(lista->B_Novo);
    // Also catches a handler that ended early, and protects the front() below.
    ASSERT_FALSE(ditos.empty());
    EXPECT_EQ(ditos.front(), c.mensagem);
    EXPECT_EQ(Gravadas(), 0);
  }
}

// The same 7 % cut that is refused without the right. Here it is saved without a dialog, and the
// row keeps the mark that it went beyond the bands.
TEST_F(SaveRuleTest, ACutOutsideTheBandsWithTheRightIsMarkedAndNamesWhoReleased) {
  Permite(1);
  EXPECT_TRUE(Nova(27.9).empty());
  ASSERT_EQ(Gravadas(), 1);
  EXPECT_EQ(Gravada("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(Gravada("PRECO_ANTERIOR").AsFloat(), 30) << "the table price, read at the save";
  EXPECT_EQ(Gravada("USUARIO").AsString(), session->QueryValue("SELECT USER FROM DUAL").AsString());
  EXPECT_EQ(Gravada("CODIGO_EMPRESA").AsInteger(), 1);
}

// Products 1001 and 1010 are default products, listed in the order of their codes' digits; the
// add lookup offers the others only, and a product added or deleted is in the list read again.
TEST_F(LiberacaoPrecoTest, DefaultProductsAreAddedFromTheOthersAndDeleted) {
  // Product 1 has code 1001. The default rows are inserted with 1010 first, so the expected order
  // cannot come from the order of their IDs.
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (2, 1010, 'Cupim', 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (3, 1002, 'Acém', 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (4, 1003, 'Paleta', 1, 1);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (1, 2);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (2, 1)
)SQL");
  auto* f = ui::CreateForm<order_items::TF_LiberacaoPrecoProdutoPadrao>(nullptr);
  // Reads the codes in list order, each followed by a space. The walk leaves the cursor at the
  // end, so whoever needs a current row must move it again.
  auto codigos = [&] {
    std::string out;
    for (f->Q_ProdutosPadrao.First(); !f->Q_ProdutosPadrao.Eof(); f->Q_ProdutosPadrao.Next())
      out += f->Q_ProdutosPadrao.FieldByName("CODIGO_PRODUTO").AsString() + " ";
    return out;
  };
  ui.ExpectModal<order_items::TF_LiberacaoPrecoProdutoPadrao>([&](order_items::TF_LiberacaoPrecoProdutoPadrao& p) {
    EXPECT_EQ(codigos(), "1001 1010 ");
    // No lookup can report -1 records, so the value shows a lookup that did not open.
    int oferecidos = -1;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      oferecidos = l.Query.RecordCount();
      ASSERT_TRUE(l.Query.Locate("Código", Variant(1003.0)));
      l.B_OK->Click();
    });
    ui.Click(*p.B_Adiciona);
    // The count was taken before 1003 was added, so it lacks the two products that were default
    // then. Adding a default product leaves PRODUTO itself unchanged, so counting it afterwards is
    // sound.
    EXPECT_EQ(oferecidos, session->QueryValue("SELECT COUNT(*) - 2 FROM VELKA_VEN.PRODUTO").AsInteger())
        << "the default products are not offered";
    // 1003 takes its place between the others, which shows the list was read again and not merely
    // appended to.
    EXPECT_EQ(codigos(), "1001 1003 1010 ");
    // Back to 1001, product 1, after codigos() ran to the end; the deletion works on the current
    // row.
    p.Q_ProdutosPadrao.First();
    // The answer is queued before the click, because the confirmation is asked during it.
    ui.Answer(ui::mrYes);
    ui.Click(*p.B_Exclui);
    EXPECT_EQ(p.Q_ProdutosPadrao.RecordCount(), 2);
    EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1").AsInteger(), 0);
    p.B_Sair->Click();
  });
  // Showing the form is what runs the handler registered above; its B_Sair click ends the call,
  // and the form, created here, is then freed here.
  f->ShowModal();
  ui::TComponent::Free(f);
}

}  // namespace
