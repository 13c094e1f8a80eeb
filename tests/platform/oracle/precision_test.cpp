// A NUMBER(p,s) column refuses what Oracle's would, with ORA-01438: a value with more than p-s
// digits before the point once rounded to s decimals, whatever writes it; a VARCHAR2(n) column a
// text of more than n characters, with ORA-12899.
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
  // The base set-up has to run first, since Exec needs the session it opens. Digits allowed before
  // the point: 12 for QUANTIDADE (15-3), 11 for VALOR_UNITARIO (15-4) and 1 for FLAG. LIVRE has no
  // precision and OBS no length, so they serve as the columns without a limit.
  void SetUp() override {
    StandInTest::SetUp();
    Exec("CREATE TABLE VELKA_VEN.ITEM_TESTE (ID NUMBER(10) PRIMARY KEY, QUANTIDADE NUMBER(15,3), "
         "VALOR_UNITARIO NUMBER(15, 4), FLAG NUMBER(1), LIVRE NUMBER, NOME VARCHAR2(10), SIGLA CHAR(2), "
         "OBS CLOB)");
    // Row 1 is what the updates work on, and its values enter their sums. The inserts under test
    // use ID 2 and up.
    Exec("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 10, 2.5)");
  }
  // ORA-01438 naming the column, and the row left as it was.
  void ExpectRefused(const std::string& sql, const char* column, oracle::Binds binds = {}) {
    SCOPED_TRACE(sql);
    // The whole table is read before and after, so a statement that stores some of its rows before
    // failing is caught too.
    const std::string before = Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID");
    try {
      Exec(sql, binds);
      ADD_FAILURE() << "stored";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.NativeCode(), 1438);
      EXPECT_THAT(e.Message(), HasSubstr("ORA-01438: value larger than specified precision allowed for this column"));
      // Oracle's own ORA-01438 text does not name the column; here the table and the column are
      // expected in the message as well.
      EXPECT_THAT(e.Message(), HasSubstr(std::string("ITEM_TESTE.") + column));
    }
    EXPECT_EQ(Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID"), before);
  }
};

TEST_F(Precision, ValuesPastAColumnsPrecisionAreRefusedByEveryKindOfWrite) {
  // Literals, binds of each kind, texts the session converts, and updates that compute them.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 99999999999999999999)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1e308)", "QUANTIDADE");
  // This is 2 to the 63rd, one more than a signed 64-bit integer holds, so the literal cannot be
  // taken as such an integer.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 9223372036854775808)", "QUANTIDADE");
  // Thirteen digits where twelve are allowed: the smallest whole number that is refused.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1000000000000)", "QUANTIDADE");
  // Twelve digits as written, but rounding to three decimals carries it to 1000000000000.000,
  // which has thirteen. The limit applies after rounding.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 999999999999.9995)", "QUANTIDADE");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(1e20)}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(1e308)}});
  // HUGE_VAL is infinity for a double, which has no digits to count and must still be refused.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(HUGE_VAL)}});
  // An integer bind, where the binds above are doubles: twelve digits against the eleven allowed.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, VALOR_UNITARIO) VALUES (2, :V)", "VALOR_UNITARIO",
                {{"V", core::Variant(int64_t{100000000000})}});
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, '1e20')", "QUANTIDADE");
  // Text with a decimal comma, which the session's number settings have to read before the limit
  // can apply.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, '1000000000000,5')", "QUANTIDADE");
  // Rounds to 10, two digits in a NUMBER(1). 9.4 rounds to 9 and fits, as the last test shows.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, FLAG) VALUES (2, 9.5)", "FLAG");
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID) VALUES (12345678901)", "ID");
  // Row 1 holds 10, so the product is 1e12, thirteen digits. The value is only known once the row
  // has been read.
  ExpectRefused("UPDATE VELKA_VEN.ITEM_TESTE SET QUANTIDADE = QUANTIDADE * 1e11 WHERE ID = 1", "QUANTIDADE");
  ExpectRefused("UPDATE VELKA_VEN.ITEM_TESTE SET VALOR_UNITARIO = -1e20", "VALOR_UNITARIO");
  // The update to 5 fits and succeeds, so the comparison of the table passes only if the failed
  // insert undoes the rest of the block with it.
  ExpectRefused("BEGIN UPDATE VELKA_VEN.ITEM_TESTE SET QUANTIDADE = 5 WHERE ID = 1; "
                "INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) VALUES (2, 1e20); END;",
                "QUANTIDADE");
  // A statement of several rows is refused whole, inside a client's transaction too.
  s->StartTransaction();
  // Only the second row is too large; row 2 would fit and must not remain. The snapshots are read
  // inside the transaction, so it is the statement and not a rollback that has to take the row
  // away.
  ExpectRefused("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, QUANTIDADE) SELECT 2, 1 FROM DUAL UNION ALL "
                "SELECT 3, 1e15 FROM DUAL",
                "QUANTIDADE");
  // The refusal must leave the client's transaction open, so there is still one here to commit.
  s->Commit();
}

// A text past its column's length, however it is written, names the column and both lengths.
TEST_F(Precision, TextsPastAColumnsLengthAreRefusedByEveryKindOfWrite) {
  // The message is matched as a part of the error's text. The first entry spells it out with
  // schema, table and column; the others give mainly the two lengths. Lengths are in characters:
  // 'ação ação á' counts 11, though it takes 16 bytes in UTF-8. A number is measured by its text,
  // so 12345678901 counts 11 as well.
  struct Caso {
    std::string sql;
    const char* message;
    oracle::Binds binds = {};
  } casos[] = {
      {"INSERT INTO VELKA_VEN.ITEM_TESTE (ID, NOME) VALUES (2, 'onze letras')",
       "ORA-12899: value too large for column \"VELKA_VEN\".\"ITEM_TESTE\".\"NOME\" (actual: 11, maximum: 10)"},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET NOME = RPAD('x', 300, 'x') WHERE ID = 1", "(actual: 300, maximum: 10)"},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET NOME = :V", "(actual: 10000, maximum: 10)",
       {{"V", core::Variant(std::string(10000, 'a'))}}},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET NOME = 'ação ação á'", "(actual: 11, maximum: 10)"},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET NOME = 12345678901", "(actual: 11, maximum: 10)"},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET NOME = 'curto' || 'e longo'", "(actual: 12, maximum: 10)"},
      {"UPDATE VELKA_VEN.ITEM_TESTE SET SIGLA = 'SPX'", "\"SIGLA\" (actual: 3, maximum: 2)"},
      {"INSERT INTO VELKA_VEN.ITEM_TESTE (ID, NOME) SELECT 2, 'a' FROM DUAL UNION ALL SELECT 3, LPAD('b', 11, 'b') FROM DUAL",
       "(actual: 11, maximum: 10)"},
      {"MERGE INTO VELKA_VEN.ITEM_TESTE T USING (SELECT 1 ID FROM DUAL) S ON (T.ID = S.ID) "
       "WHEN MATCHED THEN UPDATE SET T.NOME = RPAD('y', 20, 'y')",
       "(actual: 20, maximum: 10)"},
      {"BEGIN UPDATE VELKA_VEN.ITEM_TESTE SET NOME = 'ok' WHERE ID = 1; "
       "INSERT INTO VELKA_VEN.ITEM_TESTE (ID, NOME) VALUES (2, RPAD('z', 4000, 'z')); END;",
       "(actual: 4000, maximum: 10)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    // Taken anew for each case, since the table must be the same after each refusal, the two-row
    // insert and the block included.
    const std::string before = Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID");
    try {
      Exec(c.sql, c.binds);
      ADD_FAILURE() << "stored";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.NativeCode(), 12899);
      EXPECT_THAT(e.Message(), HasSubstr(c.message));
    }
    EXPECT_EQ(Rows("SELECT * FROM VELKA_VEN.ITEM_TESTE ORDER BY ID"), before);
  }
  // Up to the length, in characters, and any text in a column of no length.
  Exec("UPDATE VELKA_VEN.ITEM_TESTE SET NOME = 'açãoaçãoçã', SIGLA = 'SP', OBS = :O WHERE ID = 1",
       {{"O", core::Variant(std::string(5000, 'o'))}});
  // The name is exactly ten characters but sixteen bytes in UTF-8, so a limit counted in bytes
  // would refuse it.
  EXPECT_EQ(Rows("SELECT NOME, SIGLA, LENGTH(OBS) N FROM VELKA_VEN.ITEM_TESTE WHERE ID = 1"), "NOME|SIGLA|N\naçãoaçãoçã|SP|5000");
}

// What fits is stored as it comes, up to the last value the rounding keeps below the limit.
TEST_F(Precision, TheLargestValuesThatFitAreStored) {
  // The value is SQL text put into the statement as it stands, so a quoted one tests the
  // conversion from text. The last field is what Rows prints. 1.23456 keeps all its decimals in a
  // NUMBER(15,3) column: rounding only decides whether a value fits and does not change what is
  // stored.
  struct Caso {
    const char* column;
    std::string value;
    const char* stored;
  } casos[] = {
      {"QUANTIDADE", "999999999999.999", "999999999999.999"},
      {"QUANTIDADE", "-999999999999.999", "-999999999999.999"},
      {"QUANTIDADE", "999999999999.9994", "999999999999.999"},
      {"QUANTIDADE", "1.23456", "1.23456"},
      {"QUANTIDADE", "'12,3456'", "12.3456"},
      {"VALOR_UNITARIO", "99999999999.9999", "99999999999.9999"},
      {"FLAG", "9.4", "9.4"},
      {"LIVRE", "1e300", "1e+300"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.value);
    const std::string column = c.column, read = "SELECT " + column + " FROM VELKA_VEN.ITEM_TESTE WHERE ID = 2";
    Exec("INSERT INTO VELKA_VEN.ITEM_TESTE (ID, " + column + ") VALUES (2, " + c.value + ")");
    EXPECT_EQ(Rows(read), column + "\n" + c.stored);
    // Writes the same value again, to send it through an update as well as an insert.
    Exec("UPDATE VELKA_VEN.ITEM_TESTE SET " + column + " = " + c.value + " WHERE ID = 2");
    EXPECT_EQ(Rows(read), column + "\n" + c.stored);
    // ID is the primary key, so row 2 has to go before the next case can insert it.
    Exec("DELETE VELKA_VEN.ITEM_TESTE WHERE ID = 2");
  }
}

}  // namespace
}  // namespace oratest
