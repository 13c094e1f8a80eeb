// VELKA_MAT.PKG_SALDO_ESTOQUE: the stock figures for sales.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Per material, company and product: the stock on hand and its blocked part (all warehouses of
// the company), the stock reserved for order items of orders due by the delivery date (:2), and
// the production received on the start date (:1), in one grouped statement. {FILTRO} narrows each
// source to one material (:3) before it is summed, so that a single material reads only its own
// rows. The sources are summed by company and product before the product gives the material: the
// join then meets one row per product, not one per stock, reservation and production row. The
// reservations, many per product, are summed in their own branch first, so the union's grouping
// sorts about one row per product and source.
const char* const kSaldos = R"SQL(SELECT p.codigo_material, x.codigo_empresa, x.sequencial_produto,
       x.peso, x.qtde, x.peso_bloqueado, x.qtde_bloqueada, x.peso_reservado, x.qtde_reservada, x.peso_dia, x.qtde_dia
  FROM (SELECT u.codigo_empresa, u.sequencial_produto,
               NVL(SUM(u.peso), 0) peso, NVL(SUM(u.qtde), 0) qtde,
               NVL(SUM(u.peso_bloqueado), 0) peso_bloqueado, NVL(SUM(u.qtde_bloqueada), 0) qtde_bloqueada,
               NVL(SUM(u.peso_reservado), 0) peso_reservado, NVL(SUM(u.qtde_reservada), 0) qtde_reservada,
               NVL(SUM(u.peso_dia), 0) peso_dia, NVL(SUM(u.qtde_dia), 0) qtde_dia
          FROM (SELECT s.codigo_empresa, s.sequencial_produto, s.peso_estoque peso, s.quantidade_estoque qtde,
                       s.peso_bloqueado, s.quantidade_bloqueada qtde_bloqueada,
                       0 peso_reservado, 0 qtde_reservada, 0 peso_dia, 0 qtde_dia
                  FROM VELKA_MAT.SALDO_ESTOQUE s {FILTRO s.sequencial_produto}
                UNION ALL
                SELECT pe.codigo_empresa, er.sequencial_produto_principal, 0, 0, 0, 0,
                       SUM(er.quantidade_reservada_peso), SUM(er.quantidade_reservada), 0, 0
                  FROM VELKA_VEN.ESTOQUE_RESERVADO er
                  JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = er.sequencial_item_pedido
                  JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
                       {FILTRO er.sequencial_produto_principal}
                   AND NVL(pe.data_entrega, pe.data_emissao) <= :2
                 GROUP BY pe.codigo_empresa, er.sequencial_produto_principal
                UNION ALL
                SELECT d.codigo_empresa, d.sequencial_produto, 0, 0, 0, 0, 0, 0, d.peso, d.quantidade
                  FROM VELKA_PCP.PRODUCAO_DIA d {FILTRO d.sequencial_produto}
                   AND d.data = TRUNC(:1)) u
         GROUP BY u.codigo_empresa, u.sequencial_produto) x
  JOIN VELKA_VEN.PRODUTO p ON p.sequencial_produto = x.sequencial_produto
 ORDER BY p.codigo_material, x.codigo_empresa, x.sequencial_produto)SQL";

// The statement for one material, or for all of them.
std::string Saldos(bool umMaterial) {
  std::string sql = kSaldos;
  for (size_t at = sql.find("{FILTRO "); at != std::string::npos; at = sql.find("{FILTRO ", at)) {
    size_t end = sql.find('}', at);
    std::string column = sql.substr(at + 8, end - at - 8);
    std::string filter = umMaterial ? "WHERE " + column +
                                          " IN (SELECT m.sequencial_produto FROM VELKA_VEN.PRODUTO m "
                                          "WHERE m.codigo_material = :3)"
                                    : "WHERE 1 = 1";
    sql.replace(at, end - at + 1, filter);
  }
  return sql;
}

std::vector<oracle::ColumnInfo> SaldoColumns() {
  std::vector<oracle::ColumnInfo> columns;
  for (const char* name :
       {"CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO", "PESO_ESTOQUE", "QUANTIDADE_ESTOQUE", "PESO_RESERVADO_PRODUTO",
        "QUANTIDADE_RESERVADA_PRODUTO", "PESO_DIA", "QUANTIDADE_DIA", "PESO_DISPONIVEL", "QUANTIDADE_DISPONIVEL",
        "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO", "PESO_DISPONIVEL_PRODUCAO", "QTDE_DISPONIVEL_PRODUCAO"}) {
    columns.push_back({name, oracle::ColumnType::Float, 0});
  }
  return columns;
}

// The figures of the statement's rows, by material. The stock on hand already holds the day's
// production, so "available" deducts it and "available counting production" does not.
using PorMaterial = std::map<int64_t, oracle::SharedRows>;
void LeSaldos(oracle::Cursor& cur, PorMaterial& out) {
  std::map<int64_t, oracle::Rows> lidas;
  while (cur.Next()) {
    double v[8];
    for (int i = 0; i < 8; ++i) v[i] = cur.Value(static_cast<size_t>(3 + i)).AsFloat();
    const double peso = v[0], qtde = v[1], pesoBloq = v[2], qtdeBloq = v[3], pesoRes = v[4], qtdeRes = v[5],
                 pesoDia = v[6], qtdeDia = v[7];
    const double pesoProd = peso - pesoBloq - pesoRes, qtdeProd = qtde - qtdeBloq - qtdeRes;
    lidas[cur.Value(0).AsInteger()].push_back({cur.Value(1).AsInteger(), cur.Value(2).AsInteger(), peso, qtde,
                                               pesoRes, qtdeRes, pesoDia, qtdeDia, pesoProd - pesoDia,
                                               qtdeProd - qtdeDia, qtdeBloq, pesoBloq, pesoProd, qtdeProd});
  }
  for (auto& [material, rows] : lidas) out[material] = std::make_shared<const oracle::Rows>(std::move(rows));
}

// What a cursor of the calling statement keeps: a statement that asks for a second material
// gets every material's figures in one pass and reads the rest from them.
struct Lidos {
  core::Variant inicio, entrega;
  bool todos = false;
  PorMaterial saldos;
};

// Every call of a cursor is answered from what it read, shared and not copied.
oracle::SharedRows SaldoDisponivelVendas(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull()) return nullptr;
  auto& s = c.Session();
  core::Variant inicio = c.Arg(1).IsNull() ? core::Variant::DateTime(core::DateOf(s.Database().Now())) : c.Arg(1);
  core::Variant entrega = c.Arg(2).IsNull() ? inicio : c.Arg(2);
  const int64_t material = c.Arg(0).AsInteger();

  auto lidos = std::static_pointer_cast<Lidos>(c.CursorState());
  const bool mesmasDatas = lidos && lidos->inicio.AsFloat() == inicio.AsFloat() &&
                           lidos->entrega.AsFloat() == entrega.AsFloat();
  if (!mesmasDatas || !lidos->todos) {
    const bool todos = mesmasDatas;  // a second material of the same dates
    auto novo = std::make_shared<Lidos>();
    novo->inicio = inicio;
    novo->entrega = entrega;
    novo->todos = todos;
    std::vector<core::Variant> args = {inicio, entrega};
    if (!todos) args.push_back(material);
    auto cur = s.Query(Saldos(!todos), args);
    LeSaldos(*cur, novo->saldos);
    c.CursorState() = novo;
    lidos = novo;
  }
  auto it = lidos->saldos.find(material);
  return it == lidos->saldos.end() ? nullptr : it->second;
}

}  // namespace

void Register_velka_mat_pkg_saldo_estoque(oracle::RoutineRegistry& r) {
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS", 3, SaldoColumns(),
                     SaldoDisponivelVendas);
}
