// A kit item of a re-invoiced order replaced by its components: all of it or nothing, the
// components in the kit item's unit; a product that is no kit changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;

// Product 1, the item of every order, as a kit of three products, each loaded from the day's
// production or not.
const char* const kKit = R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (2, 1002, 'Fraldinha', 1, 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (3, 1003, 'Linguiça', 1, 1, 0);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (4, 1004, 'Carvão', 1, 1, 1);
INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 2, 1);
INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 3, 2);
INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 4, 1))SQL";

class ComposicaoTest : public editortest::PedidoDetalheTest {
 protected:
  // The order's items as (product, quantity, price, unit, shipping mode, loaded from the day's production).
  std::vector<std::string> Itens(int64_t sequencial) {
    std::vector<std::string> itens;
    auto c = session->Query(
        "SELECT SEQUENCIAL_PRODUTO || ' ' || QUANTIDADE || ' ' || VALOR_UNITARIO || ' ' || TIPO_UNIDADE_MEDIDA || ' ' || "
        "MODO_EMBARQUE || ' ' || PERMITE_CARREGAR_PRODUCAO_DIA FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 "
        "ORDER BY SEQUENCIAL_PRODUTO",
        {sequencial});
    while (c->Next()) itens.push_back(c->Value(0).AsString());
    return itens;
  }
  // The order 502 of the bulletin's re-invoicing, `script` run in its editor.
  void NoBoletim(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    lista->origem = "BO";
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      ASSERT_TRUE(f.gbAdicionaItensBO->Visible());
      ASSERT_TRUE(f.b_Composicao->Enabled());
      script(f);
      lista->MainTable.Cancel();
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
};

TEST_F(ComposicaoTest, AKitItemBecomesOneEmptyItemPerComponentInTheKitItemsUnit) {
  session->ExecuteScript(kKit);
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P' WHERE SEQUENCIAL_PEDIDO = 2");
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ClearDialogs();
    f.b_Composicao->Click();
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
    EXPECT_TRUE(ui.Dialogs().empty()) << ::testing::PrintToString(ui.DialogTexts());
    EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 3) << "the editor's items were not read again";
    EXPECT_EQ(Itens(2), (std::vector<std::string>{"2 0 0 P B 1", "3 0 0 P B 0", "4 0 0 P B 1"}));
    EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 20").AsInteger(), 0);
    // Priced, as the user completes them, the order may be left.
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    f.AbreItens();
  });
}

TEST_F(ComposicaoTest, AProductWithoutComponentsIsRefusedAndNothingChanges) {
  const std::vector<std::string> antes = Itens(2);
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ClearDialogs();
    f.b_Composicao->Click();
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Este produto não possui composição!"});
    EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 1);
  });
  EXPECT_EQ(Itens(2), antes);
}

// The second component's item key already taken: the kit item and the first component's insert
// are both undone.
TEST_F(ComposicaoTest, AComponentThatCannotBeWrittenLeavesTheKitItemWhereItWas) {
  session->ExecuteScript(kKit);
  const std::vector<std::string> antes = Itens(2);
  const int64_t proxima = session->QueryValue("SELECT VELKA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").AsInteger() + 2;
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (:1, 3, 1)",
                {proxima});
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ClearDialogs();
    f.b_Composicao->Click();
    EXPECT_FALSE(ui.Exceptions().empty()) << "the failed insert was not reported";
    ASSERT_EQ(f.Q_Item_Pedido.RecordCount(), 1);
    EXPECT_EQ(f.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 20);
  });
  EXPECT_EQ(Itens(2), antes);
}

TEST_F(ComposicaoTest, OutsideABulletinsReInvoicingThereIsNoComposition) {
  session->ExecuteScript(kKit);
  const std::vector<std::string> antes = Itens(2);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_FALSE(f.gbAdicionaItensBO->Visible());
    EXPECT_FALSE(dynamic_cast<ui::TMenuItem*>(f.FindComponent("IncluirProdutoComposicao1"))->Visible());
    f.b_ComposicaoClick(f.b_Composicao);
    lista->MainTable.Cancel();
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Itens(2), antes);
}

}  // namespace
