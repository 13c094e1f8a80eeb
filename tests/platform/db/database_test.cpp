// The database component: adoption, auto-connect, AfterConnect, transactions, several components.
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/db/fake_session.h"

using namespace db;
using core::Variant;
using dbtest::Col;

namespace {

// Serves both as the statement and as the key of its fake result, so the two cannot drift apart.
const char* kDual = "SELECT /*PRG #4760*/ * FROM DUAL";

// A database that can connect through a fake driver. The driver is declared before the database
// and so outlives it.
struct DatabaseTest : ::testing::Test {
  dbtest::FakeDriver driver;
  TDatabase database{"Database1"};
  int afterConnect = 0;
  void SetUp() override {
    // The fake driver lets in these users with these passwords; another pair makes the connect
    // fail.
    driver.passwords = {{"VELKA", "segredo"}, {"SUPERVISOR", "abc"}};
    // Gives a session made by the driver its result, since the tests cannot reach that session
    // before the query runs on it.
    driver.prepare = [](dbtest::FakeSession& s) { s.results[kDual] = {{Col("DUMMY")}, {{Variant("X")}}}; };
    database.SetDatabaseName("Data_Base");
    database.SetDriver(&driver);
    database.Params().SetText("SERVER NAME=ERP\nUSER NAME=VELKA\nPASSWORD=segredo\nDEFAULT COMPANY=1");
    // Runs a statement of its own on the database that is just connecting. The database has to
    // count as connected by then, or this query would start another connect.
    database.AfterConnect = [this](TDatabase& d) {
      ++afterConnect;
      TQuery prep;
      prep.SetDatabaseName(d.DatabaseName());
      prep.SQL().SetText("BEGIN VELKA.SET_NLS_PARAMETERS; END;");
      prep.ExecSQL();
    };
  }
  // The name is in small letters on purpose: a database is found whatever the case of its name.
  std::unique_ptr<TQuery> Dual() {
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName("data_base");
    q->SQL().SetText(kDual);
    return q;
  }
};

TEST_F(DatabaseTest, AdoptingAHostSessionConnectsNothing) {
  dbtest::FakeSession host;
  // A session made by hand does not go through driver.prepare, so it gets its result here.
  host.results[kDual] = {{Col("DUMMY")}, {{Variant("X")}}};
  database.SetHandle(&host);
  TQuery q;
  q.SetDatabaseName("DATA_BASE");
  q.SQL().SetText(kDual);
  q.Open();
  // An adopted session belongs to the host and is taken as ready: no connect and no AfterConnect,
  // just the query's own statement.
  EXPECT_EQ(afterConnect, 0);
  EXPECT_TRUE(driver.connects.empty());
  EXPECT_EQ(host.Statements(), (std::vector<std::string>{kDual}));
  database.SetHandle(nullptr);  // detaching closes its datasets
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(database.Connected());
}

TEST_F(DatabaseTest, AQueryWithoutSessionConnectsWithTheParamsAndRunsAfterConnect) {
  TQuery q;
  q.SetDatabaseName("data_base");
  q.SQL().SetText(kDual);
  q.Open();
  ASSERT_EQ(driver.connects.size(), 1u);
  EXPECT_EQ(driver.connects[0].at("USER NAME"), "VELKA");
  EXPECT_EQ(driver.connects[0].at("DEFAULT COMPANY"), "1");
  EXPECT_EQ(afterConnect, 1);
  // The order matters: the preparation is logged before the query that caused the connect.
  EXPECT_EQ(driver.last->Statements(),
            (std::vector<std::string>{"BEGIN VELKA.SET_NLS_PARAMETERS; END;", kDual}));
  q.Close();
  q.Open();
  EXPECT_EQ(afterConnect, 1) << "connected once";
}

TEST_F(DatabaseTest, AFailingAfterConnectFailsTheQueryThatConnected) {
  // Replaces the fixture's handler. The exception passes through the connect and out of the Open
  // that needed it.
  database.AfterConnect = [](TDatabase&) { throw core::EDatabaseError("ORA-01924: role not granted", 1924); };
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kDual);
  EXPECT_THROW(q.Open(), core::EDatabaseError);
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(database.Connected()) << "an unprepared connection runs nothing";
  // The next statement connects again and prepares again, and fails as the first did.
  EXPECT_THROW(q.Open(), core::EDatabaseError);
  // The failed connection was dropped, not kept, so the second Open makes a second connect.
  EXPECT_EQ(driver.connects.size(), 2u);
  EXPECT_FALSE(database.Connected());
}

TEST_F(DatabaseTest, WrongPasswordAndSecondComponentWithOtherCredentials) {
  TDatabase login("Database_Login");
  login.SetDatabaseName("Database_Senha");
  login.SetAliasName("Data_Base");
  login.SetDriver(&driver);
  // A copy, so the other user and password below leave the shared database's parameters alone.
  login.Params() = database.Params();
  login.Params().SetValue("USER NAME", "SUPERVISOR");
  login.Params().SetValue("PASSWORD", "errada");
  EXPECT_THROW(login.Open(), core::EDatabaseError);
  EXPECT_FALSE(login.Connected());
  login.Params().SetValue("PASSWORD", "abc");
  login.Open();
  EXPECT_TRUE(login.Connected());
  EXPECT_EQ(login.Handle()->UserName(), "SUPERVISOR");
  EXPECT_FALSE(database.Connected()) << "the shared database is another component";
  // The handler belongs to the shared component; logging in through this one does not run it.
  EXPECT_EQ(afterConnect, 0);
  login.Close();
  // Database names are unique without regard to case, so this clashes with "Data_Base".
  EXPECT_THROW(TDatabase("dup").SetDatabaseName("DATA_BASE"), core::EDatabaseError);
}

TEST_F(DatabaseTest, CloseDataSetsAndTransactions) {
  dbtest::FakeSession host;
  host.results[kDual] = {{Col("DUMMY")}, {{Variant("X")}}};
  database.SetHandle(&host);
  auto a = Dual(), b = Dual();
  a->Open();
  b->Open();
  // Counts the open datasets: 2 here, and 0 after CloseDataSets although both queries still exist.
  EXPECT_EQ(database.DataSetCount(), 2);
  database.CloseDataSets();
  EXPECT_FALSE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(database.DataSetCount(), 0);

  EXPECT_FALSE(database.InTransaction());
  database.StartTransaction();
  EXPECT_TRUE(database.InTransaction());
  // The session can leave its transaction without the component's doing. Commit and Rollback then
  // have nothing to end and must not raise.
  host.inTransaction = false;  // a server block committed
  EXPECT_NO_THROW(database.Commit());
  EXPECT_NO_THROW(database.Rollback());
  // This component was not connected at all, and Commit is still a quiet no-op.
  TDatabase idle("idle");
  EXPECT_NO_THROW(idle.Commit());
  EXPECT_FALSE(idle.InTransaction());
}

}  // namespace
