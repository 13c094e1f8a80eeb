// VELKA_MAT.PKG_SALDO_ESTOQUE: the stock figures for sales.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Per company and product of the material: the stock on hand and its blocked part (all warehouses
// of the company), the production received on the start date, and the stock reserved for order
// items of orders due by the delivery date. The stock on hand already holds the day's production,
// so "available" deducts it and "available counting production" does not.
const char* const kSaldo = R"SQL(SELECT t.codigo_empresa,
       t.sequencial_produto,
       SUM(t.peso_estoque) peso_estoque,
       SUM(t.quantidade_estoque) quantidade_estoque,
       SUM(t.peso_reservado) peso_reservado,
       SUM(t.quantidade_reservada) quantidade_reservada,
       SUM(t.peso_dia) peso_dia,
       SUM(t.quantidade_dia) quantidade_dia,
       SUM(t.peso_bloqueado) peso_bloqueado,
       SUM(t.quantidade_bloqueada) quantidade_bloqueada
  FROM (SELECT s.codigo_empresa, s.sequencial_produto,
               NVL(s.peso_estoque, 0) peso_estoque, NVL(s.quantidade_estoque, 0) quantidade_estoque,
               0 peso_reservado, 0 quantidade_reservada, 0 peso_dia, 0 quantidade_dia,
               NVL(s.peso_bloqueado, 0) peso_bloqueado, NVL(s.quantidade_bloqueada, 0) quantidade_bloqueada
          FROM VELKA_VEN.PRODUTO p
          JOIN VELKA_MAT.SALDO_ESTOQUE s ON s.sequencial_produto = p.sequencial_produto
         WHERE p.codigo_material = :1
        UNION ALL
        SELECT pe.codigo_empresa, er.sequencial_produto_principal,
               0, 0,
               NVL(er.quantidade_reservada_peso, 0), NVL(er.quantidade_reservada, 0), 0, 0,
               0, 0
          FROM VELKA_VEN.PRODUTO p
          JOIN VELKA_VEN.ESTOQUE_RESERVADO er ON er.sequencial_produto_principal = p.sequencial_produto
          JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = er.sequencial_item_pedido
          JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
         WHERE p.codigo_material = :1
           AND NVL(pe.data_entrega, pe.data_emissao) <= :3
        UNION ALL
        SELECT d.codigo_empresa, d.sequencial_produto,
               0, 0, 0, 0,
               NVL(d.peso, 0), NVL(d.quantidade, 0),
               0, 0
          FROM VELKA_VEN.PRODUTO p
          JOIN VELKA_PCP.PRODUCAO_DIA d ON d.sequencial_produto = p.sequencial_produto
         WHERE p.codigo_material = :1
           AND d.data = TRUNC(:2)) t
 GROUP BY t.codigo_empresa, t.sequencial_produto
 ORDER BY t.codigo_empresa, t.sequencial_produto)SQL";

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

oracle::Rows SaldoDisponivelVendas(oracle::RoutineCall& c) {
  oracle::Rows rows;
  if (c.Arg(0).IsNull()) return rows;
  core::Variant inicio = c.Arg(1).IsNull() ? core::Variant::DateTime(core::DateOf(c.Session().Database().Now()))
                                           : c.Arg(1);
  core::Variant entrega = c.Arg(2).IsNull() ? inicio : c.Arg(2);
  auto cur = c.Session().Query(kSaldo, {c.Arg(0), inicio, entrega});
  while (cur->Next()) {
    double peso = cur->Value(2).AsFloat(), qtde = cur->Value(3).AsFloat();
    double pesoRes = cur->Value(4).AsFloat(), qtdeRes = cur->Value(5).AsFloat();
    double pesoDia = cur->Value(6).AsFloat(), qtdeDia = cur->Value(7).AsFloat();
    double pesoBloq = cur->Value(8).AsFloat(), qtdeBloq = cur->Value(9).AsFloat();
    double pesoProd = peso - pesoBloq - pesoRes, qtdeProd = qtde - qtdeBloq - qtdeRes;
    rows.push_back({cur->Value(0), cur->Value(1), peso, qtde, pesoRes, qtdeRes, pesoDia, qtdeDia,
                    pesoProd - pesoDia, qtdeProd - qtdeDia, qtdeBloq, pesoBloq, pesoProd, qtdeProd});
  }
  return rows;
}

}  // namespace

void Register_velka_mat_pkg_saldo_estoque(oracle::RoutineRegistry& r) {
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS", 3, SaldoColumns(),
                     SaldoDisponivelVendas);
}
