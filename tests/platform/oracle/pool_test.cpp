// Pooled sessions: taken up again only by the same credentials, and then as new, whatever the
// session left behind when it was closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::HasSubstr;

// db and Rows are made public because the checks in the Leftover table are lambdas that get the
// fixture as a parameter and are not members of it.
class Pool : public StandInTest {
 public:
  using StandInTest::db;
  using StandInTest::Rows;

 protected:
  std::unique_ptr<oracle::StandInSession> Pooled() { return db->ConnectPooled(kUser, kPassword); }
  // Closes the pooled session and takes the next one up: the same one, or the test fails.
  std::unique_ptr<oracle::StandInSession> Again(std::unique_ptr<oracle::StandInSession> session) {
    // The address is kept to be compared and is not followed once the session is closed. It is
    // that of the inner session, because the StandInSession around it is destroyed by the reset.
    const void* before = &session->impl();
    session.reset();
    // Shows that the session went into the pool. Were it destroyed instead, a new one could land
    // at the same address and pass the comparison below. The count of 1 also means that the pool
    // has to be empty when Again is called.
    EXPECT_EQ(db->PooledSessions(), 1u);
    auto next = Pooled();
    EXPECT_EQ(&next->impl(), before) << "the pooled session was not taken up";
    return next;
  }
};

TEST_F(Pool, AClosedSessionIsTakenUpOnlyByItsOwnCredentials) {
  db->CreateUser("VENDAS", "outra");
  Pooled().reset();
  ASSERT_EQ(db->PooledSessions(), 1u);

  // The kept session belongs to kUser, so this connection has to open one of its own. It stays
  // open to the end of the test and so does not add to the counts below.
  auto other = db->ConnectPooled("VENDAS", "outra");
  EXPECT_EQ(other->UserName(), "VENDAS");
  EXPECT_EQ(db->PooledSessions(), 1u) << "another user took it";
  try {
    // The user name matches the kept session and only the password differs, so the pool must
    // neither hand it out nor drop it; the count after the catch checks the second.
    db->ConnectPooled(kUser, "wrong");
    FAIL() << "a wrong password connected";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.what(), HasSubstr("ORA-01017"));
  }
  EXPECT_EQ(db->PooledSessions(), 1u);
  // Lower case and a trailing blank still lead to the kept session, which is why the count falls
  // to 0.
  auto same = db->ConnectPooled("scott ", kPassword);  // the user as Connect reads it
  EXPECT_EQ(same->UserName(), kUser);
  EXPECT_EQ(db->PooledSessions(), 0u);
}

TEST_F(Pool, APlainSessionAndOneClosedUnderItsCursorAreClosed) {
  db->Connect(kUser, kPassword).reset();
  EXPECT_EQ(db->PooledSessions(), 0u);

  auto session = Pooled();
  oracle::Binds none;
  auto cursor = session->Execute("SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY CODIGO", none);
  // The cursor is still open here, so the session cannot be kept for others. The cursor must go on
  // reading by itself, as the next lines check.
  session.reset();
  EXPECT_EQ(db->PooledSessions(), 0u);
  ASSERT_TRUE(cursor->Next());
  EXPECT_EQ(Text(cursor->Value(0)), "Picanha");
}

TEST_F(Pool, ThePoolKeepsAFewSessionsAndClosesTheOldest) {
  std::vector<std::unique_ptr<oracle::StandInSession>> open;
  // All twelve are open at once, so none can be a kept session taken up again and closing them
  // offers the pool twelve different ones.
  for (int i = 0; i < 12; ++i) open.push_back(Pooled());
  // Read before the loop below empties the pointers.
  const void* newest = &open.back()->impl();
  for (auto& session : open) session.reset();  // oldest first
  // Of twelve sessions closed in order the first four are dropped and the last eight kept.
  EXPECT_EQ(db->PooledSessions(), 8u);
  EXPECT_EQ(&Pooled()->impl(), newest) << "the last one closed is taken up first";
}

TEST_F(Pool, ANewPasswordEmptiesThePool) {
  Pooled().reset();
  // The user exists already, so this changes its password. Pooled still connects with kPassword,
  // which must now be refused and not served from a kept session.
  db->CreateUser(kUser, "nova");
  EXPECT_EQ(db->PooledSessions(), 0u);
  EXPECT_THROW(Pooled(), core::EDatabaseError);
}

// What a session may leave behind, and how the next one to take it up would see it.
struct Leftover {
  const char* name;
  // Runs on a session that is then closed just as this leaves it, without any tidying up.
  std::function<void(oracle::StandInSession&)> leave;
  // Gets the same inner session after it was taken up again, along with the fixture for reading
  // rows or opening a second connection.
  std::function<void(Pool&, oracle::StandInSession&)> expectGone;
};

TEST_F(Pool, NothingASessionLeftReachesTheNextOne) {
  const char* kRole = "SET ROLE VELKA_USER IDENTIFIED BY \"role.test\"";
  const std::vector<Leftover> cases = {
      {"an open transaction",
       [](oracle::StandInSession& s) {
         // Neither committed nor rolled back on purpose: closing the session has to undo the new
         // price.
         s.StartTransaction();
         s.Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 3");
       },
       [](Pool& t, oracle::StandInSession& s) {
         EXPECT_FALSE(s.InTransaction());
         EXPECT_EQ(t.Rows(s, "SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 3"), "PRECO\n24.5");
         // and the write lock went with it
         auto other = t.db->Connect(kUser, kPassword);
         // Run from another connection, which could not write while the first session held its
         // lock. The new name stays in the table, so a later case should not count on the old one.
         EXPECT_EQ(other->Exec("UPDATE VELKA_VEN.PRODUTO SET NOME = 'Costela' WHERE CODIGO = 3"), 1);
       }},
      {"a package variable (the replication mode's kind)",
       [](oracle::StandInSession& s) { s.Exec("BEGIN VELKA.PKG_TESTE.GUARDA(5); END;"); },
       [](Pool&, oracle::StandInSession& s) { EXPECT_TRUE(s.State().values.empty()); }},
      {"an enabled role",
       [&](oracle::StandInSession& s) { s.Exec(kRole); },
       [](Pool&, oracle::StandInSession& s) { EXPECT_TRUE(s.State().roles.empty()); }},
      {"a company, rights and NLS settings",
       [](oracle::StandInSession& s) {
         auto& state = s.State();
         state.company = 7.0;
         state.noInsert = 1.0;
         state.dateFormat = "YYYY-MM-DD";
         state.decimalSeparator = '.';
       },
       [](Pool&, oracle::StandInSession& s) {
         // Compared with a newly built state and not with literals, so the check follows the
         // defaults if they change.
         const oracle::SessionState fresh;
         const auto& state = s.State();
         EXPECT_TRUE(state.company.IsNull());
         EXPECT_TRUE(state.noInsert.IsNull());
         EXPECT_EQ(state.dateFormat, fresh.dateFormat);
         EXPECT_EQ(state.decimalSeparator, fresh.decimalSeparator);
       }},
      {"a sequence's current value",
       [](oracle::StandInSession& s) { s.QueryValue("SELECT VELKA.SQ_TESTE.NEXTVAL FROM DUAL"); },
       [](Pool&, oracle::StandInSession& s) {
         try {
           // CURRVAL is defined only after a NEXTVAL in the same session, so a session that starts
           // as new has to raise an error here.
           s.QueryValue("SELECT VELKA.SQ_TESTE.CURRVAL FROM DUAL");
           ADD_FAILURE() << "CURRVAL of the last session";
         } catch (const core::EDatabaseError& e) {
           EXPECT_THAT(e.what(), HasSubstr("ORA-08002"));
         }
       }},
      {"rows of a global temporary table",
       [](oracle::StandInSession& s) { s.Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 2)"); },
       [](Pool& t, oracle::StandInSession& s) {
         EXPECT_EQ(t.Rows(s, "SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n0");
       }},
  };
  for (const Leftover& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = Pooled();
    c.leave(*session);
    // The session is moved in because Again must be its only owner: its reset is what closes the
    // session.
    session = Again(std::move(session));
    c.expectGone(*this, *session);
    EXPECT_EQ(session->UserName(), kUser);
    // Puts the session back so that the next case takes up the same one and Again finds exactly
    // one in the pool. A single session thus goes through all the cases in turn.
    session.reset();
  }
}

TEST_F(Pool, ATakenUpSessionHasTheTemporaryTablesCreatedMeanwhile) {
  auto session = Pooled();
  session.reset();
  // Created by another session while ours lies in the pool, so the table was not there when ours
  // was opened.
  db->ConnectTrusted("SYS")->Exec(
      "CREATE GLOBAL TEMPORARY TABLE VELKA.NOVA (CHAVE NUMBER) ON COMMIT PRESERVE ROWS");
  session = Pooled();
  // The count of 0 tells that the kept session was taken up and no new one was opened, which would
  // have had the table anyway.
  EXPECT_EQ(db->PooledSessions(), 0u);
  EXPECT_EQ(session->Exec("INSERT INTO VELKA.NOVA (CHAVE) VALUES (1)"), 1);
  EXPECT_EQ(Rows(*session, "SELECT CHAVE FROM VELKA.NOVA"), "CHAVE\n1");
}

TEST_F(Pool, APooledSessionDoesNotKeepItsDatabase) {
  // Copied first, because the database is gone by the time the path is checked.
  const std::string path = db->Path();
  Pooled().reset();
  // The fixture's own session goes before the database, leaving the pooled one as the only session
  // that could still hold it.
  s.reset();
  db.reset();
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "the temporary file outlived its database";
}

TEST_F(Pool, TheDriverPoolsWhenAsked) {
  const std::map<std::string, std::string> params{{"SERVER NAME", db->Path()}, {"USER NAME", kUser},
                                                  {"PASSWORD", kPassword}};
  auto pooledParams = params;
  pooledParams["POOLED"] = "True";
  // The same parameters without POOLED come first, to show that the driver does not pool unless
  // told to.
  db->SameServerDriver().Connect(params).reset();
  EXPECT_EQ(db->PooledSessions(), 0u);
  db->SameServerDriver().Connect(pooledParams).reset();
  EXPECT_EQ(db->PooledSessions(), 1u);
}

}  // namespace
}  // namespace oratest
