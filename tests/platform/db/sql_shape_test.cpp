// Reading an update statement's table, set columns and condition, for the re-read of its row.
#include <gtest/gtest.h>

#include "platform/db/sql_shape.h"

using db::ParseUpdateShape;

namespace {

std::string Describe(const db::TUpdateShape& s) {
  std::string out = s.table + " |";
  for (const auto& a : s.assignments) out += " " + a.column + (a.bind.empty() ? "=?" : "=:" + a.bind);
  return out + " | " + s.where;
}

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
  for (const char* other : {"BEGIN UPDATE T SET A = :A; END;", "DELETE FROM T WHERE K = :K", "UPDATE SET A = 1",
                            "UPDATE T", ""})
    EXPECT_FALSE(ParseUpdateShape(other)) << other;
}

}  // namespace
