// VELKA_VEN.PKG_ITEM_PEDIDO: shipped quantities and quota weights of order items.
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

// The weight of the product's quota in force on the date (the company's latest availability
// without campaign dated on or before it): its boxes at the average box weight of the product's
// stock in the warehouse, else in all the company's warehouses, else at the product's net weight.
// Null without a quota.
core::Variant PesoMedio(oracle::RoutineCall& c) {
  auto& s = c.Session();
  core::Variant data = c.Arg(2).IsNull() ? core::Variant::DateTime(s.Database().Now()) : c.Arg(2);
  core::Variant caixas = s.QueryValue(
      "SELECT dp.quantidade FROM VELKA_VEN.DISPONIBILIDADE_PRODUTO dp "
      "JOIN VELKA_VEN.DISPONIBILIDADE_VENDA dv ON dv.id_disponibilidade_venda = dp.id_disponibilidade_venda "
      "WHERE dp.sequencial_produto = :1 AND dv.codigo_empresa = :2 AND NVL(dv.id_campanha_fifo, 0) = 0 "
      "AND dv.data <= TRUNC(:3) ORDER BY dv.data DESC, dv.id_disponibilidade_venda DESC",
      {c.Arg(0), c.Arg(1), data});
  if (caixas.IsNull()) return core::Variant::Null();
  core::Variant media = s.QueryValue(
      "SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM VELKA_MAT.SALDO_ESTOQUE "
      "WHERE sequencial_produto = :1 AND codigo_empresa = :2 AND codigo_almoxarifado = :3 "
      "HAVING SUM(quantidade_estoque) > 0",
      {c.Arg(0), c.Arg(1), c.Arg(3)});
  if (media.IsNull()) {
    media = s.QueryValue(
        "SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM VELKA_MAT.SALDO_ESTOQUE "
        "WHERE sequencial_produto = :1 AND codigo_empresa = :2 HAVING SUM(quantidade_estoque) > 0",
        {c.Arg(0), c.Arg(1)});
  }
  if (media.IsNull()) {
    media = s.QueryValue("SELECT peso_liquido FROM VELKA_VEN.PRODUTO WHERE sequencial_produto = :1", {c.Arg(0)});
  }
  if (media.IsNull()) return core::Variant::Null();
  return s.QueryValue("SELECT ROUND(:1 * :2, 3) FROM DUAL", {caixas, media});
}

}  // namespace

void Register_velka_ven_pkg_item_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO", VolumeTotalExpedido);
  r.AddFunction("VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", PesoMedio);
}
