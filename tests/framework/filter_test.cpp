// The criteria filter: the line per operator and field type, the rewrite between the markers,
// the refusals (a bad date, a value that is no number), and the list's parameters kept.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/filter_dialog.h"

namespace {

using namespace framework;
using Lines = std::vector<std::string>;

// CriterionLine needs neither a dialog nor a database; the client dataset only supplies one field
// each of text, date and number type.
TEST(CriterionLine, OperatorByFieldType) {
  db::TClientDataSet t;
  t.FieldDefs().Add("NOME", db::ftString, 40);
  t.FieldDefs().Add("DATA", db::ftDateTime);
  t.FieldDefs().Add("VALOR", db::ftFloat);
  t.Open();
  db::TField* nome = t.FindField("NOME");
  db::TField* data = t.FindField("DATA");
  db::TField* valor = t.FindField("VALOR");
  // The field's type decides how a value is written: text is quoted with inner quotes doubled, "
  // 1,5 " becomes 1.5, and 1/2/2024 is padded to 01/02/2024 inside TO_DATE. DENTRO splits at
  // commas, trims each part and drops quotes around it, so 'A', B ,C'D gives 'A','B','C''D'. Each
  // line starts with two spaces, so a connector can go straight in front.
  struct Case {
    db::TField* field;
    std::string campo, op, v1, v2, line;
  } cases[] = {
      {nome, "NOME", "IGUAL", "O'BRIEN", "", "  \"NOME\" = 'O''BRIEN'"},
      {valor, "VALOR", "DIFERENTE", "5", "", "  \"VALOR\" <> 5"},
      {valor, " VALOR ", "MAIOR", " 1,5 ", "", "  \"VALOR\" > 1.5"},
      {data, "DATA", "MAIOR IGUAL", "1/2/2024", "", "  \"DATA\" >= TO_DATE('01/02/2024', 'DD-MM-YYYY')"},
      {nome, "NOME", "MENOR", "M", "", "  \"NOME\" < 'M'"},
      {valor, "VALOR", "MENOR IGUAL", "-7", "", "  \"VALOR\" <= -7"},
      {nome, "NOME", "INICIADO", "AB", "", "  \"NOME\" LIKE 'AB%'"},
      {nome, "NOME", "FINALIZADO", "AB", "", "  \"NOME\" LIKE '%AB'"},
      {nome, "NOME", "CONTENDO", "A'B", "", "  \"NOME\" LIKE '%A''B%'"},
      {data, "DATA", "ENTRE", "01/02/2024", "29/02/2024",
       "  \"DATA\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('29/02/2024', 'DD-MM-YYYY')"},
      {valor, "VALOR", "ENTRE", "1", "2", "  \"VALOR\" BETWEEN 1 AND 2"},
      {nome, "NOME", "NULO", "", "", "  \"NOME\" IS NULL "},
      {nome, "NOME", "DENTRO", "'A', B ,C'D", "", "  \"NOME\" IN ('A','B','C''D')"},
      {valor, "VALOR", "DENTRO", "1, 2,3", "", "  \"VALOR\" IN (1,2,3)"},
      {data, "DATA", "DENTRO", "01/01/2024,31/12/2024", "",
       "  \"DATA\" IN (TO_DATE('01/01/2024', 'DD-MM-YYYY'),TO_DATE('31/12/2024', 'DD-MM-YYYY'))"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TF_FiltroGlobal2::CriterionLine(c.field, c.campo, c.op, c.v1, c.v2), c.line) << c.op << " " << c.v1;

  // A number is checked and re-written: nothing typed reaches the statement as it was typed.
  for (const char* bad : {"5 OR 1=1", "1.000,5,3", "", "5)", "1e3; DROP"})
    EXPECT_THROW(TF_FiltroGlobal2::CriterionLine(valor, "VALOR", "IGUAL", bad, ""), EInvalidCriterion) << bad;
  // The value 5 is a good number; it is the text search on a numeric field that is refused.
  EXPECT_THROW(TF_FiltroGlobal2::CriterionLine(valor, "VALOR", "CONTENDO", "5", ""), EInvalidCriterion);
  // A field name the list does not have arrives as a null field, and must end in the same
  // exception instead of being used.
  EXPECT_THROW(TF_FiltroGlobal2::CriterionLine(nullptr, "NAO_EXISTE", "IGUAL", "5", ""), EInvalidCriterion);
}

// Holds a list with a parameter and a filter of its own, and one dialog that a test can run
// several times. Criteria stay in the dialog between runs until Q_Criterio is closed.
class Filter : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'O''BRIEN LTDA')");
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ALFA')");
    list.SetDatabaseName(spine::kDatabaseName);
    list.SQL().Assign(listText);
    // Set after the SQL, whose text names the parameter, and before Open, which needs its value.
    list.ParamByName("MINIMO").SetAsInteger(2);
    list.Open();
    dialog = ui::CreateForm<TF_FiltroGlobal2>(nullptr);
  }
  void TearDown() override {
    ui::TComponent::Free(dialog);
    list.Close();
    DatabaseFixture::TearDown();
  }
  struct Criterion {
    std::string conector, campo, op, v1, v2;
  };
  // Runs the dialog: the user enters the criteria and presses OK.
  void Run(const std::vector<Criterion>& criteria) {
    // Filtro shows the dialog modally, so the script has to be in place before it is called.
    ui.ExpectModal("TF_FiltroGlobal2", [&, criteria](ui::TCustomForm&) {
      for (const Criterion& c : criteria) {
        // Goes to the end first so that the criteria keep the order given, which decides the order
        // of the lines in the WHERE.
        dialog->Q_Criterio.Last();
        dialog->Q_Criterio.Append();
        auto set = [&](const char* f, const std::string& v) { dialog->Q_Criterio.FieldByName(f).SetAsString(v); };
        set("CONECTOR", c.conector);
        set("CAMPO", c.campo);
        set("OPERADOR", c.op);
        set("VALOR1", c.v1);
        set("VALOR2", c.v2);
        dialog->Q_Criterio.Post();
      }
      // With an empty list of criteria the script only presses OK, which applies again whatever
      // rows the dialog still holds.
      ui.Click(*dialog->B_OK);
    });
    dialog->Filtro(list);
  }
  // The list's own condition sits in the inner SELECT, ahead of the markers, so a filter cannot
  // remove it. Only what stands between the two markers, here WHERE 1 = 1, is replaced.
  const Lines listText = {"SELECT * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA",
                          "WHERE CODIGO_EMPRESA >= :MINIMO)", kWhereMarker, "WHERE 1 = 1", kOrderByMarker, "ORDER BY 1"};
  db::TQuery list;
  TF_FiltroGlobal2* dialog;
};

TEST_F(Filter, RewritesBetweenTheMarkersAndKeepsTheListsParameters) {
  // The first connector is not written, as WHERE already leads; OU gives OR, and the unknown X
  // falls back to AND.
  Run({{"E", "RAZAO_SOCIAL", "IGUAL", "O'BRIEN LTDA", ""}, {"OU", "CODIGO_EMPRESA", "IGUAL", "3", ""},
       {"X", "CODIGO_EMPRESA", "MAIOR IGUAL", "2", ""}});
  EXPECT_TRUE(dialog->OK);
  EXPECT_EQ(list.SQL().Lines(),
            (Lines{listText[0], listText[1], kWhereMarker, "WHERE ", "  \"RAZAO_SOCIAL\" = 'O''BRIEN LTDA'",
                   "OR  \"CODIGO_EMPRESA\" = 3", "AND  \"CODIGO_EMPRESA\" >= 2", kOrderByMarker, "ORDER BY 1"}));
  // Joined with AND because a WHERE is already there; without criteria the same line starts with
  // WHERE instead.
  EXPECT_EQ(dialog->QryTeste.SQL().Lines().back(), "AND 1 = 0");
  ASSERT_TRUE(list.Active());
  EXPECT_EQ(list.ParamByName("MINIMO").AsInteger(), 2);
  // AND binds tighter than OR, so row 2 comes in by its name alone and row 3 by its code together
  // with the >= 2.
  EXPECT_EQ(list.RecordCount(), 2) << "O'BRIEN and ALFA, both at or above the list's own minimum";
  // The parameter values are held here while the SQL is replaced, and the store must be empty
  // again once they are back in the list.
  EXPECT_TRUE(dialog->ParametersValues.empty());
}

// A value that reads as a marker is a literal: filtering again finds the statement's own markers.
TEST_F(Filter, MarkersTypedAsValuesLeaveLaterFiltersAlone) {
  // The third value closes its quote and opens another around marker text. Quoted as a literal
  // with its quotes doubled, it stays part of one longer line and does not stand as a marker line.
  for (const char* value : {kWhereMarker, kOrderByMarker, "a' || '/* Clausula WHERE */"}) {
    SCOPED_TRACE(value);
    list.Close();
    list.SQL().Assign(listText);
    list.ParamByName("MINIMO").SetAsInteger(2);
    // Closing the dataset discards the criterion of the previous round; otherwise the new one
    // would be added after it.
    dialog->Q_Criterio.Close();
    Run({{"E", "RAZAO_SOCIAL", "IGUAL", value, ""}});
    const Lines filtered = {listText[0], listText[1], kWhereMarker, "WHERE ",
                            "  \"RAZAO_SOCIAL\" = " + QuotedLiteral(value), kOrderByMarker, "ORDER BY 1"};
    EXPECT_EQ(list.SQL().Lines(), filtered);
    // A marker wrongly found inside the value would cut the statement in a different place this
    // time, and the text would no longer match.
    Run({});  // the same criterion again
    EXPECT_TRUE(dialog->OK);
    EXPECT_EQ(list.SQL().Lines(), filtered);
    EXPECT_TRUE(ui.Dialogs().empty()) << (ui.Dialogs().empty() ? "" : ui.Dialogs()[0].request.text);
  }
}

TEST_F(Filter, ACriterionTypedIntoTheControlGrid) {
  ui.ExpectModal("TF_FiltroGlobal2", [&](ui::TCustomForm&) {
    // The new row has to exist first, since the combo boxes and the edit write into the current
    // row.
    dialog->DBNavigator1->BtnClick(ui::nbInsert);
    ui::input::Select(*dialog->DBComboBox1, dialog->DBComboBox1->IndexOf("RAZAO_SOCIAL"));
    ui::input::Select(*dialog->DBComboBox2, dialog->DBComboBox2->IndexOf("IGUAL"));
    ui.Click(*dialog->DBEdit1);
    ui.Type("ALFA");
    // The row is never posted by the script, so OK itself has to take in the text still being
    // typed.
    ui.Click(*dialog->B_OK);
  });
  dialog->Filtro(list);
  EXPECT_TRUE(ui.Dialogs().empty()) << (ui.Dialogs().empty() ? "" : ui.Dialogs()[0].request.text);
  EXPECT_TRUE(dialog->OK);
  EXPECT_EQ(list.RecordCount(), 1);
}

TEST_F(Filter, NoCriteriaDropsThePreviousFilter) {
  Run({});
  EXPECT_TRUE(dialog->OK);
  // The WHERE marker goes together with the condition below it, while the ordering and its marker
  // stay.
  EXPECT_EQ(list.SQL().Lines(), (Lines{listText[0], listText[1], kOrderByMarker, "ORDER BY 1"}));
  EXPECT_EQ(dialog->QryTeste.SQL().Lines().back(), "WHERE 1 = 0");
}

TEST_F(Filter, RefusalsLeaveTheListAsItWas) {
  list.Close();
  // This list has a date and a numeric column, so both kinds of refusal can be reached, and it
  // takes no parameter.
  list.SQL().Assign(Lines{"SELECT CODIGO_EMPRESA, DATA FROM VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO", kWhereMarker,
                     kOrderByMarker});
  list.Open();
  Lines before = list.SQL().Lines();
  struct Refusal {
    Criterion criterion;
    std::string message;
  } refusals[] = {
      {{"E", "DATA", "IGUAL", "31/02/2024", ""}, "Data Inválida!\rFormato válido : DD/MM/AAAA"},
      {{"E", "CODIGO_EMPRESA", "IGUAL", "3 OR 1=1", ""}, "Erro no Critério de Seleção!"},
      {{"E", "CODIGO_EMPRESA", "MAIOR", "abc", ""}, "Erro no Critério de Seleção!"},
  };
  // Dialogs and criteria are cleared on each round, so the single message counted below belongs to
  // this refusal alone.
  for (const Refusal& r : refusals) {
    ui.ClearDialogs();
    dialog->Q_Criterio.Close();
    Run({r.criterion});
    EXPECT_FALSE(dialog->OK) << r.criterion.v1;
    // A refusal must come before the list is touched: its text is unchanged and, as checked below,
    // it is still open.
    EXPECT_EQ(list.SQL().Lines(), before) << r.criterion.v1;
    ASSERT_EQ(ui.Dialogs().size(), 1u) << r.criterion.v1;
    EXPECT_EQ(ui.Dialogs()[0].request.text, r.message);
    EXPECT_EQ(ui.Dialogs()[0].request.kind, ui::TMsgDlgType::mtError);
    EXPECT_TRUE(list.Active());
  }
}

TEST_F(Filter, CancelChangesNothingAndANewRowGetsItsDefaults) {
  ui.ExpectModal("TF_FiltroGlobal2", [&](ui::TCustomForm&) {
    dialog->DBNavigator1->BtnClick(ui::nbInsert);
    EXPECT_EQ(dialog->Q_Criterio.FieldByName("CONECTOR").AsString(), "E");
    EXPECT_EQ(dialog->Q_Criterio.FieldByName("OPERADOR").AsString(), "IGUAL");
    // The field defaults to the first column of the list's SELECT.
    EXPECT_EQ(dialog->Q_Criterio.FieldByName("CAMPO").AsString(), "CODIGO_EMPRESA");
    ui.Click(*dialog->B_Cancela);
  });
  // Taken before the dialog runs, to compare with the statement after the cancel.
  Lines before = list.SQL().Lines();
  dialog->Filtro(list);
  EXPECT_FALSE(dialog->OK);
  EXPECT_EQ(list.SQL().Lines(), before);
}

TEST_F(Filter, TheOperatorDecidesWhichValuesCanBeTyped) {
  // The handlers are called directly here, without showing the dialog, so the dataset is opened by
  // hand.
  dialog->Q_Criterio.Open();
  dialog->Q_Criterio.Append();
  auto& q = dialog->Q_Criterio;
  q.FieldByName("VALOR1").SetAsString("a");
  q.FieldByName("VALOR2").SetAsString("b");
  struct Case {
    const char* op;
    bool v1Null, v2Null, v1ReadOnly, v2ReadOnly;
  } cases[] = {{"ENTRE", false, false, false, false}, {"IGUAL", false, true, false, true}, {"NULO", true, true, true, true}};
  for (const Case& c : cases) {
    q.FieldByName("OPERADOR").SetAsString(c.op);
    dialog->DBComboBox2->SetItemIndex(dialog->DBComboBox2->IndexOf(c.op));
    // Setting the field and the item from code stands for the user's choice, and the change
    // handler is then run by hand. The two edit clicks follow so that read-only state and cursor
    // are checked after the user has tried to enter each box.
    dialog->DBComboBox2Change(dialog->DBComboBox2);
    dialog->DBEdit1Click(dialog->DBEdit1);
    dialog->DBEdit2Click(dialog->DBEdit2);
    EXPECT_EQ(q.FieldByName("VALOR1").IsNull(), c.v1Null) << c.op;
    EXPECT_EQ(q.FieldByName("VALOR2").IsNull(), c.v2Null) << c.op;
    EXPECT_EQ(dialog->DBEdit1->ReadOnly(), c.v1ReadOnly) << c.op;
    EXPECT_EQ(dialog->DBEdit2->ReadOnly(), c.v2ReadOnly) << c.op;
    EXPECT_EQ(dialog->DBEdit2->Cursor(), c.v2ReadOnly ? ui::crNo : ui::crIBeam) << c.op;
  }
}

}  // namespace
