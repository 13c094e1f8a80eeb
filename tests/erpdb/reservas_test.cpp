// The reservations kept with their order's company and delivery day, and the stock figures for
// sales that sum them: after every kind of write to reservations, items and orders, the kept rows
// are what the reservations joined with their items and orders give, and the figures are what the
// plain sums of stock, reservations and the day's production give.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "tests/erpdb/escritas.h"
#include "tests/erpdb/sessao_demo.h"

namespace {

// An open order with a reserved item, the reserved item itself, and another order.
const char* const kPedido =
    "(SELECT MIN(IP.SEQUENCIAL_PEDIDO) FROM VELKA_VEN.ITEM_PEDIDO IP JOIN VELKA_VEN.ESTOQUE_RESERVADO ER "
    "ON ER.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)";
// The lowest reserved item. It is looked up apart from kPedido, so the item need not belong to
// that order. Both are subqueries, answered anew by each statement that holds them, and a write
// that changes reservations or items can change the row they name.
const char* const kItem =
    "(SELECT MIN(ER.SEQUENCIAL_ITEM_PEDIDO) FROM VELKA_VEN.ESTOQUE_RESERVADO ER)";
// The order with the highest number, as a destination for an item that is moved.
const char* const kOutroPedido = "(SELECT MAX(SEQUENCIAL_PEDIDO) FROM VELKA_VEN.PEDIDO)";

// Puts the subqueries above in place of {PEDIDO}, {ITEM} and {OUTRO}, as often as they occur; a
// statement without marks comes back unchanged.
std::string Com(std::string sql) {
  // The search restarts from the beginning after each replacement, which ends because none of the
  // inserted texts contains a mark.
  for (auto [marca, texto] : {std::pair{"{PEDIDO}", kPedido}, {"{ITEM}", kItem}, {"{OUTRO}", kOutroPedido}})
    for (size_t at = sql.find(marca); at != std::string::npos; at = sql.find(marca))
      sql.replace(at, std::string(marca).size(), texto);
  return sql;
}

using erpdbtest::Escrita;

// The most reserved product takes the key K in its stock, its registry and its reservations.
#define MAIS_RESERVADO "(SELECT MAX(SEQUENCIAL_PRODUTO_PRINCIPAL) FROM VELKA_VEN.ESTOQUE_RESERVADO)"
// K is a quoted literal, pasted between the pieces of SQL. MAIS_RESERVADO reads the highest
// product key among the reservations, anew in each statement, so the reservations must be
// renumbered last. If they came first with K = 9000000001, that would already be the highest key,
// and the updates of stock and registry would look for a product that isn't there yet.
#define RENUMERA(K)                                                                                         \
  {                                                                                                         \
    "UPDATE VELKA_MAT.SALDO_ESTOQUE SET SEQUENCIAL_PRODUTO = " K " WHERE SEQUENCIAL_PRODUTO = " MAIS_RESERVADO, \
        "UPDATE VELKA_VEN.PRODUTO SET SEQUENCIAL_PRODUTO = " K " WHERE SEQUENCIAL_PRODUTO = " MAIS_RESERVADO,   \
        "UPDATE VELKA_VEN.ESTOQUE_RESERVADO SET SEQUENCIAL_PRODUTO_PRINCIPAL = " K                             \
        " WHERE SEQUENCIAL_PRODUTO_PRINCIPAL = " MAIS_RESERVADO                                                \
  }

// Each case is run by a test of its own over freshly filled data, so no case sees another's
// writes; within a case the statements build on each other. New rows take keys from 8800001 up,
// which must stay clear of those the demo gives. The empty case checks the filling itself.
// Descriptions become test names, so two must not differ in punctuation alone.
const std::vector<Escrita> kEscritas = {
    {"nothing written", {}},
    {"an item added to an order",
     {"INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
      "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_CORTE, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
      "SELECT 8800001, {PEDIDO}, MIN(SEQUENCIAL_PRODUTO), 'U', 7, 0, 0, 'B', 1 FROM VELKA_VEN.PRODUTO"}},
    {"an item's quantity changed", {"UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = QUANTIDADE + 3 WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    {"an item cut to nothing", {"UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 0, QUANTIDADE_CORTE = 5 WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    {"an item deleted", {"DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    {"an item moved to another order", {"UPDATE VELKA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = {OUTRO} WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    {"an order's delivery put off", {"UPDATE VELKA_VEN.PEDIDO SET DATA_ENTREGA = TRUNC(SYSDATE) + 60 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order's delivery cleared: its issue day counts",
     {"UPDATE VELKA_VEN.PEDIDO SET DATA_ENTREGA = NULL, DATA_EMISSAO = TRUNC(SYSDATE) - 1 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order moved to another company", {"UPDATE VELKA_VEN.PEDIDO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order's delivery set where it had none",
     {"UPDATE VELKA_VEN.PEDIDO SET DATA_ENTREGA = NULL WHERE SEQUENCIAL_PEDIDO = {PEDIDO}",
      "UPDATE VELKA_VEN.PEDIDO SET DATA_ENTREGA = TRUNC(SYSDATE) + 9 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order's issue day changed where it has no delivery",
     {"UPDATE VELKA_VEN.PEDIDO SET DATA_ENTREGA = NULL WHERE SEQUENCIAL_PEDIDO = {PEDIDO}",
      "UPDATE VELKA_VEN.PEDIDO SET DATA_EMISSAO = TRUNC(SYSDATE) - 5 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order written again with the values it has",
     {"UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = SEQUENCIAL_PEDIDO, CODIGO_EMPRESA = CODIGO_EMPRESA, "
      "DATA_ENTREGA = DATA_ENTREGA, DATA_EMISSAO = DATA_EMISSAO WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order renumbered", {"UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO = 8800001 WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"an order deleted before its items", {"DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = {PEDIDO}"}},
    {"a reservation written by hand over the kept one",
     {"INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, "
      "CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) "
      "SELECT 8800001, {ITEM}, MAX(SEQUENCIAL_PRODUTO), 1, 11, 123.456 FROM VELKA_VEN.PRODUTO"}},
    {"a reservation's quantity and product changed",
     {"UPDATE VELKA_VEN.ESTOQUE_RESERVADO SET QUANTIDADE_RESERVADA = 2, QUANTIDADE_RESERVADA_PESO = 20.5, "
      "SEQUENCIAL_PRODUTO_PRINCIPAL = (SELECT MAX(SEQUENCIAL_PRODUTO) FROM VELKA_VEN.PRODUTO) "
      "WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    {"a reservation deleted", {"DELETE FROM VELKA_VEN.ESTOQUE_RESERVADO WHERE SEQUENCIAL_ITEM_PEDIDO = {ITEM}"}},
    // Keys far past the others or below zero: the figures are kept apart from those of the
    // densely numbered.
    {"a product renumbered far past the others", RENUMERA("9000000001")},
    {"a product renumbered below zero", RENUMERA("-7")},
    {"a reservation written before its item and order, which come later",
     {"INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, "
      "CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) "
      "SELECT 8800002, 8800002, MIN(SEQUENCIAL_PRODUTO), 1, 4, 40 FROM VELKA_VEN.PRODUTO",
      // Cut when written, so that no reservation of its own replaces the one above.
      "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
      "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_CORTE, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
      "SELECT 8800002, 8800003, MIN(SEQUENCIAL_PRODUTO), 'U', 4, 1, 0, 'B', 1 FROM VELKA_VEN.PRODUTO",
      "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_ENTREGA, "
      "SITUACAO, EXPEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO) "
      "VALUES (8800003, 8800003, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 2, 'A', 0, 1, 1, 1)"}},
};

// The kept rows as the join gives them; both sides, as text, ordered.
const char* const kMantidas =
    "SELECT ID_ESTOQUE_RESERVADO || '|' || SEQUENCIAL_ITEM_PEDIDO || '|' || SEQUENCIAL_PEDIDO || '|' || "
    "SEQUENCIAL_PRODUTO_PRINCIPAL || '|' || CODIGO_EMPRESA || '|' || TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY HH24:MI:SS') "
    "|| '|' || QUANTIDADE_RESERVADA || '|' || QUANTIDADE_RESERVADA_PESO FROM {FONTE} ORDER BY ID_ESTOQUE_RESERVADO";
// Stands in for the kept table in kMantidas, so its columns bear the same names. The joins are
// inner ones: a reservation whose item or order is missing gives no row, and the kept table must
// then have none for it either. An order without a delivery day counts by its issue day.
const char* const kCalculadas =
    "(SELECT ER.ID_ESTOQUE_RESERVADO, ER.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PEDIDO, ER.SEQUENCIAL_PRODUTO_PRINCIPAL, "
    "PE.CODIGO_EMPRESA, NVL(PE.DATA_ENTREGA, PE.DATA_EMISSAO) DATA_ENTREGA, ER.QUANTIDADE_RESERVADA, "
    "ER.QUANTIDADE_RESERVADA_PESO FROM VELKA_VEN.ESTOQUE_RESERVADO ER "
    "JOIN VELKA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = ER.SEQUENCIAL_ITEM_PEDIDO "
    "JOIN VELKA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO)";

// The figures by their plain definition: per material, company and product, the stock of every
// warehouse, the reservations of orders due by :1 and the production of today.
const char* const kFigurasPlanas = R"SQL(SELECT p.codigo_material, x.codigo_empresa, x.sequencial_produto,
       SUM(x.peso), SUM(x.qtde), SUM(x.peso_res), SUM(x.qtde_res), SUM(x.peso_dia), SUM(x.qtde_dia),
       SUM(x.peso_bloq), SUM(x.qtde_bloq)
  FROM (SELECT s.codigo_empresa, s.sequencial_produto, NVL(s.peso_estoque, 0) peso, NVL(s.quantidade_estoque, 0) qtde,
               0 peso_res, 0 qtde_res, 0 peso_dia, 0 qtde_dia, NVL(s.peso_bloqueado, 0) peso_bloq,
               NVL(s.quantidade_bloqueada, 0) qtde_bloq
          FROM VELKA_MAT.SALDO_ESTOQUE s
        UNION ALL
        SELECT pe.codigo_empresa, er.sequencial_produto_principal, 0, 0, NVL(er.quantidade_reservada_peso, 0),
               NVL(er.quantidade_reservada, 0), 0, 0, 0, 0
          FROM VELKA_VEN.ESTOQUE_RESERVADO er
          JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = er.sequencial_item_pedido
          JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
         WHERE NVL(pe.data_entrega, pe.data_emissao) <= :1
        UNION ALL
        SELECT d.codigo_empresa, d.sequencial_produto, 0, 0, 0, 0, d.peso, d.quantidade, 0, 0
          FROM VELKA_PCP.PRODUCAO_DIA d WHERE d.data = TRUNC(SYSDATE)) x
  JOIN VELKA_VEN.PRODUTO p ON p.sequencial_produto = x.sequencial_produto
 GROUP BY p.codigo_material, x.codigo_empresa, x.sequencial_produto)SQL";

// The routine's rows for every material in one statement (its cursor reads all materials at once)
// or material by material (each call reads its own material).
const char* const kTodosMateriais = R"SQL(SELECT m.codigo_material, t.codigo_empresa, t.sequencial_produto,
       t.peso_estoque, t.quantidade_estoque, t.peso_reservado_produto, t.quantidade_reservada_produto,
       t.peso_dia, t.quantidade_dia, t.peso_bloqueado, t.quantidade_bloqueada,
       t.peso_disponivel, t.quantidade_disponivel, t.peso_disponivel_producao, t.qtde_disponivel_producao
  FROM (SELECT DISTINCT codigo_material FROM VELKA_VEN.PRODUTO) m,
       TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(m.codigo_material, TRUNC(SYSDATE), :1)) t)SQL";
// The material is selected as the bind :2 so that the columns fall in the same places as in
// kTodosMateriais and Le can read both. The bind list gives the delivery day first and the
// material second, by their numbers and not by where they appear in the text.
const char* const kUmMaterial = R"SQL(SELECT :2, t.codigo_empresa, t.sequencial_produto,
       t.peso_estoque, t.quantidade_estoque, t.peso_reservado_produto, t.quantidade_reservada_produto,
       t.peso_dia, t.quantidade_dia, t.peso_bloqueado, t.quantidade_bloqueada,
       t.peso_disponivel, t.quantidade_disponivel, t.peso_disponivel_producao, t.qtde_disponivel_producao
  FROM TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(:2, TRUNC(SYSDATE), :1)) t)SQL";

// The products with reservations due by :1, as the stock search asks (the server reads this join
// from the kept table), and the same join in a form it reads as written.
const char* const kComReservas = R"SQL(SELECT cp.sequencial_produto FROM VELKA_VEN.PRODUTO cp
 WHERE EXISTS (SELECT 1
                 FROM VELKA_VEN.ESTOQUE_RESERVADO er,
                      VELKA_VEN.ITEM_PEDIDO ir,
                      VELKA_VEN.PEDIDO pr
                WHERE er.sequencial_produto_principal = cp.sequencial_produto
                  AND ir.sequencial_item_pedido = er.sequencial_item_pedido
                  AND pr.sequencial_pedido = ir.sequencial_pedido
                  AND NVL(pr.data_entrega, pr.data_emissao) <= :1{COMO_ESCRITA})
 ORDER BY 1)SQL";

using Chave = std::tuple<int64_t, int64_t, int64_t>;
using Figuras = std::map<Chave, std::vector<double>>;

// Offers two ways to each result: the kept rows against the join, the products with reservations
// against the same query read as written, and the routine's figures against the plain sums. A new
// kind of write needs just another entry in kEscritas.
class Reservas : public ::testing::TestWithParam<Escrita>, protected erpdbtest::SessaoDemo {
 protected:
  // Runs before every case, which is why the demo is kept to 30 products and 150 order items. They
  // still have to yield reservations, or the test stops at its first assertion.
  void SetUp() override {
    erpdb::StockDemoSize z;
    z.products = 30;
    z.orderItems = 150;
    z.user = cfg.user;
    erpdb::FillStockDemo(*s, z);
  }
  // Both forms ask the same question and must give the same products; they differ in where the
  // server reads the answer.
  std::vector<int64_t> ComReservas(const core::Variant& entrega, bool comoEscrita) {
    std::string sql = kComReservas;
    // The 14 is the length of the mark. The condition 1 = 1 leaves the result alone but changes
    // the shape of the statement, so that the text equivalent no longer matches and the three
    // tables are read.
    sql.replace(sql.find("{COMO_ESCRITA}"), 14, comoEscrita ? " AND 1 = 1" : "");
    std::vector<int64_t> out;
    for (auto c = s->Query(sql, {entrega}); c->Next();) out.push_back(c->Value(0).AsInteger());
    return out;
  }
  // fonte is either a table name or a subquery in parentheses. Each row becomes one text, ordered
  // by the reservation's number, so two lists can be compared directly and a difference shows the
  // whole row.
  std::vector<std::string> Linhas(const std::string& fonte) {
    std::string sql = kMantidas;
    // The 7 is the length of {FONTE}.
    sql.replace(sql.find("{FONTE}"), 7, fonte);
    std::vector<std::string> out;
    for (auto c = s->Query(sql); c->Next();) out.push_back(c->Value(0).AsString());
    return out;
  }
  // Stock, reservations, production and blocked stock, then the three "available" figures.
  Figuras Planas(const core::Variant& entrega) {
    // The key is material, company and product, the first three columns of the query, which its
    // GROUP BY makes unique.
    Figuras out;
    for (auto c = s->Query(kFigurasPlanas, {entrega}); c->Next();) {
      std::vector<double> v;
      // Columns 3 to 10 become v[0] to v[7], as pairs of weight and quantity: stock, reserved, the
      // day's production, blocked.
      for (size_t i = 3; i < 11; ++i) v.push_back(c->Value(i).AsFloat());
      // Stock less blocked less reserved, with today's production still in it. With a stock of
      // 100, 10 blocked and 30 reserved, this gives 60.
      const double pesoProd = v[0] - v[6] - v[2], qtdeProd = v[1] - v[7] - v[3];
      // The day's production comes off for the first two figures: if 20 of those 60 were made
      // today, 40 remain. The order has to be that of the routine's last four columns, since
      // ExpectSame compares by position.
      for (double d : {pesoProd - v[4], qtdeProd - v[5], pesoProd, qtdeProd}) v.push_back(d);
      out[{c->Value(0).AsInteger(), c->Value(1).AsInteger(), c->Value(2).AsInteger()}] = v;
    }
    return out;
  }
  // Adds to out without emptying it, so that the calls made material by material gather in one
  // map. A key that came twice would keep its last row.
  void Le(oracle::Cursor& c, Figuras& out) {
    while (c.Next()) {
      std::vector<double> v;
      // Twelve figures after the three columns of the key, as many as Planas builds.
      for (size_t i = 3; i < 15; ++i) v.push_back(c.Value(i).AsFloat());
      out[{c.Value(0).AsInteger(), c.Value(1).AsInteger(), c.Value(2).AsInteger()}] = v;
    }
  }
  // Equal sizes, together with finding every expected key, mean that the two sets of keys are the
  // same: a surplus row in the routine's answer fails as surely as a missing one.
  static void ExpectSame(const Figuras& esperadas, const Figuras& lidas) {
    ASSERT_EQ(esperadas.size(), lidas.size());
    for (const auto& [chave, v] : esperadas) {
      auto it = lidas.find(chave);
      // Has to stop here, since the figures below are read through the iterator.
      ASSERT_NE(it, lidas.end()) << "material " << std::get<0>(chave) << ", product " << std::get<2>(chave);
      // The tolerance of 0.0005 allows for sums of floating numbers taken in another order, while
      // a difference of one thousandth still fails.
      for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], it->second[i], 0.0005) << "product " << std::get<2>(chave) << ", figure " << i;
    }
  }
};

TEST_P(Reservas, TheKeptRowsAndTheFiguresFollowEveryWrite) {
  // One statement at a time and in the order listed: a later one may need what an earlier one
  // wrote, as when a delivery day is cleared and then set.
  for (const char* sql : GetParam().sql) s->Exec(Com(sql));
  // Two empty lists would be equal, so the comparison below proves something only if reservations
  // remain after the writes.
  ASSERT_FALSE(Linhas(kCalculadas).empty());
  EXPECT_EQ(Linhas(kCalculadas), Linhas("VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA"));

  // Due by yesterday, today, ten days on and a day far off, so that the delivery day matters.
  for (int dias : {-1, 0, 10, 400}) {
    SCOPED_TRACE("due in " + std::to_string(dias) + " days");
    // The server works out the day from its own SYSDATE, the same that the writes use. An order
    // due today is left out at -1 and taken in at 0; one put off by 60 days is left out at 10 and
    // taken in at 400.
    core::Variant entrega = s->QueryValue("SELECT TRUNC(SYSDATE) + :1 FROM DUAL", {dias});
    // Checks the statement that the text equivalent serves, apart from the routine's figures.
    EXPECT_EQ(ComReservas(entrega, false), ComReservas(entrega, true));
    const Figuras planas = Planas(entrega);
    Figuras todos;
    // All materials in a single statement, the way in which the routine's cursor reads them
    // together.
    Le(*s->Query(kTodosMateriais, {entrega}), todos);
    ExpectSame(planas, todos);
    Figuras cada;
    // Then one call per material, added up in one map. Both ways must match the same plain sums,
    // so an error in either path shows by itself.
    for (auto m = s->Query("SELECT DISTINCT codigo_material FROM VELKA_VEN.PRODUTO"); m->Next();)
      Le(*s->Query(kUmMaterial, {entrega, m->Value(0)}), cada);
    ExpectSame(planas, cada);
  }
}

// Makes a separate test of each case, with its own SetUp and a name such as an_item_deleted, by
// which it can be run alone.
INSTANTIATE_TEST_SUITE_P(Escritas, Reservas, ::testing::ValuesIn(kEscritas), erpdbtest::NomeDoCaso<Escrita>);

}  // namespace
