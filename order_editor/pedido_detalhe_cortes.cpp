// The products page's cut actions: each dialog is made for one use and released, and the items,
// their weight and the client's credit are read again afterwards, also when the dialog failed
// (a failure of that refresh is shown once the dialog's own error, if any, has been).
#include <exception>

#include "order_editor/digitacao_pedido_corte_produto.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/digitacao_pedido_lista_cortes_produtos.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/ui/afterwards.h"

namespace order_editor {

void TF_DigitacaoPedidoDetalhe::CriaCortes() {
  btnCortarProdutoPedido = ui::Ctl<ui::TSpeedButton>(this, "btnCortarProdutoPedido", pnlBotoesItens, "Cortar Produto");
  btnCortarProdutoPedido->SetHint("Cortar Produto do Pedido");
  btnCortarProdutoPedido->OnClick = [this](ui::TObject* s) { btnCortarProdutoPedidoClick(s); };
  btnListaCortesProdutos = ui::Ctl<ui::TSpeedButton>(this, "btnListaCortesProdutos", pnlBotoesItens, "Lista de Cortes");
  btnListaCortesProdutos->SetHint("Lista de Cortes de Produtos");
  btnListaCortesProdutos->OnClick = [this](ui::TObject* s) { btnListaCortesProdutosClick(s); };
  for (ui::TSpeedButton* b : {btnCortarProdutoPedido, btnListaCortesProdutos}) b->SetShowHint(true);
  if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent("CortarProduto1")))
    m->OnClick = [this](ui::TObject* s) { btnCortarProdutoPedidoClick(s); };
  if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent("ListadeCortes1")))
    m->OnClick = [this](ui::TObject* s) { btnListaCortesProdutosClick(s); };
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(ui::TObject*) {
  if (!btnCortarProdutoPedido->Enabled()) return;
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  if (!detalhe::VerificaItemEmExpedicao(Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat())) return;
  ui::Afterwards recarrega([this] { RecarregaAposCorte(); }, this);
  framework::MostraUmaVez(F_DigitacaoPedidoCorteProduto, this);
}

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(ui::TObject*) {
  if (!btnListaCortesProdutos->Enabled()) return;
  ui::Afterwards recarrega([this] { RecarregaAposCorte(); }, this);
  framework::MostraUmaVez(F_DigitacaoPedidoListaCortesProdutos, this);
}

void TF_DigitacaoPedidoDetalhe::RecarregaAposCorte() {
  // A failure of one refresh does not keep the others from running; the first one is reported.
  std::exception_ptr falha;
  for (void (TF_DigitacaoPedidoDetalhe::*passo)() :
       {&TF_DigitacaoPedidoDetalhe::AbreItens, &TF_DigitacaoPedidoDetalhe::AbrePeso,
        &TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente}) {
    try {
      (this->*passo)();
    } catch (...) {
      if (!falha) falha = std::current_exception();
    }
  }
  if (falha) std::rethrow_exception(falha);
}

void TF_DigitacaoPedidoDetalhe::VerificaLimitesRecuperacao(double valor) {
  // An order without items has no item row to refresh: editing it would add one.
  VerificaLimitesItem(true, valor, Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty());
}

}  // namespace order_editor
