#pragma once
// The screens the order list opens that belong to other units: the order editor, the cancel, move,
// stock balance and print dialogs and the loading-list forms. The list reaches each through this
// table; until a unit is built its entry tells the user plainly that it is not available.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/forms.h"

namespace db {
class TQuery;
}

namespace stock_query {

class TF_DigitacaoPedido;

// The order editor, created with the list as owner for one showing.
class IEditorPedido {
 public:
  virtual ~IEditorPedido() = default;
  // Its button "&Habilitar Pedido" (btnHabilitaPedido) disabled.
  virtual void DesabilitaHabilitarPedido() = 0;
  // The record editor's NovoRegistro and AlteraRegistro with the list's MainTable: insert or take
  // the current order, show the editor modally, return when it closes.
  virtual void NovoRegistro(db::TQuery& MainTable) = 0;
  virtual void AlteraRegistro(db::TQuery& MainTable) = 0;
};

struct DialogosPedido {
  std::function<std::unique_ptr<IEditorPedido>(TF_DigitacaoPedido& lista)> editor;
  // TF_DigitacaoPedidoCancelamento with its `pedido`, shown modally.
  std::function<void(TF_DigitacaoPedido& lista, double pedido)> cancelamento;
  // TF_DigitacaoPedidoMover over the list's current order.
  std::function<void(TF_DigitacaoPedido& lista)> mover;
  // TF_DigitacaoPedidoConsultaSaldo.
  std::function<void(TF_DigitacaoPedido& lista)> consultaSaldo;
  // TF_DigitacaoPedidoParametroRelatorio; `filtroPedidos` replaces "/*FILTRO*/" in its Q_Pedidos
  // (the orders are under key 2 of VELKA.CLAUSULA_IN).
  std::function<void(TF_DigitacaoPedido& lista, const std::string& filtroPedidos)> parametroRelatorio;
  // TF_AdicionaPedidoRomaneioCarregamento (ordemCarregamento) or TF_AdicionaPedidoRomaneio, with the
  // list's vFiltro_digitacao_pedido; `filtroPedidos` (empty when no order was handed over)
  // replaces "/*FILTRO_PEDIDOS*/" in its Q_PedidosRegiao and Q_PedidosEquipe.
  std::function<void(TF_DigitacaoPedido& lista, bool ordemCarregamento, const std::string& filtroPedidos)> romaneio;
};

// What the list uses now; the library installs the units it has (library/library.cpp).
DialogosPedido& Dialogos();
void InstalaDialogos(DialogosPedido dialogos);
// Every entry: a warning naming the screen that is not available in this version.
DialogosPedido DialogosIndisponiveis();

}  // namespace stock_query
