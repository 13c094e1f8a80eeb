// Rows are held encoded: every kind of value must come back as it went in, through loading,
// editing, cached updates and calculated fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/dataset.h"

using namespace db;
using core::Variant;
using core::VarType;

namespace {

class Table : public TDataSet {
 public:
  std::vector<TColumnSpec> columns;
  std::vector<std::vector<Variant>> rows;

 protected:
  void InternalOpen() override {
    BeginLoad(columns);
    for (auto& r : rows) {
      Variant* cells = AddRow();
      for (size_t i = 0; i < r.size(); ++i) cells[i] = r[i];
    }
  }
};

const std::string kLong(300, 'x');             // a length that needs two bytes
const std::string kBinary("\x00\x01\xff\x00z", 5);  // bytes, zeros included

std::vector<Variant> Values() {
  return {Variant(),
          Variant(int64_t{-9007199254740993}),
          Variant(-0.1),
          Variant::Currency(1234.5678),
          Variant::DateTime(46091.75),
          Variant(true),
          Variant(false),
          Variant(std::string("ação")),
          Variant(kLong),
          Variant::Blob(kBinary),
          Variant(std::string()),
          Variant(core::Currency::FromUnits(92233720368547758))};  // more digits than a double holds
}

void ExpectSame(const Variant& got, const Variant& want, const std::string& what) {
  EXPECT_EQ(got.Type(), want.Type()) << what;
  EXPECT_TRUE(got == want) << what;
  if (want.Type() == VarType::String || want.Type() == VarType::Blob) {
    EXPECT_EQ(got.Bytes(), want.Bytes()) << what;
  }
}

TEST(RowStore, EveryKindOfValueComesBackAsItWentIn) {
  Table t;
  auto values = Values();
  for (size_t i = 0; i < values.size(); ++i) t.columns.push_back({"C" + std::to_string(i), ftString, 0});
  t.rows = {values, values};
  t.rows[1][1] = Variant(int64_t{7});
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2);
  // The first row's cells read first to last, the second's last to first and then one in the middle.
  const size_t n = values.size();
  for (int row = 0; row < 2; ++row)
    for (size_t j = 0; j <= n; ++j) {
      const size_t i = j == n ? n / 2 : row == 0 ? j : n - 1 - j;
      ExpectSame(t.RowValue(row, t.Fields(static_cast<int>(i))), t.rows[static_cast<size_t>(row)][i],
                 "row " + std::to_string(row) + " column " + std::to_string(i));
    }
  t.Last();
  EXPECT_EQ(t.Fields(1).Value().AsInteger(), 7);
  t.First();
  ExpectSame(t.Fields(9).Value(), Variant::Blob(kBinary), "current row");
}

// One cell read as a number, the field alone.
bool RowNumber(const TDataSet& t, int row, const TField& f, double& x) {
  std::vector<double> out;
  std::vector<char> got;
  t.RowNumbers(row, {&f}, out, got);
  x = out[0];
  return got[0] != 0;
}

// The cells of a row read together, each as it reads alone; a missing field gives none.
void ExpectRowNumbersAsEach(const TDataSet& t, int row, const std::vector<const TField*>& fields) {
  std::vector<double> out;
  std::vector<char> got;
  t.RowNumbers(row, fields, out, got);
  ASSERT_EQ(got.size(), fields.size());
  ASSERT_EQ(out.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    double x = -1;
    const bool one = fields[i] && RowNumber(t, row, *fields[i], x);
    EXPECT_EQ(got[i] != 0, one) << "row " << row << " field " << i;
    if (one) {
      EXPECT_EQ(out[i], x) << "row " << row << " field " << i;
    }
  }
}

// A cell read as a number is what its value reads as; a cell that is no number, and a row whose
// values live elsewhere (its edit under way, a calculated field), are left to the value.
TEST(RowStore, ANumberCellReadsAsItsValueDoes) {
  Table t;
  auto values = Values();
  for (size_t i = 0; i < values.size(); ++i) t.columns.push_back({"C" + std::to_string(i), ftString, 0});
  t.rows = {values, values};
  t.Open();
  for (int row = 0; row < 2; ++row)
    for (size_t i = 0; i < values.size(); ++i) {
      const VarType kind = values[i].Type();
      const bool number = kind == VarType::Integer || kind == VarType::Float || kind == VarType::Currency ||
                          kind == VarType::DateTime;
      double x = -1;
      const TField& f = t.Fields(static_cast<int>(i));
      ASSERT_EQ(RowNumber(t, row, f, x), number) << "column " << i;
      if (number) {
        EXPECT_EQ(x, t.RowValue(row, f).AsFloat()) << "column " << i;
      }
    }
  // Every field backwards, with a missing one among them.
  std::vector<const TField*> all = {nullptr};
  for (size_t i = values.size(); i-- > 0;) all.push_back(&t.Fields(static_cast<int>(i)));
  double x = 0;
  EXPECT_FALSE(RowNumber(t, 2, t.Fields(2), x)) << "no such row";
  t.Edit();
  t.Fields(2).SetValue(5.5);
  EXPECT_FALSE(RowNumber(t, 0, t.Fields(2), x)) << "the row under edit";
  EXPECT_EQ(t.RowValue(0, t.Fields(2)).AsFloat(), 5.5);
  EXPECT_TRUE(RowNumber(t, 1, t.Fields(2), x));
  for (int row = 0; row < 3; ++row) ExpectRowNumbersAsEach(t, row, all);
  t.Cancel();
  for (int row = 0; row < 2; ++row) ExpectRowNumbersAsEach(t, row, all);

  Table c;
  c.columns = {{"PESO", ftFloat, 0}};
  c.rows = {{Variant(2.5)}};
  c.AddField("PESO", ftFloat);
  c.AddField("DOBRO", ftFloat, 0, fkCalculated);
  c.OnCalcFields = [](TDataSet& d) { d.FieldByName("DOBRO").SetAsFloat(d.FieldByName("PESO").AsFloat() * 2); };
  c.Open();
  EXPECT_TRUE(RowNumber(c, 0, c.FieldByName("PESO"), x));
  EXPECT_FALSE(RowNumber(c, 0, c.FieldByName("DOBRO"), x)) << "a calculated field";
  EXPECT_EQ(c.RowValue(0, c.FieldByName("DOBRO")).AsFloat(), 5);
  ExpectRowNumbersAsEach(c, 0, {&c.FieldByName("DOBRO"), &c.FieldByName("PESO")});
}

// A dataset opened again holds only the rows of its last load, whatever the one before held:
// many rows over several blocks, a value larger than a block, a row or two, and many rows again in
// the room the loads before left.
TEST(RowStore, EachOpenHoldsTheRowsOfItsOwnLoad) {
  Table t;
  t.columns = {{"CODIGO", ftFloat, 0}, {"NOME", ftString, 0}};
  auto rows = [](int count, size_t length) {
    std::vector<std::vector<Variant>> out;
    for (int i = 0; i < count; ++i)
      out.push_back({Variant(double(i)), Variant(std::string(length, char('a' + i % 26)))});
    return out;
  };
  // A row where the last one read of the load before was, with its cells laid out otherwise (rows
  // are read last to first).
  const std::vector<std::vector<Variant>> sameSpot = {{Variant(), Variant("nulo")}};
  const std::vector<std::vector<Variant>> loads[] = {rows(400, 300), rows(2, 3), sameSpot, rows(1, 200000),
                                                     rows(500, 250), rows(2, 5), rows(0, 0), rows(3, 2000)};
  for (size_t k = 0; k < std::size(loads); ++k) {
    t.rows = loads[k];
    t.Close();
    t.Open();
    ASSERT_EQ(t.RecordCount(), static_cast<int>(t.rows.size())) << "load " << k;
    for (int row = t.RecordCount() - 1; row >= 0; --row)
      for (int c = 0; c < 2; ++c)
        ExpectSame(t.RowValue(row, t.Fields(c)), t.rows[size_t(row)][size_t(c)],
                   "load " + std::to_string(k) + " row " + std::to_string(row));
  }
  t.Edit();
  t.FieldByName("NOME").SetAsString("editado");
  t.Post();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "editado");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), std::string(2000, 'b'));
}

TEST(RowStore, EditsCachedUpdatesAndCalculatedFieldsKeepTheirValues) {
  Table t;
  t.columns = {{"CODIGO", ftFloat, 0}, {"NOME", ftString, 400}};
  t.rows = {{Variant(1.0), Variant("um")}, {Variant(2.0), Variant("dois")}, {Variant(3.0), Variant("três")}};
  t.AddField("CODIGO", ftFloat);
  t.AddField("NOME", ftString, 400);
  t.AddField("ROTULO", ftString, 500, fkCalculated);
  t.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ROTULO").SetAsString(d.FieldByName("NOME").AsString() + "/" + kLong);
  };
  t.SetCachedUpdates(true);
  t.Open();
  EXPECT_EQ(t.FieldByName("ROTULO").AsString(), "um/" + kLong);
  t.Next();
  t.Edit();
  t.FieldByName("NOME").SetAsString(kLong);
  t.Post();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), kLong);
  EXPECT_EQ(t.FieldByName("NOME").OldValue().AsString(), "dois");
  EXPECT_EQ(t.FieldByName("ROTULO").AsString(), kLong + "/" + kLong);
  t.Append();
  t.FieldByName("CODIGO").SetAsFloat(4);
  t.FieldByName("NOME").SetAsString("quatro");
  t.Post();
  t.First();
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 3);
  t.CancelUpdates();
  std::vector<std::string> names;
  for (t.First(); !t.Eof(); t.Next())
    names.push_back(t.FieldByName("NOME").AsString() + "|" + t.FieldByName("ROTULO").AsString().substr(0, 5));
  EXPECT_EQ(names, (std::vector<std::string>{"um|um/xx", "dois|dois/", "três|três"}));
}

// A view that keeps figures over the rows follows one post of a row by the version and the row
// written; anything else must show as another change.
TEST(RowStore, TheRowsVersionTellsOnePostOfARowFromAnyOtherChange) {
  Table t;
  t.columns = {{"CODIGO", ftFloat, 0}, {"NOME", ftString, 20}};
  t.rows = {{Variant(1.0), Variant("um")}, {Variant(2.0), Variant("dois")}, {Variant(3.0), Variant("três")}};
  t.AddField("CODIGO", ftFloat);
  t.AddField("NOME", ftString, 20);
  t.AddField("ROTULO", ftString, 30, fkCalculated);
  t.OnCalcFields = [](TDataSet& d) { d.FieldByName("ROTULO").SetAsString(d.FieldByName("NOME").AsString() + "!"); };
  t.SetCachedUpdates(true);
  t.Open();
  struct Step {
    const char* what;
    std::function<void()> run;
    int moves;    // how far the version moves
    int written;  // the row named as written last; -1: rows added or removed
  };
  const Step steps[] = {
      {"calculated cells read", [&] { (void)t.RowValue(2, t.FieldByName("ROTULO")); }, 0, -2},
      {"an edit cancelled",
       [&] {
         t.Edit();
         t.FieldByName("NOME").SetAsString("x");
         t.Cancel();
       },
       0, -2},
      {"a post of the second row",
       [&] {
         t.Next();
         t.Edit();
         t.FieldByName("NOME").SetAsString("DOIS");
         t.Post();
       },
       1, 1},
      {"a delete", [&] { t.Delete(); }, 1, -1},
      {"an insert cancelled",
       [&] {
         t.Insert();
         t.Cancel();
       },
       2, -1},
      {"a revert of the cached changes", [&] { t.CancelUpdates(); }, 1, -1},
      {"a re-read", [&] { t.Close(), t.Open(); }, 4, -1},
  };
  for (const Step& s : steps) {
    const uint64_t before = t.RowsVersion();
    const int lastBefore = t.LastWrittenRow();
    s.run();
    if (s.moves == 0) {
      EXPECT_EQ(t.RowsVersion(), before) << s.what;
      EXPECT_EQ(t.LastWrittenRow(), lastBefore) << s.what;
      continue;
    }
    if (s.written >= 0) {
      EXPECT_EQ(t.RowsVersion(), before + s.moves) << s.what;
    } else {
      EXPECT_GE(t.RowsVersion(), before + s.moves) << s.what;
    }
    EXPECT_EQ(t.LastWrittenRow(), s.written) << s.what;
  }
}

}  // namespace
