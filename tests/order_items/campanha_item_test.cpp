// The FIFO sales campaign of an item in the item editor: when the campaign line is offered, the
// lookup, and the campaign code's exit with its re-pricing, refusals and what is saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/lookups.h"
#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;

// Order 502: company 1, agent 1, table 1 (number 101), issued today at 08:00.
//   10 Picanha: 1001 at 24.00, the agent and table 101, from yesterday to in five days
//   11 Fraldinha: 1006, another agent only          12 Alcatra: 1002, another table only
//   13 Picanha antiga: 1001, ended yesterday        14 Picanha hoje: 1001, ends today at midnight
//   15 Outra empresa: 1001 of company 2
const char* const kCampanhas = R"SQL(
INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, RAZAO_SOCIAL) VALUES (2, 2, 'Outro Agente');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO, ID_TIPO_TABELA) VALUES (9, 909, 1, 'Tabela Atacado', 'UN', 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (10, 1, 'Picanha', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + 5);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (11, 1, 'Fraldinha', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + 5);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (12, 1, 'Alcatra', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + 5);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (13, 1, 'Picanha antiga', TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) - 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (14, 1, 'Picanha hoje', TRUNC(SYSDATE) - 3, TRUNC(SYSDATE));
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (15, 2, 'Outra empresa', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + 5);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 10, 1, 24);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (2, 11, 6, 18);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (3, 12, 2, 27);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (4, 13, 1, 23);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (5, 14, 1, 23.5);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (6, 15, 1, 22);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO_REPRESENTANTE, ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) VALUES (1, 10, 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO_REPRESENTANTE, ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) VALUES (2, 11, 2);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO_REPRESENTANTE, ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) VALUES (3, 12, 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO_TABELA_PRECO, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO) VALUES (1, 10, 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO_TABELA_PRECO, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO) VALUES (2, 11, 1);
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO_TABELA_PRECO, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO) VALUES (3, 12, 9)
)SQL";

class CampanhaTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kCampanhas);
  }
  std::string Texto(TF_DigitacaoPedidoDetalheProduto& f, const char* nome) {
    return f.Editor().Q_Item_Pedido.FieldByName(nome).AsString();
  }
  // The campaign code typed over and left with Enter.
  void Campanha(TF_DigitacaoPedidoDetalheProduto& f, const std::string& codigo) {
    ASSERT_TRUE(ui.Focus(*f.edtI_CamanhaFIFO)) << ui.FocusedName();
    f.edtI_CamanhaFIFO->SelectAll();
    ui.Type(codigo);
    ui.ClearDialogs();
    ui.Enter();
  }
};

// The line is offered only when a campaign of the company, in force on the issue day, holds the
// product for the order's agent and table; with none the item's campaign is cleared.
TEST_F(CampanhaTest, TheLineIsOfferedForACampaignOfTheAgentAndTableOnly) {
  struct Caso {
    const char* produto;
    bool oferecida;
  } casos[] = {{"1001", true}, {"1006", false}, {"1002", false}, {"1005", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.produto);
    Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_FALSE(f.PnlItemPedidoCampanhaFIFO->Visible());
      Digita(f, *f.Codigo_Produto, c.produto);
      EXPECT_EQ(f.PnlItemPedidoCampanhaFIFO->Visible(), c.oferecida);
      if (c.oferecida) {
        EXPECT_EQ(ui.FocusedName(), "edtI_CamanhaFIFO");
      }
      EXPECT_LE(Campo(f, "ID_CAMPANHA_FIFO"), 0);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
  // A product changed to one without a campaign takes the campaign away.
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    Campanha(f, "10");
    EXPECT_DOUBLE_EQ(Campo(f, "ID_CAMPANHA_FIFO"), 10);
    Digita(f, *f.Codigo_Produto, "1002");
    EXPECT_FALSE(f.PnlItemPedidoCampanhaFIFO->Visible());
    EXPECT_DOUBLE_EQ(Campo(f, "ID_CAMPANHA_FIFO"), 0);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

// The exit: a campaign in force re-prices the item and is saved with it; an unknown code, one out of
// its dates (with the issue time: one ending at midnight today is over), of another company or
// without the product is refused and keeps the focus; 0 empties the description.
TEST_F(CampanhaTest, TheCampaignCodesExitPricesOrRefuses) {
  struct Caso {
    const char* codigo;
    const char* aviso;  // "" when taken
    double preco;
  } casos[] = {
      {"10", "", 24},
      {"99", "Não foi localizado Campanha. Por favor verifique.", 25},
      {"13", "Data de vigência da campanha 13 está fora da data de emissão deste pedido!", 25},
      {"14", "Data de vigência da campanha 14 está fora da data de emissão deste pedido!", 25},
      {"15", "Data de vigência da campanha 15 está fora da data de emissão deste pedido!", 25},
      {"11", "Data de vigência da campanha 11 está fora da data de emissão deste pedido!", 25},
      {"0", "", 25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      Digita(f, *f.Codigo_Produto, "1001");
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 25);
      Campanha(f, c.codigo);
      if (*c.aviso) {
        ASSERT_FALSE(ui.Dialogs().empty());
        EXPECT_EQ(ui.Dialogs().back().request.text, c.aviso);
        EXPECT_EQ(ui.FocusedName(), "edtI_CamanhaFIFO");
      } else {
        EXPECT_TRUE(ui.Dialogs().empty()) << ui.Dialogs().back().request.text;
        EXPECT_NE(ui.FocusedName(), "edtI_CamanhaFIFO");
      }
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), c.preco);
      EXPECT_EQ(Texto(f, "DESCRICAO_CAMPANHA"), std::string(c.codigo) == "10" ? "Picanha" : "");
      if (std::string(c.codigo) == "10") {
        EXPECT_EQ(f.lb_descricao_preco->Caption(), "(*Preço Promocional*) - Valor Tabela: 25,0000");
      }
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
}

TEST_F(CampanhaTest, AnItemSoldUnderACampaignIsSavedWithItAndOpensLocked) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    Campanha(f, "10");
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    ui.Type("2");
    ui.Tab();
    ui.Key('S', ui::ssCtrl);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  const std::string novo = "I.SEQUENCIAL_PEDIDO = 2 AND I.ID_CAMPANHA_FIFO = 10";
  EXPECT_DOUBLE_EQ(Item("I.VALOR_UNITARIO", novo).AsFloat(), 24);
  EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", novo).AsFloat(), 2);
  const double item = Item("I.SEQUENCIAL_ITEM_PEDIDO", novo).AsFloat();
  Altera(502, [&](editortest::Editor& e) {
    ASSERT_TRUE(e.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", core::Variant(item)));
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_TRUE(f.PnlItemPedidoCampanhaFIFO->Visible());
      EXPECT_FALSE(f.edtI_CamanhaFIFO->Enabled());
      EXPECT_FALSE(f.B_Campanha->Enabled());
      EXPECT_FALSE(f.DBEdit3->Enabled());
      EXPECT_EQ(f.DBText13->Caption(), "Picanha");
      f.B_Sair->Click();
    });
    editortest::Controle<ui::TSpeedButton>(e, "B_Altera").Click();
    ui.Answer(ui::mrNo);
    e.B_Grava->Click();
  });
}

// The lookup lists the product's campaigns of the company in force on the issue day, whoever they
// are open to, newest first, under its own caption; the one chosen goes through the exit.
TEST_F(CampanhaTest, TheLookupListsTheProductsCampaignsAndTheChoiceIsTaken) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    std::vector<std::string> lista;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      EXPECT_EQ(l.Caption(), "Pesquisa Campanha FIFO");
      for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) lista.push_back(l.Query.Fields(1).AsString());
      ASSERT_TRUE(l.Query.Locate("Código", core::Variant(10.0)));
      l.B_OK->Click();
    });
    ui.ClearDialogs();
    ui.Focus(*f.edtI_CamanhaFIFO);
    ui.Key(ui::VK_F3);
    EXPECT_EQ(lista, (std::vector<std::string>{"Picanha", "Picanha hoje"}));
    EXPECT_EQ(framework::F_PesquisaGlobal5->Caption(), "Pesquisa");
    EXPECT_DOUBLE_EQ(Campo(f, "ID_CAMPANHA_FIFO"), 10);
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 24);
    EXPECT_EQ(Texto(f, "DESCRICAO_CAMPANHA"), "Picanha");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

}  // namespace
