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

}  // namespace
