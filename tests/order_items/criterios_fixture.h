#pragma once
// The item editor opened on the item 20 of order 502 (10 boxes of 1001 Picanha Cx, product 1 of
// material 1), as a user opens it from the order editor, for the side pages' tests. The user sees
// the shipping criteria; materials 1 and 2 have their unit conversions (CX; KG and UN).
#include <functional>

#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "spine/global_routines.h"
#include "tests/order_items/itens_fixture.h"

namespace itenstest {

inline const char* const kCriterios = R"SQL(
UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (1, 'CX', 1);
INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (2, 'KG', 1);
INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (2, 'UN', 12)
)SQL";

class CriteriosTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kCriterios);
  }
  // The item editor on item `item` of order 502 (or of the closed order 501), `script` run in it;
  // the editor left and the open order saved as they stand.
  void NoItem(double item, std::function<void(TF_DigitacaoPedidoDetalheProduto&)> script, int64_t pedido = 502) {
    Altera(pedido, [&](editortest::Editor& e) {
      ASSERT_TRUE(e.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", core::Variant(item)));
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
        script(f);
        Sai(f);
      });
      editortest::Controle<ui::TSpeedButton>(e, "B_Altera").Click();
      if (pedido == 501) return e.B_Sair->Click();
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      e.B_Grava->Click();
    });
  }
  // Leaves the item editor, dropping what was not saved.
  void Sai(TF_DigitacaoPedidoDetalheProduto& f) {
    if (f.ModalResult() != ui::mrNone) return;
    db::TQuery& item = f.Editor().Q_Item_Pedido;
    if (item.UpdatesPending() || spine::RegistroAlterado(&item)) ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  }
  int64_t Conta(const std::string& tabela, const std::string& onde) {
    return session->QueryValue("SELECT COUNT(*) FROM " + tabela + " WHERE " + onde).AsInteger();
  }
};

}  // namespace itenstest
