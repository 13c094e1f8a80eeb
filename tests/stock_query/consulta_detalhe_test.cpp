// The stock screen's road to an order and back, driven as a user would on the hand-computed
// company of the stock tests: the order list made unseen, the order editor on the order, and the
// figures read again after a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stock_query/consulta_fixture.h"

namespace {

using namespace stocktest;
using ConsultaDetalheTest = ConsultaTest;

// Order 501 due in five days holds 10 + 5 boxes of 1001 (210 + 105 kg); moved past the screen's
// delivery date, only order 503's 3 boxes (60 kg) stay ordered. Stock 1000 kg / 50, blocked
// 100 / 5, today's production 200 / 10: available 1000 - 100 - 60 - 200 = 640 kg, 50 - 5 - 3 - 10
// = 32 boxes.
TEST_F(ConsultaDetalheTest, AChangedDeliveryDateComesBackAsTheProductsFiguresWithTheGridAsItWas) {
  ui::TcxCustomGridRow* congelados = nullptr;
  for (int i = 0; i < form->DBTVConsulta->ViewData().RowCount(); ++i) {
    ui::TcxCustomGridRow* r = form->DBTVConsulta->ViewData().Rows(i);
    if (!r->IsData() && r->Level() == 1 && static_cast<ui::TcxGridGroupRow*>(r)->DisplayText().find("Congelados") !=
                                               std::string::npos)
      congelados = r;
  }
  ASSERT_NE(congelados, nullptr);
  congelados->SetExpanded(false);
  Foca(1001, 1, "1|11|1");
  ASSERT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_PESO"), 375);
  const core::TDateTime antes = UltimaExecucao();

  Detalhe(Entrega("20/04/2026"));

  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_DigitacaoPedidoDetalhe"}));
  EXPECT_EQ(session->QueryValue("SELECT TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
                .AsString(),
            "20/04/2026");
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_PESO"), 60);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_CAIXA"), 3);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "DISPONIVEL_PESO"), 640);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "DISPONIVEL_CAIXA"), 32);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "ESTOQUE_PESO"), 1000);
  EXPECT_GT(UltimaExecucao(), antes) << "ESTOQUE_ON_LINE 0: the stock job ran";
  // The order's rows left the detail, the product row kept the focus and the closed line stayed closed.
  const db::TQuery& d = form->Q_ConsultaDetalhe;
  for (int r = 0; r < d.RowCount(); ++r) EXPECT_NE(d.RowValue(r, d.FieldByName("SEQUENCIAL_PEDIDO")).AsInteger(), 1);
  EXPECT_EQ(form->DBTVConsulta->Controller().FocusedRecordIndex(), Registro(1001, 1));
  bool fechado = false, aberto = false;
  for (int i = 0; i < form->DBTVConsulta->ViewData().RowCount(); ++i) {
    ui::TcxCustomGridRow* r = form->DBTVConsulta->ViewData().Rows(i);
    if (r->IsData() || r->Level() != 1) continue;
    const std::string texto = static_cast<ui::TcxGridGroupRow*>(r)->DisplayText();
    if (texto.find("Congelados") != std::string::npos) fechado = !r->Expanded();
    if (texto.find("Resfriados") != std::string::npos) aberto = r->Expanded();
  }
  EXPECT_TRUE(fechado);
  EXPECT_TRUE(aberto);
  EXPECT_EQ(stock_query::F_DigitacaoPedido, nullptr) << "the list is released";
  EXPECT_EQ(order_editor::F_DigitacaoPedidoDetalhe, nullptr) << "the editor is released";
}

TEST_F(ConsultaDetalheTest, AnEditorClosedWithoutAChangeRunsNoJobAndReadsNothingAgain) {
  Foca(1001, 1, "1|11|1");
  const core::TDateTime antes = UltimaExecucao();
  int aberturas = 0;
  form->Q_ConsultaDetalhe.AfterOpen = [&](db::TDataSet&) { ++aberturas; };
  Detalhe([](Editor& f) { f.B_Sair->Click(); });
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_DigitacaoPedidoDetalhe"}));
  EXPECT_DOUBLE_EQ(UltimaExecucao(), antes);
  EXPECT_EQ(aberturas, 0);
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_PESO"), 375);
  EXPECT_EQ(stock_query::F_DigitacaoPedido, nullptr);
}

// Without the update right of the screen the editor shows the order but cannot save it.
TEST_F(ConsultaDetalheTest, WithoutTheUpdateRightTheEditorOpensReadOnly) {
  session->State().noUpdate = Variant(1);
  Foca(1001, 1, "1|11|1");
  bool grava = true, sair = false;
  Detalhe([&](Editor& f) {
    grava = f.B_Grava->Enabled();
    sair = f.B_Sair->Enabled();
    f.B_Sair->Click();
  });
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_DigitacaoPedidoDetalhe"}));
  EXPECT_FALSE(grava);
  EXPECT_TRUE(sair);
}

// Every refusal ends before the editor, with the list made for it released. Order 501 (key 1) is
// the one drilled into.
TEST_F(ConsultaDetalheTest, RefusalsSayWhyAndNeverOpenTheEditor) {
  const struct Case {
    const char* name;
    const char* sql;
    const char* message;  // nullptr: nothing at all is said
  } cases[] = {
      {"a branch other than meat-packing", "UPDATE VELKA_FIS.EMPRESA SET RAMO_ATIVIDADE = 'VAREJO'", nullptr},
      {"no right to change orders", "UPDATE VELKA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = NULL WHERE USERNAME = USER",
       "O Funcionário não tem permissão para Alterar Pedidos enviados para Expedição"},
      {"an order of a sales team the user is not in", "UPDATE VELKA_VEN.PEDIDO SET ID_EQUIPE_VENDA = 4 WHERE SEQUENCIAL_PEDIDO = 1",
       "Verifique no cadastro da Equipe de Vendas 40 - Equipe Litoral na aba Usuários"},
      {"no right to view orders outside the user's regions",
       "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = USER",
       "O Funcionário não tem permissão para visualizar pedidos"},
      {"an order the list hides for another reason (typed by another user)",
       "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_PEDIDOS_USUARIO = 1 WHERE USERNAME = USER",
       "O pedido não está entre os pedidos que o Funcionário pode visualizar na Digitação de Pedidos."},
      {"an order of a contract", "UPDATE VELKA_VEN.PEDIDO SET ID_CONTRATO = 9 WHERE SEQUENCIAL_PEDIDO = 1",
       "Pedido vinculado a contrato não pode ser alterado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->StartTransaction();
    session->Exec(c.sql);
    ui.Click(*form->B_Localiza);
    ui.ClearDialogs();
    Foca(1001, 1, "1|11|1");
    Detalhe(nullptr);
    EXPECT_TRUE(ui.ModalLog().empty());
    if (c.message) {
      ASSERT_EQ(ui.Dialogs().size(), 1u);
      EXPECT_NE(ui.Dialogs()[0].request.text.find(c.message), std::string::npos) << ui.Dialogs()[0].request.text;
    } else {
      EXPECT_TRUE(ui.Dialogs().empty());
    }
    EXPECT_EQ(stock_query::F_DigitacaoPedido, nullptr);
    EXPECT_EQ(order_editor::F_DigitacaoPedidoDetalhe, nullptr);
    EXPECT_TRUE(ui.Exceptions().empty());
    session->Rollback();
  }
}

// Another session deleted the order after the grid read it: the user is told, and the screen reads
// the figures again without it.
TEST_F(ConsultaDetalheTest, AnOrderDeletedMeanwhileIsToldAndTheScreenRefreshed) {
  Foca(1001, 1, "1|11|1");
  auto outra = database->Connect(cfg.user, cfg.password);
  outra->Exec("DELETE FROM VELKA_VEN.ESTOQUE_RESERVADO WHERE SEQUENCIAL_ITEM_PEDIDO IN (11, 12, 13, 14)");
  outra->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
  outra->Exec("DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
  Detalhe(nullptr);
  EXPECT_TRUE(ui.ModalLog().empty());
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Este pedido não pode ser exibido. O pedido foi excluído por outro usuário.");
  EXPECT_EQ(ui.Dialogs()[0].request.caption, "Atenção");
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_PESO"), 60);
  const db::TQuery& d = form->Q_ConsultaDetalhe;
  for (int r = 0; r < d.RowCount(); ++r) EXPECT_NE(d.RowValue(r, d.FieldByName("SEQUENCIAL_PEDIDO")).AsInteger(), 1);
  EXPECT_EQ(stock_query::F_DigitacaoPedido, nullptr);
}

// A saved change whose stock job fails: the error goes on, the label shows the job's last run, and
// the order's rows are not read again.
TEST_F(ConsultaDetalheTest, AFailingJobAfterAChangeEndsTheRefreshWithItsError) {
  session->Exec("INSERT INTO VELKA_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, DATA, CODIGO_EMPRESA, "
                "CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE) VALUES (1, SYSDATE, 1, 20, 1, 20, 1)");
  Foca(1001, 1, "1|11|1");
  const core::TDateTime antes = UltimaExecucao();
  Detalhe(Entrega("20/04/2026"));
  ASSERT_EQ(ui.Exceptions().size(), 1u);
  EXPECT_NE(ui.Exceptions()[0].find("Almoxarifado 20 não pertence à empresa 1"), std::string::npos) << ui.Exceptions()[0];
  EXPECT_DOUBLE_EQ(UltimaExecucao(), antes);
  EXPECT_EQ(form->lbl_ultimaAtualizacaoJob->Caption(), core::DateTimeToStr(antes));
  EXPECT_DOUBLE_EQ(Figura(1001, 1, "PEDIDO_PESO"), 375) << "the figures wait for the next search";
}

// Order 501's rows read again and compared with those shown, after another session's change.
// Item 15 is a second item of 1001 in the order, so two rows share order and product.
TEST_F(ConsultaDetalheTest, AnOrderIsChangedWhenItsOwnRowsReadOtherwiseBothWays) {
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, "
      "QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, "
      "MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (15, 1, 1, 'U', 2, 2, 0, 21, 24, 26, 0, 'B', 1);\n"
      "INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, "
      "QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (7, 15, 1, 2, 42)");
  const struct Case {
    const char* name;
    const char* sql;
    bool changed;
  } cases[] = {
      {"nothing changed", nullptr, false},
      {"another order of the product changed", "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 32",
       false},
      {"the second item of the product changed", "UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 23 WHERE SEQUENCIAL_ITEM_PEDIDO = 15",
       true},
      {"an item added", "UPDATE VELKA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 13", true},
      {"the order cancelled", "UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 1", true},
      {"an item removed", "DELETE FROM VELKA_VEN.ESTOQUE_RESERVADO WHERE SEQUENCIAL_ITEM_PEDIDO = 15;\n"
                          "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 15", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->StartTransaction();
    ui.Click(*form->B_Localiza);
    Foca(1001, 1, "1|11|1");
    if (c.sql) session->ExecuteScript(c.sql);
    EXPECT_EQ(form->PedidoAlterado(form->Q_ConsultaDetalhe), c.changed);
    session->Rollback();
  }
}

}  // namespace
