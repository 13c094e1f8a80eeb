#pragma once
// The sales-order list as the other screens see it: the company's orders (MainTable) with the
// company, its parameters and the orders' observations, and the context an order screen reads.
// The form itself, its search, grid and save are the list's own (digitacao_pedido_impl.h), so
// that changing them rebuilds no other folder.
#include <string>

#include "framework/entry_grid.h"
#include "platform/core/datetime.h"
#include "platform/core/variant.h"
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

  // ---- what the loading lists read of the list ---------------------------------------------------
  // The company chosen above the list.
  virtual core::Variant EmpresaEscolhida() const = 0;
  // The search's sales team and region codes ("0" when the search is by another field).
  virtual std::string EqpVenda() = 0;
  virtual std::string RegVenda() = 0;
  // The period as its edits show it now; the last search's own is MainTable's DATA and DATA_FINAL.
  virtual core::TDateTime DataInicialEscolhida() const = 0;
  virtual core::TDateTime DataFinalEscolhida() const = 0;
  // A column of the user's rights row (read for the user when it is not yet).
  virtual int PermissaoUsuario(const char* coluna) = 0;
  virtual bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) = 0;
  // Whether an order of the client may go on a loading list: no overdue debt, or a supervisor with
  // the right released it (usuarioInclusaoRomaneio and dataInclusaoRomaneio say who and when).
  virtual bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) = 0;
  std::string usuarioInclusaoRomaneio;
  core::TDateTime dataInclusaoRomaneio = 0;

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
