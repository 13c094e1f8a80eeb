// Statement text, parameters and master-detail of TQuery, on a fake session.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "tests/platform/db/fake_session.h"

using namespace db;
using dbtest::Col;
using oracle::ColumnType;

namespace {

// Runs ParseSqlParams and TQuery against a fake session that logs each executed statement with its
// binds and answers opens from `results`, keyed by statement text. The fixture names the database
// "Data_Base" and hands it the session, so a query reaches the session by database name alone. A
// test sets the text first, because the parameters come from it, then gives them values, runs, and
// reads the log. The master-detail fixture below adds two linked queries and counts how often the
// detail runs as the master moves.
struct QueryTest : ::testing::Test {
  dbtest::FakeSession session;
  TDatabase database{"Database1"};
  void SetUp() override {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(&session);
  }
};

// Letter case is ignored but accents are not: `:Preço` and `:PREÇO` are one name, `:preco`
// another. The first spelling wins, so `:A ... :a` gives just "A". A quoted name loses its outer
// quotes and a doubled quote inside becomes one, so `"x""y"` is x"y. A lone minus or slash starts
// no comment, which is why `- :n-:m` still yields both names.
TEST(ParseSqlParams, NamesInOrderOfFirstAppearanceSkippingLiteralsAndComments) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
    // Null where the text must come back unchanged; it is given for the `::=` case, where the
    // doubled colon shrinks to `:=`.
    const char* text;
  } cases[] = {
      {"select * from t where a = :A and b = :b and c = :a", {"A", "b"}, nullptr},
      {"select ':x', \"y:z\" from t -- :c\n where d = :d /* :e */", {"d"}, nullptr},
      {"select * from t where k = :1", {"1"}, nullptr},
      {"begin x ::= :v; end;", {"v"}, "begin x := :v; end;"},
      {"select to_char(sysdate, 'HH24:MI') from dual where 'it''s' = :p", {"p"}, nullptr},
      {"update t set a = :a where a = :OLD_a", {"a", "OLD_a"}, nullptr},
      {"update t set a = :\"Preço Liberado\", b = :\"x\"\"y\" where c = :\"Preço Liberado\"", {"Preço Liberado", "x\"y"}, nullptr},
      {"select 1 from dual where x := 1", {}, nullptr},
      {"select * from t where p = :Preço and q = :PREÇO and r = :preco", {"Preço", "preco"}, nullptr},
      {"select '-' || a / 2 - :n-:m from t", {"n", "m"}, nullptr},
  };
  for (const Case& c : cases) {
    TParsedSql p = ParseSqlParams(c.sql);
    EXPECT_EQ(p.names, c.names) << c.sql;
    EXPECT_EQ(p.text, c.text ? c.text : c.sql) << c.sql;
  }
}

TEST_F(QueryTest, OneNameAtSeveralPlacesIsOneBindAndPositionFollowsFirstAppearance) {
  TQuery q;
  q.SetDatabaseName("DATA_BASE");  // any letter case finds Database1
  q.SQL().Add("select * from t where x = :data_entrega");
  // The names are gathered over all the lines, so `:Data_Entrega` here folds into the one on the
  // first line.
  q.SQL().Add("union all select * from u where y = :BASE and z = :Data_Entrega");
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.Params()[0].Name(), "data_entrega");
  EXPECT_EQ(q.Params()[1].Name(), "BASE");
  // Addresses are compared, so the lookup must return the very parameter held in the list, not an
  // equal one.
  EXPECT_EQ(&q.ParamByName("DATA_ENTREGA"), &q.Params()[0]);
  // Values are set in the reverse of list order, to show that the binds follow the list and not
  // the order of setting.
  q.Params()[1].SetAsString("F");
  q.ParamByName("data_entrega").SetAsDate(45300.75);
  q.ExecSQL();
  ASSERT_EQ(session.log.size(), 1u);
  const auto& binds = session.log[0].binds;
  ASSERT_EQ(binds.size(), 2u);
  // SetAsDate drops the time of day: 45300.75 is sent as 45300, still typed as a date-time.
  EXPECT_EQ(binds[0].value, core::Variant::DateTime(45300));
  EXPECT_EQ(binds[0].value.Type(), core::VarType::DateTime);
  EXPECT_EQ(binds[1].value, core::Variant("F"));
}

// The setter decides the type sent, except that SetValue converts to a data type set beforehand:
// with ftFloat the text "1,5" goes out as 1.5, and with ftString 3.25 goes out as "3,25", both
// with a decimal comma. Empty text and a parameter left untouched both go out as null.
TEST_F(QueryTest, TypedBindsAndEmptyTextAsNull) {
  struct Case {
    std::function<void(TParam&)> set;
    core::Variant sent;
  } cases[] = {
      {[](TParam& p) { p.SetAsString(""); }, core::Variant()},
      {[](TParam& p) { p.SetAsString("abc"); }, core::Variant("abc")},
      {[](TParam& p) { p.SetAsFloat(2.5); }, core::Variant(2.5)},
      {[](TParam& p) { p.SetAsInteger(7); }, core::Variant(int64_t{7})},
      {[](TParam& p) { p.SetAsDateTime(45300.5); }, core::Variant::DateTime(45300.5)},
      {[](TParam& p) { p.SetAsBlob(std::string("a\0b", 3)); }, core::Variant::Blob(std::string("a\0b", 3))},
      {[](TParam& p) { p.SetValue(core::Variant("")); }, core::Variant()},
      {[](TParam& p) { p.SetDataType(ftFloat); p.SetValue(core::Variant("1,5")); }, core::Variant(1.5)},
      {[](TParam& p) { p.SetDataType(ftString); p.SetValue(core::Variant(3.25)); }, core::Variant("3,25")},
      {[](TParam&) {}, core::Variant()},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new query for each case, so no data type or value carries over from the case before.
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("delete t where k = :k");
    cases[i].set(q.ParamByName("k"));
    q.ExecSQL();
    const core::Variant& sent = session.log.back().binds.at(0).value;
    EXPECT_EQ(sent, cases[i].sent) << "case " << i;
    // Checked apart from the value, so a 7 sent as a float instead of an integer fails whatever
    // equality makes of it.
    EXPECT_EQ(sent.Type(), cases[i].sent.Type()) << "case " << i;
  }
}

TEST_F(QueryTest, ChangingTheTextClosesAndKeepsValuesByName) {
  // The fake finds rows by exact text, so this entry serves only the one-line statement; the
  // longer texts below are parsed but not opened.
  session.results["select * from t where a = :a"] = {{Col("A")}, {{core::Variant("1")}}};
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("select * from t where a = :a");
  q.ParamByName("a").SetAsString("x");
  // Kept to check that a text change reuses the same object, so a pointer a caller holds to a
  // surviving parameter stays valid.
  TParam* kept = &q.ParamByName("a");
  q.Open();
  ASSERT_TRUE(q.Active());
  q.SQL().Add("and b = :b");  // the line edit closes the query
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(&q.ParamByName("A"), kept);
  EXPECT_EQ(q.ParamByName("a").AsString(), "x");
  EXPECT_TRUE(q.ParamByName("a").Bound());
  EXPECT_FALSE(q.ParamByName("b").Bound());
  // Replaces the second line, so `b` goes and `c` comes while `a` still holds its value.
  q.SQL().Set(1, "and c = :c");
  EXPECT_EQ(q.Params().FindParam("b"), nullptr);
  EXPECT_EQ(q.ParamByName("a").AsString(), "x");
}

TEST_F(QueryTest, ParametersFoundInAnyLetterCaseAccentedOnesToo) {
  TQuery q;
  // No database is set: the parameters come from the text alone.
  q.SQL().SetText("select * from t where a = :Preço and b = :preco and c = :Data and d = :DATA_1");
  ASSERT_EQ(q.ParamCount(), 4);
  struct Case {
    const char* name;
    int index;  // -1: not found
  } cases[] = {{"PREÇO", 0}, {"preço", 0}, {"Preço", 0}, {"PRECO", 1}, {"data", 2}, {"data_1", 3}, {"DAT", -1}, {"", -1}};
  // "DAT" finds nothing although "DATA" starts with it: a name must match whole.
  for (const Case& c : cases) {
    const TParam* p = q.Params().FindParam(c.name);
    EXPECT_EQ(p, c.index < 0 ? nullptr : &q.Params()[c.index]) << c.name;
  }
  q.ParamByName("preço").SetAsFloat(2);
  q.SQL().SetText("select * from t where a = :PREÇO");
  ASSERT_EQ(q.ParamCount(), 1);
  EXPECT_EQ(q.Params()[0].Name(), "PREÇO") << "renamed as the new text writes it";
  EXPECT_EQ(q.ParamByName("Preço").AsFloat(), 2.0) << "its value kept";
}

// A parse is shared by the queries that run the same text; their parameters are their own, and
// each follows its own text through every change.
TEST_F(QueryTest, QueriesOnOneTextKeepTheirOwnParametersAndFollowTheirText) {
  // The two texts share one parameter under another spelling and at another position: "a" at 0 in
  // the first, "A" at 1 in the second.
  const char* a = "delete t where a = :a";
  const char* ba = "delete t where b = :b and a = :A";
  TQuery q1, q2;
  for (TQuery* q : {&q1, &q2}) {
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(a);
  }
  q1.ParamByName("a").SetAsString("1");
  EXPECT_FALSE(q2.ParamByName("a").Bound());
  q1.SQL().SetText(ba);
  ASSERT_EQ(q1.ParamCount(), 2);
  EXPECT_EQ(q1.Params()[1].Name(), "A");
  // Back on the first text, the parameter regains its first spelling and position, and the value
  // "1" has survived both changes.
  q1.SQL().SetText(a);
  ASSERT_EQ(q1.ParamCount(), 1);
  EXPECT_EQ(q1.Params()[0].Name(), "a");
  EXPECT_EQ(q1.ParamByName("a").AsString(), "1");
  q1.ExecSQL();
  EXPECT_EQ(session.log.back().sql, a);
  // Edits a line in place instead of setting the whole text; the new text and its parameter must
  // still reach the session.
  q1.SQL().Set(0, "delete t where c = :c");
  q1.ParamByName("c").SetAsString("3");
  q1.ExecSQL();
  EXPECT_EQ(session.log.back().sql, "delete t where c = :c");
  EXPECT_EQ(session.log.back().Bind("c"), core::Variant("3"));
  EXPECT_EQ(q1.Params().FindParam("a"), nullptr);
  // The other query still runs its first text with its own value, whatever was done to the first
  // query in between.
  q2.ParamByName("a").SetAsString("2");
  q2.ExecSQL();
  EXPECT_EQ(session.log.back().sql, a);
  EXPECT_EQ(session.log.back().Bind("a"), core::Variant("2"));
}

TEST_F(QueryTest, OpenOfAStatementWithoutRowsAndUnknownDatabaseFail) {
  TQuery q("Q_Teste");
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("delete t");
  EXPECT_THROW(q.Open(), core::EDatabaseError);
  EXPECT_FALSE(q.Active());
  q.SetDatabaseName("Outra");
  try {
    q.Open();
    // FAIL records the failure and returns rather than throwing the exception caught below, so a
    // wrong success is not mistaken for the expected error.
    FAIL();
  } catch (const core::EDatabaseError& e) {
    // The message starts with the name given to the query at construction.
    EXPECT_EQ(e.Message(), "Q_Teste: Banco de dados 'Outra' não encontrado");
  }
}

TEST_F(QueryTest, OutParametersComeBack) {
  // Writes 42 into the binds that are not plain input, so `a` must come back as 1 while `r` takes
  // the new value.
  session.onExecute = [](const std::string&, oracle::Binds& b) {
    for (auto& x : b)
      if (x.direction != oracle::BindDirection::In) x.value = core::Variant(42.0);
  };
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("begin p(:a, :r); end;");
  q.ParamByName("a").SetAsFloat(1);
  // Set before running, because the direction is sent with the bind.
  q.ParamByName("r").SetParamType(ptOutput);
  q.ParamByName("r").SetDataType(ftFloat);
  q.ExecSQL();
  EXPECT_EQ(q.ParamByName("r").AsFloat(), 42.0);
  EXPECT_EQ(q.ParamByName("a").AsFloat(), 1.0);
}

// Master-detail: the detail's unbound parameters come from the master's row, by field name.
struct MasterDetailTest : QueryTest {
  TQuery master{"Q_Consulta"}, detail{"Q_ConsultaDetalhe"};
  TDataSource ds{"DS_Consulta"};
  // Serves as the statement, as the key of the canned rows and as the filter in DetailRuns, so the
  // three must stay the same text.
  const std::string detailSql =
      "select * from itens where codigo_produto = :codigo_produto and base = :base and id = :id_disponibilidade_produto";
  void SetUp() override {
    // Must come first: it gives the database the session that the queries below run on.
    QueryTest::SetUp();
    session.results["select * from produtos"] = {
        {Col("CODIGO_PRODUTO"), Col("ID_DISPONIBILIDADE_PRODUTO", ColumnType::Float)},
        {{core::Variant("P1"), core::Variant(0.0)}, {core::Variant("P2"), core::Variant(9.0)}}};
    session.results[detailSql] = {{Col("ITEM")}, {{core::Variant("i")}}};
    master.SetDatabaseName("Data_Base");
    master.SQL().SetText("select * from produtos");
    detail.SetDatabaseName("Data_Base");
    detail.SQL().SetText(detailSql);
    // The master has no BASE column, so this one is bound by hand.
    detail.ParamByName("base").SetAsString("F");
    ds.SetDataSet(&master);
    detail.SetDataSource(&ds);
  }
  // Leaves out the master's own runs, so the count shows just how often the detail was read.
  std::vector<dbtest::Executed> DetailRuns() const {
    std::vector<dbtest::Executed> out;
    for (auto& e : session.log)
      if (e.sql == detailSql) out.push_back(e);
    return out;
  }
};

TEST_F(MasterDetailTest, DetailFollowsTheMastersRow) {
  master.Open();
  detail.Open();
  master.Next();
  master.Next();  // at the end: no move, no re-open
  master.First();
  auto runs = DetailRuns();
  // The open runs the detail for P1, the first Next for P2 and First for P1 again; the Next at the
  // end adds none.
  ASSERT_EQ(runs.size(), 3u);
  struct Expect { const char* product; double id; } expected[] = {{"P1", 0}, {"P2", 9}, {"P1", 0}};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].Bind("codigo_produto"), core::Variant(expected[i].product)) << i;
    EXPECT_EQ(runs[i].Bind("id_disponibilidade_produto"), core::Variant(expected[i].id)) << i;
    EXPECT_EQ(runs[i].Bind("base"), core::Variant("F")) << "a bound parameter keeps its value";
  }
  // A value taken from the master does not count as bound; if it did, the parameter would stop
  // following the next row.
  EXPECT_FALSE(detail.ParamByName("codigo_produto").Bound());
}

TEST_F(MasterDetailTest, DetachedDetailStaysWhileTheMasterReopens) {
  master.Open();
  detail.Open();
  detail.SetDataSource(nullptr);
  master.Close();
  master.Open();
  master.Next();
  // Just the run from the detail's own open: the master's close, open and move happened while
  // detached.
  EXPECT_EQ(DetailRuns().size(), 1u);
  detail.SetDataSource(&ds);  // re-attached to an open master: runs for its row
  auto runs = DetailRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Bind("codigo_produto"), core::Variant("P2"));
}

}  // namespace
