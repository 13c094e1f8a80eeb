// VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(order): the order's weight in kg, as the loading lists add it
// up: an item sold by weight ('P') weighs its quantity, any other its quantity times the product's
// gross weight (its net weight when it has none). 0 for an order without items.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

core::Variant CalculaPesoItensPedido(oracle::RoutineCall& c) {
  return c.Session().QueryValue(
      "SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE "
      "ELSE I.QUANTIDADE * NVL(P.PESO_BRUTO, P.PESO_LIQUIDO) END), 0) "
      "FROM VELKA_VEN.ITEM_PEDIDO I, VELKA_VEN.PRODUTO P "
      "WHERE I.SEQUENCIAL_PEDIDO = :1 AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      {c.Arg(0)});
}

// The same inside the statement that calls it, so that a list of thousands of orders is weighed
// without one statement of the function's per order.
const char* const kPesoEmLinha =
    "(SELECT NVL(SUM(CASE WHEN PESO_I.TIPO_UNIDADE_MEDIDA = 'P' THEN PESO_I.QUANTIDADE "
    "ELSE PESO_I.QUANTIDADE * NVL(PESO_P.PESO_BRUTO, PESO_P.PESO_LIQUIDO) END), 0) "
    "FROM VELKA_VEN.ITEM_PEDIDO PESO_I, VELKA_VEN.PRODUTO PESO_P "
    "WHERE PESO_I.SEQUENCIAL_PEDIDO = :1 AND PESO_P.SEQUENCIAL_PRODUTO = PESO_I.SEQUENCIAL_PRODUTO)";

}  // namespace

void Register_velka_ven_calcula_peso_itens_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO", CalculaPesoItensPedido, kPesoEmLinha);
}
