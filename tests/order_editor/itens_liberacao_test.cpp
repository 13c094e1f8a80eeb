// The negotiated quantity of an order priced for its whole mix: "&Calcular" reprices every item
// for the quantity, each with its own table; and the price release of the current item, handed
// to the release forms (a stand-in here) or refused while part of the quantity is open.
#include <gtest/gtest.h>

#include <optional>

#include "platform/db/clientdataset.h"
#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_editor::TF_DigitacaoPedidoDetalhe;
using order_editor::TLiberacaoTelaPedido;

// Order 502 with 50 items: odd items of 1001 on the order's table 10, even ones of 1002 on their
// own table 30. Table 10 gives 1001 a minimum of 26.00 from 80 units sold, table 30 gives 1002
// 27.50 from 80; the negotiated quantity is 100.
const char* const kMix = R"SQL(
UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1, TIPO_QTDE_NEGOCIADA = 'P' WHERE SEQUENCIAL_TABELA_PRECO = 1;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA, TIPO_QTDE_NEGOCIADA) VALUES (3, 30, 1, 'Tabela Cupim', 1, 'P');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (2, 1002, 'Cupim Cx 10 kg', 1, 2, 10, 'KG');
INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (2, 1);
UPDATE VELKA_VEN.ITEM_PRECO SET PRECO_MINIMO = 26, PESO_MINIMO_NEGOCIADO = 80 WHERE SEQUENCIAL_ITEM_PRECO = 1;
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PESO_MINIMO_NEGOCIADO) VALUES (3, 3, 2, 31, 27.5, 80);
DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2;
UPDATE VELKA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 100 WHERE SEQUENCIAL_PEDIDO = 2
)SQL";

class MixTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kMix);
    for (int i = 1; i <= 50; ++i) {
      const bool par = i % 2 == 0;
      session->Exec(
          "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, "
          "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, SEQUENCIAL_TABELA_PRECO, PESO_BRUTO) "
          "VALUES (:1, 2, :2, 'U', 2, 2, 20, 0, 'L', :3, 20)",
          {1000 + i, par ? 2 : 1, par ? core::Variant(3) : core::Variant()});
    }
  }
  // The editor on order 502 in the mix mode of its table.
  void NoPedido(std::function<void(TF_DigitacaoPedidoDetalhe&)> script) {
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      f.Lista().vExibirQtdeNegociadaMixProduto = true;
      f.AbreItens();
      f.ExibeQuantidadeNegociada();
      script(f);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
  double Preco(int item) { return Item("VALOR_UNITARIO", 1000 + item).AsFloat(); }
};

TEST_F(MixTest, CalcularPricesEachItemWithItsOwnTableForTheNegotiatedQuantity) {
  double restante = -1;
  NoPedido([&](TF_DigitacaoPedidoDetalhe& f) {
    restante = f.MainTable->FieldByName("RESTANTE_MIX_PRODUTO").AsFloat();
    EXPECT_TRUE(f.gbQtdeNegociadaMixProduto->Visible());
    EXPECT_TRUE(f.btnCalcular->Enabled());
    ui.Click(*f.btnCalcular);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_DOUBLE_EQ(restante, 0) << "100 items of units sold cover the 100 negotiated";
  for (int i = 1; i <= 50; ++i) ASSERT_DOUBLE_EQ(Preco(i), i % 2 == 0 ? 27.5 : 26) << "item " << i;
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO_MINIMO", 1002).AsFloat(), 27.5);
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO_TABELA", 1002).AsFloat(), 27.5);
  EXPECT_DOUBLE_EQ(Item("PESO_MINIMO_NEGOCIADO", 1001).AsFloat(), 80);
}

// A failure at one item leaves every item as it was: the items are repriced in one transaction.
TEST_F(MixTest, CalcularFailingAtOneItemChangesNoItem) {
  // The 40th item's campaign price cannot be read.
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 7 WHERE SEQUENCIAL_ITEM_PEDIDO = 1040");
  session->Exec("DROP TABLE VELKA_VEN.CAMPANHA_FIFO_ITEM");
  NoPedido([&](TF_DigitacaoPedidoDetalhe& f) { ui.Click(*f.btnCalcular); });
  EXPECT_FALSE(ui.Exceptions().empty()) << "the failure is shown";
  for (int i = 1; i <= 50; ++i) ASSERT_DOUBLE_EQ(Preco(i), 20) << "item " << i;
}

// With fewer units than negotiated the user is asked first: No changes nothing; Yes makes the
// negotiated quantity what the items hold, and the items are priced for it (below the 80 units
// from which the minimum applies, so they keep their prices).
TEST_F(MixTest, CalcularBelowTheNegotiatedQuantityAsksAndYesTakesTheItemsQuantity) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 120 WHERE SEQUENCIAL_PEDIDO = 2");
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO > 1030");
  double restante = -1, prevista = -1;
  NoPedido([&](TF_DigitacaoPedidoDetalhe& f) {
    restante = f.MainTable->FieldByName("RESTANTE_MIX_PRODUTO").AsFloat();
    ui.Answer(ui::mrNo);
    ui.Click(*f.btnCalcular);
    ui.Answer(ui::mrYes);
    ui.Click(*f.btnCalcular);
    prevista = f.MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat();
  });
  EXPECT_DOUBLE_EQ(restante, 60);
  EXPECT_DOUBLE_EQ(prevista, 60);
  EXPECT_DOUBLE_EQ(Preco(1), 20);
  EXPECT_DOUBLE_EQ(Preco(2), 20);
}

// ---- price release -------------------------------------------------------------------------------

// The release forms as the editor drives them, recording what it asked for.
class LiberacaoFalsa : public order_editor::ILiberacaoPreco {
 public:
  struct Registro {
    std::optional<TLiberacaoTelaPedido> pedido;
    bool alterou = false, criou = false;
    double empresa = 0, localizado = 0;
  };
  explicit LiberacaoFalsa(Registro& r) : r_(r) {
    lista_.AddField("ID_LIBERACAO_PRECO", db::TFieldType::ftFloat);
    lista_.Open();
    for (double id : {5.0, 7.0}) {
      lista_.Append();
      lista_.FieldByName("ID_LIBERACAO_PRECO").SetAsFloat(id);
      lista_.Post();
    }
  }
  void SelecionaEmpresa(double codigo) override { r_.empresa = codigo; }
  void B_LocalizaClick() override { lista_.First(); }
  db::TDataSet& MainTable() override { return lista_; }
  void AlteraLiberacao() override { Guarda(r_.alterou); }
  void NovaLiberacao() override { Guarda(r_.criou); }
  std::vector<TLiberacaoTelaPedido>& vLiberacaoTelaPedido() override { return pedido_; }

 private:
  void Guarda(bool& chamado) {
    chamado = true;
    r_.localizado = lista_.FieldByName("ID_LIBERACAO_PRECO").AsFloat();
    if (pedido_.size() == 1) r_.pedido = pedido_.front();
  }
  Registro& r_;
  db::TClientDataSet lista_{"MainTable"};
  std::vector<TLiberacaoTelaPedido> pedido_;
};

class LiberacaoTest : public ItensTest {
 protected:
  void TearDown() override {
    order_editor::InstalaLiberacaoPreco({});
    ItensTest::TearDown();
  }
  void Instala() {
    order_editor::InstalaLiberacaoPreco(
        [this](TF_DigitacaoPedidoDetalhe&) { return std::make_unique<LiberacaoFalsa>(registro); });
  }
  LiberacaoFalsa::Registro registro;
};

TEST_F(LiberacaoTest, WithoutTheReleaseFormsTheEditorSaysTheyAreNotAvailable) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ClearDialogs();
    ui.Click(*f.btnLiberarPrecoVenda);
    ASSERT_FALSE(ui.Dialogs().empty());
    EXPECT_EQ(ui.Dialogs().back().request.text, "A liberação de preço de venda não está disponível nesta versão.");
    EXPECT_TRUE(f.Q_Item_Pedido.Active());
    f.B_Sair->Click();
  });
}

TEST_F(LiberacaoTest, NewReleaseIsRequestedWithTheItemAndTheOrdersFigures) {
  Instala();
  session->Exec("UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1, TIPO_QTDE_NEGOCIADA = 'I' WHERE SEQUENCIAL_TABELA_PRECO = 1");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.Click(*f.btnLiberarPrecoVenda);
    f.B_Sair->Click();
  });
  ASSERT_TRUE(registro.criou);
  ASSERT_TRUE(registro.pedido.has_value());
  const TLiberacaoTelaPedido& p = *registro.pedido;
  EXPECT_EQ(registro.empresa, 1);
  EXPECT_EQ(p.CODIGO_CLIENTE, 1);
  EXPECT_EQ(p.CODIGO_REPRESENTANTE, 1);
  EXPECT_EQ(p.SEQUENCIAL_TABELA_PRECO, 1);
  EXPECT_EQ(p.NUMERO_TABELA, "10");
  EXPECT_EQ(p.CODIGO_PRODUTO, "1001");
  EXPECT_EQ(p.PRECO_ANTERIOR, 0);
  EXPECT_EQ(p.PRECO_LIBERADO, 25);
  EXPECT_EQ(p.SEQUENCIAL_ITEM_PEDIDO, 20);
  EXPECT_EQ(p.PESO_MINIMO_LIBERACAO, 10) << "an 'I' table releases from the item's units sold";
  EXPECT_EQ(p.CODIGO_CONDICAO_PAGAMENTO, "001");
}

// The release made for this item on an 'I' table is found again with the same quantity it was made
// with, and opened for a change with the item's price.
TEST_F(LiberacaoTest, ExistingReleaseOfTheItemIsOpenedForAChange) {
  Instala();
  session->Exec("UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1, TIPO_QTDE_NEGOCIADA = 'I' WHERE SEQUENCIAL_TABELA_PRECO = 1");
  session->Exec(
      "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, "
      "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, SEQUENCIAL_ITEM_PEDIDO, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO) "
      "VALUES (7, 1, 1, 1, 1, 1, 20, 24, 10, TRUNC(SYSDATE))");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.Click(*f.btnLiberarPrecoVenda);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(registro.alterou);
  EXPECT_FALSE(registro.criou);
  EXPECT_EQ(registro.localizado, 7);
  ASSERT_TRUE(registro.pedido.has_value());
  EXPECT_EQ(registro.pedido->PRECO_LIBERADO, 25);
}

TEST_F(LiberacaoTest, RefusedWhileNegotiatedQuantityRemains) {
  Instala();
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 100 WHERE SEQUENCIAL_PEDIDO = 2");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    f.MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(90);
    ui.ClearDialogs();
    ui.Click(*f.btnLiberarPrecoVenda);
    ASSERT_FALSE(ui.Dialogs().empty());
    EXPECT_EQ(ui.Dialogs().back().request.text,
              "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
    f.B_Sair->Click();
  });
  EXPECT_FALSE(registro.criou || registro.alterou);
}

}  // namespace
