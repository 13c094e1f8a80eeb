/*
 * Exercises data-bound controls against small in-memory datasets and checks both directions of the
 * binding. Moving, editing, closing or reopening a dataset must change what the controls show, and
 * a user's typing, click or choice must reach the field at the right moment. Two forms supply most
 * of the controls, one with two rows of sample data and one with labelled number and date edits;
 * tests add grids, combos or a navigator of their own. Typed text waits in the edit until the
 * focus leaves or the dataset posts, while choices are written at once. Steps inside a test build
 * on each other, so their order matters.
 */
#include "platform/ui/dbctrls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/clientdataset.h"
#include "platform/core/textforms.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/ui/shown_form.h"
#include "tests/platform/ui/table.h"

namespace ui {
namespace {

using core::Variant;
using testing::TestDriver;

// Two rows bound to one control of each basic kind, plus an unbound edit. Creation order matters
// to the tests: Tab from Peso is expected to land on Ativo.
struct DataForm : TForm {
  explicit DataForm(TComponent* o) : TForm(o) {
    data.FieldDefs().Add("NOME", db::ftString, 30);
    data.FieldDefs().Add("PESO", db::ftFloat);
    data.FieldDefs().Add("ATIVO", db::ftString, 1);
    data.FieldDefs().Add("UF", db::ftString, 2);
    data.CreateDataSet();
    // UF is left unset in both rows, so it stays null: the grid shows it as an empty cell and the
    // combo has no item chosen. Only the first element names std::tuple; the second takes its type
    // from it.
    for (auto [nome, peso, ativo] : {std::tuple{"ALCATRA", 1.5, "S"}, {"PICANHA", 2.25, "N"}}) {
      data.Append();
      data.FieldByName("NOME").SetAsString(nome);
      data.FieldByName("PESO").SetAsFloat(peso);
      data.FieldByName("ATIVO").SetAsString(ativo);
      data.Post();
    }
    // Appending leaves the cursor on PICANHA; the tests count on starting at ALCATRA.
    data.First();
    // Three fixed decimals, so 1.5 shows as "1,500" and 2.25 as "2,250" with a decimal comma.
    data.FieldByName("PESO").SetDisplayFormat(",0.000");
    source.SetDataSet(&data);
    Nome = Make<TDBEdit>(this, "Nome", this);
    Peso = Make<TDBEdit>(this, "Peso", this);
    Ativo = Make<TDBCheckBox>(this, "Ativo", this);
    Uf = Make<TDBComboBox>(this, "Uf", this);
    Plain = Make<TEdit>(this, "Plain", this);
    Nome->SetDataField("NOME");
    Peso->SetDataField("PESO");
    Ativo->SetDataField("ATIVO");
    Ativo->ValueChecked = "S";
    Ativo->ValueUnchecked = "N";
    Uf->SetItems({"RS", "SC", "PR"});
    Uf->SetDataField("UF");
    // The list is typed by the base class, so the cast back is valid only while it holds nothing
    // but TDBEdit.
    for (auto* c : std::initializer_list<TWinControl*>{Nome, Peso}) static_cast<TDBEdit*>(c)->SetDataSource(&source);
    Ativo->SetDataSource(&source);
    Uf->SetDataSource(&source);
  }
  db::TClientDataSet data;
  db::TDataSource source;
  TDBEdit *Nome, *Peso;
  TDBCheckBox* Ativo;
  TDBComboBox* Uf;
  TEdit* Plain;
};

using DataControls = uitest::ShownForm<DataForm>;

TEST_F(DataControls, ShowTheCurrentRowFormattedUnlessFocused) {
  EXPECT_EQ(f->Nome->Text(), "ALCATRA");
  EXPECT_EQ(f->Peso->Text(), "1,500") << "display format while not focused";
  EXPECT_TRUE(f->Ativo->Checked());
  // Focus would switch the edit to the field's edit format; PESO has none, so the display format
  // must go on being used.
  ui.Focus(*f->Peso);
  EXPECT_EQ(f->Peso->Text(), "1,500") << "while focused, the same decimals (no edit format of its own)";
  // Peso still has the focus here: a focused edit with nothing pending must follow the row as the
  // others do.
  f->data.Next();
  EXPECT_EQ(f->Nome->Text(), "PICANHA");
  EXPECT_EQ(f->Peso->Text(), "2,250");
  EXPECT_FALSE(f->Ativo->Checked());
  f->data.Close();
  EXPECT_EQ(f->Nome->Text(), "");
}

TEST_F(DataControls, LeavingWritesThePendingTextBeforeTheExitHandler) {
  std::string seen;
  // The handler reads the field and not the edit, so it would see "ALCATRA" if the write came
  // after OnExit.
  f->Nome->OnExit = [&](TComponent*) { seen = f->data.FieldByName("NOME").AsString(); };
  ui.Focus(*f->Nome);
  f->Nome->SelectAll();
  ui.Type("MAMINHA");
  EXPECT_EQ(f->data.State(), db::dsEdit) << "typing put the dataset into edit";
  EXPECT_EQ(f->data.FieldByName("NOME").AsString(), "ALCATRA") << "not written while typing";
  ui.Tab();
  EXPECT_EQ(seen, "MAMINHA");
  // Leaving the edit only filled the record being edited; posting must keep that value.
  f->data.Post();
  EXPECT_EQ(f->data.FieldByName("NOME").AsString(), "MAMINHA");
}

TEST_F(DataControls, ARefusedValueKeepsTheFocusAndEscPutsTheFieldBack) {
  // Throwing is how the handler refuses a value: -3 is below 0, so the write made on leaving fails
  // and the focus stays.
  f->data.FieldByName("PESO").OnValidate = [](db::TField& field) {
    if (field.AsFloat() < 0) throw core::Exception("Peso negativo");
  };
  ui.Focus(*f->Peso);
  f->Peso->SelectAll();
  ui.Type("-3");
  EXPECT_FALSE(ui.Tab());
  EXPECT_EQ(ui.FocusedName(), "Peso");
  EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{"Peso negativo"});
  // Without Esc the edit would still hold "-3" and the next Tab would be refused again. Esc brings
  // back the field's 1.5 in its display format, after which leaving succeeds.
  ui.Escape();
  EXPECT_EQ(f->Peso->Text(), "1,500");
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "Ativo");
}

// A text field's size is the edit's limit, typed or pasted, unless the form set one of its own.
TEST_F(DataControls, AnEditStopsAtItsTextFieldsSize) {
  EXPECT_EQ(f->Nome->MaxLength(), 30);
  EXPECT_EQ(f->Peso->MaxLength(), 0) << "a number field has no length";
  ui.Focus(*f->Nome);
  f->Nome->SelectAll();
  // Forty characters are typed over the selection; the last ten must be dropped.
  ui.Type(std::string(40, 'a'));
  EXPECT_EQ(f->Nome->TextLength(), 30);
  f->Nome->SelectAll();
  // The limit counts characters, not bytes: "ção" is three characters though five bytes in UTF-8,
  // so 30 - 3 = 27 of the forty pasted letters fit.
  ui.Type("ção");
  Clipboard().SetText(std::string(40, 'b'));
  ui.Type("\x16");  // Ctrl+V
  EXPECT_EQ(f->Nome->Text(), "ção" + std::string(27, 'b'));
  ui.Tab();
  EXPECT_EQ(f->data.FieldByName("NOME").AsString(), "ção" + std::string(27, 'b'));
  auto* own = Make<TDBEdit>(f, "Own", f);
  // Set before the edit is bound, so the binding has the chance to overwrite 5 with the field's 30
  // and must not.
  own->SetMaxLength(5);
  own->SetDataField("NOME");
  own->SetDataSource(&f->source);
  EXPECT_EQ(own->MaxLength(), 5);
  // A memo on a text field stops there too: the save would refuse the rest without the user seeing why.
  auto* memo = Make<TDBMemo>(f, "Memo", f);
  memo->SetDataField("NOME");
  memo->SetDataSource(&f->source);
  EXPECT_EQ(memo->MaxLength(), 30);
  ui.Focus(*memo);
  // The field already holds 30 characters; without selecting them there would be no room for the
  // typed text.
  memo->SelectAll();
  ui.Type(std::string(40, 'm'));
  EXPECT_EQ(memo->TextLength(), 30);
}

TEST_F(DataControls, PostingWritesWhatAFocusedEditHolds) {
  ui.Focus(*f->Nome);
  f->Nome->SelectAll();
  ui.Type("FRALDINHA");
  // The edit has not been left, so Post itself must collect the pending text before it saves, and
  // must do so without moving the focus.
  f->data.Post();
  EXPECT_EQ(f->data.FieldByName("NOME").AsString(), "FRALDINHA");
  EXPECT_EQ(ui.FocusedName(), "Nome");
}

TEST_F(DataControls, AReadOnlySourceRefusesTypingAndChoicesWriteAtOnce) {
  // With AutoEdit off the control may not put the dataset into edit, so the key is dropped and the
  // text stays as it was.
  f->source.SetAutoEdit(false);
  ui.Focus(*f->Nome);
  ui.Type("X");
  EXPECT_EQ(f->Nome->Text(), "ALCATRA");
  EXPECT_EQ(f->data.State(), db::dsBrowse);
  f->source.SetAutoEdit(true);

  // The first row holds "S", so the click turns it to "N". The field is read straight away, with
  // no Tab in between: a check box does not wait for the focus to leave.
  ui.Click(*f->Ativo);
  EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), "N");
  EXPECT_FALSE(f->Ativo->Checked());
  std::string inHandler;
  f->Uf->OnChange = [&](TComponent*) { inHandler = f->data.FieldByName("UF").AsString(); };
  // Index 1 of RS, SC, PR.
  input::Select(*f->Uf, 1);
  EXPECT_EQ(inHandler, "SC") << "the field holds the choice when the handler runs";
  // Both choices were made in one unposted edit, so a single Cancel undoes them: UF is null again,
  // which means no item, and ATIVO is back to "S".
  f->data.Cancel();
  EXPECT_EQ(f->Uf->ItemIndex(), -1);
  EXPECT_TRUE(f->Ativo->Checked());
}

TEST_F(DataControls, GridLibraryCheckBoxTellsOnlyTheUsersChanges) {
  auto* box = Make<TcxDBCheckBox>(f, "cxDBCheckBox1", f);
  box->ValueChecked = "S";
  box->ValueUnchecked = "N";
  box->SetDataField("ATIVO");
  box->SetDataSource(&f->source);
  int changes = 0;
  // Counts calls, so that a change coming from the data can be told from one made by the user.
  box->Properties.OnChange = [&](TComponent*) { ++changes; };
  f->data.Next();  // the data changes the box
  EXPECT_FALSE(box->Checked());
  ui.Click(*box);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), "S");
  EXPECT_EQ(changes, 1);
  // A read-only box must ignore the click altogether; the count stays at 1.
  box->ReadOnly = true;
  ui.Click(*box);
  EXPECT_EQ(changes, 1);
  box->ReadOnly = false;
  // The field can be cleared directly because the earlier click left the dataset in edit.
  f->data.FieldByName("ATIVO").Clear();
  EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed) << "a null field";
  ui.Click(*box);
  EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), "S") << "a grayed box becomes checked";
  EXPECT_FALSE(box->IsExactly<TDBCheckBox>() || box->Is<TCheckBox>()) << "not a standard check box";
  // The handler captures a local by reference, while the form that holds the box outlives this
  // test body; freeing the box here ends the handler before the local goes.
  TComponent::Free(box);
}

TEST_F(DataControls, DataRadioGroupClicksOnlyForTheUsersChoice) {
  auto* group = Make<TDBRadioGroup>(f, "DBRadioGroup1", f);
  group->SetItems({"Sim", "Não"});
  // Matched to the items by position: "S" in the field chooses item 0, "Sim", and choosing item 1
  // writes "N".
  group->Values = {"S", "N"};
  group->SetDataField("ATIVO");
  group->SetDataSource(&f->source);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  EXPECT_EQ(group->ItemIndex(), 0);
  f->data.Next();  // the data moves the choice
  EXPECT_EQ(group->ItemIndex(), 1);
  f->data.Edit();
  // A write by code moves the choice just as a row change does, and neither may count as a click.
  f->data.FieldByName("ATIVO").SetAsString("S");
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(clicks, 0);
  // Stands for the user's pick: it must write the value of item 1 and call OnClick once.
  group->UserSelect(1);
  EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), "N");
  EXPECT_EQ(clicks, 1);
  f->data.Cancel();
  TComponent::Free(group);
}

// The user's pick also moves the list to the row picked, which the close-up handlers read.
TEST_F(DataControls, LookupComboShowsTheListTextOfItsKeyAndWritesTheKey) {
  db::TClientDataSet list;
  list.FieldDefs().Add("ID", db::ftInteger);
  list.FieldDefs().Add("DESCRICAO", db::ftString, 20);
  list.CreateDataSet();
  for (auto [id, d] : {std::pair{0, "Nenhuma"}, {7, "Natal"}}) {
    list.Append();
    list.FieldByName("ID").SetAsInteger(id);
    list.FieldByName("DESCRICAO").SetAsString(d);
    list.Post();
  }
  db::TDataSource listSource;
  listSource.SetDataSet(&list);
  auto* combo = Make<TDBLookupComboBox>(f, "Campanha", f);
  combo->SetListSource(&listSource);
  combo->KeyField = "ID";
  combo->ListField = "DESCRICAO";
  // The combo has no data source here, so the key is held by the combo itself. Key 0 is an
  // ordinary key with a row of its own and must not be taken for an empty one.
  combo->SetKeyValue(Variant(0));
  EXPECT_EQ(combo->DisplayText(), "Nenhuma");
  EXPECT_EQ(combo->ListItems(), (std::vector<std::string>{"Nenhuma", "Natal"}));
  int clicks = 0;
  std::string fechou;
  combo->OnClick = [&](TComponent*) { ++clicks; };
  combo->OnCloseUp = [&](TComponent*) { fechou = list.FieldByName("DESCRICAO").AsString(); };
  // Filling the list left its cursor on "Natal", the very row picked next. Moving it to "Nenhuma"
  // makes the OnCloseUp check prove that the pick moved the list.
  list.First();
  input::Select(*combo, 1);
  EXPECT_EQ(combo->KeyValue().AsInteger(), 7);
  EXPECT_EQ(combo->DisplayText(), "Natal");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(fechou, "Natal");
  // The combo refers to the local list source and its handlers to locals, so it must go before
  // they do.
  TComponent::Free(combo);
}

TEST_F(DataControls, NavigatorInsertsAndDeletesWithOrWithoutAsking) {
  auto* nav = Make<TDBNavigator>(f, "Nav", f);
  nav->SetDataSource(&f->source);
  nav->ConfirmDelete = false;
  nav->BtnClick(nbInsert);
  EXPECT_EQ(f->data.State(), db::dsInsert);
  nav->BtnClick(nbCancel);
  // Deletes one of the two rows without a question. The inserted row was cancelled first, so it
  // does not count.
  nav->BtnClick(nbDelete);
  EXPECT_EQ(f->data.RecordCount(), 1);
  nav->ConfirmDelete = true;
  // The answer has to be given beforehand, since the question comes up inside BtnClick. Refusing
  // keeps the row, and the single dialog text recorded shows that the first delete did not ask.
  ui.Answer(mrCancel);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(f->data.RecordCount(), 1);
  EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Excluir registro?"});
}

TEST_F(DataControls, DateEditRefusesATextThatIsNoDate) {
  auto* date = Make<TcxDateEdit>(f, "Data", f);
  date->SetDate(46000);
  EXPECT_EQ(date->Text(), core::DateToStr(46000));
  EXPECT_EQ(date->Date(), 46000);
  ui.Focus(*date);
  // The shape is right but February has no day 31, so the text must be checked as a calendar date
  // and not only by its pattern.
  date->SetText("31/02/2026");
  EXPECT_FALSE(ui.Tab());
  EXPECT_EQ(ui.FocusedName(), "Data");
  // An empty text counts as no date rather than a wrong one, so it lets the focus go.
  date->SetText("");
  EXPECT_TRUE(date->IsNull());
  EXPECT_TRUE(ui.Tab());
}

// A typed text a number or date field cannot take is refused in one form, naming the field as the
// user reads it: the label of the edit (its FocusControl, else the one before it on its line or
// just above it), unless the form labelled the field itself; an unbound date edit alike.
struct LabelledForm : TForm {
  // The positions are the test data here: each label is placed so that a different way of finding
  // an edit's caption is needed. Moving or resizing a control can change which label is found.
  explicit LabelledForm(TComponent* o) : TForm(o) {
    data.FieldDefs().Add("QTDE", db::ftInteger);
    data.FieldDefs().Add("PESO", db::ftFloat);
    data.FieldDefs().Add("ENTREGA", db::ftDate);
    data.FieldDefs().Add("VALOR", db::ftFloat);
    data.CreateDataSet();
    // One blank posted row gives the bound edits a record to work on, with all fields null.
    data.Append();
    data.Post();
    source.SetDataSet(&data);
    auto edit = [&](const char* name, const char* field, int left, int top) {
      auto* e = Make<TDBEdit>(this, name, this);
      e->SetBounds(left, top, 100, 21);
      e->SetDataField(field);
      e->SetDataSource(&source);
      return e;
    };
    auto label = [&](const char* name, const char* caption, int left, int top) {
      auto* l = Make<TLabel>(this, name, this);
      l->SetCaption(caption);
      l->SetBounds(left, top, 90, 14);
      return l;
    };
    // On the edit's line and to its left: it ends at 98 and the edit starts at 100. The message
    // must say Quantidade, without the accelerator mark and the colon.
    label("lbQtde", "&Quantidade:", 8, 12);
    Qtde = edit("Qtde", "QTDE", 100, 8);
    // Just above its edit: the label ends at 54 and the edit starts at 56.
    label("lbPeso", "Peso Médio", 8, 40);
    Peso = edit("Peso", "PESO", 8, 56);
    // A decoy on the same line as the Entrega edit but to its right, so it must not be taken as
    // that edit's caption.
    label("lbOutro", "Outro", 200, 100);
    // Far below the edit, so position alone would not find it; only FocusControl links the two.
    label("lbEntrega", "Entrega", 8, 300)->SetFocusControl(edit("Entrega", "ENTREGA", 8, 100));
    label("lbValor", "Valor", 8, 140);
    Valor = edit("Valor", "VALOR", 8, 156);
    // The label above the edit reads "Valor", yet the message must use this text: a label set on
    // the field wins over what the form shows nearby.
    data.FieldByName("VALOR").SetDisplayLabel("Valor Unitário");
    Solta = Make<TcxDateEdit>(this, "Solta", this);
    Solta->SetBounds(100, 200, 100, 21);
    // Made after its edit, so the caption has to be found by position and not by the order of
    // creation. The edit has no field to take a name from.
    label("lbSolta", "Data Inicial", 8, 204);
  }
  db::TClientDataSet data;
  db::TDataSource source;
  TDBEdit *Qtde, *Peso, *Valor;
  TcxDateEdit* Solta;
};

using LabelledControls = uitest::ShownForm<LabelledForm>;

TEST_F(LabelledControls, ATextAFieldCannotTakeIsRefusedUnderTheCaptionTheUserReads) {
  // Shared ending for the float fields. QTDE is an integer field and has its own wording, because
  // "1,5" is a fine number but not one it can hold.
  const std::string number = ": digite os algarismos com vírgula antes dos decimais e sem pontos (por exemplo 1234,5).";
  const std::string date = ": digite dia, mês e ano como dd/mm/aaaa (por exemplo 10/03/2026).";
  struct Caso {
    const char* edit;
    const char* typed;
    std::string said;
  } casos[] = {
      {"Qtde", "1,5", "\"1,5\" não é um número válido para o campo Quantidade: digite só algarismos, sem pontos nem "
                      "vírgula (por exemplo 1234)."},
      {"Peso", "abc", "\"abc\" não é um número válido para o campo Peso Médio" + number},
      {"Entrega", "31/02/2026", "\"31/02/2026\" não é uma data válida para o campo Entrega" + date},
      {"Entrega", "abc", "\"abc\" não é uma data válida para o campo Entrega" + date},
      {"Valor", "1e", "\"1e\" não é um número válido para o campo Valor Unitário" + number},
      {"Solta", "32/01/2026", "\"32/01/2026\" não é uma data válida para o campo Data Inicial" + date},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.edit + std::string(" ") + c.typed);
    // Looked up by name as the common base class, so bound edits and the unbound date edit go
    // through the same steps.
    auto* e = dynamic_cast<TCustomEdit*>(f->FindComponent(c.edit));
    ASSERT_TRUE(e && ui.Focus(*e));
    e->SelectAll();
    ui.Type(c.typed);
    EXPECT_FALSE(ui.Tab());
    EXPECT_EQ(ui.FocusedName(), c.edit);
    // Messages pile up over the cases, so only the last is compared; the check before it is needed
    // because back() on an empty vector is undefined.
    ASSERT_FALSE(ui.Exceptions().empty());
    EXPECT_EQ(ui.Exceptions().back(), c.said);
    // The refused text must go before the next case: left in place, it would hold the focus and
    // the ASSERT on Focus would end the test.
    ui.Escape();
    e->SetText("");
  }
  // What the fields can take, they take.
  ui.Focus(*f->Qtde);
  // The field is read only after the focus has moved on, since that is what writes the 12.
  ui.Type("12");
  ui.Focus(*f->Peso);
  EXPECT_EQ(f->data.FieldByName("QTDE").AsInteger(), 12);
}

// The standard data grid: columns per field until it has its own, the dataset's row is its row.
TEST_F(DataControls, DataGridFollowsTheDataSetAndItsColumns) {
  auto* grid = Make<TDBGrid>(f, "Grid", f);
  grid->SetDataSource(&f->source);
  ASSERT_EQ(grid->ColumnCount(), 4);
  EXPECT_EQ(grid->Columns(1)->TitleCaption(), "PESO");
  EXPECT_EQ(grid->Columns(1)->Alignment(), TAlignment::taRightJustify);
  auto rows = grid->DisplayRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"ALCATRA", "1,500", "S", ""}));
  EXPECT_TRUE(rows[0].focused);
  // Drawing colours come back as values; untouched cells keep the grid's own (clDefault).
  grid->OnDrawColumnCell = [&](TComponent*, TGridCanvas& canvas, int row, TColumn* column, TGridDrawState state) {
    // Cells are drawn for rows other than the current one, so the value is read by row number;
    // FieldByName alone would give the current row's.
    if (column->FieldName() == "ATIVO" && f->data.RowValue(row, f->data.FieldByName("ATIVO")).AsString() == "N")
      canvas.Font.Color = clRed;
    if (state & gdSelected) canvas.Brush.Color = 6956042;
  };
  rows = grid->DisplayRows();
  EXPECT_EQ(rows[1].textColor, (std::vector<TColor>{clDefault, clDefault, clRed, clDefault}));
  EXPECT_EQ(rows[0].background[0], 6956042);
  EXPECT_EQ(rows[1].background[0], clDefault);
  // A column's own colour shades its cells outside the selected row, under what the handler paints.
  grid->Columns(1)->SetColor(14408667);
  rows = grid->DisplayRows();
  EXPECT_EQ(rows[1].background, (std::vector<TColor>{clDefault, 14408667, clDefault, clDefault}));
  EXPECT_EQ(rows[0].background[1], 6956042);
  // Hidden for the VK_RIGHT step below, and to show later that reopening makes the columns anew.
  grid->Columns(3)->SetVisible(false);

  std::vector<std::string> titles;
  grid->OnTitleClick = [&](TColumn* c) { titles.push_back(c->FieldName()); };
  input::ClickTitle(*grid, *grid->Columns(0));
  EXPECT_EQ(titles, std::vector<std::string>{"NOME"});
  // Display rows count from 0 and RecNo from 1, so clicking row 1 gives record 2.
  input::ClickCell(*grid, 1, grid->Columns(2));
  EXPECT_EQ(f->data.RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(ui.FocusedName(), "Grid");
  ui.Key(VK_UP);
  EXPECT_EQ(f->data.RecNo(), 1);
  ui.Key(VK_RIGHT);
  EXPECT_EQ(grid->SelectedIndex(), 2) << "the hidden last column is skipped";
  // AfterOpen hides a column: default columns are made anew before it runs.
  f->data.AfterOpen = [grid](db::TDataSet&) { grid->Columns(0)->SetVisible(false); };
  f->data.Close();
  f->data.Open();
  EXPECT_EQ(grid->ColumnCount(), 4);
  EXPECT_EQ(grid->VisibleColumns().size(), 3u);
  EXPECT_TRUE(grid->Columns(3)->Visible()) << "made anew";
  // The first column added by hand replaces the default ones, so the count falls from 4 to 1.
  auto* c = grid->AddColumn("PESO", "Peso (kg)");
  EXPECT_EQ(grid->ColumnCount(), 1);
  EXPECT_EQ(c->TitleCaption(), "Peso (kg)");
  TComponent::Free(grid);
}

// Rows picked with a multi-select grid: a click selects one row, Ctrl and a click adds or takes
// one off, in the order picked; the selection goes when the dataset opens again.
TEST_F(DataControls, AMultiSelectGridKeepsThePickedRowsInOrder) {
  auto* grid = Make<TDBGrid>(f, "Grid", f);
  grid->SetDataSource(&f->source);
  grid->UserClickCell(0, nullptr);
  EXPECT_EQ(grid->SelectedRows().Count(), 0) << "without dgMultiSelect nothing is selected";
  grid->SetOptions(grid->Options() | dgMultiSelect);
  // A plain click starts the selection over with row 1; the Ctrl click then adds row 0. Items
  // follow the order of picking, so row 1 comes first although it is lower in the grid.
  grid->UserClickCell(1, nullptr);
  grid->UserCtrlClickCell(0, nullptr);
  ASSERT_EQ(grid->SelectedRows().Count(), 2);
  EXPECT_EQ(grid->SelectedRows().Items(0), f->data.RowBookmark(1));
  EXPECT_EQ(grid->SelectedRows().Items(1), f->data.RowBookmark(0));
  // Takes row 1 off but still makes it the current row, so the one row left selected, row 0, is
  // not the current one.
  grid->UserCtrlClickCell(1, nullptr);
  ASSERT_EQ(grid->SelectedRows().Count(), 1);
  EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected() == false);
  // Replaces the selection instead of adding to it: still one row, now also the current one.
  grid->UserClickCell(0, nullptr);
  EXPECT_EQ(grid->SelectedRows().Count(), 1);
  EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected());
  // Reopening must empty the selection even though the same rows come back.
  f->data.Close();
  f->data.Open();
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
}

// Orders chosen from the keyboard in a multi-select grid, and drawn selected only when chosen:
// the current row alone is focused, not selected.
TEST_F(DataControls, AMultiSelectGridTakesCtrlSpaceAndShiftArrowsAndDrawsOnlyWhatItHolds) {
  db::TClientDataSet pedidos;
  pedidos.FieldDefs().Add("NUMERO", db::ftInteger);
  pedidos.CreateDataSet();
  for (int n = 0; n < 6; ++n) {
    pedidos.Append();
    pedidos.FieldByName("NUMERO").SetAsInteger(780101 + n);
    pedidos.Post();
  }
  pedidos.First();
  db::TDataSource ds;
  ds.SetDataSet(&pedidos);
  auto* grid = Make<TDBGrid>(f, "Pedidos", f);
  grid->SetOptions(grid->Options() | dgRowSelect | dgMultiSelect);
  grid->SetDataSource(&ds);
  ASSERT_TRUE(ui.Focus(*grid));
  // Turns the held bookmarks into row numbers. They are kept in the order picked, so they are
  // sorted to compare with the ascending lists in the steps.
  auto chosen = [&] {
    std::vector<int> v;
    for (int i = 0; i < grid->SelectedRows().Count(); ++i)
      for (int r = 0; r < pedidos.RecordCount(); ++r)
        if (pedidos.RowBookmark(r) == grid->SelectedRows().Items(i)) v.push_back(r);
    std::sort(v.begin(), v.end());
    return v;
  };
  // Not sorted, so this also expects the display rows to come in row order.
  auto drawn = [&] {
    std::vector<int> v;
    for (const TGridDisplayRow& r : grid->DisplayRows())
      if (r.selected) v.push_back(r.record);
    return v;
  };
  // Returns -1 when no row is focused, which matches none of the expected rows.
  auto focused = [&] {
    for (const TGridDisplayRow& r : grid->DisplayRows())
      if (r.focused) return r.record;
    return -1;
  };
  EXPECT_EQ(drawn(), std::vector<int>{}) << "the current row is not drawn chosen";
  EXPECT_EQ(focused(), 0);
  struct Step {
    Word key;
    TShiftState shift;
    std::vector<int> rows;
    int current;
  };
  // Each step starts from the state the one before it left, so none can be moved or dropped alone.
  // The Shift run is anchored at row 2, where the first Shift key was pressed, and is worked out
  // again on each key: at row 4 it is 2 to 4, at row 1 it is 1 to 2, at row 5 it is 2 to 5. Row 0
  // was picked outside the run and survives it until the first plain key, which clears the choice
  // even though the last row leaves nowhere to go.
  const Step steps[] = {
      {VK_SPACE, ssCtrl, {0}, 0},
      {VK_DOWN, ssCtrl, {0}, 1},           // Ctrl walks on keeping the choice
      {VK_DOWN, ssCtrl, {0}, 2},
      {VK_SPACE, ssCtrl, {0, 2}, 2},
      {VK_SPACE, ssCtrl, {0}, 2},          // turned over again
      {VK_DOWN, ssShift, {0, 2, 3}, 3},    // a run from row 2
      {VK_DOWN, ssShift, {0, 2, 3, 4}, 4},
      {VK_UP, ssShift, {0, 2, 3}, 3},      // turned back: lets row 4 go
      {VK_UP, ssShift, {0, 2}, 2},
      {VK_UP, ssShift, {0, 1, 2}, 1},      // past where it started
      {VK_NEXT, ssShift, {0, 2, 3, 4, 5}, 5},  // back over row 1 and on to the last row
      {VK_DOWN, ssNone, {}, 5},            // a plain move lets the choice go
      {VK_UP, ssNone, {}, 4},
  };
  for (const Step& s : steps) {
    ui.Key(s.key, s.shift);
    EXPECT_EQ(chosen(), s.rows) << "key " << s.key << " to row " << s.current;
    EXPECT_EQ(drawn(), s.rows) << "drawn as held";
    EXPECT_EQ(focused(), s.current);
  }
  // The grid goes first, then the source lets go of the dataset, so neither is left pointing at a
  // local that has been destroyed.
  TComponent::Free(grid);
  ds.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A control shows its field again after every data event, though it forms the text only when
// something it is made from changed: each of those must still reach what it shows, also on a
// form not shown yet.
TEST(DataControlText, FollowsEveryChangeOfWhatItIsMadeOf) {
  // Created without an owner, so the test must free it at the end.
  DataForm* f = CreateForm<DataForm>(nullptr);  // never shown
  auto* peso = Make<TDBText>(f, "PesoTexto", f);
  auto* nome = Make<TDBMemo>(f, "NomeMemo", f);
  peso->SetDataSource(&f->source);
  peso->SetDataField("PESO");
  nome->SetDataSource(&f->source);
  nome->SetDataField("NOME");
  // The reference can be kept for the whole test because this dataset is never closed, so its
  // fields are not remade.
  db::TField& campo = f->data.FieldByName("PESO");
  core::FormatSettings& fs = core::DefaultFormatSettings();
  // A copy, while the other name refers to the shared settings; it is put back after the loop so
  // later tests do not inherit a changed separator.
  const core::FormatSettings saved = fs;
  // Changing the format settings or a caption is no data event, so the controls are made to look
  // again by leaving the row and coming back.
  auto reshow = [&] {  // the same row again
    f->data.Next();
    f->data.Prior();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* text;  // what the label and the unfocused edit show then
  };
  // The cases add up: the second write needs no Edit because the dataset is still in edit, and the
  // format "0.0" stays in force to the end. That is why the second row's 2.25 shows rounded as
  // "2,3", and Cancel returns to it after the Null.
  const Case cases[] = {
      {"as built", [] {}, "1,500"},
      {"the value written", [&] { f->data.Edit(); campo.SetAsFloat(2.5); }, "2,500"},
      {"the same value again", [&] { campo.SetAsFloat(2.5); }, "2,500"},
      {"posted", [&] { f->data.Post(); }, "2,500"},
      {"another display format", [&] { campo.SetDisplayFormat("0.0"); }, "2,5"},
      {"another decimal separator", [&] { fs.DecimalSeparator = '.'; reshow(); }, "2.5"},
      {"the separator back", [&] { fs = saved; reshow(); }, "2,5"},
      {"the label's caption set by code", [&] { peso->SetCaption("x"); reshow(); }, "2,5"},
      {"another row", [&] { f->data.Next(); }, "2,3"},
      {"a Null", [&] { f->data.Edit(); campo.Clear(); }, ""},
      {"cancelled", [&] { f->data.Cancel(); }, "2,3"},
  };
  // EXPECT and not ASSERT, so a failing case still reaches the lines that restore the settings and
  // free the form.
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(peso->Caption(), c.text) << c.what;
    EXPECT_EQ(f->Peso->Text(), c.text) << c.what;
  }
  fs = saved;
  f->data.First();
  EXPECT_EQ(nome->Text(), "ALCATRA");
  // Replaces only the shown text; the field keeps its value, so the next data event must bring
  // "ALCATRA" back.
  nome->SetText("outro");  // the memo's own text, not written
  reshow();
  EXPECT_EQ(nome->Text(), "ALCATRA");
  TComponent::Free(f);
}

// A query run again: its fields are made anew, and what it shows must follow, also the same value.
TEST(DataControlText, FollowsADataSetOpenedAgain) {
  TForm form(nullptr);
  uitest::Table data;
  data.columns = {{"PESO", db::ftFloat}};
  // A single row, so whatever the controls show comes from opening and closing and not from
  // moving.
  data.rows = {{Variant(1.5)}};
  data.Open();
  db::TDataSource source;
  source.SetDataSet(&data);
  auto* texto = Bound<TDBText>(&form, "Texto", &form, &source, "PESO");
  auto* edit = Bound<TDBEdit>(&form, "Edit", &form, &source, "PESO");
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* text;
  };
  // Reopening on the same 1.5 is the delicate case: closing emptied the text, so a control that
  // compared only values would find nothing new and stay blank. The row is changed while the
  // dataset is closed, so 2 can only appear through the new opening. The display format outlives a
  // reopening, giving "2,00" until it is cleared.
  const Case cases[] = {
      {"open", [] {}, "1,5"},
      {"closed", [&] { data.Close(); }, ""},
      {"opened again", [&] { data.Open(); }, "1,5"},
      {"opened again on another value", [&] { data.Close(); data.rows[0][0] = Variant(2.0); data.Open(); }, "2"},
      {"given a display format", [&] { data.FieldByName("PESO").SetDisplayFormat("0.00"); }, "2,00"},
      {"opened again, the field keeping it", [&] { data.Close(); data.Open(); }, "2,00"},
      {"the format dropped", [&] { data.FieldByName("PESO").SetDisplayFormat(""); }, "2"},
  };
  // The label and the edit are checked after each step, as both must follow the remade field.
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(texto->Caption(), c.text) << c.what;
    EXPECT_EQ(edit->Text(), c.text) << c.what;
  }
}

}  // namespace
}  // namespace ui
