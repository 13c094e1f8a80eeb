// A query that reads its rows as they are asked for holds, counts, finds and filters the same
// rows as one that reads them all at its open, also when the data change in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "erpdb/erpdb.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "tests/platform/db/stand_in_database.h"

using namespace db;
using core::Variant;

namespace {

// The cases count on this size: keys 41, 50 and 99 must be free, and rows 30 to 39 must lie well
// past what the first moves read.
constexpr int kRows = 40;

struct FetchOnDemandTest : StandInDatabaseTest {
  void SetUp() override {
    StandInDatabaseTest::SetUp();
    Reset();
  }
  // The rows as they were before a case changed them.
  void Reset() {
    // Uses a session of its own and commits, so the fresh rows are visible to the queries opened
    // afterwards.
    auto s = server->ConnectTrusted(cfg.user);
    s->StartTransaction();
    s->Exec("DELETE VELKA_VEN.CATEGORIA_PEDIDO");
    // Every third row gets ATIVA 0, that is 3, 6, 9 up to 39: 13 rows for the filter case to
    // accept.
    for (int i = 1; i <= kRows; ++i)
      s->Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (:1, :2, :3)",
              {Variant(i), Variant("Categoria " + std::to_string(i)), Variant(i % 3 == 0 ? 0 : 1)});
    s->Commit();
  }
  // Goes through the same database name as the queries under test, which makes this a write by
  // their own session.
  void Run(const std::string& sql) {
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
  }
  static void Prepare(TQuery& q, bool onDemand) {
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("SELECT SEQUENCIAL_CATEGORIA_PEDIDO AS N, DESCRICAO, ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO\n"
                    "ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO");
    // The one setting in which the two compared queries differ; the fixed ORDER BY makes their
    // rows comparable one by one.
    q.SetFetchOnDemand(onDemand);
  }
};

// What a user of the dataset can tell of it: where it stands and every row it holds.
std::string Seen(TQuery& q) {
  std::string out = "count " + std::to_string(q.RecordCount()) + " at " + std::to_string(q.RecNo()) + " n " +
                    q.FieldByName("N").AsString() + (q.Eof() ? " eof" : "") + ":";
  // The walk below ends at Eof, so the place is kept and restored; a case that calls Seen twice
  // then compares the real position both times.
  TBookmark here = q.GetBookmark();
  for (q.First(); !q.Eof(); q.Next())
    out += " " + q.FieldByName("N").AsString() + "=" + q.FieldByName("DESCRICAO").AsString();
  if (here) q.GotoBookmark(here);
  return out;
}

std::string Where(TQuery& q) {
  return std::to_string(q.RecNo()) + "/" + q.FieldByName("N").AsString() + (q.Eof() ? " eof" : "") +
         (q.Bof() ? " bof" : "");
}

// Runs the same steps on a query read in full at its open and on one read on demand, and compares
// the texts they produce. No expected rows are written down: the full read is the reference, so a
// case must give a text that shows whatever it is about.
TEST_F(FetchOnDemandTest, HoldsCountsFindsAndFiltersTheRowsAFullReadHolds) {
  using Steps = std::function<std::string(TQuery&)>;
  struct Case {
    const char* what;
    Steps before;                   // on each query, after both are open
    std::function<void()> between;  // once, with both open
    Steps after;
  };
  auto none = [](TQuery&) { return std::string(); };
  auto nothing = [] {};
  const Case cases[] = {
      {"a walk from the first row", none, nothing, [](TQuery& q) { return Seen(q); }},
      {"moves and their ends",
       [](TQuery& q) {
         std::string s = std::to_string(q.MoveBy(7)) + " " + Where(q);
         // From row 8 only 32 rows are left, so this asks for more than there are and runs into
         // the end.
         s += " | " + std::to_string(q.MoveBy(100)) + " " + Where(q);
         q.Prior();
         s += " | " + Where(q);
         q.First();
         q.SetRecNo(25);
         return s + " | " + Where(q);
       },
       nothing, [](TQuery& q) { return Seen(q); }},
      {"Locate and Lookup",
       [](TQuery& q) {
         // The stored text is "Categoria 33", so the match depends on the case option, and the row
         // lies beyond those read so far.
         std::string s = q.Locate("DESCRICAO", Variant("categoria 33"), loCaseInsensitive) ? "found " : "missed ";
         s += Where(q);
         // No row has key 99, so the search can give up only after reading to the end.
         s += q.Locate("N", Variant(99)) ? " found" : " missed";
         s += " " + Where(q) + " " + q.Lookup("N", {Variant(38)}, "DESCRICAO").AsString();
         return s;
       },
       nothing, [](TQuery& q) { return Seen(q); }},
      {"a filter over rows not read yet",
       [](TQuery& q) {
         // Accepts the multiples of 3, so the first visible row is 3 and four further on is 15.
         // Below, 31 exists but is rejected, while 30 is accepted as the tenth visible row.
         q.SetFilter([](const TDataSet& ds, int row) { return ds.RowValue(row, ds.FieldByName("ATIVA")).AsInteger() == 0; });
         std::string s = Where(q) + " empty " + std::to_string(q.IsEmpty());
         q.MoveBy(4);
         s += " " + Where(q) + " " + std::to_string(q.Locate("N", Variant(31)));
         s += " " + std::to_string(q.Locate("N", Variant(30))) + " " + Where(q);
         return s;
       },
       nothing, [](TQuery& q) { return Seen(q); }},
      {"its own session writes in between",
       [](TQuery& q) {
         // Stops at row 3, so the rows changed and deleted next have not yet been fetched on
         // demand.
         q.MoveBy(2);
         return Where(q);
       },
       [&] {
         // The full query already holds the old texts and row 39, so the other must still deliver
         // them after these writes.
         Run("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Mudou' WHERE SEQUENCIAL_CATEGORIA_PEDIDO > 30");
         Run("DELETE VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 39");
       },
       [](TQuery& q) { return Seen(q); }},
      {"its own transaction rolled back in between", none,
       [&] {
         // The change and its rollback both happen while the on-demand query has rows left to
         // read; it must still give the original texts.
         database.StartTransaction();
         Run("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Desfeito'");
         database.Rollback();
       },
       [](TQuery& q) { return Seen(q); }},
      {"another session commits in between",
       [](TQuery& q) {
         q.Next();
         return Where(q);
       },
       [&] {
         auto s = server->ConnectTrusted(cfg.user);
         // Neither the new texts nor row 41 may show up, since the full query was read before they
         // existed.
         s->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Outra sessão' WHERE SEQUENCIAL_CATEGORIA_PEDIDO > 20");
         s->Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (41, 'Nova', 1)");
       },
       [](TQuery& q) { return Seen(q); }},
      {"cached changes, an append and a delete of the last row read",
       [](TQuery& q) {
         // Lands on row 4, the last one read on demand at that point; deleting it means the next
         // row has to be fetched to stand on.
         q.MoveBy(3);
         q.Edit();
         q.FieldByName("DESCRICAO").SetAsString("Editada");
         q.Post();
         q.Delete();
         std::string s = Where(q);
         q.Append();
         q.FieldByName("N").SetAsInteger(50);
         q.Post();
         return s + " " + Where(q) + " pending " + std::to_string(q.UpdatesPending());
       },
       nothing,
       [](TQuery& q) {
         std::string s = Seen(q);
         // The second Seen shows the rows once the edit, the delete and the appended row 50 are
         // taken back.
         q.CancelUpdates();
         return s + " | " + Seen(q);
       }},
  };
  for (const Case& c : cases) {
    Reset();
    TQuery full, lazy;
    TUpdateSQL fullUpdates, lazyUpdates;  // no statements: the changes stay in memory
    Prepare(full, false);
    Prepare(lazy, true);
    for (TQuery* q : {&full, &lazy}) {
      q->SetCachedUpdates(true);
      q->SetUpdateObject(q == &full ? &fullUpdates : &lazyUpdates);
    }
    full.Open();
    lazy.Open();
    // Without unread rows the comparison would prove nothing, so this ends the whole test rather
    // than just the case.
    ASSERT_FALSE(lazy.AllRowsRead()) << c.what;
    EXPECT_EQ(lazy.RowsRead(), 1) << c.what << ": nothing is read ahead";
    std::string fullBefore = c.before(full), lazyBefore = c.before(lazy);
    EXPECT_EQ(lazyBefore, fullBefore) << c.what;
    // Run once, after both queries took their first steps, because both look at the same table.
    c.between();
    EXPECT_EQ(c.after(lazy), c.after(full)) << c.what;
    // Holds for each case because each `after` calls Seen, which counts the rows and walks to Eof.
    EXPECT_TRUE(lazy.AllRowsRead()) << c.what;
  }
}

TEST_F(FetchOnDemandTest, ReadsNoFurtherThanAskedAndAnEmptyResultIsEmpty) {
  TQuery q;
  Prepare(q, true);
  q.Open();
  EXPECT_FALSE(q.IsEmpty());
  // The index counts from zero, so asking for 9 reads ten rows.
  EXPECT_TRUE(q.FetchUpTo(9));
  EXPECT_EQ(q.RowsRead(), 10);
  EXPECT_EQ(q.RowValue(9, q.FieldByName("N")).AsInteger(), 10) << "the row, without moving";
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_TRUE(q.Locate("N", Variant(15)));
  // The search reads on from row 10 and stops at its match instead of running to the end.
  EXPECT_EQ(q.RowsRead(), 15);
  EXPECT_EQ(q.RowCount(), kRows) << "the rows as a grid shows them are all of them";
  EXPECT_TRUE(q.AllRowsRead());
  // The last index is 39, so 40 is one past the end.
  EXPECT_FALSE(q.FetchUpTo(kRows));

  q.Close();
  q.SQL().SetText("SELECT DESCRICAO FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE 1 = 0");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(FetchOnDemandTest, AReadThatFailsLaterFailsWhoAsksAndKeepsTheRowsRead) {
  TQuery q;
  q.SetDatabaseName("Data_Base");
  // The tenth row divides by zero: a full read fails at its open, a read on demand when it comes.
  q.SQL().SetText("SELECT SEQUENCIAL_CATEGORIA_PEDIDO AS N, 1 / (SEQUENCIAL_CATEGORIA_PEDIDO - 10) AS X\n"
                  "FROM VELKA_VEN.CATEGORIA_PEDIDO ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO");
  q.SetFetchOnDemand(true);
  q.Open();
  // Counting needs every row, so it reaches the one where N is 10 and the divisor 10 - 10 is zero.
  EXPECT_THROW(q.RecordCount(), core::EDatabaseError);
  EXPECT_TRUE(q.AllRowsRead()) << "a failed read ends the reading";
  EXPECT_EQ(q.RowsRead(), 9);
  // The error is raised once; after it the count is simply that of the nine rows kept.
  EXPECT_EQ(q.RecordCount(), 9);
  EXPECT_NO_THROW(Run("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET ATIVA = 1")) << "the session is free";
}

}  // namespace
