#pragma once
// The sales-order list as the other screens see it: the company's orders (MainTable) with the
// company, its parameters and the orders' observations, and the context an order screen reads.
// The form itself, its search, grid and save are the list's own (digitacao_pedido_impl.h), so
// that changing them rebuilds no other folder.
#include <string>

#include "framework/entry_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"

namespace stock_query {

class TF_DigitacaoPedido;

// What the order screens reach of a running order list.
class DigitacaoPedido : public framework::TF_EntryGrid5 {
 public:
  db::TQuery Q_Empresa{"Q_Empresa"};
  db::TDataSource DsQ_Empresa{"DsQ_Empresa"};
  db::TQuery Q_Parametros{"Q_Parametros"};
  db::TQuery Q_Observacoes{"Q_Observacoes"};
  db::TDataSource DS_Observacoes{"DS_Observacoes"};

  // Where the order screens were opened from ("BO" returned goods, "CA" the stock query, ...).
  std::string origem;
  std::string vFiltro_digitacao_pedido;
  int vGerarRomaneioPedido = 0;
  bool ProcessoSimplificadoExpedicaoManual = false;
  bool vExibirQtdeNegociadaMixProduto = false;
  bool vQtdeNegociadaPorItem = false;

  void setFiltroDigitacaoPedido(const std::string& Filtro) { vFiltro_digitacao_pedido = Filtro; }

 protected:
  explicit DigitacaoPedido(ui::TComponent* owner) : framework::TF_EntryGrid5(owner) {}
};

// The list as the screens built on it see it (the table of dialogues hands over the form).
DigitacaoPedido& Publico(TF_DigitacaoPedido& lista);

// A list created unseen under `owner`, as the stock query's drill-down into an order uses it; the
// caller frees it.
DigitacaoPedido* CriaListaPedidos(ui::TComponent* owner);

// The view-only flag the order editor reads, set by visualizaPedido.
extern bool vVisualizaPedido;

}  // namespace stock_query
