// Deleting an item through the item editor takes its export notes and chain-store distribution
// rows with it and lowers the order's working total, all together or not at all; saving an item
// of a distributed order gives it its distribution row, or fails as a whole.
#include <gtest/gtest.h>

#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using itenstest::Novo;
using order_editor::TF_DigitacaoPedidoDetalhe;

const char* const kDependentes = R"SQL(
INSERT INTO VELKA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) VALUES (1, 20, 4);
INSERT INTO VELKA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) VALUES (2, 20, 6);
INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, CODIGO_CLIENTE_3, QUANTIDADE_1) VALUES (500, 20, 1, 2, 4)
)SQL";

struct CasoExclusao {
  const char* nome;
  bool falha;          // the item's own delete fails
  bool cancelado;      // the item no longer counts in the order
  int64_t restantes;   // item, export notes and distribution rows left
  double total;        // the order's working total after the delete
};

const CasoExclusao kExclusoes[] = {
    {"Excluido", false, false, 0, 0},
    {"FalhaNaExclusaoDoItem", true, false, 1, 5000},
    {"ItemCancelado", false, true, 0, 5000},
};

class ExclusaoTest : public ItensTest, public ::testing::WithParamInterface<CasoExclusao> {};

TEST_P(ExclusaoTest, ItemNotesDistributionAndTotalGoTogether) {
  const CasoExclusao& caso = GetParam();
  session->ExecuteScript(kDependentes);
  if (caso.cancelado) session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET ROTULO = 'CANCELADO' WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  double antes = -1, depois = -1;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    antes = f.MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    if (caso.falha)
      f.UpdQ_Item_Pedido.DeleteSQL().SetText(
          "DELETE /*PRG#270*/ FROM VELKA_VEN.ITEM_PEDIDO_SEM_TABELA WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    ui.Answer(ui::mrYes);  // the record editor's question
    ui.Click(*f.B_Exclui);
    depois = f.MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(ui.Exceptions().empty(), !caso.falha);
  EXPECT_DOUBLE_EQ(antes, 5000);
  EXPECT_DOUBLE_EQ(depois, caso.total);
  EXPECT_EQ(Itens(2), caso.restantes);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO").AsInteger(), 2 * caso.restantes);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), caso.restantes);
}

INSTANTIATE_TEST_SUITE_P(Itens, ExclusaoTest, ::testing::ValuesIn(kExclusoes),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the distribution row of a saved item ------------------------------------------------------

class DistribuicaoTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  }
  core::Variant Loja(int slot, const std::string& onde) {
    return session->QueryValue("SELECT CODIGO_CLIENTE_" + std::to_string(slot) +
                               " FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE R, VELKA_VEN.ITEM_PEDIDO I"
                               " WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO AND " + onde);
  }
  int64_t Linhas() {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger();
  }
  const std::string novo_ = "I.SEQUENCIAL_ITEM_PEDIDO <> 20";
};

TEST_F(DistribuicaoTest, FirstItemOfTheOrderGetsARowWithNoStores) {
  Adiciona(502, Novo("1001", 5, 26.5), nullptr, nullptr);
  ASSERT_EQ(Itens(2), 2);
  ASSERT_EQ(Linhas(), 1);
  for (int slot : {1, 3, 50}) EXPECT_TRUE(Loja(slot, novo_).IsNull()) << slot;
}

TEST_F(DistribuicaoTest, LaterItemTakesTheStoresOfTheOrderAndNotTheirQuantities) {
  session->ExecuteScript(kDependentes);
  Adiciona(502, Novo("1001", 5, 26.5), nullptr, nullptr);
  ASSERT_EQ(Itens(2), 2);
  EXPECT_EQ(Loja(1, novo_).AsInteger(), 1);
  EXPECT_EQ(Loja(3, novo_).AsInteger(), 2);
  EXPECT_TRUE(Loja(2, novo_).IsNull());
  EXPECT_TRUE(session->QueryValue("SELECT QUANTIDADE_1 FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO <> 20")
                  .IsNull());
}

TEST_F(DistribuicaoTest, SavingAnItemAgainInsertsNoSecondRow) {
  session->ExecuteScript(kDependentes);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    for (double quantidade : {12.0, 14.0}) {
      ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
        f.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(quantidade);
        f.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(quantidade * 20 * 25);
        tentativas = Grava(d, 1);
      });
      ui.Click(*f.B_Altera);
    }
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), 14);
  EXPECT_EQ(Linhas(), 1);
}

// A distribution row that cannot be written fails the item's save: the item is not written, the
// item editor keeps it, and the save after the cause is gone writes it once.
TEST_F(DistribuicaoTest, FailingDistributionRowFailsTheSaveAndTheNextSaveWritesOnce) {
  const int64_t proximo = session->QueryValue("SELECT VELKA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL FROM DUAL").AsInteger() + 1;
  session->Exec("INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO) VALUES (:1, 1)",
                {proximo});
  size_t excecoesNaPrimeira = 0;
  int64_t itensNaPrimeira = -1;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      Novo("1001", 5, 26.5)(f.Q_Item_Pedido);
      ui.Click(*d.B_Grava);
      excecoesNaPrimeira = ui.Exceptions().size();
      itensNaPrimeira = Itens(2);
      ASSERT_TRUE(d.Visible());
      session->Exec("DELETE FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
      ui.Click(*d.B_Grava);
    });
    ui.Click(*f.B_Adiciona);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(excecoesNaPrimeira, 1u);
  EXPECT_EQ(itensNaPrimeira, 1);
  EXPECT_EQ(Itens(2), 2);
  EXPECT_EQ(Linhas(), 1);
}

}  // namespace
