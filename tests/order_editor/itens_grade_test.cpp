// The items grid of the order editor: the order's totals over the items, the colours of cancelled,
// cut and under-priced items with the legend, the hint of the units-sold column, and which item
// buttons the order's state leaves on.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_editor::TF_DigitacaoPedidoDetalhe;

// Order 502 with three items besides item 20 (10 boxes at 25.00, 5,000.00): 21 cancelled (2 boxes
// at 30.00), 22 cut to nothing (0 boxes, 3 cut), 23 of 1,200.00 a kg, under a minimum of
// 1,250.00 for 1002.
const char* const kGrade = R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (2, 1002, 'Filé Mignon Especial', 1, 1, 1, 'KG');
UPDATE VELKA_VEN.ITEM_PRECO SET PRECO = 1300, PRECO_MINIMO = 1250, PRECO_MAXIMO = 2000 WHERE SEQUENCIAL_PRODUTO = 2;
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, ROTULO) VALUES (21, 2, 1, 'U', 2, 2, 20, 30, 0, 'L', 'CANCELADO');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) VALUES (22, 2, 1, 'U', 0, 3, 3, 20, 25, 0, 'L');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) VALUES (23, 2, 2, 'P', 2, 2, 1200, 0, 'L')
)SQL";

class GradeTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kGrade);
  }
  // The look of the first shown column's cell of the item's row.
  static ui::TcxCellAppearance Celula(TF_DigitacaoPedidoDetalhe& f, int64_t item) {
    ui::TcxGridTableView& v = *f.cxGridItensDBTV;
    for (int r = 0; r < v.ViewData().RowCount(); ++r)
      if (v.ViewData().Rows(r)->Values(v.FindColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO")->Index()).AsInteger() == item)
        return v.CellAppearance(r, v.FindColumnByFieldName("CODIGO_PRODUTO")->Index());
    ADD_FAILURE() << "item " << item << " not in the grid";
    return {};
  }
};

TEST_F(GradeTest, CancelledItemsCountNothingInTheOrdersTotals) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& it = f.Q_Item_Pedido;
    ASSERT_EQ(it.RecordCount(), 4);
    // 5,000.00 + 2 kg x 1,200.00 (item 23); item 21 (1,200.00) and the cut item count nothing.
    EXPECT_DOUBLE_EQ(it.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat(), 7400);
    EXPECT_DOUBLE_EQ(it.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat(), 12);
    EXPECT_EQ(f.QuantidadeItensPedido(2), 4);
    EXPECT_EQ(f.QuantidadeItensPedido(999), 0);
    f.B_Sair->Click();
  });
}

// Besides the grid's items, a shipped item of its own table whose price varies with the units sold
// (24: 5 boxes ordered, 4 shipped weighing 81.5 kg, two lots), and boxes of 12 packages for 1001.
const char* const kGradeFiguras = R"SQL(
UPDATE VELKA_VEN.PRODUTO SET QUANTIDADE_EMBALAGEM = 12 WHERE SEQUENCIAL_PRODUTO = 1;
UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 2;
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) VALUES (24, 2, 1, 2, 'U', 5, 5, 4, 81.5, 20, 25.5, 1, 'L');
INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 24);
INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (2, 24)
)SQL";

// Each item's figures as the grid shows them: its line, quantities in volumes and in the units its
// table counts, weight, value and lots, with the order's totals on every row.
TEST_F(GradeTest, EachItemsFiguresAndTheOrdersTotals) {
  session->ExecuteScript(kGradeFiguras);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& it = f.Q_Item_Pedido;
    std::string linhas;
    for (it.First(); !it.Eof(); it.Next()) {
      for (const char* c : {"SEQUENCIAL_ITEM_PEDIDO", "NUM_LINHA", "QUANTIDADE_ITEM", "QUANTIDADE_ITEM_FATOR", "PESO_ITEM",
                            "VALOR_TOTAL", "EXPEDIDO", "VALOR_TOTAL_GERAL_PEDIDO", "TOTAL_QUANTIDADE_ITEM"})
        linhas += it.FieldByName(c).AsString() + (std::string(c) == "TOTAL_QUANTIDADE_ITEM" ? "\n" : "|");
    }
    // 24: 4 boxes shipped of 5, 48 packages, its 81.5 kg at 25.50; 21 cancelled counts nothing.
    EXPECT_EQ(linhas,
              "20|0|10|10|200|5000|0|9478,25|60\n"
              "21|1|2|2|40|1200|0|9478,25|60\n"
              "22|2|0|0|0|0|0|9478,25|60\n"
              "23|3|2|2|2|2400|0|9478,25|60\n"
              "24|4|4|48|81,5|2078,25|2|9478,25|60\n");
    f.B_Sair->Click();
  });
}

// A shown column summed in the footer shows its cells in the footer's own form ("2,500" over "17,500",
// not "2,5").
TEST_F(GradeTest, ASummedColumnShowsItsCellsAsItsFooterShowsTheSum) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_ORIGINAL = 2.5, QUANTIDADE = 2.5 WHERE SEQUENCIAL_ITEM_PEDIDO = 23");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    auto& dc = f.cxGridItensDBTV->DataController();
    db::TQuery& it = f.Q_Item_Pedido;
    int colunas = 0;
    for (int i = 0; i < dc.FooterSummaryCount(); ++i) {
      const ui::TcxGridSummaryItem& soma = *dc.FooterSummaryItems(i);
      if (!soma.Column || !soma.Column->Visible() || soma.Format.empty()) continue;
      ++colunas;
      SCOPED_TRACE(soma.FieldName);
      for (it.First(); !it.Eof(); it.Next()) {
        const db::TField& campo = it.FieldByName(soma.FieldName);
        EXPECT_EQ(campo.DisplayText(), core::FormatFloat(soma.Format, campo.AsFloat()));
      }
    }
    EXPECT_EQ(colunas, 3);
    EXPECT_EQ(dc.FooterSummaryText(2), "17,500");
    f.B_Sair->Click();
  });
}

TEST_F(GradeTest, CancelledRedCutGreenAndAnItemUnderItsMinimumRedWithTheLegend) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    f.vPERMITE_LIBERAR_PRECO_VENDA = true;
    f.AtualizaPrecoMinimoItens();
    f.cxGridItensDBTV->Controller().SetFocusedRowIndex(1);
    EXPECT_FALSE(f.pnlMensagemGrid->Visible());
    EXPECT_EQ(Celula(f, 21).textColor, ui::clWhite) << "the selected row";
    EXPECT_EQ(Celula(f, 21).background, ui::RGB(10, 36, 106));
    f.cxGridItensDBTV->Controller().SetFocusedRowIndex(0);
    EXPECT_EQ(Celula(f, 20).textColor, ui::clWhite);
    EXPECT_EQ(Celula(f, 21).textColor, ui::clRed);
    EXPECT_EQ(Celula(f, 22).textColor, ui::clGreen);
    // 1,200.0000 is shown with a thousands separator; it is still read as below 1,250.
    EXPECT_EQ(Celula(f, 23).textColor, ui::clRed);
    EXPECT_TRUE(f.pnlMensagemGrid->Visible());
    EXPECT_EQ(f.lblMensagemGrid->Caption(), "* Preço unitário venda menor que o preço mínimo permitido");
    f.B_Sair->Click();
  });
}

TEST_F(GradeTest, HintOverTheUnitsSoldColumnOnlyOncePerRecord) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui::TcxGridTableView& v = *f.cxGridItensDBTV;
    ui::TcxGridColumn* itens = f.Find<ui::TcxGridColumn>("cxGridItensDBTVNUMERO_ITENS");
    itens->SetVisible(true);
    int x = 0, y = 0;
    ASSERT_TRUE(v.CellOrigin(0, itens, x, y));
    v.UserMouseMove(x + 2, y + 2);
    EXPECT_TRUE(f.cxHintStyleController1->HintShowing());
    EXPECT_EQ(f.cxHintStyleController1->HintText(), "Base de calculo para variação de preços por unidade vendida");
    int px = 0, py = 0;
    ASSERT_TRUE(v.CellOrigin(0, v.FindColumnByFieldName("NOME"), px, py));
    v.UserMouseMove(px + 2, py + 2);
    EXPECT_FALSE(f.cxHintStyleController1->HintShowing());
    f.B_Sair->Click();
  });
}

struct CasoBotoes {
  const char* nome;
  const char* sql;
  bool adiciona, altera, exclui;
};

const CasoBotoes kBotoes[] = {
    {"PedidoAberto", "", true, true, true},
    {"PedidoFechado", "UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 2", false, true, false},
    {"PedidoDerivado", "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 2", false, true, false},
    {"ItemComLotes", "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)",
     true, true, false},
};

class BotoesTest : public ItensTest, public ::testing::WithParamInterface<CasoBotoes> {};

TEST_P(BotoesTest, ItemButtonsFollowTheOrderAndTheCurrentItem) {
  const CasoBotoes& caso = GetParam();
  if (*caso.sql) session->ExecuteScript(caso.sql);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    f.AbreItens();
    EXPECT_EQ(f.B_Adiciona->Enabled(), caso.adiciona);
    EXPECT_EQ(f.B_Altera->Enabled(), caso.altera);
    EXPECT_EQ(f.B_Exclui->Enabled(), caso.exclui);
    f.B_Sair->Click();
  });
}

// A closed order opened as it stands: its items can be looked at through the change button, the
// grid's double click and the menu's "&Modifica" (Ctrl+Enter), and nothing else of the item buttons
// is on.
TEST_F(ItensTest, AClosedOrdersItemsOpenFromTheButtonTheGridAndTheMenu) {
  session->ExecuteScript("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_FALSE(f.B_Adiciona->Enabled());
    EXPECT_FALSE(f.B_Exclui->Enabled());
    for (const char* corte : {"btnCortarProdutoPedido", "btnListaCortesProdutos"})
      if (auto* b = f.Find<ui::TControl>(corte)) {
        EXPECT_FALSE(b->Enabled()) << corte;
      }
    EXPECT_TRUE(f.B_Altera->Enabled());
    ASSERT_TRUE(f.B_Altera->Visible() && f.pnlBotoesItens->Enabled());

    std::vector<std::string> abertos;
    const std::function<void(const char*, std::function<void()>)> abre = [&](const char* como,
                                                                           std::function<void()> acao) {
      ui.ExpectModal<framework::TF_DetailGrid5>([&, como](framework::TF_DetailGrid5& d) {
        abertos.push_back(como + std::string(" ") + f.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString());
        d.Close();
      });
      acao();
    };
    abre("botão", [&] { ui.Click(*f.B_Altera); });
    abre("duplo clique", [&] { ui::input::DblClickRow(*f.cxGridItensDBTV, 0); });
    abre("Ctrl+Enter", [&] {
      ui.Focus(*f.cxGridItens);
      ui.Key(ui::VK_RETURN, ui::ssCtrl);
    });
    EXPECT_EQ(abertos, (std::vector<std::string>{"botão 1001", "duplo clique 1001", "Ctrl+Enter 1001"}));
    f.B_Sair->Click();
  });
}

INSTANTIATE_TEST_SUITE_P(Itens, BotoesTest, ::testing::ValuesIn(kBotoes),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
