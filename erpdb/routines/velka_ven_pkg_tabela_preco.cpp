// VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO: the candidate prices of a product for an order,
// one row for every call (zeros, and not released for sale, when the table has no price row).
#include <string>
#include <vector>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

enum Arg : size_t {
  kTabela, kProduto, kEmpresa, kCliente, kCondicao, kData, kLinha, kRegiao, kRepresentante, kEspecie, kSecao,
  kPeso, kQuantidadePrevista, kItemPedido, kCampanha
};

const char* const kColunas[] = {"PRECO_MINIMO",          "PRECO_TABELA",        "PRECO_LIBERADO",   "PRECO_PROMOCAO",
                                "PRECO_ACORDO",          "VENDA_LIBERADA",      "PRECO_FIFO",       "PRECO_MINIMO_TABELA",
                                "PESO_MINIMO_NEGOCIADO", "TABELA_PRECO_BASE",   "SEQUENCIAL_PRODUTO_BASE",
                                "NUMERO_TABELA_BASE",    "PRECO_BASE",          "PRECO_MAXIMO"};

// The product's price row of the table (the payment condition's own row before the one for all
// conditions), with the table's base table and the product's row there.
const char* const kSqlPreco = R"SQL(SELECT ip.preco, ip.preco_minimo, ip.peso_minimo_negociado, ip.preco_maximo,
       CASE WHEN (ip.data_inicio_promocao IS NULL OR ip.data_inicio_promocao <= :4)
             AND (ip.data_fim_promocao IS NULL OR :4 < TRUNC(ip.data_fim_promocao) + 1) THEN ip.preco_promocao END promocao,
       NVL(ip.venda_liberada, 1) venda_liberada,
       tp.sequencial_tabela_preco_base, tb.numero_tabela,
       (SELECT MIN(b.sequencial_produto) FROM VELKA_VEN.ITEM_PRECO b
         WHERE b.sequencial_tabela_preco = tp.sequencial_tabela_preco_base AND b.sequencial_produto = :2) produto_base,
       (SELECT MIN(b.preco) FROM VELKA_VEN.ITEM_PRECO b
         WHERE b.sequencial_tabela_preco = tp.sequencial_tabela_preco_base AND b.sequencial_produto = :2) preco_base
  FROM VELKA_VEN.ITEM_PRECO ip
  JOIN VELKA_VEN.TABELA_PRECO tp ON tp.sequencial_tabela_preco = ip.sequencial_tabela_preco
  LEFT JOIN VELKA_VEN.TABELA_PRECO tb ON tb.sequencial_tabela_preco = tp.sequencial_tabela_preco_base
 WHERE ip.sequencial_tabela_preco = :1
   AND ip.sequencial_produto = :2
   AND (ip.sequencial_condicao_pagamento IS NULL OR ip.sequencial_condicao_pagamento = :3)
 ORDER BY CASE WHEN ip.sequencial_condicao_pagamento = :3 THEN 0 ELSE 1 END, ip.sequencial_item_preco)SQL";

// The release for this very item before one for every order; the newest first. A release holds
// from its date through its final date (only on its date when it has none), and from its minimum
// weight on. Its forced-sale flag does not choose it: it only forces a sale the table blocks.
const char* const kSqlLiberado = R"SQL(SELECT l.preco_liberado, NVL(l.venda_liberada, 1) venda_liberada
  FROM VELKA_VEN.LIBERACAO_PRECO l
 WHERE l.codigo_cliente = :1
   AND l.sequencial_produto = :2
   AND l.sequencial_tabela_preco = :3
   AND l.codigo_empresa = :4
   AND TRUNC(:5) BETWEEN TRUNC(l.data_vencimento) AND TRUNC(NVL(l.data_vencimento_final, l.data_vencimento))
   AND (l.sequencial_item_pedido IS NULL OR l.sequencial_item_pedido = :6)
   AND NVL(l.peso_minimo_liberacao, 0) <= :7
 ORDER BY CASE WHEN l.sequencial_item_pedido IS NULL THEN 1 ELSE 0 END, l.id_liberacao_preco DESC)SQL";

const char* const kSqlAcordo = R"SQL(SELECT a.preco
  FROM VELKA_VEN.ACORDO_PRECO_CLIENTE a
 WHERE a.codigo_cliente = :1
   AND a.sequencial_produto = :2
   AND (a.sequencial_tabela_preco IS NULL OR a.sequencial_tabela_preco = :3)
   AND (a.data_inicial IS NULL OR a.data_inicial <= :4)
   AND (a.data_final IS NULL OR :4 < TRUNC(a.data_final) + 1)
 ORDER BY CASE WHEN a.sequencial_tabela_preco IS NULL THEN 1 ELSE 0 END, a.id_acordo_preco_cliente DESC)SQL";

const char* const kSqlFifo =
    "SELECT MIN(i.preco) FROM VELKA_VEN.CAMPANHA_FIFO_ITEM i WHERE i.id_campanha_fifo = :1 AND i.sequencial_produto = :2";

double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// The first column of the first row, Null when there is none.
core::Variant Primeiro(oracle::StandInSession& s, const char* sql, const std::vector<core::Variant>& args) {
  auto cur = s.Query(sql, args);
  return cur->Next() ? cur->Value(0) : core::Variant();
}

oracle::Rows PplTabelaPreco(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant tabela = c.Arg(kTabela), produto = c.Arg(kProduto), data = c.Arg(kData);
  // What the sale weighs: the weight, or the quantity negotiated for the whole order.
  const double medida = Numero(c.Arg(kPeso)) > 0 ? Numero(c.Arg(kPeso)) : Numero(c.Arg(kQuantidadePrevista));

  oracle::Row row(std::size(kColunas), core::Variant(0.0));
  row[10] = core::Variant();
  auto preco = s.Query(kSqlPreco, {tabela, produto, c.Arg(kCondicao), data});
  if (!preco->Next()) return {row};
  const double minimo = Numero(preco->Value(1)), pesoMinimo = Numero(preco->Value(2));
  row[0] = medida >= pesoMinimo ? minimo : 0.0;
  row[1] = Numero(preco->Value(0));
  row[3] = Numero(preco->Value(4));
  row[5] = Numero(preco->Value(5));
  row[7] = minimo;
  row[8] = pesoMinimo;
  row[9] = Numero(preco->Value(6));
  row[10] = preco->Value(8);
  row[11] = Numero(preco->Value(7));
  row[12] = Numero(preco->Value(9));
  row[13] = Numero(preco->Value(3));
  auto liberacao = s.Query(kSqlLiberado, {c.Arg(kCliente), produto, tabela, c.Arg(kEmpresa), data, c.Arg(kItemPedido), medida});
  if (liberacao->Next()) {
    row[2] = Numero(liberacao->Value(0));
    if (Numero(liberacao->Value(1)) == 1) row[5] = 1.0;
  }
  // A release lowers the sale's floor to its price.
  if (Numero(row[2]) > 0 && Numero(row[0]) > Numero(row[2])) row[0] = row[2];
  row[4] = Numero(Primeiro(s, kSqlAcordo, {c.Arg(kCliente), produto, tabela, data}));
  if (Numero(c.Arg(kCampanha)) > 0) {
    row[6] = Numero(Primeiro(s, kSqlFifo, {c.Arg(kCampanha), produto}));
    // The campaign's price is offered as the promotion of the sale.
    if (Numero(row[6]) > 0) row[3] = row[6];
  }
  return {row};
}

}  // namespace

void Register_velka_ven_pkg_tabela_preco(oracle::RoutineRegistry& r) {
  std::vector<oracle::ColumnInfo> columns;
  for (const char* name : kColunas) columns.push_back({name, oracle::ColumnType::Float, 0});
  r.AddTableFunction("VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", 15, std::move(columns), PplTabelaPreco);
}
