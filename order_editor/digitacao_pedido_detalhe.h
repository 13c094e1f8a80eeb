#pragma once
// The modal editor of one sales-order header, as the other folders see it. It has no record of its
// own: it edits the order list's MainTable in place, and its item rows are what the item editor
// binds to. The form itself, its state and its helpers are the order editor's own
// (digitacao_pedido_detalhe_impl.h), so that changing them rebuilds no other folder.
#include <string>

#include "framework/detail_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"

namespace stock_query {
class DigitacaoPedido;
}

namespace order_editor {

class TF_DigitacaoPedidoDetalhe;

// What the item editor reaches of a running order editor.
class DigitacaoPedidoDetalhe : public framework::TF_DetailGrid5 {
 public:
  // The running order list, the owner and the keeper of the edited order.
  virtual stock_query::DigitacaoPedido& Lista() const = 0;

  // The order's items, the row the item editor edits, and the price lines it reads.
  db::TQuery Q_Item_Pedido{"Q_Item_Pedido"};
  db::TDataSource DSQ_Item_Pedido{"DSQ_Item_Pedido"};
  db::TQuery Q_PPL_TABELA_PRECO{"Q_PPL_TABELA_PRECO"};

  // The controls the focus goes back to when the item editor closes, and the returned-goods panel.
  ui::TPanel* pnlNotaDevolucao;
  ui::TPanel* Panel_AgenteCliente;
  ui::TDBEdit* DBEdit1;  // agent (entity code)
  ui::TDBEdit* dbEquipeVenda;
  ui::TPageControl* PageControl1;

  // The order's set-up the item editor follows; the product's line is written back by it.
  int sequencial_linha = 0;
  int vExigeInfPedidoCompraXML = 0;
  int vExigeInfQtdeAuxiliar = 0;
  bool vValidarCotaEstoqueComercial = false;
  double vIndiceDolar = 0;

  // Whether the order may still be changed.
  virtual bool alterarPedido() = 0;
  // The item query again for the order, from its first row.
  virtual void AbreItens() = 0;
  // The statement of the price tables the order may use: "L" the header lookup's two columns, any
  // other kind the tables' own columns. Its values are binds, set by BindTabelaPreco.
  virtual std::string alimentaSqlTabelaPreco(const std::string& tipo) = 0;
  virtual void BindTabelaPreco(db::TQuery& query) = 0;
  // The client's limits against what the list of cuts recovers into the order (aborts with the
  // warning).
  virtual void VerificaLimitesRecuperacao(double valor) = 0;

 protected:
  explicit DigitacaoPedidoDetalhe(ui::TComponent* owner) : framework::TF_DetailGrid5(owner) {}
};

// The editor while one is shown (none between showings).
extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;

// The editor handed to the item editor's factory, as the item editor sees it.
DigitacaoPedidoDetalhe& Publico(TF_DigitacaoPedidoDetalhe& editor);

// The order list's editor entry: this form, created with the list as owner for one showing.
void InstalaEditorPedido();

}  // namespace order_editor
