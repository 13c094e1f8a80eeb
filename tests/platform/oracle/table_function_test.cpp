// A table function called once per row of an earlier table keeps its state on the one cursor of
// the statement, and a new run of the statement starts without it.
#include <cmath>

#include "platform/oracle/routines.h"
#include "tests/platform/oracle/stand_in_fixture.h"

namespace oratest {
namespace {

TEST_F(StandInTest, ATableFunctionKeepsItsStateAcrossTheCallsOfOneCursor) {
  const std::string sql =
      "SELECT P.CODIGO, F.CHAMADA, F.ANTERIOR FROM VELKA_VEN.PRODUTO P, "
      "TABLE(VELKA_VEN.PKG_TESTE.PPL_CHAMADAS(P.CODIGO)) F ORDER BY P.CODIGO";
  const std::string expected = "CODIGO|CHAMADA|ANTERIOR\n1|1|<null>\n2|2|1\n3|3|2";
  EXPECT_EQ(Rows(sql), expected);
  EXPECT_EQ(Rows(sql), expected);
  EXPECT_EQ(Rows("SELECT CHAMADA, ANTERIOR FROM TABLE(VELKA_VEN.PKG_TESTE.PPL_CHAMADAS(7))"),
            "CHAMADA|ANTERIOR\n1|<null>");
}

// A table function may hand out rows it keeps; every call reads its own, and a null answer is no row.
TEST_F(StandInTest, ATableFunctionMayAnswerRowsItKeeps) {
  EXPECT_EQ(Rows("SELECT P.CODIGO, F.M, F.MEIO FROM VELKA_VEN.PRODUTO P, "
                 "TABLE(VELKA_VEN.PKG_TESTE.PPL_MULTIPLOS(P.CODIGO)) F ORDER BY P.CODIGO, F.M"),
            "CODIGO|M|MEIO\n1|1|0.5\n1|2|1\n3|3|1.5\n3|6|3");
  EXPECT_EQ(Rows("SELECT A, B FROM TABLE(VELKA_VEN.PKG_TESTE.PPL_CURTA())"), "A|B\n7|<null>");
}

// A kept cell of a column typed Integer reads as llround would give it, halves away from zero and
// whole numbers beyond a double's fractions exactly.
TEST(WholeNumber, RoundsAsLlround) {
  for (double v : {0.0, 2.0, 2.5, -2.5, 2.4999999999999996, -0.49999999999999994, 1e15 + 0.5, 9007199254740991.0,
                   -9007199254740993.0, 4503599627370497.0})
    EXPECT_EQ(oracle::WholeNumber(v), std::llround(v)) << v;
}

}  // namespace
}  // namespace oratest
