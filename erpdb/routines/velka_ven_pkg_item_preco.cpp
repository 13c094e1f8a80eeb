// VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR: an item's quantity in the units its price table counts.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// A table whose price varies with the units sold counts the packages inside each volume; any
// other counts the volumes themselves. A missing quantity counts none.
const char* const kFator =
    "SELECT ROUND(:3 * CASE WHEN NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) = 1 THEN NVL(NULLIF(P.QUANTIDADE_EMBALAGEM, 0), 1) "
    "ELSE 1 END, 3) FROM VELKA_VEN.PRODUTO P LEFT JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = :1 "
    "WHERE P.SEQUENCIAL_PRODUTO = :2";

core::Variant CalculaFator(oracle::RoutineCall& c) {
  if (c.Arg(2).IsNull()) return 0.0;
  return c.Session().QueryValue(kFator, {c.Arg(0), c.Arg(1), c.Arg(2)});
}

// The same inside the statement that calls it: the items of a big order are read without one
// statement of the function's per item. The aliases are the function's own, so that the
// arguments' columns still name the caller's tables.
const char* const kFatorEmLinha =
    "CASE WHEN :3 IS NULL THEN 0.0 ELSE (SELECT ROUND(:3 * CASE WHEN NVL(FATOR_T.VARIACAO_UNIDADE_VENDIDA, 0) = 1 "
    "THEN NVL(NULLIF(FATOR_P.QUANTIDADE_EMBALAGEM, 0), 1) ELSE 1 END, 3) FROM VELKA_VEN.PRODUTO FATOR_P "
    "LEFT JOIN VELKA_VEN.TABELA_PRECO FATOR_T ON FATOR_T.SEQUENCIAL_TABELA_PRECO = :1 "
    "WHERE FATOR_P.SEQUENCIAL_PRODUTO = :2) END";

}  // namespace

void Register_velka_ven_pkg_item_preco(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", CalculaFator, kFatorEmLinha);
}
