// The release worksheet: 300 default products for one client, agent, table and period listed with
// their table prices, each released in one pass and written as the rows a person would expect;
// the company chosen is the one written and deleted, and "<Todas>" writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "framework/lookups.h"
#include "order_items/price_release/liberacao_preco_produto.h"
#include "order_items/price_release/regras_liberacao.h"
#include "platform/core/exceptions.h"
#include "platform/ui/input.h"
#include "spine/global_routines.h"
#include "tests/order_editor/itens_base_fixture.h"

namespace {

using core::Variant;
using ItensTest = itenstest::ItensSobre<editortest::EditorTest>;
using order_items::TF_LiberacaoPrecoProduto;

constexpr int kProdutos = 300;

class PlanilhaTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (1, 0, 5, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (2, 10, 15, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 1, USER FROM DUAL;
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 2, USER FROM DUAL;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (5, 10, 2, 'Tabela Interior');
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 5)
)SQL");
    // Products 5001..5300, each a default product priced 10.00 + its number's last two digits
    // in both companies' tables; the first ten already released for a wider period.
    for (int i = 1; i <= kProdutos; ++i) {
      session->Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) "
                    "VALUES (:1, :2, :3, 1, 1)",
                    {1000 + i, 5000 + i, "Produto " + std::to_string(i)});
      for (int tabela : {1, 5})
        session->Exec("INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
                      "VALUES (:1, :2, :3, :4)",
                      {tabela * 10000 + i, tabela, 1000 + i, Tabela(i)});
      session->Exec("INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (:1, :2)",
                    {i, 1000 + i});
    }
    session->Exec(
        "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, "
        "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) "
        "SELECT 900 + SEQUENCIAL_PRODUTO, 1, 1, 1, 1, SEQUENCIAL_PRODUTO, 10, 9.9, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE) + 5 "
        "FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO BETWEEN 1001 AND 1010");
    // One product outside the default ones, priced 42.00 in company 1's table.
    session->Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) "
                  "VALUES (1999, 5999, 'Avulso', 1, 1)");
    session->Exec("INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
                  "VALUES (19999, 1, 1999, 42)");
    session->Exec("INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) SELECT USER, 2 FROM DUAL WHERE NOT EXISTS "
                  "(SELECT 1 FROM VELKA.EMPRESA_USUARIO WHERE USERNAME = USER AND CODIGO_EMPRESA = 2)");
  }
  static double Tabela(int i) { return 10 + i % 100; }
  // The released price typed for product i: 3 % below its table price, in the first band.
  static double Liberado(int i) { return std::round(Tabela(i) * 97) / 100; }

  // The worksheet for client 1 (agent 1, table 10, no condition) on company `empresa`.
  void Planilha(double empresa, std::function<void(TF_LiberacaoPrecoProduto&)> script) {
    auto* f = ui::CreateForm<TF_LiberacaoPrecoProduto>(nullptr);
    ui.ExpectModal<TF_LiberacaoPrecoProduto>([&](TF_LiberacaoPrecoProduto& p) {
      p.dblEmpresa->SetKeyValue(empresa);
      p.NumEdit2->SetValue(1);
      p.NumEdit2Exit(p.NumEdit2);
      p.Atualiza();
      script(p);
      p.Close();
    });
    f->ShowModal();
    ui::TComponent::Free(f);
  }
  static ui::TcxGridColumn* Coluna(TF_LiberacaoPrecoProduto& p, const char* campo) {
    return p.DTVProduto->FindColumnByFieldName(campo);
  }
  static int Linha(TF_LiberacaoPrecoProduto& p) { return p.DTVProduto->Controller().FocusedRowIndex(); }
  // The product lookup answered with `codigo` (or cancelled with 0); how many it offered.
  int EscolhePeloLookup(double codigo, std::function<void()> abre) {
    int oferecidos = -1;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      oferecidos = l.Query.RecordCount();
      if (codigo && l.Query.Locate("Código", Variant(codigo))) l.B_OK->Click();
      else l.B_Cancela->Click();
    });
    abre();
    return oferecidos;
  }
  int64_t Liberacoes(const std::string& onde) {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.LIBERACAO_PRECO WHERE " + onde).AsInteger();
  }
};

TEST_F(PlanilhaTest, ThreeHundredProductsListedPricedReleasedAndSavedInOnePass) {
  Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    ASSERT_EQ(q.RecordCount(), kProdutos);
    EXPECT_TRUE(p.B_Adiciona->Enabled());
    for (q.First(); !q.Eof(); q.Next()) {
      const int i = static_cast<int>(q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat()) - 1000;
      ASSERT_DOUBLE_EQ(q.FieldByName("PRECO_ANTERIOR").AsFloat(), i <= 10 ? 10 : Tabela(i)) << "product " << i;
      q.Edit();
      q.FieldByName("PRECO_ANTERIOR").SetAsFloat(Tabela(i));
      q.FieldByName("PRECO_LIBERADO").SetAsFloat(Liberado(i));
      q.Post();
    }
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  ASSERT_EQ(Liberacoes("1 = 1"), kProdutos) << "the ten released before are changed, not released again";
  auto r = session->Query(
      "SELECT SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, "
      "SEQUENCIAL_CONDICAO_PAGAMENTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO - TRUNC(SYSDATE), "
      "DATA_VENCIMENTO_FINAL - TRUNC(SYSDATE), LIBERADO_PRECO_FORA_ALCADA, REDE, USUARIO, ID_LIBERACAO_PRECO "
      "FROM VELKA_VEN.LIBERACAO_PRECO ORDER BY SEQUENCIAL_PRODUTO", {});
  const std::string usuario = session->QueryValue("SELECT USER FROM DUAL").AsString();
  int n = 0;
  while (r->Next()) {
    const int i = ++n;
    ASSERT_EQ(r->Value(0).AsInteger(), 1000 + i);
    EXPECT_EQ(r->Value(1).AsInteger(), 1);
    EXPECT_EQ(r->Value(2).AsInteger(), 1);
    EXPECT_EQ(r->Value(3).AsInteger(), 1);
    EXPECT_EQ(r->Value(4).AsInteger(), 1);
    EXPECT_TRUE(r->Value(5).IsNull()) << "no condition is stored as none";
    EXPECT_DOUBLE_EQ(r->Value(6).AsFloat(), Tabela(i));
    EXPECT_DOUBLE_EQ(r->Value(7).AsFloat(), Liberado(i));
    // The stored wider period of the first ten is narrowed to the worksheet's day.
    EXPECT_EQ(r->Value(8).AsFloat(), 0) << i;
    EXPECT_EQ(r->Value(9).AsFloat(), 0) << i;
    EXPECT_EQ(r->Value(10).AsInteger(), 0);
    EXPECT_EQ(r->Value(11).AsInteger(), 0);
    EXPECT_EQ(r->Value(12).AsString(), usuario);
    if (i <= 10) {
      EXPECT_EQ(r->Value(13).AsInteger(), 900 + 1000 + i) << "changed in place";
    }
  }
  EXPECT_EQ(n, kProdutos);
}

TEST_F(PlanilhaTest, TheCompanyChosenIsWrittenAndDeletedAndAllCompaniesWriteNothing) {
  // Company 2 chosen while the session works for company 1.
  Planilha(2, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1020.0)));
    q.Edit();
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(Liberado(20));
    q.Post();
  });
  EXPECT_EQ(Liberacoes("CODIGO_EMPRESA = 2 AND SEQUENCIAL_PRODUTO = 1020 AND SEQUENCIAL_TABELA_PRECO = 5"), 1);
  EXPECT_EQ(Liberacoes("CODIGO_EMPRESA = 1 AND SEQUENCIAL_PRODUTO = 1020"), 0);
  Planilha(2, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1001.0)));
    EXPECT_EQ(q.FieldByName("PADRAO").AsInteger(), 1);
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1020.0)));
    ui.Answer(ui::mrYes);
    p.B_ExcluiClick(p.B_Exclui);
  });
  EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1020"), 0);
  EXPECT_EQ(Liberacoes("CODIGO_EMPRESA = 1 AND SEQUENCIAL_PRODUTO = 1001"), 1) << "company 1's release stays";

  Planilha(0, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    ui.ClearDialogs();
    q.First();
    q.Edit();
    q.FieldByName("PRECO_ANTERIOR").SetAsFloat(20);
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(19.5);
    EXPECT_THROW(q.Post(), core::EAbort);
    ASSERT_FALSE(ui.Dialogs().empty());
    EXPECT_EQ(ui.Dialogs().back().request.text, "Selecione a empresa das liberações: com <Todas> não se grava nem se exclui.");
    q.Cancel();
  });
  EXPECT_EQ(Liberacoes("CODIGO_EMPRESA = 0"), 0);
}

// Bands 0-5 % and 10-15 %: a 7 % cut is held by neither, as the rule over each band says, and
// goes through only for a user who may release outside the bands.
TEST_F(PlanilhaTest, ACutInTheGapBetweenTwoBandsIsRefusedOrMarkedOutsideTheBands) {
  Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1050.0)));
    ui.ClearDialogs();
    q.Edit();
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(Tabela(50) * 0.93);
    EXPECT_THROW(q.Post(), core::EAbort);
    ASSERT_FALSE(ui.Dialogs().empty());
    EXPECT_EQ(ui.Dialogs().back().request.text, "Usuário não tem permissão de liberação de preço de 7%");
    q.Cancel();
  });
  EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1050"), 0);
  // A user who may release outside his bands saves the same cut, marked as outside them; a cut in
  // a band is not.
  session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1 WHERE USERNAME = USER");
  Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    for (auto [produto, corte] : {std::pair{50, 0.93}, {51, 0.97}}) {
      ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1000.0 + produto)));
      q.Edit();
      q.FieldByName("PRECO_LIBERADO").SetAsFloat(Tabela(produto) * corte);
      q.Post();
    }
  });
  EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1050 AND LIBERADO_PRECO_FORA_ALCADA = 1"), 1);
  EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1051 AND LIBERADO_PRECO_FORA_ALCADA = 0"), 1);
}

// "Forçar Venda Liberada" and the commission switch are check boxes: a click turns each on and
// off (the second time on the release the first one saved), the grid shows the box, and the row
// saved stores 1 or 0.
TEST_F(PlanilhaTest, TheTwoSwitchesAreCheckBoxesStoringOneAndZero) {
  for (const double marca : {1.0, 0.0}) {
    SCOPED_TRACE(marca);
    Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
      db::TQuery& q = p.Q_Produtos;
      ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1050.0)));
      const int linha = Linha(p);
      for (const char* campo : {"VENDA_LIBERADA", "ALTERA_COMISSAO"}) {
        EXPECT_EQ(q.FieldByName(campo).AsFloat(), 1 - marca) << "as listed";
        ASSERT_TRUE(ui::input::ClickCell(*p.DTVProduto, linha, Coluna(p, campo)));
        EXPECT_EQ(q.FieldByName(campo).AsFloat(), marca) << campo;
        const ui::TGridDisplayRow r = p.DTVProduto->DisplayRows().at(p.DTVProduto->DisplayRowIndex(linha));
        EXPECT_EQ(r.checkState.at(Coluna(p, campo)->VisibleIndex()), marca == 1 ? 1 : 0) << campo;
      }
      EXPECT_FALSE(ui::input::EditCell(*p.DTVProduto, linha, *Coluna(p, "VENDA_LIBERADA"), "x") &&
                   q.FieldByName("VENDA_LIBERADA").AsFloat() != marca)
          << "a text is no value of a check box";
      ASSERT_TRUE(ui::input::EditCell(*p.DTVProduto, linha, *Coluna(p, "PRECO_LIBERADO"), "59,5"));
      q.Post();
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1050 AND VENDA_LIBERADA = " + std::to_string(int(marca)) +
                         " AND ALTERA_COMISSAO = " + std::to_string(int(marca))),
              1);
  }
}

// A price or a commission the column cannot hold, typed into its cell, and a date no release can
// hold, typed into the period: refused where typed, naming the field; nothing is written.
TEST_F(PlanilhaTest, ValuesNoReleaseCanHoldAreRefusedWhereTyped) {
  Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    for (auto [campo, texto, mensagem] :
         {std::tuple{"PRECO_LIBERADO", "1E20",
                     "O valor 1E20 não cabe no campo Preço Liberado: até 11 algarismos antes da vírgula e 4 depois."},
          {"COMISSAO", "12345", "O valor 12345 não cabe no campo Comissão: até 3 algarismos antes da vírgula e 4 depois."}}) {
      SCOPED_TRACE(campo);
      ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1050.0)));
      const size_t erros = ui.Exceptions().size();
      ui.ClearDialogs();
      ui::input::EditCell(*p.DTVProduto, Linha(p), *Coluna(p, campo), texto);
      std::vector<std::string> ditos = ui.DialogTexts();
      for (size_t i = erros; i < ui.Exceptions().size(); ++i) ditos.push_back(ui.Exceptions()[i]);
      ASSERT_FALSE(ditos.empty());
      EXPECT_EQ(ditos.front(), mensagem);
      if (q.State() != db::dsBrowse) q.Cancel();
    }
    for (ui::TcxDateEdit* e : {p.AdrockDateTimeEdit1, p.AdrockDateTimeEdit2}) {
      SCOPED_TRACE(e->Name());
      const size_t erros = ui.Exceptions().size();
      ASSERT_TRUE(ui.Focus(*e));
      e->SelectAll();
      ui.Type("01/01/0001");
      ui.Tab();
      ASSERT_GT(ui.Exceptions().size(), erros);
      EXPECT_EQ(ui.Exceptions().back(), "A data 01/01/0001 não é aceita no campo Data: de 01/01/1900 a 31/12/2099.");
      EXPECT_EQ(ui.FocusedName(), e->Name());
      e->SetDate(spine::DataHoraServidor());
    }
    // An empty period is left freely and refused by the save.
    p.AdrockDateTimeEdit2->SetText("");
    ui.ClearDialogs();
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1050.0)));
    q.Edit();
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(Liberado(50));
    EXPECT_THROW(q.Post(), core::EAbort);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Não foi informada a Data. Por favor, verifique!"});
    q.Cancel();
  });
  EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1050"), 0);
}

// The button of the "Código" cell and F3 on that column list the products that are not default
// ones; the one chosen fills the row with its description and table price.
TEST_F(PlanilhaTest, TheProductLookupOfTheCodeCellFillsTheRowWithTheProductChosen) {
  Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
    db::TQuery& q = p.Q_Produtos;
    const int64_t naoPadrao =
        session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PRODUTO P WHERE NOT EXISTS (SELECT 1 FROM "
                            "VELKA_VEN.LIBERACAO_PRECO_PRODUTO D WHERE D.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)")
            .AsInteger();
    ui.Click(*p.B_Adiciona);
    ASSERT_EQ(q.State(), db::dsInsert);
    EXPECT_EQ(EscolhePeloLookup(5999, [&] {
                ASSERT_TRUE(ui::input::ClickCellButton(*p.DTVProduto, Linha(p), *Coluna(p, "CODIGO_PRODUTO")));
              }),
              naoPadrao)
        << "the default products are not offered";
    EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsString(), "5999");
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Avulso");
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1999);
    EXPECT_DOUBLE_EQ(q.FieldByName("PRECO_ANTERIOR").AsFloat(), 42);
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(41);
    q.Post();
    EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1999 AND PRECO_ANTERIOR = 42 AND PRECO_LIBERADO = 41"), 1);

    // F3 on a browsed row's code: cancelled, nothing changes; chosen, the row is edited.
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1030.0)));
    p.DTVProduto->Controller().SetFocusedColumn(Coluna(p, "CODIGO_PRODUTO"));
    ASSERT_TRUE(ui.Focus(*p.cxGrid1));
    EscolhePeloLookup(0, [&] { ASSERT_TRUE(ui.Key(ui::VK_F3)); });
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1030);
    EscolhePeloLookup(5999, [&] { ASSERT_TRUE(ui.Key(ui::VK_F3)); });
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1999);
    q.Cancel();

    // F3 on another column opens nothing.
    p.DTVProduto->Controller().SetFocusedColumn(Coluna(p, "PRECO_LIBERADO"));
    ui.Key(ui::VK_F3);
    EXPECT_EQ(q.State(), db::dsBrowse);
  });
  EXPECT_TRUE(ui.Unscripted().empty());
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// A code typed that no product has: the error, and the row is dropped (a new one) or back to what
// it was (one edited); nothing is written.
TEST_F(PlanilhaTest, ATypedCodeOfNoProductIsRefusedAndTheRowDropped) {
  for (const bool nova : {true, false}) {
    SCOPED_TRACE(nova ? "new row" : "edited row");
    Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
      db::TQuery& q = p.Q_Produtos;
      if (nova) ui.Click(*p.B_Adiciona);
      else ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1040.0)));
      ui.ClearDialogs();
      ui::input::EditCell(*p.DTVProduto, Linha(p), *Coluna(p, "CODIGO_PRODUTO"), "987654");
      ASSERT_FALSE(ui.Dialogs().empty());
      EXPECT_EQ(ui.Dialogs().front().request.text, "Produto não encontrado!");
      EXPECT_EQ(q.State(), db::dsBrowse);
      EXPECT_EQ(q.RecordCount(), kProdutos);
      if (!nova) {
        EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsString(), "5040");
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1040);
      }
    });
  }
  EXPECT_EQ(Liberacoes("1 = 1"), 10) << "only the releases stored before";
}

// Tab or Enter on the commission of a new row saves it and starts the next one at its code; on
// another column, or on a row being changed, nothing is added.
TEST_F(PlanilhaTest, TabOrEnterOnTheCommissionOfANewRowSavesItAndAppendsTheNext) {
  struct Caso {
    const char* nome;
    bool nova;
    const char* coluna;
    ui::Word tecla;
    bool acrescenta;
  } casos[] = {{"Tab on a new row", true, "COMISSAO", ui::VK_TAB, true},
               {"Enter on a new row", true, "COMISSAO", ui::VK_RETURN, true},
               {"Tab on another column", true, "PRECO_LIBERADO", ui::VK_TAB, false},
               {"Tab on a row being changed", false, "COMISSAO", ui::VK_TAB, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 1999");
    Planilha(1, [&](TF_LiberacaoPrecoProduto& p) {
      db::TQuery& q = p.Q_Produtos;
      if (c.nova) {
        ui.Click(*p.B_Adiciona);
        ASSERT_TRUE(ui::input::EditCell(*p.DTVProduto, Linha(p), *Coluna(p, "CODIGO_PRODUTO"), "5999"));
      } else {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(1060.0)));
      }
      ASSERT_TRUE(ui::input::EditCell(*p.DTVProduto, Linha(p), *Coluna(p, "PRECO_LIBERADO"), "41"));
      ASSERT_TRUE(ui::input::EditCell(*p.DTVProduto, Linha(p), *Coluna(p, "COMISSAO"), "1,5"));
      p.DTVProduto->Controller().SetFocusedColumn(Coluna(p, c.coluna));
      ASSERT_TRUE(ui.Focus(*p.cxGrid1));
      ui.Key(c.tecla);
      if (c.acrescenta) {
        EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO = 1999 AND PRECO_LIBERADO = 41 AND COMISSAO = 1.5"), 1);
        EXPECT_EQ(q.State(), db::dsInsert);
        EXPECT_TRUE(q.FieldByName("CODIGO_PRODUTO").IsNull());
        EXPECT_EQ(q.RecordCount(), kProdutos + 1) << "the row saved is kept (the one being inserted is not counted)";
        EXPECT_EQ(p.DTVProduto->Controller().FocusedColumn(), Coluna(p, "CODIGO_PRODUTO"));
        EXPECT_EQ(p.ActiveControl(), p.cxGrid1);
      } else {
        // The same row is still being typed: neither saved nor followed by another.
        EXPECT_EQ(q.State(), c.nova ? db::dsInsert : db::dsEdit);
        EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsString(), c.nova ? "5999" : "5060");
        EXPECT_EQ(Liberacoes("SEQUENCIAL_PRODUTO IN (1999, 1060) AND PRECO_LIBERADO = 41"), 0);
      }
      if (q.State() != db::dsBrowse) q.Cancel();
    });
  }
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

}  // namespace
