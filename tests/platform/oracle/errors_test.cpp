// What fails, fails as Oracle would say it; what one session keeps private stays private.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A statement and a part of the message it must fail with. sql is a std::string and not a plain
// pointer because some statements hold a NUL byte.
struct Fault {
  std::string sql;
  const char* message;
};

// Adds the table-driven check to the fixture; the tests below differ mainly in the lists they hand
// to it.
class Errors : public StandInTest {
 protected:
  // Each statement fails with an Oracle-like message holding the expected text.
  template <size_t N>
  void ExpectFaults(const Fault (&faults)[N]) {
    // Goes through the whole list even when an entry does not fail as expected, with the trace
    // naming the statement. An exception of another type is not caught here and fails the test.
    for (const auto& f : faults) {
      SCOPED_TRACE(f.sql);
      try {
        Exec(f.sql);
        ADD_FAILURE() << "no error";
      } catch (const core::EDatabaseError& e) {
        EXPECT_THAT(e.Message(), HasSubstr(f.message));
        EXPECT_THAT(e.Message(), StartsWith("ORA-"));
      }
    }
  }
};

TEST_F(Errors, UnknownObjectsFailWithOracleMessages) {
  // Some entries depend on the state of the fixture: product 1 exists already, so inserting it
  // again breaks the unique key, and CURRVAL has no value because this session has not drawn a
  // NEXTVAL from the sequence.
  const Fault faults[] = {
      {"SELECT NADA FROM VELKA_VEN.PRODUTO", "ORA-00904: \"NADA\": invalid identifier"},
      {"SELECT * FROM VELKA_VEN.NAO_HA", "ORA-00942: table or view does not exist"},
      {"SELECT VELKA.SQ_NAO_HA.NEXTVAL FROM DUAL", "ORA-02289: sequence does not exist"},
      {"SELECT VELKA.PKG_TESTE.NAO_HA(1) FROM DUAL", "PLS-00201: identifier 'VELKA.PKG_TESTE.NAO_HA' must be declared"},
      {"SELECT * FROM TABLE(VELKA_VEN.PKG_TESTE.NAO_HA(1))", "PLS-00201"},
      {"SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
      {"SELECT TO_NUMBER('doze') FROM DUAL", "ORA-01722: invalid number"},
      {"SELECT TO_DATE('31/02/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01861"},
      {"INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (1)", "ORA-00001: unique constraint"},
      {"UPDATE VELKA_VEN.PRODUTO SET PRECO = 'caro' WHERE CODIGO = 1", "ORA-01722"},
      {"SELECT VELKA.SQ_TESTE.CURRVAL FROM DUAL", "ORA-08002"},
      {"SELECT :NAO_LIGADO FROM DUAL", "ORA-01008: not all variables bound"},
  };
  ExpectFaults(faults);
}

TEST_F(Errors, AStatementTheTranslatorDoesNotKnowReachesTheEngineUnchanged) {
  // CONNECT BY is not translated. The exception has to give back the statement exactly as it was
  // sent, while the wording of the message is left open.
  const std::string sql = "SELECT CODIGO FROM VELKA_VEN.PRODUTO CONNECT BY PRIOR CODIGO = PRECO";
  try {
    Exec(sql);
    FAIL() << "no error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Statement(), sql);
    EXPECT_FALSE(e.Message().empty());
  }
}

TEST_F(Errors, AStatementThatIsNoneIsInvalid) {
  // The length of 19 keeps the leading NUL and the 18 characters after it; without it the string
  // would end up empty and repeat the case above.
  const Fault faults[] = {
      {"-- só um comentário", "ORA-00900: invalid SQL statement"},
      {"/* nada */", "ORA-00900"},
      {";", "ORA-00900"},
      {"", "ORA-00900"},
      {std::string("\0SELECT 1 FROM DUAL", 19), "ORA-00900"},
  };
  ExpectFaults(faults);
  // Comments between and after the statements of a script are no statements.
  s->ExecuteScript("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 1;\n-- fim\n;\n/* mais nada */");
  // The price shows that the script's one real statement ran although a comment, a lone ';' and
  // another comment follow it.
  EXPECT_EQ(Rows("SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1"), "PRECO\n1");
}

// A malformed statement, or one the engine refuses for its own reasons, answers with an Oracle
// error and its code, never with the engine's words or an exception of another kind.
TEST_F(Errors, MalformedStatementsAnswerWithOracleCodes) {
  // Where the fault has a clear Oracle counterpart the code is fixed: CODIGO exists in both P and
  // Q, the UNION sides have 1 and 2 columns, and ORDER BY 5 points past a single column. For the
  // open quote any code starting with ORA-0 will do.
  const Fault faults[] = {
      {"ELECT 1 FROM DUAL", "ORA-00900: invalid SQL statement"},
      {"SELEC", "ORA-00900"},
      {"SELECT FROM DUAL", "ORA-00936: missing expression"},
      {"SELECT 1 FROM DUAL WHERE", "ORA-00936"},
      {"SELECT 1 FROM DUAL WHERE 1 = (", "ORA-00936"},
      {"SELECT * FROM (SELECT 1 A, AS B FROM DUAL)", "ORA-00936"},
      {"SELECT AS B FROM DUAL", "ORA-00936"},
      {"SELECT 1 A, AS FROM DUAL", "ORA-00936"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P, VELKA_VEN.PRODUTO Q", "ORA-00918: column ambiguously defined"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE COUNT(*) > 1", "ORA-00934: group function is not allowed here"},
      {"INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (9)", "ORA-00947: not enough values"},
      {"INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (9, 'x')", "ORA-00913: too many values"},
      {"SELECT 1 FROM DUAL UNION SELECT 1, 2 FROM DUAL", "ORA-01789"},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY 5", "ORA-01785"},
      {"SELECT 'a FROM DUAL", "ORA-0"},
  };
  ExpectFaults(faults);
}

TEST_F(Errors, TextAfterTheStatementIsRefused) {
  // The first statement of each text is valid by itself; what follows it makes the whole text
  // fail. One entry puts a NUL before the second statement, so the check must not stop reading
  // there.
  const Fault faults[] = {
      {"UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 1; UPDATE VELKA_VEN.PRODUTO SET PRECO = 2",
       "ORA-00933: SQL command not properly ended"},
      {"UPDATE VELKA_VEN.PRODUTO SET PRECO = 1; lixo", "ORA-00933"},
      {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "ORA-00933"},
      {std::string("DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 9") + '\0' + "; DELETE VELKA_VEN.PRODUTO", "ORA-00933"},
      {"COMMIT; DELETE VELKA_VEN.PRODUTO", "ORA-00933"},
      {"SET ROLE VELKA_USER IDENTIFIED BY x; DELETE VELKA_VEN.PRODUTO", "ORA-00933"},
  };
  ExpectFaults(faults);
  // The one row counted met this condition from the start. Had one of the UPDATEs without a WHERE
  // run, more rows would count; had the DELETE of the whole table run, none would.
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO IN (1, 2) OR PRECO IS NULL"), "N\n1");
  // A closing ';' and a comment are no second statement, so this one runs.
  EXPECT_NO_THROW(Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 3 WHERE CODIGO = 3; -- o fim\n"));
  // A script runs every statement, in order, up to the first that fails.
  EXPECT_THROW(s->ExecuteScript("UPDATE VELKA_VEN.PRODUTO SET PRECO = 4 WHERE CODIGO = 1;\n"
                                "UPDATE VELKA_VEN.PRODUTO SET PRECO = 4 WHERE CODIGO = 2;\n"
                                "UPDATE VELKA_VEN.NAO_HA SET X = 1;\n"
                                "UPDATE VELKA_VEN.PRODUTO SET PRECO = 4 WHERE CODIGO = 3;"),
               core::EDatabaseError);
  // Products 1 and 2 keep their new price: a failing script does not take back the statements
  // before the failure. Product 3 comes after it and is untouched.
  EXPECT_EQ(Rows("SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE PRECO = 4 ORDER BY 1"), "CODIGO\n1\n2");
}

// A trigger of a script ends at its '/' line; its row is :NEW and :OLD, and its statements keep
// another table in step with every insert, change and delete.
TEST_F(Errors, ATriggerOfAScriptKeepsATableInStep) {
  // The bodies hold ';' themselves, so the script cannot be cut at each ';' while it reads a
  // trigger. The two INSERTs come last, when the triggers are already in place.
  s->ExecuteScript(R"SQL(
CREATE TABLE VELKA_VEN.PRECO_HISTORICO (CODIGO NUMBER, PRECO NUMBER);
CREATE TRIGGER VELKA_VEN.TG_PRODUTO_INS AFTER INSERT ON VELKA_VEN.PRODUTO FOR EACH ROW
BEGIN
  INSERT INTO VELKA_VEN.PRECO_HISTORICO (CODIGO, PRECO) VALUES (:NEW.CODIGO, COALESCE(:NEW.PRECO, 0));
END;
/
CREATE OR REPLACE TRIGGER VELKA_VEN.TG_PRODUTO_UPD AFTER UPDATE OF PRECO ON VELKA_VEN.PRODUTO FOR EACH ROW
BEGIN
  UPDATE VELKA_VEN.PRECO_HISTORICO SET PRECO = :NEW.PRECO WHERE CODIGO = :OLD.CODIGO;
END;
/
CREATE TRIGGER VELKA_VEN.TG_PRODUTO_DEL AFTER DELETE ON VELKA_VEN.PRODUTO FOR EACH ROW
BEGIN
  DELETE FROM VELKA_VEN.PRECO_HISTORICO WHERE CODIGO = :OLD.CODIGO;
END;
/
INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (7, 'Cupim');
INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO) VALUES (8, 'Acém', 19.5);
)SQL");
  // Product 7 was inserted without a price and COALESCE turns that into 0. The fixture's own
  // products are missing because a trigger acts on changes made after its creation.
  EXPECT_EQ(Rows("SELECT CODIGO, PRECO FROM VELKA_VEN.PRECO_HISTORICO ORDER BY 1"), "CODIGO|PRECO\n7|0\n8|19.5");
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 21 WHERE CODIGO = 8");
  Exec("DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 7");
  // The update reached row 8 through :OLD.CODIGO, and the delete took row 7 away.
  EXPECT_EQ(Rows("SELECT CODIGO, PRECO FROM VELKA_VEN.PRECO_HISTORICO ORDER BY 1"), "CODIGO|PRECO\n8|21");
}

TEST_F(Errors, TheEnginesOwnPowersAreRefused) {
  // Where ATTACH or VACUUM INTO would write a file if the engine got to run them; looked for after
  // the list has run.
  const std::string copy = ::testing::TempDir() + "standin-copy.db";
  const Fault faults[] = {
      {"ATTACH DATABASE '" + copy + "' AS x", "ORA-00900: invalid SQL statement"},
      {"VACUUM INTO '" + copy + "'", "ORA-00900"},
      {"PRAGMA writable_schema = ON", "ORA-00900"},
      {"pragma journal_mode = DELETE", "ORA-00900"},
      {"DETACH DATABASE temp", "ORA-00900"},
      {"DROP TABLE \"ORA$USERS\"", "ORA-01031: insufficient privileges"},
      {"DROP TABLE DUAL", "ORA-01031"},
      {"DELETE FROM DUAL", "ORA-01031"},
      {"UPDATE \"ORA$USERS\" SET HASH = 'x'", "ORA-01031"},
      {"SELECT HASH FROM \"ORA$USERS\"", "ORA-01031"},
      {"SELECT sql FROM sqlite_schema", "ORA-01031"},
      {"SELECT name FROM sqlite_master", "ORA-01031"},
      {"SELECT name FROM sqlite_temp_master", "ORA-01031"},
      {"SELECT * FROM \"sqlite_sequence\"", "ORA-01031"},
      {"SELECT * FROM main.sqlite_stat1", "ORA-01031"},
      {"SELECT name FROM pragma_database_list", "ORA-01031"},
      {"SELECT name FROM PRAGMA_TABLE_INFO('DUAL')", "ORA-01031"},
      {"SELECT * FROM \"pragma_database_list\"", "ORA-01031"},
      {"SELECT * FROM main.pragma_compile_options", "ORA-01031"},
      {"SELECT 1 X FROM DUAL WHERE EXISTS (SELECT 1 FROM pragma_function_list)", "ORA-01031"},
      {"BEGIN FOR r IN (SELECT name FROM pragma_database_list) LOOP NULL; END LOOP; END;", "ORA-01031"},
      {"BEGIN DELETE DUAL; END;", "ORA-01031"},
  };
  ExpectFaults(faults);
  EXPECT_NE(access(copy.c_str(), F_OK), 0);
  // DUAL still has its single row after the refused DROP and DELETEs.
  EXPECT_EQ(Rows("SELECT DUMMY FROM DUAL"), "DUMMY\nX");
  // The same shape as the refused EXISTS above, but over DUAL: it is the table read and not the
  // subquery that gets refused.
  EXPECT_EQ(Rows("SELECT 1 X FROM DUAL WHERE EXISTS (SELECT 1 FROM DUAL)"), "X\n1");
  // A login by password still works, so the refused statements left the user's entry usable.
  EXPECT_NO_THROW(db->Connect(kUser, kPassword));
}

// A file damaged under the engine reads as an Oracle error naming the file.
TEST(EngineFaults, ADamagedFileNamesItself) {
  // The process id keeps test runs that go on at the same time from sharing the file.
  const std::string path = ::testing::TempDir() + "standin-damaged-" + std::to_string(getpid()) + ".db";
  {
    // The inner scope lets go of the session and then of the server before the file is opened as a
    // plain stream, so that the pages are written over with no server still holding the file.
    auto made = oracle::StandInDatabase::Open(path, nullptr);
    auto s = made->ConnectTrusted("SYS");
    s->Exec("CREATE TABLE VELKA.T (N NUMBER, TEXTO VARCHAR2(4000))");
    // 200 rows of 2000 characters make about 400 KB, so this table fills nearly the whole file and
    // its middle falls on the table's pages.
    for (int i = 0; i < 200; ++i) s->Exec("INSERT INTO VELKA.T VALUES (:1, RPAD('x', 2000, 'y'))", {i});
  }
  {
    // The table's pages, past the catalog's, turn to noise.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0, std::ios::end);
    auto size = static_cast<long>(f.tellp());
    // Overwrites a quarter of the file from its middle on; a file of 400 KB loses the bytes from
    // 200 to 300 KB. The beginning, with the catalog, stays whole, so opening it below still works
    // and the error comes with the query.
    f.seekp(size / 2);
    f << std::string(static_cast<size_t>(size / 4), '\x5a');
  }
  auto damaged = oracle::StandInDatabase::Open(path, nullptr);
  try {
    // The sum needs the length of each TEXTO, so the query has to walk through the table and meets
    // the damaged pages.
    damaged->ConnectTrusted("SYS")->QueryValue("SELECT SUM(LENGTH(TEXTO)) FROM VELKA.T");
    ADD_FAILURE() << "read";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              "ORA-01578: ORACLE data block corrupted (database file " + path + ": database disk image is malformed)");
  }
  // The server lets go of the file before it is deleted with its two side files. The result of
  // remove is not looked at, since a side file need not exist.
  damaged.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

TEST_F(Errors, SetRoleChecksTheRolePassword) {
  EXPECT_NO_THROW(Exec(std::string("SET ROLE VELKA_USER IDENTIFIED BY \"") + kRolePassword + "\""));
  // A granted role is recorded in the state of the session.
  EXPECT_TRUE(s->State().roles.count("VELKA_USER"));
  // A wrong password and a missing one give the same code, while a role that does not exist has
  // another. The role granted above does not spare a later SET ROLE from giving the password.
  const Fault faults[] = {
      {"SET ROLE VELKA_USER IDENTIFIED BY errada", "ORA-01979: missing or invalid password for role 'VELKA_USER'"},
      {"SET ROLE VELKA_USER", "ORA-01979"},
      {"SET ROLE NAO_HA IDENTIFIED BY x", "ORA-01924"},
  };
  ExpectFaults(faults);
}

TEST_F(Errors, ConnectionsCheckUserAndPassword) {
  EXPECT_NO_THROW(db->Connect("scott", kPassword));  // user names in any case
  // A wrong password, an unknown user and an empty password must give the same answer, so the
  // message does not tell whether the user exists. The three pairs have to deduce to one type, or
  // the braced list does not compile.
  for (auto [user, password] : {std::pair{"SCOTT", "errada"}, std::pair{"NINGUEM", kPassword}, std::pair{"SCOTT", ""}}) {
    SCOPED_TRACE(user);
    try {
      db->Connect(user, password);
      ADD_FAILURE() << "connected";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "ORA-01017: invalid username/password; logon denied");
      EXPECT_EQ(e.NativeCode(), 1017);
    }
  }
}

TEST_F(Errors, DriverConnectsByParametersAndRefusesAMissingServer) {
  // The driver takes named parameters in place of a database object; SERVER NAME is the path of
  // the database file, here the one the fixture already has open.
  oracle::StandInDriver driver(std::make_shared<oracle::RoutineRegistry>());
  auto session = driver.Connect({{"SERVER NAME", db->Path()}, {"USER NAME", kUser}, {"PASSWORD", kPassword}});
  EXPECT_EQ(session->UserName(), "SCOTT");
  // A wrong password is refused on this way in too.
  EXPECT_THROW(driver.Connect({{"SERVER NAME", db->Path()}, {"USER NAME", kUser}, {"PASSWORD", "x"}}),
               core::EDatabaseError);
  try {
    // The directory does not exist, so no file can be opened or made there; the driver must answer
    // with Oracle's code for a server name it cannot resolve.
    driver.Connect({{"SERVER NAME", "/nonexistent/dir/x.db"}, {"USER NAME", kUser}, {"PASSWORD", kPassword}});
    FAIL() << "connected";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.Message(), StartsWith("ORA-12154"));
  }
}

TEST_F(Errors, SessionPrivateRowsAreNotSeenByAnotherSession) {
  // Both sessions belong to the same user and use the same CHAVE below, so neither the user nor
  // the key can be what keeps the rows apart.
  auto other = db->Connect(kUser, kPassword);
  Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 10)");
  Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 11)");
  oracle::Binds b{{"K", 1.0}};
  other->Execute("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (:K, 99)", b);
  EXPECT_EQ(Rows("SELECT NUMERO FROM VELKA.LISTA ORDER BY 1"), "NUMERO\n10\n11");
  EXPECT_EQ(Rows(*other, "SELECT NUMERO FROM VELKA.LISTA"), "NUMERO\n99");
  Exec("DELETE VELKA.LISTA WHERE CHAVE = 1");
  // The DELETE of the first session matches CHAVE 1, which the other's row has as well, and still
  // that row remains.
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n1");
  // Rows stay across commits, for the session's lifetime.
  other->Commit();
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n1");
}

TEST_F(Errors, TransactionsOfTheSession) {
  EXPECT_FALSE(s->InTransaction());
  EXPECT_NO_THROW(s->Commit());  // none open: no error
  s->StartTransaction();
  // Without a WHERE this touches the whole table, so a count of 0 after the Rollback shows that it
  // was undone in full.
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1");
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO = 1"), "N\n0");
  // COMMIT and ROLLBACK as statements end the work so far; the client's transaction goes on.
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 1");
  // Stores the price of 2. The ROLLBACK below then goes back to this point and takes away just the
  // 3.
  Exec("COMMIT");
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 3 WHERE CODIGO = 1");
  Exec("ROLLBACK");
  // Still open after both statements; it takes the client's own Commit to end it, even with
  // nothing left pending.
  EXPECT_TRUE(s->InTransaction());
  s->Commit();
  EXPECT_FALSE(s->InTransaction());
  auto other = db->ConnectTrusted(kUser);
  // Read from another session, so the 2 is what was committed and not a value pending in s.
  EXPECT_EQ(Rows(*other, "SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1"), "PRECO\n2");
}

}  // namespace
}  // namespace oratest
