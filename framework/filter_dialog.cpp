/*
 * Lets the user build rows of criteria and rewrites a query's WHERE part from them. Filtro drives
 * it all: it saves the query's parameter values, shows the dialog, builds the new text on a copy,
 * tries that copy on a separate query and only then changes and reopens the caller's query. A
 * cancelled dialog, a bad value or a refused statement therefore leaves the caller's query as it
 * was, with OK false. The criteria rows stay in their dataset between calls, while the saved
 * parameter values are dropped at the end of each.
 */
#include "framework/filter_dialog.h"

#include <algorithm>

#include "platform/core/scope_exit.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace framework {

namespace {

// These texts are stored in the OPERADOR column and compared letter by letter in CriterionLine, so
// a new entry needs a branch there or it ends in an exception. They must also fit that column's 15
// characters; the longest now, MAIOR IGUAL, takes 11.
const std::vector<std::string> kOperators = {"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL",
                                             "INICIADO", "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"};

// Kept apart from EInvalidCriterion so that Filtro can answer a bad date with a message showing
// the expected format.
class EInvalidDate : public core::Exception {
 public:
  EInvalidDate() : core::Exception("Data Inválida!") {}
};

enum class Kind { Text, Date, Number };

// The field must not be null; CriterionLine checks that first. A type not listed is treated as a
// number, so another text or date type needs its own case here, or its values would be refused as
// not numeric.
Kind KindOf(const db::TField* field) {
  switch (field->DataType()) {
    case db::ftString:
    case db::ftMemo: return Kind::Text;
    case db::ftDate:
    case db::ftDateTime: return Kind::Date;
    default: return Kind::Number;
  }
}

// A value as SQL: text as a literal, a date re-written from what it was read as, a number in the
// statement's own notation. Nothing the user typed reaches the statement in any other form.
std::string WriteValue(Kind kind, const std::string& value) {
  switch (kind) {
    case Kind::Text: return QuotedLiteral(value);
    case Kind::Date: {
      core::TDateTime d;
      // Parsing first and then writing the date afresh means the statement gets a day, month and
      // four-digit year in a fixed order, whatever accepted form was typed.
      if (!core::TryStrToDate(value, d)) throw EInvalidDate();
      return "TO_DATE('" + core::FormatDateTime("dd/mm/yyyy", d) + "', 'DD-MM-YYYY')";
    }
    case Kind::Number: {
      double v;
      // The input is read with the user's regional settings and written with the fixed ones below.
      // Where the decimal sign is a comma, 1,5 typed by the user becomes 1.5 in the statement, and
      // the comma cannot be taken for a list separator.
      if (value.empty() || !core::TryStrToFloat(value, v)) throw EInvalidCriterion("not a number: " + value);
      core::FormatSettings sql;
      sql.DecimalSeparator = '.';
      sql.ThousandSeparator = ',';
      return core::FloatToStr(v, sql);
    }
  }
  return {};
}

// Strips one pair of enclosing quotes so that WriteValue does not quote the item a second time:
// 'A' with its quotes has size 3 and gives A. The size test keeps a single quote character from
// counting as both ends.
std::string Unquoted(const std::string& s) {
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

// The order of the columns matters because CopyCriteria matches them by position. The sizes limit
// what can be typed: a DENTRO list has to fit whole into the 40 characters of VALOR1.
void DefineCriteriaFields(db::TClientDataSet& criteria) {
  criteria.FieldDefs().Clear();
  criteria.FieldDefs().Add("CONECTOR", db::ftString, 2);
  criteria.FieldDefs().Add("CAMPO", db::ftString, 30);
  criteria.FieldDefs().Add("OPERADOR", db::ftString, 15);
  criteria.FieldDefs().Add("VALOR1", db::ftString, 40);
  criteria.FieldDefs().Add("VALOR2", db::ftString, 40);
}

// Target is emptied by closing and reopening it, and stays empty when source is not active.
// Columns are paired by index up to the shorter of the two, so both datasets need the same layout.
void CopyCriteria(db::TDataSet& source, db::TDataSet& target) {
  target.Close();
  target.Open();
  if (!source.Active()) return;
  // Settles an edit still in progress on source, so that the row being typed is in its final state
  // before the copy begins.
  source.CheckBrowseMode();
  db::TBookmark here = source.GetBookmark();
  source.DisableControls();
  source.First();
  while (!source.Eof()) {
    target.Append();
    for (int i = 0; i < source.FieldCount() && i < target.FieldCount(); ++i)
      target.Fields(i).SetValue(source.Fields(i).Value());
    target.Post();
    source.Next();
  }
  // Puts source back on the row it was on, since the loop leaves it at the end; an empty source
  // has no valid bookmark to return to.
  if (here && source.BookmarkValid(here)) source.GotoBookmark(here);
  source.EnableControls();
}

TF_FiltroGlobal2::TF_FiltroGlobal2(ui::TComponent* owner) : TF_Form5(owner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  Q_Criterio.SetName("Q_Criterio");
  DefineCriteriaFields(Q_Criterio);
  Q_Criterio.AfterInsert = [this](db::TDataSet& ds) { Q_CriterioAfterInsert(ds); };
  DS_Criterio.SetName("DS_Criterio");
  DS_Criterio.SetDataSet(&Q_Criterio);
  QryTeste.SetName("QryTeste");
  QryTeste.SetDatabaseName(spine::kDatabaseName);

  ToolBar1 = ui::Make<ui::TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  B_OK = ui::Make<ui::TSpeedButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](ui::TObject* s) { B_OK1Click(s); };
  B_Cancela = ui::Make<ui::TSpeedButton>(this, "B_Cancela", ToolBar1);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](ui::TObject* s) { B_Cancela1Click(s); };
  // The captions stand over the columns of the criteria's panel below them.
  constexpr int kConector = 4, kCampo = 58, kOperador = 242, kValor1 = 356, kValor2 = 480, kTopo = 70;
  ToolBar1->SetHeight(30);
  struct Titulo {
    const char* caption;
    int left, top;
  };
  for (const Titulo& t : {Titulo{"Critério de Seleção", 8, 36}, Titulo{"Campo", kCampo + 4, 52},
                          Titulo{"Operador", kOperador + 4, 52}, Titulo{"Valor", kValor1 + 4, 52}}) {
    auto* l = new ui::TLabel(this);
    l->SetParent(this);
    l->SetCaption(t.caption);
    l->SetBounds(t.left, t.top, 0, 0);
  }

  DBCtrlGrid1 = ui::Make<ui::TDBCtrlGrid>(this, "DBCtrlGrid1", this);
  DBCtrlGrid1->SetDataSource(&DS_Criterio);
  DBCtrlGrid1->SetRowCount(8);
  auto combo = [this](const char* name, const char* field) {
    auto* c = ui::Make<ui::TDBComboBox>(this, name, DBCtrlGrid1);
    c->SetStyle(ui::TComboBoxStyle::csDropDownList);
    c->SetDataSource(&DS_Criterio);
    c->SetDataField(field);
    return c;
  };
  DBComboBox3 = combo("DBComboBox3", "CONECTOR");
  // The stored connector is one of these words; Filtro turns OU into OR and anything else into
  // AND.
  DBComboBox3->SetItems({"E", "OU"});
  DBComboBox1 = combo("DBComboBox1", "CAMPO");
  DBComboBox2 = combo("DBComboBox2", "OPERADOR");
  DBComboBox2->SetItems(kOperators);
  DBComboBox2->OnChange = [this](ui::TObject* s) { DBComboBox2Change(s); };
  DBEdit1 = ui::Make<ui::TDBEdit>(this, "DBEdit1", DBCtrlGrid1);
  DBEdit1->SetDataSource(&DS_Criterio);
  DBEdit1->SetDataField("VALOR1");
  DBEdit1->OnClick = [this](ui::TObject* s) { DBEdit1Click(s); };
  // Entering by keyboard must run the same check as a click, or the edit would keep the lock
  // computed for another row.
  DBEdit1->OnEnter = [this](ui::TObject* s) { DBEdit1Click(s); };
  DBEdit2 = ui::Make<ui::TDBEdit>(this, "DBEdit2", DBCtrlGrid1);
  DBEdit2->SetDataSource(&DS_Criterio);
  DBEdit2->SetDataField("VALOR2");
  DBEdit2->OnClick = [this](ui::TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](ui::TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnEnter = [this](ui::TObject* s) { DBEdit2Click(s); };
  DBComboBox3->SetBounds(kConector, 2, 50, 21);
  DBComboBox1->SetBounds(kCampo, 2, 180, 21);
  DBComboBox2->SetBounds(kOperador, 2, 110, 21);
  DBEdit1->SetBounds(kValor1, 2, 120, 21);
  DBEdit2->SetBounds(kValor2, 2, 120, 21);
  constexpr int kPainel = 27;
  // With 8 rows of 27 pixels the height is 27 * 8 + 4 = 220, and the width is 480 + 130 = 610. The
  // navigator below then starts at 70 + 220 + 4 = 294.
  DBCtrlGrid1->SetBounds(4, kTopo, kValor2 + 130, kPainel * DBCtrlGrid1->RowCount() + 4);
  DBNavigator1 = ui::Make<ui::TDBNavigator>(this, "DBNavigator1", this);
  DBNavigator1->SetDataSource(&DS_Criterio);
  // A bit mask with one bit per button: only insert and delete are shown, and deleting asks for no
  // confirmation.
  DBNavigator1->VisibleButtons = (1u << ui::nbInsert) | (1u << ui::nbDelete);
  DBNavigator1->ConfirmDelete = false;
  DBNavigator1->SetBounds(4, DBCtrlGrid1->Top() + DBCtrlGrid1->Height() + 4, 60, 25);
}

void TF_FiltroGlobal2::B_OK1Click(ui::TObject*) { SetModalResult(ui::mrOk); }
void TF_FiltroGlobal2::B_Cancela1Click(ui::TObject*) { SetModalResult(ui::mrCancel); }

// Gives a new row a connector and an operator that CriterionLine accepts as they are. The default
// field is filled in only when the field combo has nothing selected.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::TDataSet& DataSet) {
  DataSet.FieldByName("CONECTOR").SetAsString("E");
  DataSet.FieldByName("OPERADOR").SetAsString("IGUAL");
  if (DBComboBox1->ItemIndex() < 0) DataSet.FieldByName("CAMPO").SetAsString(CampoDefault);
}

// Clears the values the chosen operator does not use, so that no stale text stays in the row: NULO
// takes none, and only ENTRE takes a second one.
void TF_FiltroGlobal2::DBComboBox2Change(ui::TObject*) {
  // A field can be changed only while its dataset is in edit or insert state, so the row is put
  // into edit state before the clearing below.
  if (Q_Criterio.State() != db::dsEdit && Q_Criterio.State() != db::dsInsert) Q_Criterio.Edit();
  int i = DBComboBox2->ItemIndex();
  // The combo's own selection comes first because the field may not hold the new choice yet; the
  // field is used when nothing is selected.
  std::string op = i >= 0 ? DBComboBox2->Items()[i] : Q_Criterio.FieldByName("OPERADOR").AsString();
  if (op == "NULO") Q_Criterio.FieldByName("VALOR1").Clear();
  if (op != "ENTRE") Q_Criterio.FieldByName("VALOR2").Clear();
}

// The lock depends on the current row's operator, so it is worked out anew on each click or entry.
// VALOR1 is closed to typing only for NULO.
void TF_FiltroGlobal2::DBEdit1Click(ui::TObject*) {
  bool locked = Q_Criterio.Active() && Q_Criterio.FieldByName("OPERADOR").AsString() == "NULO";
  DBEdit1->SetReadOnly(locked);
  DBEdit1->SetCursor(locked ? ui::crNo : ui::crIBeam);
}

// The reverse default of DBEdit1Click: the second value is locked unless the operator is ENTRE,
// and also while the criteria are closed.
void TF_FiltroGlobal2::DBEdit2Click(ui::TObject*) {
  bool open = Q_Criterio.Active() && Q_Criterio.FieldByName("OPERADOR").AsString() == "ENTRE";
  DBEdit2->SetReadOnly(!open);
  DBEdit2->SetCursor(open ? ui::crIBeam : ui::crNo);
}

// Builds one condition from the field's type, the operator and the trimmed values, without the
// connector. A missing field, an unknown operator or a value that does not fit the type raises an
// exception, so no partial line is returned. For a numeric field, MAIOR with 10 gives the quoted
// field name followed by > 10.
std::string TF_FiltroGlobal2::CriterionLine(const db::TField* field, const std::string& campo,
                                            const std::string& operador, const std::string& valor1,
                                            const std::string& valor2) {
  if (!field) throw EInvalidCriterion("unknown field " + campo);
  const Kind kind = KindOf(field);
  const std::string v1 = core::Trim(valor1), v2 = core::Trim(valor2);
  std::string op, value;
  // The wildcards of INICIADO, FINALIZADO and CONTENDO are added before WriteValue, so those
  // operators suit text fields only: on a number, 12 becomes 12% and is refused. NULO never calls
  // WriteValue, so leftover values cannot make it fail.
  if (operador == "IGUAL") op = "=", value = WriteValue(kind, v1);
  else if (operador == "DIFERENTE") op = "<>", value = WriteValue(kind, v1);
  else if (operador == "MAIOR") op = ">", value = WriteValue(kind, v1);
  else if (operador == "MAIOR IGUAL") op = ">=", value = WriteValue(kind, v1);
  else if (operador == "MENOR") op = "<", value = WriteValue(kind, v1);
  else if (operador == "MENOR IGUAL") op = "<=", value = WriteValue(kind, v1);
  else if (operador == "INICIADO") op = "LIKE", value = WriteValue(kind, v1 + "%");
  else if (operador == "FINALIZADO") op = "LIKE", value = WriteValue(kind, "%" + v1);
  else if (operador == "CONTENDO") op = "LIKE", value = WriteValue(kind, "%" + v1 + "%");
  else if (operador == "ENTRE") op = "BETWEEN", value = WriteValue(kind, v1) + " AND " + WriteValue(kind, v2);
  else if (operador == "NULO") op = "IS NULL";
  else if (operador == "DENTRO") {
    op = "IN";
    std::vector<std::string> items;
    // Each item is trimmed and written on its own, so one bad item refuses the whole list. On a
    // numeric field, 1, 2,3 becomes (1,2,3); on a text field, items may be typed with or without
    // quotes.
    for (const std::string& part : core::Split(v1, ',')) {
      std::string item = core::Trim(part);
      if (kind == Kind::Text) item = Unquoted(item);
      items.push_back(WriteValue(kind, item));
    }
    value = "(" + core::Join(items, ",") + ")";
  } else {
    throw EInvalidCriterion("unknown operator " + operador);
  }
  return "  " + QuotedName(core::Trim(campo)) + " " + op + " " + value;
}

// Reports whether the server accepts the statement. The added condition joins an existing WHERE
// with AND or starts one, according to hasCriteria_, so Filtro must set that flag first. The text
// of Query is changed, which is why it gets the test query and not the list's own.
bool TF_FiltroGlobal2::TestaCriterio(db::TQuery& Query) {
  Query.SQL().Add(hasCriteria_ ? "AND 1 = 0" : "WHERE 1 = 0");
  // The statement cannot be opened with its parameters unset, so the saved values are bound by
  // position, as far as both lists reach.
  for (int i = 0; i < Query.ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
    Query.Params()[i].SetValue(ParametersValues[i]);
  bool opened = false;
  try {
    Query.Open();
    opened = true;
  } catch (const std::exception&) {
  }
  Query.Close();
  return opened;
}

// Leaves OK true only when the caller's query was reopened with the new text. All the building is
// done on a copy, and an exception from the final reopening passes to the caller with OK still
// false.
void TF_FiltroGlobal2::Filtro(db::TQuery& MTable) {
  // Drops the saved values on each way out: cancel, a refused criterion, an exception or success.
  core::ScopeExit clearAfter([this] { ParametersValues.clear(); });
  DBComboBox1->SetItems(MTable.FieldNames());
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName() : std::string();
  ParametersValues.clear();
  // Taken now because assigning new SQL text rebuilds the parameters and would lose their values.
  for (int i = 0; i < MTable.ParamCount(); ++i) ParametersValues.push_back(MTable.Params()[i].Value());

  db::TStringList working = MTable.SQL();
  OK = false;
  if (!Q_Criterio.Active()) Q_Criterio.Open();
  Q_Criterio.First();
  if (ShowModal() != ui::mrOk) return;

  db::TStringList ordering;
  int orderBy = LastLineHolding(working, kOrderByMarker);
  if (orderBy >= 0) {
    for (int i = orderBy; i < working.Count(); ++i) ordering.Add(working[i]);
    DeleteFrom(working, orderBy);
  }
  // Removes the criteria of an earlier run, so that filtering twice replaces the old conditions
  // instead of adding to them.
  DeleteFrom(working, LastLineHolding(working, kWhereMarker));

  // Settles the row still being typed, so that the loop reads its final values.
  Q_Criterio.CheckBrowseMode();
  hasCriteria_ = false;
  try {
    Q_Criterio.DisableControls();
    // Turns the controls back on even when a criterion throws and the method leaves through one of
    // the handlers below.
    core::ScopeExit enable([this] { Q_Criterio.EnableControls(); });
    bool first = true;
    for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next()) {
      std::string connector;
      // The first row's connector is ignored, as nothing stands before it.
      if (!first) connector = Q_Criterio.FieldByName("CONECTOR").AsString() == "OU" ? "OR" : "AND";
      // The marker and WHERE are written only once a row exists, so pressing OK with no criteria
      // removes the filter. The marker is also what lets the next run find this part.
      if (first) {
        working.Add(kWhereMarker);
        working.Add("WHERE ");
      }
      std::string campo = Q_Criterio.FieldByName("CAMPO").AsString();
      // The two spaces that CriterionLine puts in front separate the connector from the field
      // name. The field is looked up in MTable, which must still be open here for its type to be
      // known.
      working.Add(connector + CriterionLine(MTable.FindField(core::Trim(campo)), campo,
                                            Q_Criterio.FieldByName("OPERADOR").AsString(),
                                            Q_Criterio.FieldByName("VALOR1").AsString(),
                                            Q_Criterio.FieldByName("VALOR2").AsString()));
      first = false;
      hasCriteria_ = true;
    }
  } catch (const EInvalidDate&) {
    ui::MessageDlg("Data Inválida!\rFormato válido : DD/MM/AAAA", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  } catch (const EInvalidCriterion&) {
    ui::MessageDlg("Erro no Critério de Seleção!", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }

  QryTeste.Close();
  QryTeste.SQL().Assign(working);
  // Catches what the checks on single values cannot, such as a comparison the server refuses,
  // while MTable is still open with its old text.
  if (!TestaCriterio(QryTeste)) {
    ui::MessageDlg("Erro no Critério de Seleção!", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  db::TStringList text = working;
  for (const std::string& line : ordering.Lines()) text.Add(line);
  MTable.Close();
  MTable.SQL().Assign(text);
  // Puts the saved values back by position into the rebuilt parameters before the query is opened.
  for (int i = 0; i < MTable.ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
    MTable.Params()[i].SetValue(ParametersValues[i]);
  MTable.Open();
  OK = true;
}

}  // namespace framework
