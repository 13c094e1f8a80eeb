// The plain and query base forms: Enter as Tab, Esc through the close button, and the ordering
// by a column title with its three marker rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"

namespace {

using namespace framework;
using Lines = std::vector<std::string>;

// Each case compares the whole text after ApplyTitleOrdering. The expected lines show the rule:
// everything from the last ORDER BY marker to the end is cut, then a marker line and a fresh ORDER
// BY are appended, so repeated clicks replace the ordering instead of piling up. In the "last
// marker counts" case the first marker and the subselect after it stay, and just the final two
// lines are rewritten.
TEST(TitleOrdering, RewritesOnlyTheOrderingPart) {
  const std::string W = kWhereMarker, O = kOrderByMarker;
  struct Case {
    const char* what;
    Lines before;
    std::string field;
    // Decides when a WHERE marker goes in before the ORDER BY marker: WhenNoOrderByMarker looks at
    // the ORDER BY marker alone, so a text already ending in W gets a second W; WhenNoWhereMarker
    // looks for W itself; Never adds none.
    WhereMarkerRule rule;
    // Follows the quoted column name when given; empty leaves the ORDER BY without a direction.
    std::string direction;
    Lines after;
  } cases[] = {
      {"no markers", {"SELECT * FROM T"}, "NOME", WhereMarkerRule::WhenNoOrderByMarker, "",
       {"SELECT * FROM T", W, O, "ORDER BY \"NOME\""}},
      {"second click replaces", {"SELECT * FROM T", W, O, "ORDER BY \"NOME\""}, "CODIGO",
       WhereMarkerRule::WhenNoOrderByMarker, "", {"SELECT * FROM T", W, O, "ORDER BY \"CODIGO\""}},
      {"marker on the first line", {O + " SELECT 1 FROM DUAL", "ORDER BY 1"}, "X",
       WhereMarkerRule::WhenNoOrderByMarker, "", {O, "ORDER BY \"X\""}},
      {"last marker counts", {"SELECT A", O, "FROM (SELECT 1 A FROM DUAL)", O, "ORDER BY 1"}, "A",
       WhereMarkerRule::WhenNoOrderByMarker, "", {"SELECT A", O, "FROM (SELECT 1 A FROM DUAL)", O, "ORDER BY \"A\""}},
      {"inner double quote doubled", {"SELECT 1"}, "A\"B", WhereMarkerRule::Never, "", {"SELECT 1", O, "ORDER BY \"A\"\"B\""}},
      {"query form adds a WHERE marker whenever the ORDER BY one is missing", {"SELECT 1", W}, "A",
       WhereMarkerRule::WhenNoOrderByMarker, "", {"SELECT 1", W, W, O, "ORDER BY \"A\""}},
      {"list form adds it only when absent", {"SELECT 1", W}, "A", WhereMarkerRule::WhenNoWhereMarker, "",
       {"SELECT 1", W, O, "ORDER BY \"A\""}},
      {"list form, no WHERE marker anywhere", {"SELECT 1", O, "ORDER BY 1"}, "A", WhereMarkerRule::WhenNoWhereMarker,
       "DESC", {"SELECT 1", W, O, "ORDER BY \"A\" DESC"}},
      {"lookups never add it", {"SELECT 1"}, "A", WhereMarkerRule::Never, "ASC", {"SELECT 1", O, "ORDER BY \"A\" ASC"}},
  };
  for (const Case& c : cases) {
    db::TStringList sql;
    sql.Assign(c.before);
    ApplyTitleOrdering(sql, c.field, c.rule, c.direction);
    EXPECT_EQ(sql.Lines(), c.after) << c.what;
  }
}

class QueryOrdering : public fwtest::DatabaseFixture {};

TEST_F(QueryOrdering, ABadColumnLeavesTheErrorAndTheCursorRestored) {
  Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'ALFA')");
  spine::SharedQuery q("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA");
  q.Open();
  OrdenaQuery(q, "RAZAO_SOCIAL", WhereMarkerRule::WhenNoOrderByMarker);
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "ALFA");

  // The successful ordering above may have left entries of its own, so the history is emptied to
  // make front() below the first cursor set by the failing call.
  ui::Screen().ClearCursorHistory();
  EXPECT_THROW(OrdenaQuery(q, "NAO_EXISTE", WhereMarkerRule::WhenNoOrderByMarker), core::EDatabaseError);
  EXPECT_EQ(ui::Screen().Cursor(), ui::crDefault);
  EXPECT_EQ(ui::Screen().CursorHistory().front(), ui::crHourGlass);
  EXPECT_FALSE(q.Active()) << "the query stays closed";
  EXPECT_EQ(q.SQL().Lines().back(), "ORDER BY \"NAO_EXISTE\"") << "with the new text";

  OrdenaQuery(q, "CODIGO_EMPRESA", WhereMarkerRule::WhenNoOrderByMarker);
  EXPECT_TRUE(q.Active()) << "the next click replaces the bad ordering";
  // One marker after three orderings proves that the failed text was cut at its marker as well and
  // not extended.
  EXPECT_EQ(std::count(q.SQL().Lines().begin(), q.SQL().Lines().end(), kOrderByMarker), 1);
}

// A, M and B are created in this order, which is the order in which the Enter test walks them. The
// close button's handler is replaced by one that logs and then calls the inherited B_SairClick, so
// a log entry tells that Esc went through the button instead of closing the form directly.
struct PlainForm : TF_Consult_Form5 {
  explicit PlainForm(ui::TComponent* o) : TF_Consult_Form5(o) {
    A = ui::Make<ui::TEdit>(this, "A", this);
    M = ui::Make<ui::TMemo>(this, "M", this);
    B = ui::Make<ui::TEdit>(this, "B", this);
    B_Sair->OnClick = [this](ui::TObject* s) {
      log.push_back("descendant B_SairClick");
      B_SairClick(s);
    };
  }
  ui::TEdit *A, *B;
  ui::TMemo* M;
  std::vector<std::string> log;
};

TEST_F(QueryOrdering, EnterMovesOnExceptInAMemoAndEscClosesThroughTheCloseButton) {
  auto* f = ui::CreateForm<PlainForm>(nullptr);
  // The script given to ExpectModal runs while ShowModal is active, so it has to be registered
  // first.
  ui.ExpectModal("PlainForm", [&](ui::TCustomForm&) {
    EXPECT_EQ(ui.FocusedName(), "A");
    ui.Enter();
    EXPECT_EQ(ui.FocusedName(), "M");
    ui.Type("x");
    ui.Enter();
    ui.Type("y");
    EXPECT_EQ(ui.FocusedName(), "M") << "Enter in a memo is a line break";
    EXPECT_EQ(f->M->Lines(), (Lines{"x", "y"}));
    ui.Tab();
    ui.Type("b");
    ui.Enter();
    EXPECT_EQ(ui.FocusedName(), "A") << "from the last control on to the first";
    EXPECT_EQ(f->B->Text(), "b") << "the Enter typed nothing";
    ui.Escape();
  });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  EXPECT_EQ(f->log, Lines{"descendant B_SairClick"});
  ui::TComponent::Free(f);
}

TEST_F(QueryOrdering, EnterInAStandardGridMovesItsColumnAndLeavesAGridLibraryGrid) {
  Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'ALFA')");
  auto* f = ui::CreateForm<PlainForm>(nullptr);
  spine::SharedQuery q("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA");
  db::TDataSource ds;
  ds.SetDataSet(&q);
  auto* grid = ui::Make<ui::TDBGrid>(f, "Grid", f);
  grid->SetDataSource(&ds);
  grid->OnTitleClick = [f](ui::TColumn* c) { f->CliqueTitulo(c); };
  auto* library = ui::Make<ui::TcxGrid>(f, "Library", f);
  q.Open();
  f->Show();
  ui.Focus(*grid);
  ASSERT_EQ(grid->SelectedIndex(), 0);
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "Grid");
  EXPECT_EQ(grid->SelectedIndex(), 1);
  ui.Enter();
  EXPECT_EQ(grid->SelectedIndex(), 0) << "from the last column back to the first";
  ui.Focus(*library);
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "A") << "a grid of the grid library is left";

  // Column 1 is RAZAO_SOCIAL, the second selected field; the click reaches CliqueTitulo through
  // the OnTitleClick set above.
  grid->UserClickTitle(grid->Columns(1));
  EXPECT_EQ(q.SQL().Lines().back(), "ORDER BY \"RAZAO_SOCIAL\"");
  EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "ALFA");
  // Freed while ds and q still exist, because the grid on the form points at ds.
  ui::TComponent::Free(f);
}

TEST_F(QueryOrdering, SearchButtonWritesThePendingExitFirst) {
  auto* f = ui::CreateForm<PlainForm>(nullptr);
  int exits = 0;
  // The edit has the focus, so one exit and no active control afterwards show that the button's
  // click takes the focus away from it and thereby runs OnExit.
  f->A->OnExit = [&](ui::TObject*) { ++exits; };
  f->Show();
  ASSERT_EQ(f->ActiveControl(), f->A);
  f->B_Localiza->Click();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(f->ActiveControl(), nullptr);
  ui::TComponent::Free(f);
}

}  // namespace
