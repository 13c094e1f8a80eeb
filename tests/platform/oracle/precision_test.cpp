// A NUMBER(p,s) column holds what Oracle's would: rounded to s decimals, refused with ORA-01438
// past p-s digits before the point, whatever writes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::HasSubstr;

class Precision : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    Exec("CREATE TABLE VELKA_VEN.ITEM_TESTE (ID NUMBER(10) PRIMARY KEY, QUANTIDADE NUMBER(15,3), "
         "VALOR_UNITARIO NUMBER(15, 4), FLAG NUMBER(1), LIVRE NUMBER, NOME VARCHAR2(10))");
    Exec("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 10, 2.5)");
  }
  // ORA-01438 naming the column, and the row left as it was.
  void ExpectRefused(const std::string& sql, const char* column, oracle::Binds binds = {}) {
    SCOPED_TRACE(sql);
    const std::string before = Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID");
    try {
      Exec(sql, binds);
      ADD_FAILURE() << "stored";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.NativeCode(), 1438);
      EXPECT_THAT(e.Message(), HasSubstr("ORA-01438: value larger than specified precision allowed for this column"));
      EXPECT_THAT(e.Message(), HasSubstr(std::string("ITEM_TESTE.") + column));
    }
    EXPECT_EQ(Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID"), before);
  }
  std::string Stored(const std::string& column) {
    return Rows("SELECT " + column + " FROM VELKA_VEN.ITEM_TESTE WHERE ID = 2");
  }
};

TEST_F(Precision, ValuesPastAColumnsPrecisionAreRefusedByEveryKindOfWrite) {
  // Literals, binds of each kind, texts the session converts, and updates that compute them.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 99999999999999999999)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1e308)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 9223372036854775808)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1000000000000)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 999999999999.9995)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(1e20)}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(1e308)}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(HUGE_VAL)}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(int64_t{100000000000})}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, '1e20')", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, '1000000000000,5')", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, FLAG) VALUES (2, 9.5)", "FLAG");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID) VALUES (12345678901)", "ID");
  ExpectRefused("UPDATE VELKA_VEN.ITEM_TESTE SET QUANTIDADE = QUANTIDADE * 1e11 WHERE ID = 1", "QUANTIDADE");
  ExpectRefused("UPDATE VELKA_VEN.ITEM_TESTE SET VALOR_UNITARIO = -1e20", "VALOR_UNITARIO");
  ExpectRefused("BEGIN UPDATE VELKA_VEN.ITEM_TESTE SET QUANTIDADE = 5 WHERE ID = 1; "
                "INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1e20); END;",
                "QUANTIDADE");
  // A statement of several rows is refused whole, inside a client's transaction too.
  s->StartTransaction();
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) SELECT 2, 1 FROM DUAL UNION ALL "
                "SELECT 3, 1e15 FROM DUAL",
                "QUANTIDADE");
  s->Commit();
}

TEST_F(Precision, DecimalsPastTheScaleAreRoundedAndTheLargestValuesFit) {
  struct Caso {
    const char* column;
    std::string value;
    const char* stored;
  } casos[] = {
      {"QUANTIDADE", "999999999999.999", "999999999999.999"},
      {"QUANTIDADE", "-999999999999.999", "-999999999999.999"},
      {"QUANTIDADE", "1.23456", "1.235"},
      {"QUANTIDADE", "2.0005", "2.001"},
      {"QUANTIDADE", "1e-320", "0"},
      {"QUANTIDADE", "'12,3456'", "12.346"},
      {"VALOR_UNITARIO", "99999999999.9999", "99999999999.9999"},
      {"VALOR_UNITARIO", "1 / 3", "0.3333"},
      {"FLAG", "9.4", "9"},
      {"LIVRE", "1e300", "1e+300"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.value);
    Exec("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, " + std::string(c.column) + ") VALUES (2, " + c.value + ")");
    EXPECT_EQ(Stored(c.column), std::string(c.column) + "\n" + c.stored);
    Exec("UPDATE VELKA_VEN.ITEM_TESTE SET " + std::string(c.column) + " = NULL WHERE ID = 2");
    Exec("UPDATE VELKA_VEN.ITEM_TESTE SET " + std::string(c.column) + " = " + c.value + " WHERE ID = 2");
    EXPECT_EQ(Stored(c.column), std::string(c.column) + "\n" + c.stored);
    Exec("DELETE VELKA_VEN.ITEM_TESTE WHERE ID = 2");
  }
}

}  // namespace
}  // namespace oratest
