// The order editor's items and weight after the item editor changed an item, read once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "tests/order_items/itens_fixture.h"
#include "tests/support/sessao_repassada.h"

namespace {

using itenstest::ItensTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;

// The library's session with the reads of the order's items counted.
class SessaoContada : public testsupport::SessaoRepassada {
 public:
  using SessaoRepassada::SessaoRepassada;
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    if (sql.rfind("SELECT /*PRG#270*/ X.*", 0) == 0) ++leiturasItens;
    if (sql.rfind("SELECT /*PRG#270*/ NVL(SUM(CASE", 0) == 0) ++leiturasPeso;
    return SessaoRepassada::Execute(sql, binds);
  }
  int leiturasItens = 0;
  int leiturasPeso = 0;
};

// A quantity changed in the item editor: the order editor shows it and the order's new weight,
// having read its items and its weight once.
TEST_F(ItensTest, OneItemsChangeReadsTheItemsOnceAndShowsTheChange) {
  SessaoContada contada(*session);
  module->Database1.SetHandle(&contada);
  Altera(502, [&](editortest::Editor& editor) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      ASSERT_TRUE(ui.Focus(*f.DBEdit2));
      f.DBEdit2->SelectAll();
      ui.Type("12");
      ui.Tab();
      ui.Key('S', ui::ssCtrl);
    });
    auto& e = dynamic_cast<order_editor::TF_DigitacaoPedidoDetalhe&>(editor);
    e.AbrePeso();
    const double pesoAntes = e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
    contada.leiturasItens = 0;
    contada.leiturasPeso = 0;
    e.B_Altera->Click();
    EXPECT_EQ(contada.leiturasItens, 1);
    EXPECT_EQ(contada.leiturasPeso, 1);
    EXPECT_DOUBLE_EQ(e.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 12);
    const double pesoMostrado = e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
    EXPECT_NE(pesoMostrado, pesoAntes);
    e.Q_Peso.Close();
    e.Q_Peso.Open();
    EXPECT_DOUBLE_EQ(pesoMostrado, e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat());
    ui.Answer(ui::mrNo);
    e.B_Grava->Click();
  });
  module->Database1.SetHandle(session.get());
  EXPECT_EQ(Item("I.QUANTIDADE", "I.SEQUENCIAL_PEDIDO = 2").AsFloat(), 12);
}

}  // namespace
