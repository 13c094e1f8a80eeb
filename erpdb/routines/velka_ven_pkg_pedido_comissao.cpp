// VELKA_VEN.PKG_PEDIDO.COMISSAO: the standard commission of a product in an order.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// The product's commission in the price table, else the order's own; 0 when neither has one.
core::Variant Comissao(oracle::RoutineCall& c) {
  return c.Session().QueryValue(
      "SELECT NVL((SELECT MIN(I.COMISSAO) FROM VELKA_VEN.ITEM_PRECO I WHERE I.SEQUENCIAL_TABELA_PRECO = :3 "
      "AND I.SEQUENCIAL_PRODUTO = :2), NVL((SELECT P.COMISSAO FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :1), 0)) "
      "FROM DUAL",
      {c.Arg(0), c.Arg(1), c.Arg(2)});
}

}  // namespace

void Register_velka_ven_pkg_pedido_comissao(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.COMISSAO", Comissao);
}
