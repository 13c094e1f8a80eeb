/*
 * Answers yes or no from the integer columns of a rights row, with 0 standing for no row.
 */
#include "stock_query/order_list/permissoes_pedido.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace stock_query {

namespace {
int Direito(const db::TDataSet& permissao, const char* campo) {
  if (!permissao.Active() || permissao.IsEmpty()) return 0;
  return permissao.FieldByName(campo).AsInteger();
}
}  // namespace

bool VeTodasAsRegioes(const db::TDataSet& permissao) { return Direito(permissao, "VISUALIZAR_PEDIDOS") != 0; }

// Only 1 grants this, while any nonzero value grants VISUALIZAR_PEDIDOS.
bool PodeCancelarPedidos(const db::TDataSet& permissao) { return Direito(permissao, "CANCELAR_PEDIDO") == 1; }

}  // namespace stock_query
