// The lookup dialogs: the wrapped statement, the word search with its predicates and quoting,
// the choice made by a single row, ROWID hidden, the multiple choice with marking and the
// active filter, and the refusal of too many columns.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/lookups.h"

namespace {

using namespace framework;
using Lines = std::vector<std::string>;

// Column 1 is the code and column 2 the name. The first number passed to Open picks the result by
// this count from 1: with 2 the test below gets "ALFA", with 1 it gets 4.
const std::string kEmpresas = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA";

// Adds companies 2, 3 and 4; the tests count four rows in all, the remaining one being company 1.
// Names 2 and 4 differ in letter case and hold a quote and an accent, so a search for "ávila"
// finds both only if case is ignored for accented letters too. The dialogs live in global
// pointers, which are freed and reset before the base fixture is torn down.
class Lookup : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'D''ÁVILA CARNES')");
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ALFA')");
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'd''ávila minúsculo')");
    F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(nullptr);
    F_PesquisaGlobal5Report = ui::CreateForm<TF_PesquisaGlobal5Report>(nullptr);
  }
  void TearDown() override {
    ui::FreeAndNil(F_PesquisaGlobal5);
    ui::FreeAndNil(F_PesquisaGlobal5Report);
    DatabaseFixture::TearDown();
  }
  // Counts the lines that begin with "WHERE "; rfind with position 0 can match only at the start.
  // A condition inside the caller's one-line SELECT is therefore not counted, only a line added by
  // the search.
  static int WhereLines(const db::TStringList& sql) {
    int n = 0;
    for (const std::string& l : sql.Lines()) n += l.rfind("WHERE ", 0) == 0;
    return n;
  }
};

TEST_F(Lookup, WrapsTheStatementAndAnswersNullOnCancel) {
  Lines seen;
  std::string focused;
  // The script is registered before Open because it runs inside that call, while the dialog is
  // modal. Statement and focus are copied out there, as the query is closed again by the time Open
  // returns.
  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    seen = F_PesquisaGlobal5->Query.SQL().Lines();
    focused = ui.FocusedName();
    ui.Escape();
  });
  // The blanks around the field name are deliberate test input: the ORDER BY line below must hold
  // it trimmed and quoted.
  core::Variant v = F_PesquisaGlobal5->Open(kEmpresas, 2, 2, 3, pgWordSearch, " RAZAO_SOCIAL ");
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(seen, (Lines{"SELECT * FROM (", kEmpresas, ")", kWhereMarker, kOrderByMarker, "ORDER BY \"RAZAO_SOCIAL\""}));
  EXPECT_EQ(focused, "Word_Search");
  EXPECT_FALSE(F_PesquisaGlobal5->Query.Active());
}

TEST_F(Lookup, ExactlyOneRowChoosesItselfAndEnterInTheGridChooses) {
  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    ui::input::Select(*F_PesquisaGlobal5->ComboBox2, 3);  // "="
    ui.Focus(*F_PesquisaGlobal5->Word_Search);
    ui.Type("alfa");
    ui.Enter();  // the search text's own menu: search
  });
  EXPECT_EQ(F_PesquisaGlobal5->Open(kEmpresas, 2, 2, 3, pgWordSearch).AsString(), "ALFA");

  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    // Finds companies 2 and 4, so the "=" picked in the first opening is no longer in force;
    // compared for equality, "ávila" would match neither name.
    ui.Type("ávila");
    ui.Enter();
    EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 2);
    EXPECT_EQ(ui.FocusedName(), "Word_Search") << "several rows: the dialog stays where it was";
    ui.Focus(*F_PesquisaGlobal5->DBGrid1);
    // The rows are ordered by code, so this steps from company 2 to company 4, the value expected
    // from Open.
    F_PesquisaGlobal5->Query.Next();
    ui.Enter();
  });
  core::Variant chosen = F_PesquisaGlobal5->Open(kEmpresas, 1, 2, 3, pgWordSearch, "CODIGO_EMPRESA");
  EXPECT_EQ(chosen.AsInteger(), 4);
}

// A caller's value travels as a parameter: a quote in it neither breaks the statement nor
// widens it, and a word search keeps it bound.
TEST_F(Lookup, BoundParametersStayBoundThroughTheSearch) {
  const std::string sql = kEmpresas + " WHERE RAZAO_SOCIAL <> :EXCLUIDA";
  int rows = -1;
  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    // Counted before the search: four companies less the excluded one gives 3.
    rows = F_PesquisaGlobal5->Query.RecordCount();
    ui.Type("ávila");
    ui.Enter();  // one row left once the excluded one stays out: it is chosen
  });
  core::Variant v = F_PesquisaGlobal5->Open(sql, {{"EXCLUIDA", core::Variant("D'ÁVILA CARNES")}}, 2, 2, 3, pgWordSearch);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(v.AsString(), "d'ávila minúsculo");
}

TEST_F(Lookup, SearchPredicatesQuoteTheTextAndKeepOneWhereLine) {
  // `radio` is a pointer to member, so one table can name a button and (f.*c.radio) finds it on
  // the dialog. `op` is the item index in ComboBox2; the expected lines show 0 as starts with, 1
  // as ends with, 2 as contains, 3 as =, 5 as <= and 8 as <>.
  struct Case {
    ui::TRadioButton* TPesquisaBase::*radio;
    int op;
    std::string line;
  } cases[] = {
      {&TPesquisaBase::RadioMaiuscula, 2, "WHERE Upper(\"RAZAO_SOCIAL\") LIKE '%D''ÁVILA%'"},
      {&TPesquisaBase::RadioMinuscula, 0, "WHERE Lower(\"RAZAO_SOCIAL\") LIKE 'd''ávila%'"},
      {&TPesquisaBase::RadioIdentico, 1, "WHERE \"RAZAO_SOCIAL\" LIKE '%D''Ávila'"},
      {&TPesquisaBase::RadioMaiuscula, 3, "WHERE Upper(\"RAZAO_SOCIAL\") = 'D''ÁVILA'"},
      {&TPesquisaBase::RadioIdentico, 8, "WHERE \"RAZAO_SOCIAL\" <> 'D''Ávila'"},
      {&TPesquisaBase::RadioMinuscula, 5, "WHERE Lower(\"RAZAO_SOCIAL\") <= 'd''ávila'"},
  };
  TF_PesquisaGlobal5& f = *F_PesquisaGlobal5;
  // The dialog is not opened for this part, so the field list is filled by hand; SearchLine works
  // from the controls alone.
  f.ComboBox1->SetItems({"CODIGO_EMPRESA", "RAZAO_SOCIAL"});
  f.ComboBox1->SetItemIndex(1);
  // In the first case the text is trimmed to D'Ávila, upper-cased to D'ÁVILA, its quote doubled
  // and the wildcards added: '%D''ÁVILA%'.
  f.Word_Search->SetText("  D'Ávila ");
  for (const Case& c : cases) {
    (f.*c.radio)->SetChecked(true);
    f.ComboBox2->SetItemIndex(c.op);
    EXPECT_EQ(f.SearchLine(), c.line);
  }

  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    ui.Type("d'ávila");
    ui.Key(ui::VK_F3);
    EXPECT_EQ(f.Query.RecordCount(), 2) << "the quote is searched for, upper-cased with its accent";
    ui::input::Select(*f.ComboBox2, 3);
    ui.Focus(*f.Word_Search);
    f.Word_Search->SetText("x' OR '1'='1");
    ui.Key(ui::VK_F3);
    EXPECT_EQ(f.Query.RecordCount(), 0) << "a typed quote never changes the statement";
    // This is the second search in the same opening, so its condition must have replaced the first
    // one instead of being added.
    EXPECT_EQ(WhereLines(f.Query.SQL()), 1);
    ui.Escape();
  });
  f.Open(kEmpresas, 1, 2, 3, pgWordSearch);
}

TEST_F(Lookup, RowIdIsHiddenAndLeftOutOfTheFieldList) {
  Lines fields;
  bool visible = true;
  int chosen = -1;
  ui.ExpectModal("TF_PesquisaGlobal5", [&](ui::TCustomForm&) {
    fields = F_PesquisaGlobal5->ComboBox1->Items();
    chosen = F_PesquisaGlobal5->ComboBox1->ItemIndex();
    visible = F_PesquisaGlobal5->Query.FieldByName("RowId").Visible();
    ui.Escape();
  });
  // RowId is the statement's first column and counts there, so 2 names CODIGO_EMPRESA. In the
  // field list RowId is missing and the same field moves up, which is why the test compares the
  // chosen item's name and not its index.
  F_PesquisaGlobal5->Open("SELECT CODIGO_EMPRESA \"RowId\", CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA", 2,
                          2, 3, pgWordSearch);
  EXPECT_FALSE(visible);
  EXPECT_EQ(fields, (Lines{"CODIGO_EMPRESA", "RAZAO_SOCIAL"}));
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(fields[static_cast<size_t>(chosen)], "CODIGO_EMPRESA") << "the default field stays the one named";
}

TEST_F(Lookup, TheOldestDialogBindsTheSearchAndRebuildsTheOrdering) {
  auto* f = ui::CreateForm<TF_PesquisaGlobal>(nullptr);
  f->Query.SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE UPPER(RAZAO_SOCIAL) LIKE "
                         ":WordSearch order by CODIGO_EMPRESA");
  // A lone "%" matches any name, so the dialog opens with all four companies.
  f->Query.ParamByName("WordSearch").SetAsString("%");
  f->ResultField = 1;
  f->WordSearch = true;
  Lines texts;
  ui.ExpectModal("TF_PesquisaGlobal", [&](ui::TCustomForm&) {
    EXPECT_EQ(f->Query.RecordCount(), 4);
    ui.Focus(*f->Word_Search);
    ui.Type("  ávila ");
    ui.Click(*f->B_Localiza);
    // The typed text is trimmed, upper-cased and wrapped in wildcards before it is bound.
    EXPECT_EQ(f->Query.ParamByName("WordSearch").AsString(), "%ÁVILA%");
    EXPECT_EQ(f->Query.RecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
      // Columns count from 0, so this is the title of RAZAO_SOCIAL. The first click orders
      // ascending, the second descending, and the statement is rewritten both times.
      f->DBGrid1->UserClickTitle(f->DBGrid1->Columns(1));
      texts.push_back(f->Query.SQL().Text());
    }
    EXPECT_EQ(f->Query.RecordCount(), 2) << "the search value is put back";
    EXPECT_EQ(f->Query.FieldByName("CODIGO_EMPRESA").AsInteger(), 4) << "descending by name";
    ui.Click(*f->B_OK);
  });
  EXPECT_EQ(f->Open().AsInteger(), 4);
  // GetResults counts columns from 1 and answers null past the last one; the statement has two.
  EXPECT_EQ(f->GetResults(2).AsString(), "d'ávila minúsculo");
  EXPECT_TRUE(f->GetResults(3).IsNull());
  // The part before "where" keeps its blank and " where " adds one, as the dialog always did.
  const std::string select = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA ";
  const std::string rest = " where UPPER(RAZAO_SOCIAL) LIKE :WordSearch order by \"RAZAO_SOCIAL\"";
  // Two blanks stand before "where" after the first click and three after the second.
  EXPECT_EQ(texts, (Lines{select + rest + " ASC /* ORDER ASC */", select + " " + rest + " DESC /* ORDER DESC */"}));
  ui::TComponent::Free(f);
}

class MultipleChoice : public Lookup {
 protected:
  // Has to be called before each Open, because Open puts the parameters back to their defaults.
  // SEL is the mark column, 0 in each row to begin with, and company 3 is the only inactive one.
  void Prepare(bool multiple = true) {
    TParametrosPesquisa& p = F_PesquisaGlobal5Report->parametrosPesquisa;
    p.Sql = "SELECT 0 SEL, CODIGO_EMPRESA, RAZAO_SOCIAL, CASE WHEN CODIGO_EMPRESA = 3 THEN 0 ELSE 1 END ATIVO "
            "FROM VELKA_FIS.EMPRESA";
    p.ResultField = 1;
    p.utilizaMultiplasSelecao = multiple;
  }
  TF_PesquisaGlobal5Report& f() { return *F_PesquisaGlobal5Report; }
};

TEST_F(MultipleChoice, MarkingAndTheActiveFilter) {
  Prepare();
  ui.ExpectModal("TF_PesquisaGlobal5Report", [&](ui::TCustomForm&) {
    EXPECT_TRUE(f().pnlAtivo->Visible()) << "a result column named ATIVO is the flag";
    EXPECT_EQ(f().Query.SQL().Lines().back(), " AND ATIVO = 1 ");
    EXPECT_EQ(f().Query.RecordCount(), 3);
    EXPECT_EQ(f().ComboBox1->Items(), (Lines{"CODIGO_EMPRESA", "RAZAO_SOCIAL"}));

    // Only "Ativo" is ticked at the start, so this click leaves neither. Ticking the other box and
    // then this one again gives both, and the filter line becomes empty.
    ui.Click(*f().chkAtivos);  // neither: refused
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].request.text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    ui.Click(*f().chkInativos);
    ui.Click(*f().chkAtivos);  // both: no flag line
    EXPECT_EQ(f().Query.SQL().Lines().back(), "");
    EXPECT_EQ(f().Query.RecordCount(), 4);

    auto& view = *f().cxGrid1DBTableView1;
    auto& rows = view.ViewData();
    // Runs while active and inactive companies are both listed, so company 3 exercises the red
    // text and the others the black.
    for (int i = 0; i < rows.RowCount(); ++i) {
      rows.Rows(i)->SetFocused(true);
      ui::TcxCellAppearance look = view.CellAppearance(i, 2);
      bool inactive = view.DataController().FieldValue(rows.Rows(i)->RecordIndex(), "ATIVO").AsInteger() == 0;
      // Focus and selection are both taken away before the plain look is read, as the highlight
      // would otherwise hide the row's own colour.
      rows.Rows(i)->SetFocused(false);
      rows.Rows(i)->SetSelected(false);
      ui::TcxCellAppearance plain = view.CellAppearance(i, 2);
      EXPECT_EQ(look.background, TF_PesquisaGlobal5Report::kSelectedColor);
      EXPECT_EQ(look.textColor, ui::clWhite);
      EXPECT_EQ(plain.textColor, inactive ? ui::clRed : ui::clBlack);
    }

    // All marked and then inverted leaves none. The second inversion below marks all four, and
    // clearing SEL on company 3 leaves 1, 2 and 4.
    ui.Click(*f().b_SelecionarTodos);
    ui.Click(*f().b_InverterSelecao);
    f().Query.First();
    f().Query.Next();
    int here = f().Query.RecNo();
    ui.Click(*f().b_InverterSelecao);
    EXPECT_EQ(f().Query.RecNo(), here) << "marking comes back to the row it started on";
    f().Query.Locate("CODIGO_EMPRESA", 3);
    f().Query.Edit();
    f().Query.FieldByName("SEL").SetAsInteger(0);
    f().Query.Post();
    ui.Click(*f().B_OK);
  });
  auto chosen = f().Open();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (Lines{"1", "2", "4"}));
  EXPECT_TRUE(f().parametrosPesquisa.Sql.empty()) << "parameters back to their defaults";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA").AsInteger(), 4) << "marks are never written";
}

TEST_F(MultipleChoice, NothingMarkedIsAnEmptyListAndCancelIsNone) {
  Prepare();
  ui.ExpectModal("TF_PesquisaGlobal5Report", [&](ui::TCustomForm&) { ui.Click(*f().B_OK); });
  auto chosen = f().Open();
  // A list without entries means OK with nothing marked; no value at all means the dialog was
  // cancelled.
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->empty());

  Prepare();
  ui.ExpectModal("TF_PesquisaGlobal5Report", [&](ui::TCustomForm&) { ui.Escape(); });
  EXPECT_FALSE(f().Open().has_value());
}

TEST_F(MultipleChoice, ASingleRowOnShowIsChosenAtOnce) {
  Prepare(false);
  f().parametrosPesquisa.Sql = kEmpresas + " WHERE CODIGO_EMPRESA = 3";
  f().parametrosPesquisa.ResultField = 2;
  auto chosen = f().Open();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, Lines{"ALFA"});
  // No script was registered for a dialog, so one that opened would be listed here.
  EXPECT_TRUE(ui.Unscripted().empty());
}

TEST_F(MultipleChoice, MoreThanTenColumnsAreRefusedWithoutShowing) {
  Prepare();
  // SEL and C1 to C11 make twelve columns.
  std::string cols = "0 SEL";
  for (int i = 1; i <= 11; ++i) cols += ", " + std::to_string(i) + " C" + std::to_string(i);
  f().parametrosPesquisa.Sql = "SELECT " + cols + " FROM DUAL";
  EXPECT_FALSE(f().Open().has_value());
  EXPECT_TRUE(ui.ModalLog().empty());
  // Prepare set this to true, so false shows that the parameters are reset on a refusal too.
  EXPECT_FALSE(f().parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(MultipleChoice, ABrokenStatementIsShownNotTakenForACancel) {
  Prepare();
  f().parametrosPesquisa.Sql = "SELECT 0 SEL, NAO_EXISTE FROM VELKA_FIS.EMPRESA";
  EXPECT_FALSE(f().Open().has_value());
  // Open returns no value here just as for a cancel, so the reported exception is what tells the
  // two apart.
  ASSERT_EQ(ui.Exceptions().size(), 1u);
  EXPECT_TRUE(f().parametrosPesquisa.Sql.empty());
}

}  // namespace
