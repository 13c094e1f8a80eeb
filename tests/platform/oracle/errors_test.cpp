// What fails, fails as Oracle would say it; what one session keeps private stays private.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Fault {
  std::string sql;
  const char* message;
};

class Errors : public StandInTest {
 protected:
  // Each statement fails with an Oracle-like message holding the expected text.
  template <size_t N>
  void ExpectFaults(const Fault (&faults)[N]) {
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
  const std::string sql = "SELECT CODIGO FROM VELKA_VEN.PRODUTO CONNECT BY PRIOR CODIGO = PRECO";
  try {
    Exec(sql);
    FAIL() << "no error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Statement(), sql);
    EXPECT_FALSE(e.Message().empty());
  }
}

TEST_F(Errors, SetRoleChecksTheRolePassword) {
  EXPECT_NO_THROW(Exec(std::string("SET ROLE VELKA_USER IDENTIFIED BY \"") + kRolePassword + "\""));
  EXPECT_TRUE(s->State().roles.count("VELKA_USER"));
  const Fault faults[] = {
      {"SET ROLE VELKA_USER IDENTIFIED BY errada", "ORA-01979: missing or invalid password for role 'VELKA_USER'"},
      {"SET ROLE VELKA_USER", "ORA-01979"},
      {"SET ROLE NAO_HA IDENTIFIED BY x", "ORA-01924"},
  };
  ExpectFaults(faults);
}

TEST_F(Errors, ConnectionsCheckUserAndPassword) {
  EXPECT_NO_THROW(db->Connect("scott", kPassword));  // user names in any case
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
  oracle::StandInDriver driver(std::make_shared<oracle::RoutineRegistry>());
  auto session = driver.Connect({{"SERVER NAME", db->Path()}, {"USER NAME", kUser}, {"PASSWORD", kPassword}});
  EXPECT_EQ(session->UserName(), "SCOTT");
  EXPECT_THROW(driver.Connect({{"SERVER NAME", db->Path()}, {"USER NAME", kUser}, {"PASSWORD", "x"}}),
               core::EDatabaseError);
  try {
    driver.Connect({{"SERVER NAME", "/nonexistent/dir/x.db"}, {"USER NAME", kUser}, {"PASSWORD", kPassword}});
    FAIL() << "connected";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.Message(), StartsWith("ORA-12154"));
  }
}

TEST_F(Errors, SessionPrivateRowsAreNotSeenByAnotherSession) {
  auto other = db->Connect(kUser, kPassword);
  Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 10)");
  Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 11)");
  oracle::Binds b{{"K", 1.0}};
  other->Execute("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (:K, 99)", b);
  EXPECT_EQ(Rows("SELECT NUMERO FROM VELKA.LISTA ORDER BY 1"), "NUMERO\n10\n11");
  EXPECT_EQ(Rows(*other, "SELECT NUMERO FROM VELKA.LISTA"), "NUMERO\n99");
  Exec("DELETE VELKA.LISTA WHERE CHAVE = 1");
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n1");
  // Rows stay across commits, for the session's lifetime.
  other->Commit();
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n1");
}

TEST_F(Errors, TransactionsOfTheSession) {
  EXPECT_FALSE(s->InTransaction());
  EXPECT_NO_THROW(s->Commit());  // none open: no error
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1");
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO = 1"), "N\n0");
  // COMMIT and ROLLBACK as statements end the work so far; the client's transaction goes on.
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 1");
  Exec("COMMIT");
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 3 WHERE CODIGO = 1");
  Exec("ROLLBACK");
  EXPECT_TRUE(s->InTransaction());
  s->Commit();
  EXPECT_FALSE(s->InTransaction());
  auto other = db->ConnectTrusted(kUser);
  EXPECT_EQ(Rows(*other, "SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1"), "PRECO\n2");
}

}  // namespace
}  // namespace oratest
