// The transaction of a save: joined when one is open, committed at the end, rolled back on failure.
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/platform/db/fake_session.h"

namespace {

using Lines = std::vector<std::string>;

struct Transaction : ::testing::Test {
  dbtest::FakeSession session;
  db::TDatabase database{"Database1"};
  Lines log;
  void SetUp() override { database.SetHandle(&session); }
  void Work(const char* failure = nullptr) {
    db::RunInTransaction(
        database,
        [&] {
          session.log.push_back({"work", {}});
          if (failure) throw core::EDatabaseError(failure);
        },
        [&] { session.log.push_back({"undo", {}}); });
  }
};

TEST_F(Transaction, StartsOnlyWhenNoneIsOpenAndCommitsWhateverIsOpen) {
  Work();
  EXPECT_EQ(session.Statements(), (Lines{"<start>", "work", "<commit>"}));

  session.log.clear();
  database.StartTransaction();  // someone else's work is pending
  Work();
  EXPECT_EQ(session.Statements(), (Lines{"<start>", "work", "<commit>"})) << "joined, and the earlier work committed";
  EXPECT_FALSE(database.InTransaction());

  session.log.clear();
  db::RunInTransaction(database, [&] { Work(); });  // nested: the inner commit leaves nothing for the outer
  EXPECT_EQ(session.Statements(), (Lines{"<start>", "work", "<commit>"}));
}

TEST_F(Transaction, AFailureRollsBackUndoesAndGoesOn) {
  EXPECT_THROW(Work("ORA-00001: unique constraint violated"), core::EDatabaseError);
  EXPECT_EQ(session.Statements(), (Lines{"<start>", "work", "<rollback>", "undo"}));

  // A rollback that fails too does not hide the work's own failure.
  struct LostSession : dbtest::FakeSession {
    void Rollback() override { throw core::EDatabaseError("ORA-03113: end-of-file on communication channel"); }
  } lost;
  database.SetHandle(&lost);
  try {
    db::RunInTransaction(database, [] { throw core::EDatabaseError("ORA-00001: unique constraint violated"); });
    FAIL() << "no failure";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ORA-00001: unique constraint violated");
  }
  database.SetHandle(nullptr);
}

// The scope's guard: what it began is committed or rolled back by it, an open transaction is left alone.
TEST_F(Transaction, GuardAnswersOnlyForWhatItBegan) {
  enum class End { commit, earlyReturn, failure };
  const struct {
    const char* name;
    bool outerOpen;
    End end;
    Lines statements;
    bool stillOpen;
  } cases[] = {
      {"committed", false, End::commit, {"<start>", "work", "<commit>"}, false},
      {"left without commit", false, End::earlyReturn, {"<start>", "work", "<rollback>"}, false},
      {"failed", false, End::failure, {"<start>", "work", "<rollback>"}, false},
      {"nested, committed", true, End::commit, {"work"}, true},
      {"nested, left without commit", true, End::earlyReturn, {"work"}, true},
      {"nested, failed", true, End::failure, {"work"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.inTransaction = c.outerOpen;
    session.log.clear();
    auto scope = [&] {
      db::Transaction transaction(database);
      session.log.push_back({"work", {}});
      if (c.end == End::failure) throw core::EDatabaseError("ORA-00001: unique constraint violated");
      if (c.end == End::earlyReturn) return;
      transaction.Commit();
    };
    if (c.end == End::failure)
      EXPECT_THROW(scope(), core::EDatabaseError);
    else
      scope();
    EXPECT_EQ(session.Statements(), c.statements);
    EXPECT_EQ(database.InTransaction(), c.stillOpen);
  }
}

TEST_F(Transaction, GuardsRollbackFailureNeverHidesTheWorksError) {
  struct LostSession : dbtest::FakeSession {
    void Rollback() override { throw core::EDatabaseError("ORA-03113: end-of-file on communication channel"); }
  } lost;
  try {
    db::Transaction transaction(lost);  // a session serves as well as a database
    throw core::EDatabaseError("ORA-00001: unique constraint violated");
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ORA-00001: unique constraint violated");
  }
  // A failed commit leaves the transaction to the guard's rollback.
  struct RefusedCommit : dbtest::FakeSession {
    void Commit() override { throw core::EDatabaseError("ORA-02091: transaction rolled back"); }
  } refused;
  try {
    db::Transaction transaction(refused);
    transaction.Commit();
    FAIL() << "no failure";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ORA-02091: transaction rolled back");
  }
  EXPECT_EQ(refused.Statements(), (Lines{"<start>", "<rollback>"}));
}

}  // namespace
