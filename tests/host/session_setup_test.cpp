// The host's own session: what it leaves for the library and what a failure may show.
#include "host/session_setup.h"

#include <gtest/gtest.h>

#include <optional>

#include "erpdb/erpdb.h"
#include "platform/core/exceptions.h"

namespace {

// Every test gets its own fixture and therefore a fresh database, with the settings read first
// because the database is created from them.
class SessionSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = erpdb::DefaultSettings();
    database = erpdb::CreateFreshDatabase(cfg);
  }
  std::unique_ptr<oracle::StandInSession> Login() { return database->Connect(cfg.user, cfg.password); }
  // Counts what the given session can see, so the same query may answer differently for two
  // sessions. The asterisks are literal in LIKE; only the percent sign is a wildcard.
  static int64_t Rows(oracle::StandInSession& s) {
    return s.QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION WHERE NAME LIKE '*BDE*%'").AsInteger();
  }

  erpdb::Settings cfg;
  std::shared_ptr<oracle::StandInDatabase> database;
};

TEST_F(SessionSetup, AFailedRoleNeverShowsItsPassword) {
  // A wrong password, and one that breaks the statement it is written into.
  for (const std::string secret : {"not-the-Role-Secret-9", "Ab\"c; DROP TABLE X"}) {
    SCOPED_TRACE(secret);
    auto session = Login();
    // Stays empty if nothing is thrown, which the ASSERT below reports before the error is read.
    std::optional<core::EDatabaseError> error;
    try {
      host::PrepareSession(*session, secret, 1);
    } catch (const core::EDatabaseError& e) {
      error = e;
    }
    ASSERT_TRUE(error.has_value()) << "the role was refused";
    EXPECT_EQ(error->Message().find(secret), std::string::npos) << error->Message();
    EXPECT_EQ(error->Statement().find(secret), std::string::npos) << error->Statement();
    // The start of the statement must survive, so dropping the whole text to hide the password
    // would fail here.
    EXPECT_NE(error->Statement().find("SET ROLE VELKA_USER IDENTIFIED BY"), std::string::npos) << error->Statement();
  }
  // The right password passes, which ties the refusals above to the password and not to the setup.
  auto session = Login();
  EXPECT_NO_THROW(host::PrepareSession(*session, cfg.rolePassword, 1));
}

TEST_F(SessionSetup, TheRowsArePrivateToTheSessionAndGoWithTheHost) {
  auto mine = Login();
  auto other = Login();
  {
    // The rows live as long as this object: its destructor runs at the closing brace, and the
    // count then falls from 5 to 0. The session is declared outside the block so that it outlives
    // the object.
    host::SessionRows rows(*mine, host::SessionParameters("demo.db", cfg.user, cfg.password));
    EXPECT_EQ(Rows(*mine), 5);
    EXPECT_EQ(Rows(*other), 0) << "another session reads none of them";
    other->Exec("DELETE VELKA.VELKA_SESSION WHERE NAME LIKE '*BDE*%'");
    EXPECT_EQ(Rows(*mine), 5) << "nor deletes them";
  }
  EXPECT_EQ(Rows(*mine), 0) << "the host removes what the library left";
}

}  // namespace
