#pragma once
// The item editor driven from the order editor as the user drives it, for the benchmarks of the
// order's items. Never inlined, so that callgrind can count one of them alone
// (--collect-atstart=no --toggle-collect='AlteraQuantidade(*'; a leading '*' would also match the
// script's lambda inside it, and entering that turns the count off for the item editor's whole work).
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/textforms.h"
#include "platform/ui/driver/driver.h"

// The demo's product the benchmarks add: 10006, boxes priced by the kilo.
inline constexpr int kProdutoDigitado = 6;

// One item added: the item editor opened, the product code and the quantity typed, Ctrl+S.
[[gnu::noinline]] inline void AdicionaItem(ui::testing::TestDriver& ui, order_editor::TF_DigitacaoPedidoDetalhe& f, int caixas = 4) {
  ui.ExpectModal<order_items::TF_DigitacaoPedidoDetalheProduto>([&](order_items::TF_DigitacaoPedidoDetalheProduto& d) {
    ui.Focus(*d.Codigo_Produto);
    ui.Type(std::to_string(10000 + kProdutoDigitado));
    ui.Enter();
    ui.Focus(*d.DBEdit2);
    ui.Type(std::to_string(caixas));
    ui.Tab();
    ui.Key('S', ui::ssCtrl);
  });
  f.B_Adiciona->Click();
}

// The current item's quantity changed: the item editor opened on it, the quantity typed over, Tab,
// Ctrl+S.
[[gnu::noinline]] inline void AlteraQuantidade(ui::testing::TestDriver& ui, order_editor::TF_DigitacaoPedidoDetalhe& f, double quantidade) {
  ui.ExpectModal<order_items::TF_DigitacaoPedidoDetalheProduto>([&](order_items::TF_DigitacaoPedidoDetalheProduto& d) {
    ui.Focus(*d.DBEdit2);
    d.DBEdit2->SelectAll();
    ui.Type(core::FormatFloat("0.###", quantidade));
    ui.Tab();
    ui.Key('S', ui::ssCtrl);
  });
  f.B_Altera->Click();
}
