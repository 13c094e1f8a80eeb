// A dataset's filter: what navigation, counting and searching see while it is on, and after.
#include <gtest/gtest.h>

#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/platform/db/fake_session.h"

using namespace db;
using core::Variant;
using dbtest::Col;
using oracle::ColumnType;

namespace {

// Serves both as the key of the canned result and as the query's text; the fake session finds rows
// only if the two are equal.
const char* kSql = "select codigo from pedidos";

// The session is declared first so that it is destroyed last: the database keeps a plain pointer
// to it.
struct FilterTest : ::testing::Test {
  dbtest::FakeSession session;
  TDatabase database{"Database1"};
  TQuery q{"Q_Pedidos"};

  void SetUp() override {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(&session);
    session.results[kSql] = {{Col("CODIGO", ColumnType::Float)},
                             {{Variant(1.0)}, {Variant(2.0)}, {Variant(3.0)}, {Variant(4.0)}, {Variant(5.0)}}};
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(kSql);
  }
  // Only odd codes.
  static bool Odd(const TDataSet& d, int row) {
    // Reads the row it is asked about, not the current one, since the filter is tried on rows the
    // cursor is not on.
    return static_cast<int>(d.RowValue(row, d.FieldByName("CODIGO")).AsInteger()) % 2 == 1;
  }
  int Codigo() { return static_cast<int>(q.FieldByName("CODIGO").AsInteger()); }
  // The codes from the first row to Eof, with the RecNo of each.
  std::vector<std::pair<int, int>> Walk() {
    std::vector<std::pair<int, int>> seen;
    for (q.First(); !q.Eof(); q.Next()) seen.emplace_back(Codigo(), q.RecNo());
    return seen;
  }
};

TEST_F(FilterTest, OnlyAcceptedRowsAreVisitedCountedAndFound) {
  q.Open();
  q.Next();  // on code 2, which the filter rejects
  q.SetFilter(Odd);
  // The current row was rejected, so the cursor had to move to an accepted one.
  EXPECT_EQ(Codigo(), 1);
  EXPECT_EQ(q.RecordCount(), 3);
  // RecNo numbers accepted rows only: code 5 is the fifth row held but the third visited.
  EXPECT_EQ(Walk(), (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {5, 3}}));
  q.Last();
  EXPECT_EQ(Codigo(), 5);
  q.Prior();
  EXPECT_EQ(Codigo(), 3);
  // From code 3 only code 5 is left, so one step is made out of five.
  EXPECT_EQ(q.MoveBy(5), 1);
  EXPECT_TRUE(q.Eof());
  EXPECT_FALSE(q.Locate("CODIGO", Variant(4.0)));
  // A search that misses leaves the cursor where it was.
  EXPECT_EQ(Codigo(), 5);
  EXPECT_TRUE(q.Locate("CODIGO", Variant(3.0)));
  EXPECT_TRUE(q.Lookup("CODIGO", {Variant(2.0)}, "CODIGO").IsNull());
  EXPECT_EQ(q.RowCount(), 5);  // the rows held are all still there
  // Replaces the first filter and rejects only index 0, which is code 1.
  q.SetFilter([](const TDataSet& d, int row) { return row > 0; });
  EXPECT_EQ(Codigo(), 3);  // an accepted row stays current
}

TEST_F(FilterTest, AFilterThatAcceptsNothingLeavesAnEmptyDataset) {
  q.Open();
  q.SetFilter([](const TDataSet&, int) { return false; });
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.Bof());
  // With no row accepted there is no current record, which shows as number 0.
  EXPECT_EQ(q.RecNo(), 0);
  EXPECT_EQ(q.MoveBy(1), 0);
  EXPECT_TRUE(Walk().empty());
}

TEST_F(FilterTest, SwitchedOffEveryRowIsBackAndTheCursorStays) {
  // Set before the open, so the first row shown must already be an accepted one.
  q.SetFilter(Odd);
  q.Open();
  EXPECT_EQ(Codigo(), 1);
  q.Next();
  q.SetFilter(nullptr);
  EXPECT_FALSE(q.Filtered());
  EXPECT_EQ(Codigo(), 3);
  // The row is the same, but its number goes from 2 to 3 because code 2 counts again.
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_TRUE(q.Locate("CODIGO", Variant(4.0)));
  EXPECT_EQ(Walk().size(), 5u);
}

}  // namespace
