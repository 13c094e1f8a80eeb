// Reading an update statement's table, set columns and condition, for the re-read of its row.
#include <gtest/gtest.h>

#include "platform/db/sql_shape.h"

using db::ParseUpdateShape;

namespace {

// Checks the readers that take SQL text apart: an UPDATE into table, set columns and condition, an
// INSERT into columns with their binds, and a condition into column and bind pairs. Describe
// flattens an update into one line so a case compares as a string. A value that is more than a
// lone bind shows as "=?", so `b = nvl(:b, 0)` gives "b=?". Text of another shape gives an empty
// result.
std::string Describe(const db::TUpdateShape& s) {
  std::string out = s.table + " |";
  for (const auto& a : s.assignments) out += " " + a.column + (a.bind.empty() ? "=?" : "=:" + a.bind);
  return out + " | " + s.where;
}

// The table keeps its alias and its letter case, the condition loses a closing semicolon, and a
// statement without WHERE has an empty condition.
TEST(UpdateShape, TableColumnsAndCondition) {
  struct Case {
    const char* sql;
    const char* shape;
  } cases[] = {
      {"UPDATE VELKA_VEN.PEDIDO SET A = :A, B = :B WHERE NUMERO = :OLD_NUMERO",
       "VELKA_VEN.PEDIDO | A=:A B=:B | NUMERO = :OLD_NUMERO"},
      {"/*PRG#270*/ update velka_ven.pedido p set p.a = :a,\n b = nvl(:b, 0), c = sysdate where p.n = :old_n;",
       "velka_ven.pedido p | p.a=:a b=? c=? | p.n = :old_n"},
      // Commas, WHERE and quotes inside literals, comments and sub-queries belong to their clause.
      {"UPDATE T SET A = 'x, WHERE y', B = (SELECT MAX(C) FROM U WHERE U.K = T.K) -- a, WHERE\n"
       "WHERE K = :OLD_K AND D = 'it''s'",
       "T | A=? B=? | K = :OLD_K AND D = 'it''s'"},
      {"UPDATE \"VELKA\".\"T\" SET \"Nome\" = :NOME", "\"VELKA\".\"T\" | \"Nome\"=:NOME | "},
  };
  for (const Case& c : cases) {
    auto shape = ParseUpdateShape(c.sql);
    ASSERT_TRUE(shape) << c.sql;
    EXPECT_EQ(Describe(*shape), c.shape);
  }
  // Refused: a block, another kind of statement, a missing table, a missing SET and empty text.
  for (const char* other : {"BEGIN UPDATE T SET A = :A; END;", "DELETE FROM T WHERE K = :K", "UPDATE SET A = 1",
                            "UPDATE T", ""})
    EXPECT_FALSE(ParseUpdateShape(other)) << other;
}

// Columns pair with values by position, not by name, so C takes `:X`. The comma inside `f(:a,
// ',')` does not split the list.
TEST(InsertShape, TableAndTheBindOfEachColumn) {
  struct Case {
    const char* sql;
    const char* shape;
  } cases[] = {
      {"INSERT /*PRG# 1*/ INTO VELKA_VEN.PEDIDO\n (A, B, C) VALUES (:A, NVL(:B, 0), :X)", "VELKA_VEN.PEDIDO | A=:A B=? C=:X"},
      {"insert into t (a, b) values (f(:a, ','), 'x, y')", "t | a=? b=?"},
  };
  for (const Case& c : cases) {
    auto shape = db::ParseInsertShape(c.sql);
    ASSERT_TRUE(shape) << c.sql;
    std::string out = shape->table + " |";
    for (const auto& v : shape->values) out += " " + v.column + (v.bind.empty() ? "=?" : "=:" + v.bind);
    EXPECT_EQ(out, c.shape);
  }
  // Refused: no column list, two columns for one value, rows from a SELECT, an update and a block.
  for (const char* other : {"INSERT INTO T VALUES (:A)", "INSERT INTO T (A, B) VALUES (:A)", "INSERT INTO T (A) SELECT 1 FROM DUAL",
                            "UPDATE T SET A = :A", "BEGIN INSERT INTO T (A) VALUES (:A); END;"})
    EXPECT_FALSE(db::ParseInsertShape(other)) << other;
}

TEST(KeyCondition, ColumnsHeldToOneBindEach) {
  auto key = db::ParseKeyCondition("P.NUMERO = :OLD_NUMERO AND EMPRESA = :EMPRESA");
  ASSERT_TRUE(key);
  ASSERT_EQ(key->size(), 2u);
  EXPECT_EQ((*key)[0].column + ":" + (*key)[0].bind + " " + (*key)[1].column + ":" + (*key)[1].bind,
            "P.NUMERO:OLD_NUMERO EMPRESA:EMPRESA");
  // Only equalities of a column to a bind, joined by AND, are a key; even outer brackets or one
  // further test refuse the whole condition.
  for (const char* other : {"A = :A OR B = :B", "A = 1", "A > :A", "A = :A AND", "(A = :A)", "", "A = :A AND B IS NULL"})
    EXPECT_FALSE(db::ParseKeyCondition(other)) << other;
  // Comment and alias are dropped and letters raised, so names written differently in two
  // statements can be compared.
  EXPECT_EQ(db::TableName("/*PRG# 1*/ velka_ven.pedido p"), "VELKA_VEN.PEDIDO");
  EXPECT_EQ(db::ColumnName("p.numero"), "NUMERO");
}

}  // namespace
