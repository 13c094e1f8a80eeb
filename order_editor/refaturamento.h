#pragma once
// The re-invoicing of a returned-goods bulletin's products: the loading list shared by the
// bulletin's re-invoiced orders, the link of order, bulletin and list, and the undoing of a run
// that failed. Free routines, each on a query of its own.
#include <cstdint>
#include <string>

#include "platform/core/variant.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"

namespace db {
class TDataSet;
}

namespace order_editor {

// What the re-invoicing reads of the bulletin screen that opened the order. Those screens live
// outside the library: the bulletin named in the settings stands for the list's current row, and
// its stored row for the bulletin record and its vehicle.
struct ContextoBoletim {
  int64_t id_boletim_ocorrencia_dev = 0;
  // The bulletin record, in edit while the order is worked on.
  core::Variant PENDENTE_REFATURAMENTO, DESC_RAFATURAMENTO;
  bool editando = true;
  // Its vehicle.
  core::Variant uf_placa, codigo_veiculo, placa_veiculo, placa_carreta, placa_carreta2, numero_lacre,
      sequencial_transportadora;
  // The order being re-invoiced (the order editor's row).
  db::TDataSet* pedido = nullptr;
};

// The order editor's run of the bulletin's products: the products for the order's client, the
// server's quantity of each to invoice again, and the new items with the statement that writes them.
struct InclusaoBoletim {
  InclusaoBoletim();
  db::TQuery Q_boletim_ocorrencia_dev_item{"Q_boletim_ocorrencia_dev_item"};
  db::TQuery spQuantidadeRefaturar{"spQuantidadeRefaturar"};
  db::TQuery Q_IncluirItemRefaturamento{"Q_IncluirItemRefaturamento"};
  db::TUpdateSQL UpdQ_Item_Refaturado{"UpdQ_Item_Refaturado"};
};

// The context of the bulletin, read from its stored row; an unknown bulletin is refused.
ContextoBoletim LeContextoBoletim(int64_t boletim);

// A plate of 7 characters as "ABC 1234"; any other as it is.
core::Variant FormataPlaca(const core::Variant& placa);

// The loading list of the bulletin's re-invoiced orders still open (none invoiced or with a
// cancelled outgoing invoice), 0 when there is none.
double BuscaRomaneioRefaturamento(double boletim);
// Puts the order on the bulletin's open loading list (made when there is none), links it to the
// bulletin and closes it. Nothing here commits: the caller's transaction holds the run whole, and
// its rollback is the undoing of a run that failed.
void GeraRomaneioRefaturamento(ContextoBoletim& contexto, double boletim, double pedido);
void VinculaPedidoRefaturadoBoletim(double boletim, double pedido, double romaneio);
// The bulletin record's re-invoicing state, read again from the database.
void AtualizaSituacaoRefaturamentoBoletim(ContextoBoletim& contexto);

}  // namespace order_editor
