// VELKA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(table, product, line, payment condition, client,
// region): the product's price in the table, the payment condition's own row before the one for
// every condition; null when the table does not price the product.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

core::Variant ValorUnitarioTabela(oracle::RoutineCall& c) {
  return c.Session().QueryValue(
      "SELECT PRECO FROM VELKA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :1 AND SEQUENCIAL_PRODUTO = :2 "
      "AND (SEQUENCIAL_CONDICAO_PAGAMENTO = :3 OR SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL) "
      "ORDER BY SEQUENCIAL_CONDICAO_PAGAMENTO",
      {c.Arg(0), c.Arg(1), c.Arg(3)});
}

}  // namespace

void Register_velka_ven_pkg_tabela_preco_valor(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", ValorUnitarioTabela);
}
