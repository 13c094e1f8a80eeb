/*
 * Modal search dialogs that open a statement, let the user narrow its rows and hand back values of
 * the chosen ones. TPesquisaBase holds the search panel and turns it into a WHERE line; the forms
 * derived from it wrap the caller's statement in an outer SELECT followed by two marker lines,
 * between which that condition is put. TF_PesquisaGlobal stands apart: it searches through a
 * parameter of the caller's own statement. The Open methods that run a dialog close the query on
 * the way out, so results are taken before they return.
 */
#include "framework/lookups.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/ui/application.h"
#include "spine/identifiers.h"
#include "spine/shared_query.h"

namespace framework {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The order matters: DefaultOperator picks an entry by its position counted from 1, so 3 is
// "Contendo". SearchLine knows the first three by name and writes the others into the statement as
// they stand.
const std::vector<std::string> kOperators = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

// Splits at line feeds and drops a trailing carriage return, so text with Windows line ends gives
// the same lines as text without them.
void AddLines(std::vector<std::string>& lines, const std::string& text) {
  for (std::string& line : core::Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
}

// The comparison ignores case, so "RowId" counts too.
bool IsRowId(const std::string& name) { return core::SameText(name, "ROWID"); }

// An index out of range falls back to the first entry, and an empty list gets -1. A default of 0
// given by a caller arrives here as -1 and so chooses entry 0.
void SelectEntry(ui::TComboBox* combo, int index) {
  int n = static_cast<int>(combo->Items().size());
  combo->SetItemIndex(index >= 0 && index < n ? index : (n > 0 ? 0 : -1));
}

}  // namespace

// ---- the shared search panel -----------------------------------------------------------------------
TPesquisaBase::TPesquisaBase(ui::TComponent* owner) : TF_Global_Form5(owner) {
  SetCaption("Pesquisa ");
  Query.SetName("Query");
  Query.SetDatabaseName(spine::kDatabaseName);
  DataSource1.SetName("DataSource1");
  DataSource1.SetDataSet(&Query);

  B_OK = AddToolButton("B_OK", "&OK", "");
  B_OK->OnClick = [this](ui::TObject* s) { B_OKClick(s); };
  B_Cancela = AddToolButton("B_Cancela", "&Cancela", "");
  B_Cancela->OnClick = [this](ui::TObject* s) { B_CancelaClick(s); };
  B_Localiza = AddToolButton("B_Localiza", "&Localizar", "Localiza um registro");
  // Stays disabled until Word_SearchChange sees some text. The base sets no click handler: the
  // derived forms attach their own search to this button.
  B_Localiza->SetEnabled(false);
  B_Tabela = AddToolButton("B_Tabela", "&Tabela", "");
  B_Tabela->SetVisible(false);

  Panel1 = ui::Make<ui::TPanel>(this, "Panel1", this);
  Panel1->SetAlign(ui::TAlign::alTop);
  ComboBox1 = ui::Make<ui::TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  ComboBox2 = ui::Make<ui::TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->SetStyle(ui::TComboBoxStyle::csDropDownList);
  ComboBox2->SetItems(kOperators);
  Word_Search = ui::Make<ui::TEdit>(this, "Word_Search", Panel1);
  Word_Search->OnChange = [this](ui::TObject* s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  RadioMaiuscula = ui::Make<ui::TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMinuscula = ui::Make<ui::TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::Make<ui::TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  // The default folds both the column and the typed text to upper case, so a search ignores case
  // until the user chooses otherwise.
  RadioMaiuscula->SetChecked(true);

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = PopupMenu1->AddItem(this, "Pesquisar1", "&Localizar", ui::TextToShortCut("F3"));
  Pesquisar1->OnClick = [this](ui::TObject* s) { Pesquisar1Click(s); };
  OK1 = PopupMenu1->AddItem(this, "OK1", "OK", ui::TextToShortCut("Enter"));
  OK1->OnClick = [this](ui::TObject* s) { OK1Click(s); };
  Cancela1 = PopupMenu1->AddItem(this, "Cancela1", "Cancela", ui::TextToShortCut("Esc"));
  Cancela1->OnClick = [this](ui::TObject* s) { Cancela1Click(s); };
  SetPopupMenu(PopupMenu1);
  // The edit has a menu of its own because both menus use Enter: on the form's menu it means OK,
  // on this one it starts the search.
  PopupMenu2 = ui::Make<ui::TPopupMenu>(this, "PopupMenu2");
  Localizar1 = PopupMenu2->AddItem(this, "Localizar1", "Localizar", ui::TextToShortCut("Enter"));
  Localizar1->OnClick = [this](ui::TObject* s) { Localizar1Click(s); };
  Word_Search->SetPopupMenu(PopupMenu2);
}

void TPesquisaBase::B_OKClick(ui::TObject*) { SetModalResult(ui::mrOk); }
void TPesquisaBase::B_CancelaClick(ui::TObject*) { SetModalResult(ui::mrCancel); }
// The menu items go through the buttons, so a handler that a derived form puts on a button serves
// its shortcut as well.
void TPesquisaBase::OK1Click(ui::TObject*) { B_OK->Click(); }
void TPesquisaBase::Cancela1Click(ui::TObject*) { B_Cancela->Click(); }
void TPesquisaBase::Pesquisar1Click(ui::TObject*) { B_Localiza->Click(); }

void TPesquisaBase::Localizar1Click(ui::TObject*) {
  // Cleared before the click because the search reports back through this flag. With several rows
  // found the focus stays where it is for a narrower search; a single row may already have closed
  // the dialog through OK. In the remaining cases the focus moves on to the grid.
  severalFound_ = false;
  B_Localiza->Click();
  if (severalFound_ || ModalResult() != ui::mrNone) return;
  if (GridControl()->CanFocus()) GridControl()->SetFocus();
}

void TPesquisaBase::Word_SearchChange(ui::TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TPesquisaBase::Word_SearchKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_RETURN) B_Localiza->Click();
}

// Builds the condition from the panel. With field NOME, text "silva", "Maiúsculas" and "Contendo"
// it compares Upper of the quoted NOME with LIKE '%SILVA%'. The column and the text are folded
// together, since folding only one of them would miss rows; "Idêntico" leaves both as they are.
std::string TPesquisaBase::SearchLine() const {
  std::string field = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Items()[ComboBox1->ItemIndex()] : std::string();
  std::string column = QuotedName(field);
  std::string text = Word_Search->Text();
  if (RadioMaiuscula->Checked()) {
    text = core::AnsiUpperCase(text);
    column = "Upper(" + column + ")";
  } else if (RadioMinuscula->Checked()) {
    text = core::AnsiLowerCase(text);
    column = "Lower(" + column + ")";
  }
  // The text only ever becomes a literal with its quotes doubled, so it cannot change the statement.
  text = core::Trim(text);
  // With no operator chosen the search falls back to "Contendo".
  std::string op = ComboBox2->ItemIndex() >= 0 ? ComboBox2->Items()[ComboBox2->ItemIndex()] : "Contendo";
  std::string predicate;
  if (op == "Contendo") predicate = "LIKE " + QuotedLiteral("%" + text + "%");
  else if (op == "Iniciado") predicate = "LIKE " + QuotedLiteral(text + "%");
  else if (op == "Finalizado") predicate = "LIKE " + QuotedLiteral("%" + text);
  else predicate = op + " " + QuotedLiteral(text);
  return "WHERE " + column + " " + predicate;
}

void TPesquisaBase::ReplaceSearchLine() {
  db::TStringList& sql = Query.SQL();
  sql.BeginUpdate();
  // The last marker is the one that counts, because the caller's statement stands above the outer
  // markers and may hold markers itself.
  int where = LastLineHolding(sql, kWhereMarker);
  int orderBy = LastLineHolding(sql, kOrderByMarker);
  if (where >= 0 && orderBy > where)
    for (int i = where; i < orderBy; ++i) sql.Delete(where);
  // Without a search marker the condition goes in front of the order marker, or to the end when
  // that is missing too.
  if (where < 0) where = orderBy >= 0 ? orderBy : sql.Count();
  sql.Insert(where, kWhereMarker);
  sql.Insert(where + 1, SearchLine());
  sql.EndUpdate();
}

// Decides what follows a search. No row leaves the dialog as it is, a single row is accepted at
// once where chooseSingleRow_ allows it, and several rows put the cursor back on the first and set
// severalFound_ for Localizar1Click.
void TPesquisaBase::CountRows() {
  severalFound_ = false;
  // Whether one row or several were found needs no more than the second row.
  if (Query.IsEmpty()) return;
  const bool several = Query.FetchUpTo(1);
  if (!several && chooseSingleRow_) {
    B_OK->Click();
  } else if (several) {
    Query.First();
    severalFound_ = true;
  }
}

// ---- TF_PesquisaGlobal5 ------------------------------------------------------------------------------
TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::TComponent* owner) : TPesquisaBase(owner) {
  SetName("F_PesquisaGlobal5");
  // The grid shows a window of rows: a lookup over a large table opens without reading it all.
  Query.SetFetchOnDemand(true);
  DBGrid1 = ui::Make<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DataSource1);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetOptions(ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                      ui::dgTitleClick);
  DBGrid1->SetPopupMenu(PopupMenu1);
  DBGrid1->OnDblClick = [this](ui::TObject* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::TColumn* c) { DBGrid1TitleClick(c); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  // Hangs on AfterOpen because a search opens the query again, and the ROWID column has to be
  // hidden each time.
  Query.AfterOpen = [this](db::TDataSet& ds) { QueryAfterOpen(ds); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

core::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  return Open(SQL, {}, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

core::Variant TF_PesquisaGlobal5::Open(const std::string& SQL,
                                       const std::vector<std::pair<std::string, core::Variant>>& Params,
                                       int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                       const std::string& OrderField) {
  Query.Close();
  // The caller's statement becomes an inner query, so conditions and ordering apply to its result
  // columns by name, whatever joins or conditions it has itself. The ORDER BY line goes below its
  // marker, where ReplaceSearchLine does not reach it.
  std::vector<std::string> lines{"SELECT * FROM ("};
  AddLines(lines, SQL);
  lines.insert(lines.end(), {")", kWhereMarker, kOrderByMarker});
  if (!core::Trim(OrderField).empty()) lines.push_back("ORDER BY " + QuotedName(core::Trim(OrderField)));
  Query.SQL().Assign(lines);
  // A value the statement does not use is left out, so one set of values serves its variants.
  for (const auto& [name, value] : Params)
    if (db::TParam* p = Query.Params().FindParam(name)) p->SetValue(value);
  // Covers the early returns and exceptions too. The value returned at the end is read before this
  // guard closes the query.
  core::ScopeExit closeAfter([this] { Query.Close(); });
  Query.Open();

  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->SetItems(Query.FieldNames());
    // DefaultField counts the result columns from 1, ROWID included, so the entry is chosen before
    // ROWID is removed. With ROWID, CODIGO and NOME, a default of 3 chooses NOME, which stays
    // chosen when the list shrinks to two entries.
    SelectEntry(ComboBox1, DefaultField - 1);
    // Removing an entry before the chosen one keeps that field chosen.
    for (int i = static_cast<int>(ComboBox1->Items().size()) - 1; i >= 0; --i)
      if (IsRowId(ComboBox1->Items()[i])) ComboBox1->DeleteItem(i);
    // When the removal leaves nothing chosen, the first remaining field steps in.
    if (ComboBox1->ItemIndex() < 0) SelectEntry(ComboBox1, 0);
    SelectEntry(ComboBox2, DefaultOperator - 1);
    // The tag tells FormShow where the focus goes: 1 to the search text, 0 to the grid.
    SetTag(1);
  } else {
    B_Localiza->SetVisible(false);
    Panel1->SetVisible(false);
    Pesquisar1->SetEnabled(false);
    SetTag(0);
  }
  // A null variant stands for a cancel as well as for an empty result. A ResultField outside 1 to
  // FieldCount gives null too.
  if (ShowModal() != ui::mrOk || !Query.Active() || Query.IsEmpty()) return core::Variant();
  if (ResultField < 1 || ResultField > Query.FieldCount()) return core::Variant();
  // Hidden columns count in ResultField, so a lookup can return the ROWID that the grid does not
  // show.
  return Query.Fields(ResultField - 1).Value();
}

void TF_PesquisaGlobal5::FormShow(ui::TObject*) {
  if (Tag() == 1 && Word_Search->CanFocus()) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else if (DBGrid1->CanFocus()) {
    SetActiveControl(DBGrid1);
  }
}

void TF_PesquisaGlobal5::B_LocalizaClick(ui::TObject*) {
  {
    // The block ends the hourglass before CountRows, which may accept the row and close the
    // dialog.
    ui::TCursorGuard hourglass(ui::crHourGlass);
    ReplaceSearchLine();
    Query.Open();
  }
  CountRows();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(ui::TObject*) { B_OK->Click(); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(ui::TColumn* Column) {
  if (!Column) return;
  OrdenaQuery(Query, Column->FieldName(), WhereMarkerRule::Never);
}

// Only hides the column; the field stays in the dataset, where Open can still read it.
void TF_PesquisaGlobal5::QueryAfterOpen(db::TDataSet& DataSet) {
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    if (IsRowId(DataSet.Fields(i).FieldName())) DataSet.Fields(i).SetVisible(false);
}

// ---- TF_PesquisaGlobal5Report ------------------------------------------------------------------------
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::TComponent* owner) : TPesquisaBase(owner) {
  SetName("F_PesquisaGlobal5Report");
  Query.SetCachedUpdates(true);
  Query.SetUpdateObject(&UpdateQuery);  // no statements: the marks stay in memory

  cxGrid1 = ui::Make<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1->SetAlign(ui::TAlign::alClient);
  cxGrid1->SetPopupMenu(PopupMenu1);
  cxGrid1DBTableView1 = ui::Make<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(&DataSource1);
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1Level1 = cxGrid1->AddLevel("cxGrid1Level1");
  cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
  // Open reaches the columns by index, so their order of creation matters: 0 is the check box, 1
  // to 9 hold data and 10 is grdAtivo. The checked and unchecked values match the 1 and 0 that
  // MarkAll writes to SEL.
  grdColunSelecionado = cxGrid1DBTableView1->CreateColumn("grdColunSelecionado");
  grdColunSelecionado->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  grdColunSelecionado->Properties().ValueChecked = core::Variant("1");
  grdColunSelecionado->Properties().ValueUnchecked = core::Variant("0");
  for (int i = 1; i <= 9; ++i) {
    auto* c = cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1Column" + std::to_string(i));
    c->Options.Editing = false;
    c->Properties().ReadOnly = true;
  }
  grdAtivo = cxGrid1DBTableView1->CreateColumn("grdAtivo");
  grdAtivo->SetVisible(false);
  cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::TcxGridTableView* v, ui::TcxCanvas& c,
                                                 const ui::TcxGridCellInfo& i, bool& d) {
    cxGrid1DBTableView1CustomDrawCell(v, c, i, d);
  };
  cxGrid1DBTableView1->OnDblClick = [this](ui::TObject* s) { cxGrid1DBTableView1DblClick(s); };

  // Beside the search line, where the user narrows the rows.
  pnlAtivo = ui::Make<ui::TPanel>(this, "pnlAtivo", Panel1);
  pnlAtivo->SetAlign(ui::TAlign::alRight);
  pnlAtivo->SetWidth(170);
  chkAtivos = ui::Make<ui::TCheckBox>(this, "chkAtivos", pnlAtivo);
  chkAtivos->SetCaption("Ativos");
  chkAtivos->SetChecked(true);
  chkInativos = ui::Make<ui::TCheckBox>(this, "chkInativos", pnlAtivo);
  chkInativos->SetCaption("Inativos");
  // The handlers are attached after the first SetChecked, so setting up the boxes does not start a
  // search.
  chkAtivos->OnClick = [this](ui::TObject* s) { chkClick(s); };
  chkInativos->OnClick = [this](ui::TObject* s) { chkClick(s); };

  pnlMultiplasSelecao = ui::Make<ui::TPanel>(this, "pnlMultiplasSelecao", this);
  pnlMultiplasSelecao->SetAlign(ui::TAlign::alBottom);
  auto button = [this](const char* name, const char* hint) {
    auto* b = ui::Make<ui::TSpeedButton>(this, name, pnlMultiplasSelecao);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
  };
  b_SelecionarTodos = button("b_SelecionarTodos", "Selecionar Todos");
  b_DesmarcarTodos = button("b_DesmarcarTodos", "Desmarcar Todos");
  b_InverterSelecao = button("b_InverterSelecao", "Inverter Seleção");
  b_SelecionarTodos->OnClick = [this](ui::TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](ui::TObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](ui::TObject* s) { b_InverterSelecaoClick(s); };

  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

std::vector<std::string> TF_PesquisaGlobal5Report::BaseText() const {
  std::vector<std::string> lines{"SELECT T.*  FROM ("};
  AddLines(lines, parametrosPesquisa.Sql);
  lines.insert(lines.end(), {") T ", kWhereMarker, kOrderByMarker});
  return lines;
}

// Returns nullopt on a cancel, on an error or when there are too many columns, and an empty list
// when the user confirms with nothing chosen. ResetParameters runs on each of these ways out, so
// parametrosPesquisa is to be filled before each call.
std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
  core::ScopeExit closeAfter([this] { Query.Close(); });
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multiple);
    grdColunSelecionado->SetVisible(multiple);
    // The flag's name is spliced into the search, so it must be a plain column name.
    if (!p.nomeCampoAtivo.empty()) p.nomeCampoAtivo = spine::CheckedIdentifier(p.nomeCampoAtivo);

    Query.Close();
    // This first opening carries no condition and serves to learn the columns; FormShow runs the
    // real search once the dialog appears.
    Query.SQL().Assign(BaseText());
    Query.Open();

    // Only a result column really named ATIVO is taken for the flag (not INATIVO or a condition).
    if (p.nomeCampoAtivo.empty() && core::AnsiUpperCase(p.Sql).find("ATIVO") != std::string::npos &&
        Query.FindField("ATIVO"))
      p.nomeCampoAtivo = "ATIVO";
    const bool activeFilter = !p.nomeCampoAtivo.empty();
    pnlAtivo->SetVisible(activeFilter);

    std::vector<std::string> fields = Query.FieldNames();
    // With multiple selection one field is SEL and does not count as data. Eleven fields are
    // therefore accepted with SEL (10 data columns) but refused without it.
    int dataColumns = static_cast<int>(fields.size()) - (multiple ? 1 : 0);
    if (dataColumns > 10) {
      ResetParameters();
      return std::nullopt;
    }
    Panel1->SetVisible(true);
    ComboBox1->SetItems(fields);
    // Maps grid columns to fields. With multiple selection column 0 takes fields[0], so the
    // statement must return SEL first. Otherwise column 0 gets index -1 and is hidden, and column
    // 1 shows fields[0].
    const int offset = multiple ? 0 : 1;
    for (int col = 0; col <= 9; ++col) {
      ui::TcxGridColumn* c = cxGrid1DBTableView1->Columns(col);
      int field = col - offset;
      if (field >= 0 && field < static_cast<int>(fields.size())) {
        c->SetFieldName(fields[field]);
        c->SetCaption(col == 0 ? std::string() : Query.Fields(field).DisplayLabel());
        c->SetVisible(col != 0 || multiple);
      } else {
        // The form can be opened again with another statement, so columns not needed this time
        // must lose the field of the last one.
        c->SetFieldName({});
        c->SetVisible(false);
      }
    }
    // A tenth data column has no place of its own; the active flag keeps its column for the colours.
    grdAtivo->SetFieldName(activeFilter ? p.nomeCampoAtivo
                                        : (dataColumns == 10 ? fields.back() : std::string()));
    grdAtivo->SetVisible(false);

    // Runs backwards because a deletion moves the later entries up. SEL and the active flag are
    // not offered as search fields: they have check boxes of their own.
    for (int i = static_cast<int>(ComboBox1->Items().size()) - 1; i >= 0; --i) {
      const std::string& name = ComboBox1->Items()[i];
      if ((activeFilter && core::SameText(name, p.nomeCampoAtivo)) || (multiple && core::SameText(name, "SEL")))
        ComboBox1->DeleteItem(i);
    }
    cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = ComboBox1->Items().size() <= 3;
    // Unlike in TF_PesquisaGlobal5, the default is chosen after the removals, so it counts only
    // the entries left. With SEL, CODIGO and NOME, a default of 2 chooses NOME.
    SelectEntry(ComboBox1, p.DefaultField - 1);
    SelectEntry(ComboBox2, p.DefaultOperator - 1);
    SetTag(1);

    // Makes ResultField mean the same data column in both modes. A value of 1 is index 1 with
    // multiple selection, just after SEL, and index 0 without it.
    const int resultField = p.ResultField - (multiple ? 0 : 1);
    if (ShowModal() != ui::mrOk) {
      ResetParameters();
      return std::nullopt;
    }
    std::vector<std::string> chosen;
    if (resultField >= 0 && resultField < Query.FieldCount()) {
      db::TField& result = Query.Fields(resultField);
      if (!multiple) {
        if (!Query.IsEmpty()) chosen.push_back(result.AsString());
      } else if (Query.RecordCount() == 1) {
        // A result of one row is taken even when the user did not mark it.
        Query.First();
        chosen.push_back(result.AsString());
      } else {
        // With more rows only the marked ones are returned, and a null SEL counts as unmarked. The
        // controls are disabled so that the grid does not follow the cursor through the whole
        // loop.
        db::TField& sel = Query.FieldByName("SEL");
        Query.DisableControls();
        Query.First();
        while (!Query.Eof()) {
          if (!sel.IsNull() && sel.AsFloat() == 1) chosen.push_back(result.AsString());
          Query.Next();
        }
        Query.EnableControls();
      }
    }
    ResetParameters();
    return chosen;
  } catch (...) {
    ResetParameters();
    // A broken statement must not look like a cancel: the user sees why nothing was chosen.
    ui::Application().HandleException(this);
    return std::nullopt;
  }
}

void TF_PesquisaGlobal5Report::FormShow(ui::TObject*) {
  // While this flag is set chkClick does nothing, so resetting the two boxes does not start
  // searches of its own. One search follows at the end, with active rows only when the statement
  // has a flag.
  showing_ = true;
  if (Word_Search->CanFocus()) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  }
  chkAtivos->SetChecked(true);
  chkInativos->SetChecked(false);
  showing_ = false;
  B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::chkClick(ui::TObject*) {
  if (!showing_ && Visible()) B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(ui::TObject*) {
  // Open shows this panel only when there is a flag column, so its visibility tells whether the
  // filter applies.
  const bool activeFilter = pnlAtivo->Visible();
  if (activeFilter && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  {
    ui::TCursorGuard hourglass(ui::crHourGlass);
    Query.Close();
    // The text is built anew each time because the flag condition goes below the order marker,
    // where ReplaceSearchLine would not remove it.
    Query.SQL().Assign(BaseText());
    ReplaceSearchLine();
    if (activeFilter) {
      // The line begins with AND because ReplaceSearchLine has just written a WHERE, even for an
      // empty text, where "Contendo" gives LIKE '%%'. Active alone adds "AND ATIVO = 1", inactive
      // alone "= 0", and both together add an empty line.
      const std::string& campo = parametrosPesquisa.nomeCampoAtivo;
      std::string line;
      if (chkAtivos->Checked() && !chkInativos->Checked()) line = " AND " + campo + " = 1 ";
      else if (!chkAtivos->Checked() && chkInativos->Checked()) line = " AND " + campo + " = 0 ";
      Query.SQL().Add(line);
    }
    Query.Open();
  }
  CountRows();
}

// A mode of 1 marks, 0 clears and -1 flips the rows: a flip turns null or 0 into 1, and 1 into 0.
// It works on the data rows present in the grid's view and skips group rows; when the view has no
// data rows it takes the whole query.
void TF_PesquisaGlobal5Report::MarkAll(int mode) {
  if (!Query.Active() || Query.IsEmpty()) return;
  db::TField& sel = Query.FieldByName("SEL");
  db::TBookmark here = Query.GetBookmark();
  auto& rows = cxGrid1DBTableView1->ViewData();
  // The record numbers are gathered first, so the loop that edits does not depend on the view
  // while rows are being posted.
  std::vector<int> records;
  for (int i = 0; i < rows.RowCount(); ++i)
    if (rows.Rows(i)->IsData()) records.push_back(rows.Rows(i)->RecordIndex());
  if (records.empty())
    for (int i = 0; i < Query.RecordCount(); ++i) records.push_back(i);
  for (int record : records) {
    // Record indexes start at 0, record numbers at 1.
    Query.SetRecNo(record + 1);
    bool marked = !sel.IsNull() && sel.AsFloat() == 1;
    bool mark = mode == 1 || (mode == -1 && !marked);
    Query.Edit();
    sel.SetAsInteger(mark ? 1 : 0);
    Query.Post();
  }
  if (Query.BookmarkValid(here)) Query.GotoBookmark(here);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(ui::TObject*) { MarkAll(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(ui::TObject*) { MarkAll(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(ui::TObject*) { MarkAll(-1); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(ui::TObject*) {
  // Marks the clicked row before confirming, since Open returns marked rows when there are
  // several. Rows marked earlier are returned along with it.
  if (parametrosPesquisa.utilizaMultiplasSelecao && Query.Active() && !Query.IsEmpty()) {
    Query.Edit();
    Query.FieldByName("SEL").SetAsInteger(1);
    Query.Post();
  }
  B_OK->Click();
}

// Sets colours only. Selection wins over the flag colour; among the other rows, those whose flag
// is not 1 are written in red, a null flag included.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::TcxGridTableView*, ui::TcxCanvas& ACanvas,
                                                                 const ui::TcxGridCellInfo& AViewInfo, bool&) {
  if (AViewInfo.Selected) {
    ACanvas.Brush.Color = kSelectedColor;
    ACanvas.Font.Color = ui::clWhite;
    return;
  }
  ACanvas.Font.Color = ui::clBlack;
  // The panel must be checked first: without a flag, grdAtivo may be bound to the tenth data
  // column, whose values say nothing about active rows.
  if (pnlAtivo->Visible() && AViewInfo.Row) {
    core::Variant flag = AViewInfo.Row->Values(grdAtivo->Index());
    if (flag.IsNull() || flag.AsString() != "1") ACanvas.Font.Color = ui::clRed;
  }
}

// ---- older variants ------------------------------------------------------------------------------------
TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::TComponent* owner) : TF_PesquisaGlobal5(owner) {
  SetName("F_PesquisaGlobal2");
  // The same operators in another order, so a DefaultOperator of 1 means "Contendo" here and
  // "Iniciado" in the base form. SearchLine goes by the text of the entry and works with either
  // list.
  ComboBox2->SetItems({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  B_Localiza->SetName("B_Pesquisa");
  B_Localiza->SetCaption("&Pesquisar");
  Query.AfterOpen = nullptr;  // this variant shows every column
  // A single hit leaves the dialog open, and a search started with Localizar1 then moves the focus
  // to the grid.
  chooseSingleRow_ = false;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(ui::TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_PesquisaGlobal");
  SetCaption("Pesquisa ");
  Query.SetName("Query");
  Query.SetDatabaseName(spine::kDatabaseName);
  DataSource1.SetName("DataSource1");
  DataSource1.SetDataSet(&Query);
  B_OK = AddToolButton("B_OK", "&OK", "");
  B_OK->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrOk); };
  B_Cancela = AddToolButton("B_Cancela", "&Cancela", "");
  B_Cancela->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrCancel); };
  B_Localiza = AddToolButton("B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  Panel1 = ui::Make<ui::TPanel>(this, "Panel1", this);
  Panel1->SetAlign(ui::TAlign::alTop);
  ComboBox1 = ui::Make<ui::TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // B_LocalizaClick goes by these positions: 1 is "Iniciado por", 2 is "Finalizado por" and the
  // rest searches anywhere in the text.
  ComboBox1->SetItems({"Conteúdo", "Iniciado por", "Finalizado por"});
  ComboBox1->SetItemIndex(0);
  Word_Search = ui::Make<ui::TEdit>(this, "Word_Search", Panel1);
  DBGrid1 = ui::Make<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DataSource1);
  DBGrid1->SetReadOnly(true);
  DBGrid1->OnDblClick = [this](ui::TObject*) { B_OK->Click(); };
  DBGrid1->OnTitleClick = [this](ui::TColumn* c) { DBGrid1TitleClick(c); };
}

core::Variant TF_PesquisaGlobal::Open() {
  // Emptied first, so after a cancel GetResults gives null instead of values from an earlier run.
  results_.clear();
  core::ScopeExit closeAfter([this] { Query.Close(); });
  Panel1->SetVisible(WordSearch);
  B_Localiza->SetVisible(WordSearch);
  Query.Close();
  Query.Open();
  if (ShowModal() != ui::mrOk || Query.IsEmpty()) return core::Variant();
  // Copies the whole chosen row, because the query is closed when Open returns while GetResults
  // may still be asked for other columns.
  for (int i = 0; i < Query.FieldCount(); ++i) results_.push_back(Query.Fields(i).Value());
  return GetResults(ResultField);
}

// Index counts from 1; outside the row, or when nothing was chosen, the result is null.
core::Variant TF_PesquisaGlobal::GetResults(int Index) const {
  if (Index < 1 || Index > static_cast<int>(results_.size())) return core::Variant();
  return results_[static_cast<size_t>(Index - 1)];
}

// Passes the text through the WordSearch parameter, which the caller's statement must have. The
// text is trimmed and put in upper case, so " ana " with "Iniciado por" becomes "ANA%", and the
// statement has to compare it with upper-case values.
void TF_PesquisaGlobal::B_LocalizaClick(ui::TObject*) {
  ui::TCursorGuard hourglass(ui::crHourGlass);
  std::string text = core::AnsiUpperCase(core::Trim(Word_Search->Text()));
  switch (ComboBox1->ItemIndex()) {
    case 1: text = text + "%"; break;
    case 2: text = "%" + text; break;
    default: text = "%" + text + "%"; break;
  }
  Query.Close();
  Query.ParamByName("WordSearch").SetAsString(text);
  Query.Open();
}

// Sorts by the clicked column by taking the statement apart and writing a new ORDER BY. The first
// click on a column sorts ascending, the next one descending.
void TF_PesquisaGlobal::DBGrid1TitleClick(ui::TColumn* Column) {
  if (!Column) return;
  const std::string previous = Query.SQL().Text();
  // Values are kept by position and put back after the text is replaced. The WHERE part is carried
  // over, so its parameters keep their order.
  std::vector<core::Variant> values;
  for (int i = 0; i < Query.ParamCount(); ++i) values.push_back(Query.Params()[i].Value());
  auto restoreParams = [&] {
    for (int i = 0; i < Query.ParamCount() && i < static_cast<int>(values.size()); ++i)
      Query.Params()[i].SetValue(values[static_cast<size_t>(i)]);
  };

  // The lower-case copy serves only to find the keywords; the pieces are cut from the original, so
  // literals keep their case.
  const std::string lower = core::LowerCase(previous);
  const size_t where = lower.find("where");
  const size_t orderBy = lower.find("order by");
  // npos is the largest size_t, so the minimum is the keyword that comes first, and npos only when
  // neither is there.
  const size_t firstEnd = std::min(where, orderBy);
  std::string text = previous.substr(0, firstEnd == std::string::npos ? previous.size() : firstEnd);
  std::string ordering = orderBy == std::string::npos ? std::string() : previous.substr(orderBy + 8);
  if (where != std::string::npos) {
    size_t end = orderBy != std::string::npos && orderBy > where ? orderBy : previous.size();
    text += " where " + core::Trim(previous.substr(where + 5, end - where - 5));
  }
  const std::string field = QuotedName(Column->FieldName());
  // The comment written behind the field records the direction. Another column finds no match in
  // the old ordering and so starts ascending.
  const bool ascending = ordering.find(field + " ASC /* ORDER ASC */") != std::string::npos;
  text += " order by " + field + (ascending ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");

  Query.Close();
  Query.SQL().SetText(text);
  restoreParams();
  try {
    Query.Open();
  } catch (const std::exception&) {
    ui::MessageDlg("Erro no filtro!", ui::TMsgDlgType::mtError, ui::mbOK);
    // Goes back to the statement that worked, with its values, so the grid shows rows again. Abort
    // then ends the event with the silent exception, and the user sees no second message.
    Query.SQL().SetText(previous);
    restoreParams();
    Query.Open();
    core::Abort();
  }
}

}  // namespace framework
