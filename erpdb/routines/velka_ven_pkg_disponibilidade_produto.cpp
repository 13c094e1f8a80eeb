// VELKA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA: the volumes of a product's sales
// quota still free for an order's region and sector on a day.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// The quota of the day for the campaign (none: the quota without campaign). Split by region, the
// region's share counts; by sector, the sector's; else the product's whole quota less what it sold.
const char* const kSqlCota = R"SQL(SELECT CASE
         WHEN EXISTS (SELECT 1 FROM VELKA_VEN.DISPONIBILIDADE_REGIAO r WHERE r.id_disponibilidade_produto = dp.id_disponibilidade_produto)
           THEN NVL((SELECT SUM(NVL(r.quantidade_inicial, 0) + NVL(r.quantidade_realocada, 0) - NVL(r.vendido, 0))
                       FROM VELKA_VEN.DISPONIBILIDADE_REGIAO r
                      WHERE r.id_disponibilidade_produto = dp.id_disponibilidade_produto AND r.sequencial_regiao_venda = :3), 0)
         WHEN EXISTS (SELECT 1 FROM VELKA_VEN.DISPONIBILIDADE_SETOR t WHERE t.id_disponibilidade_produto = dp.id_disponibilidade_produto)
           THEN NVL((SELECT SUM(NVL(t.quantidade_inicial, 0) - NVL(t.vendido, 0))
                       FROM VELKA_VEN.DISPONIBILIDADE_SETOR t
                      WHERE t.id_disponibilidade_produto = dp.id_disponibilidade_produto AND t.sequencial_setor_venda = :4), 0)
         ELSE NVL(dp.quantidade, 0) - NVL(dp.quantidade_venda, 0) END disponivel
  FROM VELKA_VEN.DISPONIBILIDADE_VENDA dv
  JOIN VELKA_VEN.DISPONIBILIDADE_PRODUTO dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
 WHERE dv.codigo_empresa = :1
   AND dp.sequencial_produto = :2
   AND dv.data = TRUNC(:5)
   AND NVL(dv.id_campanha_fifo, 0) = :6)SQL";

core::Variant EstoqueDisponivelCota(oracle::RoutineCall& c) {
  if (c.Arg(4).IsNull()) return 0.0;
  core::Variant campanha = c.Arg(5).IsNull() ? core::Variant(0.0) : c.Arg(5);
  auto cur = c.Session().Query(kSqlCota, {c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4), campanha});
  double total = 0;
  while (cur->Next()) total += cur->Value(0).IsNull() ? 0 : cur->Value(0).AsFloat();
  return total;
}

}  // namespace

void Register_velka_ven_pkg_disponibilidade_produto(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA", EstoqueDisponivelCota);
}
