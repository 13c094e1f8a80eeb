// VELKA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(tabela, produto, empresa, cliente, condicao, data, linha,
// regiao[, representante]): the lowest price the table allows the product (its minimum, else its
// price; the condition's own row first), 0 when the product is not in the table. The company,
// client, date, line, region and representative do not change the stand-in's price.
#include "platform/oracle/routines.h"
#include "platform/core/exceptions.h"
#include "platform/oracle/stand_in.h"

namespace {

const char* const kSqlMinimo = R"SQL(SELECT NVL(ip.preco_minimo, ip.preco)
  FROM VELKA_VEN.ITEM_PRECO ip
 WHERE ip.sequencial_tabela_preco = :1
   AND ip.sequencial_produto = :2
   AND (ip.sequencial_condicao_pagamento IS NULL OR ip.sequencial_condicao_pagamento = :3)
 ORDER BY CASE WHEN ip.sequencial_condicao_pagamento = :3 THEN 0 ELSE 1 END, ip.sequencial_item_preco)SQL";

}  // namespace

void Register_velka_ven_pkg_tabela_preco_minimo(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", [](oracle::RoutineCall& c) -> core::Variant {
    if (c.ArgCount() < 8)
      throw core::EDatabaseError("ORA-06553: PLS-306: wrong number or types of arguments in call to 'PRECO_MINIMO'", 6553);
    auto cur = c.Session().Query(kSqlMinimo, {c.Arg(0), c.Arg(1), c.Arg(4)});
    if (!cur->Next() || cur->Value(0).IsNull()) return core::Variant(0.0);
    return cur->Value(0);
  });
}
