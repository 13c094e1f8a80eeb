// VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL and PPL_SALDO_COMERCIAL_DISPONIVEL: what the
// stock of a material can still sell, per product, at a shipping date.
#include <string>
#include <vector>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Per product of the material (:1): the stock on hand less its blocked part and less what open
// orders due by the shipping date (:2) have reserved; in one warehouse (:3), or in all when it is
// 0, and of one company (:4), or of all when it is null. The stock and the reservations are each
// summed in one grouped pass over the material's products, boxes and kilos together.
const char* const kSqlDisponivel = R"SQL(SELECT p.sequencial_produto,
       NVL(e.quantidade, 0) - NVL(r.quantidade, 0) quantidade,
       NVL(e.peso, 0) - NVL(r.peso, 0) peso
  FROM VELKA_VEN.PRODUTO p
  LEFT JOIN (SELECT s.sequencial_produto,
                    SUM(s.quantidade_estoque - NVL(s.quantidade_bloqueada, 0)) quantidade,
                    SUM(s.peso_estoque - NVL(s.peso_bloqueado, 0)) peso
               FROM VELKA_MAT.SALDO_ESTOQUE s
               JOIN VELKA_VEN.PRODUTO sp ON sp.sequencial_produto = s.sequencial_produto
              WHERE sp.codigo_material = :1 AND (:3 = 0 OR s.codigo_almoxarifado = :3)
                AND (:4 IS NULL OR s.codigo_empresa = :4)
              GROUP BY s.sequencial_produto) e ON e.sequencial_produto = p.sequencial_produto
  LEFT JOIN (SELECT er.sequencial_produto_principal sequencial_produto,
                    SUM(er.quantidade_reservada) quantidade,
                    SUM(er.quantidade_reservada_peso) peso
               FROM VELKA_VEN.ESTOQUE_RESERVADO er
               JOIN VELKA_VEN.PRODUTO rp ON rp.sequencial_produto = er.sequencial_produto_principal
               JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = er.sequencial_item_pedido
               JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
              WHERE rp.codigo_material = :1
                AND NVL(pe.data_entrega, pe.data_emissao) <= :2
                AND (:3 = 0 OR er.codigo_almoxarifado IS NULL OR er.codigo_almoxarifado = :3)
                AND (:4 IS NULL OR pe.codigo_empresa = :4)
              GROUP BY er.sequencial_produto_principal) r ON r.sequencial_produto = p.sequencial_produto
 WHERE p.codigo_material = :1
 ORDER BY p.sequencial_produto)SQL";

double Almoxarifado(const core::Variant& v) {
  if (v.IsNull()) return 0;
  try {
    return v.AsFloat();
  } catch (...) {
    return -1;  // no warehouse has that code
  }
}

oracle::Rows Saldos(oracle::RoutineCall& c, const core::Variant& empresa, size_t almox, size_t material, size_t inicio,
                    size_t embarque) {
  if (c.Arg(material).IsNull()) return {};
  auto& s = c.Session();
  core::Variant ate = c.Arg(embarque).IsNull() ? c.Arg(inicio) : c.Arg(embarque);
  if (ate.IsNull()) ate = core::Variant::DateTime(s.Database().Now());
  auto cur = s.Query(kSqlDisponivel, {c.Arg(material), ate, Almoxarifado(c.Arg(almox)), empresa});
  oracle::Rows rows;
  while (cur->Next()) rows.push_back({cur->Value(0), cur->Value(1), cur->Value(2)});
  return rows;
}

oracle::Rows SaldoDisponivel(oracle::RoutineCall& c) { return Saldos(c, c.Arg(0), 1, 2, 3, 4); }
oracle::Rows SaldoComercialDisponivel(oracle::RoutineCall& c) { return Saldos(c, core::Variant(), 0, 1, 2, 3); }

std::vector<oracle::ColumnInfo> Colunas(const char* quantidade, const char* peso) {
  return {{"SEQUENCIAL_PRODUTO", oracle::ColumnType::Float, 0},
          {quantidade, oracle::ColumnType::Float, 0},
          {peso, oracle::ColumnType::Float, 0}};
}

}  // namespace

void Register_velka_mat_pkg_saldo_estoque_item(oracle::RoutineRegistry& r) {
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL", 5,
                     Colunas("QTDE_DISPONIVEL_PRODUCAO", "PESO_DISPONIVEL_PRODUCAO"), SaldoDisponivel);
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL", 4,
                     Colunas("QUANTIDADE_DISPONIVEL", "PESO_DISPONIVEL"), SaldoComercialDisponivel);
}
