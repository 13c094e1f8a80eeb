// VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(order): the order's weight in kg, as the loading lists add it
// up: an item sold by weight ('P') weighs its quantity, any other its quantity times the product's
// gross weight (its net weight when it has none). 0 for an order without items.
#include <string>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Put in place of a call inside the statement that makes it, so that a list of thousands of orders
// is weighed without one statement of the function's per order; a call the translator cannot put
// in place runs the same text on its own.
const char* const kPesoEmLinha =
    "(SELECT NVL(SUM(CASE WHEN PESO_I.TIPO_UNIDADE_MEDIDA = 'P' THEN PESO_I.QUANTIDADE "
    "ELSE PESO_I.QUANTIDADE * NVL(PESO_P.PESO_BRUTO, PESO_P.PESO_LIQUIDO) END), 0) "
    "FROM VELKA_VEN.ITEM_PEDIDO PESO_I, VELKA_VEN.PRODUTO PESO_P "
    "WHERE PESO_I.SEQUENCIAL_PEDIDO = :1 AND PESO_P.SEQUENCIAL_PRODUTO = PESO_I.SEQUENCIAL_PRODUTO)";

core::Variant CalculaPesoItensPedido(oracle::RoutineCall& c) {
  return c.Session().QueryValue(std::string("SELECT ") + kPesoEmLinha + " FROM DUAL", {c.Arg(0)});
}

}  // namespace

void Register_velka_ven_calcula_peso_itens_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO", CalculaPesoItensPedido, kPesoEmLinha);
}
