// The client's pending orders as its credit figures count them: the value the server keeps per order
// must be what summing the items of the client's pending orders gives, whatever wrote them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "tests/erpdb/sessao_demo.h"

namespace {

// The sum as the credit figures define it, straight from the items.
const char* const kSomaDosItens =
    "SELECT SUM(ROUND(CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' "
    "AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' "
    "THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) ELSE IT.QUANTIDADE END * IT.VALOR_UNITARIO, 2)) "
    "FROM VELKA_VEN.PEDIDO P, VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PRODUTO PR "
    "WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
    "AND P.CODIGO_CLIENTE = :1 AND NVL(P.SITUACAO, 'E') NOT IN ('C', 'F', 'R')";

// Two clients: 7001 with an open order (a weighed item by the product's weight, a box item), one
// with no situation (an item by weight) and an invoiced one; 7002 with an open order whose weighed
// item carries its own average weight.
const char* const kFixture[] = {
    "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, "
    "CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, PESO_LIQUIDO) VALUES (1001, 1001, 1, 1, 'KG', NULL, 2.5)",
    "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, "
    "CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, PESO_LIQUIDO) VALUES (1002, 1002, 1, 1, 'CX', NULL, 10)",
    "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, "
    "CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, PESO_LIQUIDO) VALUES (1003, 1003, 1, 1, 'CX', 'KG', 1.333)",
    "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (8001, 1, 7001, 'E')",
    "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (8002, 1, 7001, NULL)",
    "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (8003, 1, 7001, 'F')",
    "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (8004, 1, 7002, 'E')",
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9001, 8001, 1001, 'U', 4, 10.005)",
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9002, 8001, 1002, 'U', 3, 7.333)",
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9003, 8002, 1003, 'P', 12.5, 3.1)",
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9004, 8003, 1001, 'U', 1, 5)",
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) VALUES (9005, 8004, 1003, 'U', 2, 1.5, 4)",
};

// Puts two ways to the same figure side by side: Kept asks the package function the credit check
// uses, Computed sums the items with kSomaDosItens, and Checked demands that they agree. The
// helpers are static and take the session as an argument, so the same checks can run through the
// fixture's own session and through a second one.
class PedidosPendentes : public ::testing::Test, protected erpdbtest::SessaoDemo {
 protected:
  // These rows are written outside the transactions the tests open, so a later Rollback undoes
  // only what a case wrote and a second session sees the fixture too.
  void SetUp() override {
    for (const char* sql : kFixture) Exec(*s, sql);
  }
  static void Exec(oracle::StandInSession& session, const std::string& sql) {
    oracle::Binds none;
    session.Execute(sql, none);
  }
  // Runs a query whose single bind :1 is the client's code and returns the first column of its
  // first row.
  static double Number(oracle::StandInSession& session, const std::string& sql, double client) {
    oracle::Binds b{{"1", client}};
    auto c = session.Execute(sql, b);
    // No row at all gives -1, which becomes -100 cents in the callers and so stays distinct from a
    // client who merely has nothing pending.
    if (!c->Next()) return -1;
    core::Variant v = c->Value(0);
    // SUM over no items is NULL, not 0; reading it as zero lets a client without pending orders
    // compare equal to a kept figure of zero.
    return v.IsNull() ? 0.0 : v.AsFloat();
  }
  // The figure the credit check reads, in cents.
  static long Kept(oracle::StandInSession& session, double client) {
    // Rounding to whole cents makes the comparisons exact: 160.80 has no exact binary form, so 100
    // times it may fall a hair beside 16080, and a plain cast could then lose a cent.
    return std::lround(
        100 * Number(session, "SELECT VELKA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:1, 0, 0) FROM DUAL", client));
  }
  // The statement rounds each item to two decimals before it sums, so the rounding here only
  // removes floating-point noise. Item 9002 gives 3 * 7.333 = 21.999, which already enters the sum
  // as 22.00.
  static long Computed(oracle::StandInSession& session, double client) {
    return std::lround(100 * Number(session, kSomaDosItens, client));
  }
  // Both clients' kept figures equal their sums; returns client 7001's.
  static long Checked(oracle::StandInSession& session) {
    // Client 7003 has no orders in the fixture, so it covers the empty sum, where both sides must
    // come to zero.
    for (double client : {7001.0, 7002.0, 7003.0}) {
      SCOPED_TRACE("client " + std::to_string(static_cast<int>(client)));
      EXPECT_EQ(Kept(session, client), Computed(session, client));
    }
    // EXPECT_EQ doesn't stop the test, so the figure is returned even after a mismatch and the
    // caller's own comparison still runs.
    return Kept(session, 7001);
  }
};

// Fixture figures: 7001 has 4 * 2.5 * 10.005 = 100.05, 3 * 7.333 = 22.00 and 12.5 * 3.1 = 38.75,
// together 160.80; its invoiced order 8003 is left out. 7002 has 2 * 1.5 * 4 = 12.00, by the
// item's own average weight.
TEST_F(PedidosPendentes, TheKeptSumFollowsEveryWriteOfItemsOrdersAndProducts) {
  struct Case {
    const char* what;
    std::vector<const char*> sql;
    // Expected figures in cents after the writes. They are worked out by hand, so a mistake shared
    // by the kept value and the summing statement would still show.
    long cents7001, cents7002;
  };
  // Some traced cases: without its own weight, item 9005 falls back on the product's 1.333, and 2
  // * 1.333 * 4 = 10.664 gives 1066. With product 1002 in KG, item 9002 becomes 3 * 10 * 7.333 =
  // 219.99, hence 35879. When order 8001 is made again for 7002, the items left under that number
  // count for the new client: 12.00 + 122.05 = 13405.
  const Case cases[] = {
      {"as made", {}, 16080, 1200},
      {"an item added", {"INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9006, 8002, 1002, 'P', 2, 1.255)"},
       16331, 1200},
      {"a quantity changed", {"UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 9002"},
       21213, 1200},
      {"unit and price changed",
       {"UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', VALOR_UNITARIO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 9001"},
       6875, 1200},
      {"a price taken away", {"UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 9002"},
       13880, 1200},
      {"the item's own weight taken away",
       {"UPDATE VELKA_VEN.ITEM_PEDIDO SET PESO_MEDIO_ESTOQUE = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 9005"}, 16080, 1066},
      {"a change of a column the value does not use",
       {"UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_CORTE = 1, COMISSAO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 9001"},
       16080, 1200},
      {"an item moved to another client's order",
       {"UPDATE VELKA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = 8004 WHERE SEQUENCIAL_ITEM_PEDIDO = 9003"}, 12205, 5075},
      {"an item renumbered",
       {"UPDATE VELKA_VEN.ITEM_PEDIDO SET SEQUENCIAL_ITEM_PEDIDO = 9101, QUANTIDADE = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 9002"},
       14613, 1200},
      {"an item deleted", {"DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 9001"}, 6075, 1200},
      {"an order cancelled", {"UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 8001"}, 3875, 1200},
      {"an invoiced order reopened", {"UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 8003"}, 17330,
       1200},
      {"an order given to another client",
       {"UPDATE VELKA_VEN.PEDIDO SET CODIGO_CLIENTE = 7002 WHERE SEQUENCIAL_PEDIDO = 8002"}, 12205, 5075},
      {"an order deleted with its items",
       {"DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 8001",
        "DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 8001"},
       3875, 1200},
      {"a new order under an old order's number",
       {"DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 8001",
        "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
        "VALUES (8001, 1, 7002, 'E')"},
       3875, 13405},
      {"a product's weight changed", {"UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 3 WHERE SEQUENCIAL_PRODUTO = 1001"},
       18081, 1200},
      {"a product's unit changed",
       {"UPDATE VELKA_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'KG' WHERE SEQUENCIAL_PRODUTO = 1002"}, 35879, 1200},
      {"a product's weight unit taken away",
       {"UPDATE VELKA_VEN.PRODUTO SET CODIGO_UNIDADE_PESO = NULL WHERE SEQUENCIAL_PRODUTO = 1003"}, 16080, 800},
      {"a product removed", {"DELETE FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002"}, 13880, 1200},
      {"a product removed and made again as weighed",
       {"DELETE FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002",
        "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, "
        "CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO) VALUES (1002, 1002, 1, 1, 'KG', 2)"},
       18280, 1200},
      {"a product renumbered", {"UPDATE VELKA_VEN.PRODUTO SET SEQUENCIAL_PRODUTO = 1009 WHERE SEQUENCIAL_PRODUTO = 1002"},
       13880, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case from the fixture as made: what a case wrote goes with its rollback.
    s->StartTransaction();
    // A case's statements run in the order listed, which matters where a row is deleted and then
    // inserted under the same number.
    for (const char* sql : c.sql) Exec(*s, sql);
    // Checked also compares clients 7002 and 7003 with their sums, so a write that moves value
    // between clients is tested on both ends.
    EXPECT_EQ(Checked(*s), c.cents7001);
    EXPECT_EQ(Kept(*s, 7002), c.cents7002);
    s->Rollback();
    // The kept value must roll back together with the rows it comes from; otherwise the next case
    // would start from a wrong figure.
    EXPECT_EQ(Checked(*s), 16080);
  }
}

TEST_F(PedidosPendentes, AnotherSessionsCommitIsSeenAndARollbackLeavesNothing) {
  auto other = db->Connect(cfg.user, cfg.password);
  // Reading before the other session writes means this session has already seen the old figure, so
  // the read after the commit must not repeat it.
  EXPECT_EQ(Checked(*s), 16080);

  other->StartTransaction();
  Exec(*other, "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 9002");
  Exec(*other, "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
               "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9006, 8001, 1001, 'P', 1, 1)");
  // The writing session sees its own changes before the commit: 100.05 + 73.33 + 1.00 + 38.75 =
  // 213.13.
  EXPECT_EQ(Checked(*other), 21313);
  other->Commit();
  EXPECT_EQ(Checked(*s), 21313);

  s->StartTransaction();
  Exec(*s, "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 8001");
  Exec(*s, "UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 9003");
  // With the items of 8001 gone, only item 9003 counts, now at 12.5 * 1 = 12.50.
  EXPECT_EQ(Checked(*s), 1250);
  s->Rollback();
  // The rollback returns to the other session's committed state, 21313, and not to the fixture's
  // 16080.
  EXPECT_EQ(Checked(*s), 21313);
  EXPECT_EQ(Checked(*other), 21313);
}

}  // namespace
