// Cached updates written through an update object, on a fake session.
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "tests/platform/db/fake_session.h"

using namespace db;
using core::Variant;
using dbtest::Col;
using oracle::ColumnType;

namespace {

const char* kSelect = "select codigo, nome from clientes";
// :CODIGO binds the new value and :OLD_CODIGO the value as read, so one statement can change the
// key and still find its row.
const char* kModify = "update clientes set codigo = :CODIGO, nome = :NOME where codigo = :OLD_CODIGO";
const char* kInsert = "insert into clientes (codigo, nome) values (:CODIGO, :NOME)";
const char* kDelete = "delete clientes where codigo = :OLD_CODIGO";

// A query over two rows, ANA and BIA, whose changes go out through upd. The session is declared
// first and so destroyed last, after the database and the query that work on it.
struct CachedUpdatesTest : ::testing::Test {
  dbtest::FakeSession session;
  TDatabase database{"Database1"};
  TQuery q{"MainTable"};
  TUpdateSQL upd{"UPD_MainTable"};

  void SetUp() override {
    database.SetDatabaseName("Data_Base");
    // The database takes over this session as its connection, so no driver is needed.
    database.SetHandle(&session);
    // The fake answers by statement text, so the key has to be the very text the query runs.
    session.results[kSelect] = {{Col("CODIGO", ColumnType::Float), Col("NOME", ColumnType::String, 40)},
                                {{Variant(1.0), Variant("ANA")}, {Variant(2.0), Variant("BIA")}}};
    // The query finds its database by this name; nothing else links the two.
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(kSelect);
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.ModifySQL().SetText(kModify);
    upd.InsertSQL().SetText(kInsert);
    upd.DeleteSQL().SetText(kDelete);
    q.Open();
  }
  // Keeps the log entries that change data. The opening select is recognised by its whole text,
  // the re-reads by their capital "SELECT ", and entries that start with "<" are left out too.
  std::vector<dbtest::Executed> Writes() const {
    std::vector<dbtest::Executed> out;
    for (auto& e : session.log)
      if (e.sql != kSelect && e.sql[0] != '<' && e.sql.rfind("SELECT ", 0) != 0) out.push_back(e);  // writes, not re-reads
    return out;
  }
  // The query must already be in edit or insert state; in browse state the fields refuse the
  // values.
  void SetRow(double codigo, const char* nome) {
    q.FieldByName("CODIGO").SetAsFloat(codigo);
    q.FieldByName("NOME").SetAsString(nome);
  }
};

TEST_F(CachedUpdatesTest, EachKindRunsItsStatementWithNewAndOldValues) {
  // The changes to one row end up as one statement. "modify twice" sends the last values, CODIGO
  // 6, with the key as first read, OLD_CODIGO 1, not the 5 in between. A row modified and then
  // deleted sends just the delete, again with key 1.
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* sql;
    std::vector<std::pair<std::string, Variant>> binds;
  } cases[] = {
      {"modify", [&] { q.Edit(); SetRow(10, "ANA M"); q.Post(); }, kModify,
       {{"CODIGO", Variant(10.0)}, {"NOME", Variant("ANA M")}, {"OLD_CODIGO", Variant(1.0)}}},
      {"insert", [&] { q.Append(); SetRow(3, "CAIO"); q.Post(); }, kInsert,
       {{"CODIGO", Variant(3.0)}, {"NOME", Variant("CAIO")}}},
      {"delete", [&] { q.Last(); q.Delete(); }, kDelete, {{"OLD_CODIGO", Variant(2.0)}}},
      {"modify twice, original key", [&] { q.Edit(); SetRow(5, "X"); q.Post(); q.Edit(); SetRow(6, "Y"); q.Post(); },
       kModify, {{"CODIGO", Variant(6.0)}, {"NOME", Variant("Y")}, {"OLD_CODIGO", Variant(1.0)}}},
      {"modified then deleted", [&] { q.Edit(); SetRow(7, "Z"); q.Post(); q.Delete(); }, kDelete,
       {{"OLD_CODIGO", Variant(1.0)}}},
  };
  for (const Case& c : cases) {
    // Opening again drops what the previous case left pending and puts the cursor back on ANA, so
    // the cases do not lean on each other.
    q.Close();
    q.Open();
    // Cleared after the open, so the log holds what the case itself does.
    session.log.clear();
    c.change();
    EXPECT_TRUE(q.UpdatesPending()) << c.name;
    EXPECT_TRUE(Writes().empty()) << c.name << ": nothing is written before ApplyUpdates";
    q.ApplyUpdates();
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u) << c.name;
    EXPECT_EQ(writes[0].sql, c.sql) << c.name;
    for (auto& [name, value] : c.binds) EXPECT_EQ(writes[0].Bind(name), value) << c.name << " " << name;
    // The count catches a parameter bound beyond the expected ones, which the loop above would
    // miss.
    EXPECT_EQ(writes[0].binds.size(), c.binds.size()) << c.name;
  }
}

// The database has not seen the row yet, so its insert and its delete cancel out and no entry is
// left.
TEST_F(CachedUpdatesTest, AnInsertedRowDeletedBeforeApplyWritesNothing) {
  q.Append();
  SetRow(3, "CAIO");
  q.Post();
  q.Delete();
  EXPECT_FALSE(q.UpdatesPending());
  q.ApplyUpdates();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(CachedUpdatesTest, EntriesStayUntilCommitUpdatesSoARolledBackSaveAppliesOnceAgain) {
  q.Edit();
  SetRow(1, "ANA M");
  q.Post();
  q.Append();
  SetRow(3, "CAIO");
  q.Post();
  database.StartTransaction();
  q.ApplyUpdates();
  // Rollback undoes the server's side; the query's entries stay as they were.
  database.Rollback();
  EXPECT_TRUE(q.UpdatesPending());
  // Without this the writes of the rolled-back save would be counted with those of the second one.
  session.log.clear();
  database.StartTransaction();
  q.ApplyUpdates();
  database.Commit();
  // Comes after Commit because it drops the entries: from here the changes could not be sent
  // again.
  q.CommitUpdates();
  auto writes = Writes();
  ASSERT_EQ(writes.size(), 2u) << "each row once, in the order of the changes";
  EXPECT_EQ(writes[0].sql, kModify);
  EXPECT_EQ(writes[1].sql, kInsert);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);
  session.log.clear();
  q.ApplyUpdates();
  EXPECT_TRUE(Writes().empty());
  // The cursor is still on the appended row, whose OldValue was Null until CommitUpdates.
  EXPECT_EQ(q.FieldByName("NOME").OldValue(), Variant("CAIO")) << "committed values are the new originals";
}

TEST_F(CachedUpdatesTest, CancelUpdatesRestoresDeletedAndRevertsModifiedRows) {
  q.Edit();
  SetRow(1, "ANA M");
  q.Post();
  q.Next();
  q.Delete();
  q.Append();
  SetRow(3, "CAIO");
  q.Post();
  // BIA is gone and CAIO has been added, 2 - 1 + 1 = 2. The count is also 2 after the cancel, so
  // the names below are what tells the two states apart.
  ASSERT_EQ(q.RecordCount(), 2);
  q.CancelUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  ASSERT_EQ(q.RecordCount(), 2);
  q.First();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "ANA");
  q.Next();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "BIA");
  EXPECT_EQ(q.FieldByName("CODIGO").AsFloat(), 2.0);
}

TEST_F(CachedUpdatesTest, EmptyOrCommentOnlyStatementsWriteNothing) {
  // An empty text, blanks, a block comment and a line comment all count as no statement, and the
  // apply passes over the change without an error.
  for (const char* text : {"", "  \n ", "/* inserido para permitir alterar */", "-- nada\n"}) {
    upd.ModifySQL().SetText(text);
    upd.InsertSQL().SetText(text);
    upd.DeleteSQL().SetText(text);
    q.Close();
    q.Open();
    session.log.clear();
    q.Edit();
    SetRow(1, "X");
    q.Post();
    q.Append();
    SetRow(3, "Y");
    q.Post();
    q.First();
    q.Delete();
    q.ApplyUpdates();
    EXPECT_TRUE(Writes().empty()) << "[" << text << "]";
  }
  // A comment ahead of a real statement does not hide it.
  EXPECT_TRUE(TUpdateSQL::HasStatement("/* x */ update t set a = 1"));
}

TEST_F(CachedUpdatesTest, AnApplyThatChangesNoRowFailsAndLosesNothing) {
  q.Edit();
  SetRow(1, "ANA M");
  q.Post();
  // An apply expects its statement to change a row; zero rows is taken as a conflict and raised as
  // an error.
  session.rowsAffected = 0;  // someone else changed or removed the row
  try {
    q.ApplyUpdates();
    FAIL() << "no error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_NE(e.Message().find("alterado ou excluído por outro usuário"), std::string::npos) << e.Message();
    // The error carries the statement that failed, for whoever reports it.
    EXPECT_EQ(e.Statement(), kModify);
  }
  // The entry, the typed value and the original all outlive the failure, which is what lets the
  // same save be tried again below.
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "ANA M");
  EXPECT_EQ(q.FieldByName("NOME").OldValue(), Variant("ANA"));
  session.rowsAffected = 1;
  session.log.clear();
  q.ApplyUpdates();
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(CachedUpdatesTest, StatementsCanBeReadAndReplacedAtRunTime) {
  // A copy, so the replacement on the next line does not reach it.
  TStringList saved = upd.ModifySQL();
  upd.ModifySQL().SetText("update clientes set nome = :NOME where codigo = :OLD_CODIGO");
  q.Edit();
  SetRow(1, "ANA M");
  q.Post();
  q.ApplyUpdates();
  EXPECT_EQ(Writes().back().sql, "update clientes set nome = :NOME where codigo = :OLD_CODIGO");
  upd.ModifySQL() = saved;
  EXPECT_EQ(upd.ModifySQL().Text(), kModify);
}

// Each apply runs the statement as it stands then, however it was changed since the last one.
TEST_F(CachedUpdatesTest, AStatementChangedBetweenAppliesRunsAsItNowStands) {
  const char* nome = "update clientes set nome = :NOME where codigo = :OLD_CODIGO";
  const char* codigo = "update clientes set codigo = :CODIGO where codigo = :OLD_CODIGO";
  // reread is the select expected ahead of the write. It follows from the statement itself: the
  // columns that are set, the table and the condition. Whatever is derived from the statement has
  // to be renewed when the text changes, be it by SetText, by Set on one line or by assigning a
  // whole list.
  struct Step {
    std::function<void()> change;
    const char* sql;
    const char* reread;
  } steps[] = {
      {[] {}, kModify, "SELECT codigo, nome FROM clientes WHERE codigo = :OLD_CODIGO"},
      {[&] { upd.ModifySQL().SetText(nome); }, nome, "SELECT nome FROM clientes WHERE codigo = :OLD_CODIGO"},
      {[&] { upd.ModifySQL().Set(0, codigo); }, codigo, "SELECT codigo FROM clientes WHERE codigo = :OLD_CODIGO"},
      {[&] { upd.ModifySQL() = TStringList{"update clientes set nome = :NOME", "where codigo = :OLD_CODIGO"}; },
       "update clientes set nome = :NOME\nwhere codigo = :OLD_CODIGO",
       "SELECT nome FROM clientes WHERE codigo = :OLD_CODIGO"},
      {[&] { upd.ModifySQL().SetText(kModify); }, kModify, "SELECT codigo, nome FROM clientes WHERE codigo = :OLD_CODIGO"},
  };
  // The key the row has now. Each step writes key + 10, so OLD_CODIGO runs 1, 11, 21, 31, 41.
  double key = 1;
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].change();
    session.log.clear();
    q.Edit();
    SetRow(key + 10, ("NOME " + std::to_string(i)).c_str());
    q.Post();
    q.ApplyUpdates();
    // Makes the values just written the new originals; without it the next step would still bind
    // OLD_CODIGO 1.
    q.CommitUpdates();
    ASSERT_EQ(Writes().size(), 1u) << "step " << i;
    EXPECT_EQ(Writes()[0].sql, steps[i].sql) << "step " << i;
    EXPECT_EQ(Writes()[0].Bind("OLD_CODIGO"), Variant(key)) << "step " << i;
    // The step that sets codigo alone has no :NOME to bind.
    if (Writes()[0].sql.find(":NOME") != std::string::npos) {
      EXPECT_EQ(Writes()[0].Bind("NOME"), Variant("NOME " + std::to_string(i))) << "step " << i;
    }
    ASSERT_FALSE(session.log.empty());
    // The re-read is the first entry in the log, before the write.
    EXPECT_EQ(session.log[0].sql, steps[i].reread) << "step " << i;
    key += 10;
  }
}

TEST_F(CachedUpdatesTest, AQueryWithoutCacheWritesOnPostThroughItsUpdateObject) {
  q.Close();
  // Switched while the query is closed, then opened again in the new mode.
  q.SetCachedUpdates(false);
  q.Open();
  session.log.clear();
  q.Edit();
  SetRow(1, "ANA M");
  q.Post();
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].Bind("OLD_CODIGO"), Variant(1.0));
  // Without the cache the statement runs inside Post, so a row that was not changed surfaces there
  // and not at a later apply.
  session.rowsAffected = 0;
  q.Edit();
  SetRow(1, "ANA N");
  EXPECT_THROW(q.Post(), core::EDatabaseError);
  EXPECT_EQ(q.State(), dsEdit) << "a failed write leaves the row in editing";
}

}  // namespace
