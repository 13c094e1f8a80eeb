// VELKA_MAT.PKG_SALDO_ESTOQUE: the stock figures for sales.
#include <map>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Per company and product of the material: the stock on hand and its blocked part (all warehouses
// of the company), the stock reserved for order items of orders due by the delivery date, and the
// production received on the start date. Three plain look-ups summed here: the function runs once
// per material of a stock query, so it stays clear of sorting in the engine.
const char* const kEstoque =
    "SELECT s.codigo_empresa, s.sequencial_produto, s.peso_estoque, s.quantidade_estoque, s.peso_bloqueado, "
    "s.quantidade_bloqueada FROM VELKA_VEN.PRODUTO p JOIN VELKA_MAT.SALDO_ESTOQUE s "
    "ON s.sequencial_produto = p.sequencial_produto WHERE p.codigo_material = :1";
const char* const kReservado =
    "SELECT pe.codigo_empresa, er.sequencial_produto_principal, er.quantidade_reservada_peso, "
    "er.quantidade_reservada FROM VELKA_VEN.PRODUTO p JOIN VELKA_VEN.ESTOQUE_RESERVADO er "
    "ON er.sequencial_produto_principal = p.sequencial_produto JOIN VELKA_VEN.ITEM_PEDIDO ip "
    "ON ip.sequencial_item_pedido = er.sequencial_item_pedido JOIN VELKA_VEN.PEDIDO pe "
    "ON pe.sequencial_pedido = ip.sequencial_pedido WHERE p.codigo_material = :1 "
    "AND NVL(pe.data_entrega, pe.data_emissao) <= :2";
const char* const kProducao =
    "SELECT d.codigo_empresa, d.sequencial_produto, d.peso, d.quantidade FROM VELKA_VEN.PRODUTO p "
    "JOIN VELKA_PCP.PRODUCAO_DIA d ON d.sequencial_produto = p.sequencial_produto "
    "WHERE p.codigo_material = :1 AND d.data = TRUNC(:2)";

struct Saldo {
  double peso = 0, qtde = 0, pesoRes = 0, qtdeRes = 0, pesoDia = 0, qtdeDia = 0, pesoBloq = 0, qtdeBloq = 0;
};
using Chave = std::pair<int64_t, int64_t>;  // company, product

// Adds the look-up's two figures of each row to the given members of its company and product.
void Soma(oracle::StandInSession& s, const char* sql, const std::vector<core::Variant>& args,
         std::map<Chave, Saldo>& saldos, double Saldo::*a, double Saldo::*b, double Saldo::*c = nullptr,
         double Saldo::*d = nullptr) {
  auto cur = s.Query(sql, args);
  while (cur->Next()) {
    Saldo& x = saldos[{cur->Value(0).AsInteger(), cur->Value(1).AsInteger()}];
    x.*a += cur->Value(2).AsFloat();
    x.*b += cur->Value(3).AsFloat();
    if (c) x.*c += cur->Value(4).AsFloat();
    if (d) x.*d += cur->Value(5).AsFloat();
  }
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

// The stock on hand already holds the day's production, so "available" deducts it and "available
// counting production" does not.
oracle::Rows SaldoDisponivelVendas(oracle::RoutineCall& c) {
  oracle::Rows rows;
  if (c.Arg(0).IsNull()) return rows;
  auto& s = c.Session();
  core::Variant inicio = c.Arg(1).IsNull() ? core::Variant::DateTime(core::DateOf(s.Database().Now())) : c.Arg(1);
  core::Variant entrega = c.Arg(2).IsNull() ? inicio : c.Arg(2);
  std::map<Chave, Saldo> saldos;
  Soma(s, kEstoque, {c.Arg(0)}, saldos, &Saldo::peso, &Saldo::qtde, &Saldo::pesoBloq, &Saldo::qtdeBloq);
  Soma(s, kReservado, {c.Arg(0), entrega}, saldos, &Saldo::pesoRes, &Saldo::qtdeRes);
  Soma(s, kProducao, {c.Arg(0), inicio}, saldos, &Saldo::pesoDia, &Saldo::qtdeDia);
  for (const auto& [chave, x] : saldos) {
    double pesoProd = x.peso - x.pesoBloq - x.pesoRes, qtdeProd = x.qtde - x.qtdeBloq - x.qtdeRes;
    rows.push_back({chave.first, chave.second, x.peso, x.qtde, x.pesoRes, x.qtdeRes, x.pesoDia, x.qtdeDia,
                    pesoProd - x.pesoDia, qtdeProd - x.qtdeDia, x.qtdeBloq, x.pesoBloq, pesoProd, qtdeProd});
  }
  return rows;
}

}  // namespace

void Register_velka_mat_pkg_saldo_estoque(oracle::RoutineRegistry& r) {
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS", 3, SaldoColumns(),
                     SaldoDisponivelVendas);
}
