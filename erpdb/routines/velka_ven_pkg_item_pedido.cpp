// VELKA_VEN.PKG_ITEM_PEDIDO: shipped quantities of order items, average volume weights and the items
// waiting for a price release.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Shipped quantity of an order item: boxes ("U") or weight ("P") of the volumes read for it.
core::Variant VolumeTotalExpedido(oracle::RoutineCall& c) {
  std::string tipo = c.Arg(1).AsString();
  if (tipo != "U" && tipo != "P") return 0.0;
  const char* sql = tipo == "U"
                        ? "SELECT NVL(SUM(QUANTIDADE), 0) FROM VELKA_VEN.VOLUME_EXPEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :1"
                        : "SELECT NVL(SUM(PESO), 0) FROM VELKA_VEN.VOLUME_EXPEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :1";
  return c.Session().QueryValue(sql, {c.Arg(0)}).AsFloat();
}

// The average weight of one volume of the product: of its stock in the warehouse, else in all the
// company's warehouses, else its net weight. The ledger holds only the balance on hand, so the
// date does not change it. Null for an unknown product.
core::Variant PesoMedio(oracle::RoutineCall& c) {
  auto& s = c.Session();
  return s.QueryValue(
      "SELECT ROUND(COALESCE("
      "(SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM VELKA_MAT.SALDO_ESTOQUE "
      "WHERE sequencial_produto = :1 AND codigo_empresa = :2 AND codigo_almoxarifado = :3 "
      "HAVING SUM(quantidade_estoque) > 0), "
      "(SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM VELKA_MAT.SALDO_ESTOQUE "
      "WHERE sequencial_produto = :1 AND codigo_empresa = :2 HAVING SUM(quantidade_estoque) > 0), "
      "p.peso_liquido), 3) FROM VELKA_VEN.PRODUTO p WHERE p.sequencial_produto = :1",
      {c.Arg(0), c.Arg(1), c.Arg(3)});
}

// The order's items sold below their table price that no release covers yet. The other arguments
// (table, company, client, condition, date, region, agent, charge kind, section, expected
// quantity) select the release rules; every release here is by item.
core::Variant AguardandoLiberacaoPreco(oracle::RoutineCall& c) {
  return c.Session().QueryValue(
      "SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :1 "
      "AND I.VALOR_UNITARIO < I.VALOR_UNITARIO_TABELA AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.LOG_LIBERACAO_PRECO L "
      "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)",
      {c.Arg(0)});
}

}  // namespace

void Register_velka_ven_pkg_item_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO", VolumeTotalExpedido);
  r.AddFunction("VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", PesoMedio);
  r.AddFunction("VELKA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO", AguardandoLiberacaoPreco);
}
