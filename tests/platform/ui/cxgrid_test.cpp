/*
 * Drives a grid through its view, data controller and simulated user input, over small in-memory
 * tables, and checks what it shows and what reaches the data set. Most tests share a form whose
 * view groups five stock records by three fields and opens with the groups collapsed, so they
 * either expand the groups or ungroup the columns before they address data rows by index. Changes
 * travel both ways: a click or typed cell moves, edits and posts the data set, while a Locate,
 * post or re-open rebuilds rows and moves the focus. The last two tests build their own forms, for
 * row styles and for a detail level fed by a query.
 */
#include "platform/ui/cxgrid.h"

#include <gtest/gtest.h>

#include "platform/db/dataset.h"
#include "platform/db/database.h"
#include "platform/core/textforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/db/fake_session.h"
#include "tests/platform/ui/shown_form.h"
#include "tests/platform/ui/table.h"

namespace ui {
namespace {

using core::Variant;
using testing::TestDriver;

using uitest::Table;

// A stock grid in small: family, line and product grouped, one row per product.
struct StockForm : TForm {
  // Builds from the outside in: grid, level, view, bands, columns, then grouping, and only then
  // the data. The data set opens last, so the view builds its rows once everything that shapes
  // them is set.
  explicit StockForm(TComponent* o) : TForm(o) {
    Edit = Make<TEdit>(this, "Edit", this);
    Grid = Make<TcxGrid>(this, "Grid", this);
    View = Make<TcxGridDBBandedTableView>(this, "View");
    Grid->AddLevel("Level")->SetGridView(View);
    View->AddBand();
    View->AddBand("Estoque");
    // The second argument is the index of the band. Creation order also gives the column indexes
    // and, within the bands, the order in which columns are shown.
    Familia = View->CreateColumn("ViewFamilia", 0);
    Linha = View->CreateColumn("ViewLinha", 0);
    Produto = View->CreateColumn("ViewProduto", 0);
    Peso = View->CreateColumn("ViewPeso", 1);
    Ativo = View->CreateColumn("ViewAtivo", 1);
    for (auto [c, f, cap] : {std::tuple{Familia, "FAMILIA", "Família"}, {Linha, "LINHA", "Linha"},
                             {Produto, "PRODUTO", "Produto"}, {Peso, "PESO", "Quantidade"},
                             {Ativo, "ATIVO", "Ativo"}}) {
      c->SetFieldName(f);
      c->SetCaption(cap);
    }
    // The group index is the nesting level, 0 being the outermost. Grouped columns leave the list
    // of visible ones, so only Peso and Ativo are shown as cells at first.
    Familia->SetGroupIndex(0);
    Linha->SetGroupIndex(1);
    Produto->SetGroupIndex(2);
    Ativo->Properties().Kind = TcxPropertiesKind::pkCheckBox;
    // A click on the check box posts the row without waiting for the focus to leave it.
    Ativo->Properties().ImmediatePost = true;
    View->DataController().SetKeyFieldNames("CODIGO");
    View->OptionsSelection.MultiSelect = true;
    data.columns = {{"CODIGO", db::ftInteger}, {"FAMILIA", db::ftString, 20}, {"LINHA", db::ftString, 20},
                    {"PRODUTO", db::ftString, 20}, {"PESO", db::ftFloat}, {"ATIVO", db::ftString, 1}};
    // A record index is the place in this list, so key 4 is record 3. The display order differs:
    // BOVINOS comes before SUINOS. The weights add up to 13.75, and the ATIVO values give a
    // checked, an unchecked and a null cell.
    data.rows = {{1, "SUINOS", "CORTES", "LOMBO", 10.5, "1"},   {2, "BOVINOS", "CORTES", "PICANHA", -2.0, "0"},
                 {3, "BOVINOS", "CORTES", "ALCATRA", 4.0, "1"}, {4, "BOVINOS", "MIUDOS", "FIGADO", 1.25, Variant()},
                 {5, "SUINOS", "CORTES", "PERNIL", 0.0, "1"}};
    source.SetDataSet(&data);
    View->DataController().SetDataSource(&source);
    data.Open();
  }
  TEdit* Edit;
  TcxGrid* Grid;
  TcxGridDBBandedTableView* View;
  TcxGridDBBandedColumn *Familia, *Linha, *Produto, *Peso, *Ativo;
  Table data;
  db::TDataSource source;
};

class CxGrid : public uitest::ShownForm<StockForm> {
 protected:
  void SetUp() override {
    ShownForm::SetUp();
    view = f->View;
  }

  // The row list as "level:text" (group rows by their value, data rows by product).
  std::vector<std::string> Rows() const {
    // Walks the rows in view only: rows inside a collapsed group are not listed, so the result
    // shows the expansion state too. IsData decides which of the two row types the cast may
    // assume.
    std::vector<std::string> out;
    for (int i = 0; i < view->ViewData().RowCount(); ++i) {
      TcxCustomGridRow* r = view->ViewData().Rows(i);
      std::string text = r->IsData() ? view->DataController().DisplayTexts(r->RecordIndex(), f->Produto->Index())
                                     : static_cast<TcxGridGroupRow*>(r)->GroupValue().AsString();
      out.push_back(std::to_string(r->Level()) + ":" + text);
    }
    return out;
  }
  // Finds the first row with this text, dropping the level digit and the colon. A product's group
  // row comes right before its data row and has the same text, so callers add 1 to reach the data
  // row. That holds only while the groups are expanded; a text not in view gives -1.
  int RowOf(const std::string& text) const {
    auto rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].substr(2) == text) return static_cast<int>(i);
    return -1;
  }
  // Identifies a data row by its CODIGO, which stays the same when sorting or grouping moves the
  // row.
  int Key(TcxCustomGridRow* r) const {
    return static_cast<int>(view->DataController().KeyValues(r->RecordIndex()).at(0).AsInteger());
  }

  TcxGridDBBandedTableView* view;
};

// Without the recursive flag, Expand opens one level and leaves the inner groups as they were,
// while FullExpand opens everything. Five records then make 15 rows: two families, three lines,
// five products and five data rows.
TEST_F(CxGrid, GroupsByThreeLevelsSortedAndExpandsOnTheWayDown) {
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "0:SUINOS"})) << "opened collapsed";
  view->ViewData().Rows(0)->Expand(false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "1:CORTES", "1:MIUDOS", "0:SUINOS"}));
  view->DataController().FullExpand();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "1:CORTES", "2:ALCATRA", "3:ALCATRA", "2:PICANHA",
                                              "3:PICANHA", "1:MIUDOS", "2:FIGADO", "3:FIGADO", "0:SUINOS",
                                              "1:CORTES", "2:LOMBO", "3:LOMBO", "2:PERNIL", "3:PERNIL"}));
  auto* bovinos = static_cast<TcxGridGroupRow*>(view->ViewData().Rows(0));
  // Record 2 is ALCATRA, 1 is PICANHA and 3 is FIGADO. The group's own record index is the first
  // of them.
  EXPECT_EQ(bovinos->RecordIndexes(), (std::vector<int>{2, 1, 3})) << "records in display order";
  EXPECT_EQ(bovinos->RecordIndex(), 2);
  // The recursive collapse closes the inner groups as well, which is why opening the family again
  // shows its lines still closed.
  bovinos->Collapse(true);
  EXPECT_EQ(Rows()[1], "0:SUINOS");
  bovinos->Expand(false);
  EXPECT_EQ(Rows()[1], "1:CORTES");
  EXPECT_FALSE(view->ViewData().Rows(1)->Expanded()) << "the inner groups stayed collapsed";
}

// Texts that differ in letter case only are one group, named by its first record as shown; Null
// comes first, and records that tie keep their order, also sorted descending.
TEST_F(CxGrid, TextsTieWithoutRegardToLetterCaseAndTiesKeepTheirOrder) {
  f->data.Close();
  f->data.rows = {{1, "suínos", "CORTES", "LOMBO", 1.0, "1"},   {2, "Bovinos", "CORTES", "PICANHA", 2.0, "1"},
                  {3, Variant(), "CORTES", "ACEM", 3.0, "1"},   {4, "SUÍNOS", "CORTES", "PERNIL", 2.0, "1"},
                  {5, "BOVINOS", "MIUDOS", "FIGADO", 2.0, "1"}, {6, "bovinos", "CORTES", "ALCATRA", 1.0, "1"}};
  f->data.Open();
  // Leaves the family as the only group, so the sorting by weight decides the order inside it.
  for (auto* c : {f->Linha, f->Produto}) c->SetGroupIndex(-1);
  f->Peso->SetSortOrder(TcxDataSortOrder::soDescending);
  view->DataController().FullExpand();
  std::vector<std::string> shown;
  for (int i = 0; i < view->ViewData().RowCount(); ++i) {
    TcxCustomGridRow* r = view->ViewData().Rows(i);
    shown.push_back(r->IsData() ? std::to_string(Key(r))
                                : "[" + static_cast<TcxGridGroupRow*>(r)->GroupValue().AsString() + "]");
  }
  // Family 2, 5, 6 has weights 2, 2, 1: the tie between 2 and 5 keeps record order even though the
  // sort is descending. In the other family key 4 outweighs key 1, comes first and so gives the
  // group its spelling.
  EXPECT_EQ(shown, (std::vector<std::string>{"[]", "3", "[Bovinos]", "2", "5", "6", "[SUÍNOS]", "4", "1"}));
}

// Follows focus and selection through four kinds of change: set from code, moved by the data set,
// a post, and a close with a re-open. The first three keep what was opened and selected, while the
// last starts over.
TEST_F(CxGrid, FocusAndSelectionAreSettableByRecordKeyAndReOpenDropsThem) {
  // Focusing a record's row opens its groups and moves the dataset there.
  TcxGridDataRow* figado = view->ViewData().RowOfRecord(view->DataController().FindRecordIndexByKey({Variant(4)}));
  // A record has a row object even while its groups are collapsed. The index checked after
  // focusing it shows that it has come into view.
  ASSERT_NE(figado, nullptr);
  view->Controller().SetFocusedRow(figado);
  EXPECT_GE(figado->Index(), 0);
  EXPECT_EQ(f->data.FieldByName("PRODUTO").AsString(), "FIGADO");
  EXPECT_EQ(view->Controller().FocusedRecordIndex(), 3);
  EXPECT_EQ(Key(view->Controller().FocusedRow()), 4);
  EXPECT_EQ(view->Controller().SelectedRowCount(), 0) << "with multiple selection, focusing from code selects nothing";
  figado->SetSelected(true);
  // Record 0 lies in the family that is still collapsed, so selecting a row does not require it to
  // be in view.
  view->ViewData().RowOfRecord(0)->SetSelected(true);
  ASSERT_EQ(view->Controller().SelectedRowCount(), 2);
  EXPECT_EQ(Key(view->Controller().SelectedRows(0)), 4);
  EXPECT_EQ(Key(view->Controller().SelectedRows(1)), 1);
  // Moved away from 0 so that the check after the re-open can tell a reset from a value never
  // changed.
  view->Controller().SetTopRowIndex(3);

  // The dataset moving by itself moves the focus (and opens the way to it).
  f->data.Locate("CODIGO", Variant(5));
  EXPECT_EQ(Key(view->Controller().FocusedRow()), 5);

  // A change of rows without a close keeps what the user opened and selected.
  f->data.Edit();
  f->data.FieldByName("PESO").SetAsFloat(7);
  f->data.Post();
  EXPECT_EQ(Key(view->Controller().FocusedRow()), 5);
  EXPECT_EQ(view->Controller().SelectedRowCount(), 2);
  // FIGADO is still in view, so the post did not collapse the groups opened for it.
  EXPECT_GE(view->ViewData().RowOfRecord(3)->Index(), 0);

  f->data.Close();
  EXPECT_EQ(view->ViewData().RowCount(), 0);
  EXPECT_EQ(view->Controller().FocusedRow(), nullptr);
  f->data.Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "0:SUINOS"})) << "all groups collapsed again";
  EXPECT_EQ(view->Controller().SelectedRowCount(), 0) << "the selection is dropped";
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 0);
  EXPECT_EQ(view->Controller().TopRowIndex(), 0);
}

// Looks keys up against the current field values, through every way they can change: in edit,
// posted, appended, made double, written with the controls off, and a change of the key fields
// themselves. The result is a record index, or -1 when nothing matches.
TEST_F(CxGrid, RecordsAreFoundByTheirKeyAsTheDataSetHoldsItNow) {
  auto& dc = view->DataController();
  auto find = [&](TcxKeyValues key) { return dc.FindRecordIndexByKey(key); };
  struct Case {
    const char* what;
    TcxKeyValues key;
    int record;
  };
  for (const Case& c : std::initializer_list<Case>{{"the key", {Variant(4)}, 3},
                                                  {"a float of the same value", {Variant(4.0)}, 3},
                                                  {"no such key", {Variant(99)}, -1},
                                                  {"too many values", {Variant(4), Variant(1)}, -1},
                                                  {"Null", {Variant()}, -1}})
    EXPECT_EQ(find(c.key), c.record) << c.what;

  // A changed key is found by its new value and no longer by the old, while in edit and posted.
  f->data.Locate("CODIGO", Variant(4));
  f->data.Edit();
  // The edited value counts before the post. Record 3 keeps its index, as the change of key does
  // not move it in the data set.
  f->data.FieldByName("CODIGO").SetAsInteger(40);
  EXPECT_EQ(find({Variant(40)}), 3) << "in edit";
  f->data.Post();
  EXPECT_EQ(find({Variant(40)}), 3);
  EXPECT_EQ(find({Variant(4)}), -1);
  f->data.Append();
  f->data.FieldByName("CODIGO").SetAsInteger(6);
  f->data.FieldByName("FAMILIA").SetAsString("AVES");
  f->data.Post();
  EXPECT_EQ(find({Variant(6)}), 5) << "an appended record";
  // Two records of one key: the first is found, by the first search after a change as by the next.
  f->data.Edit();
  // The current record is the one just appended, record 5. It now shares key 40 with record 3, and
  // the lower index wins. The search is repeated because the first one after a change could take
  // another path than the next.
  f->data.FieldByName("CODIGO").SetAsInteger(40);
  f->data.Post();
  EXPECT_EQ(find({Variant(40)}), 3);
  EXPECT_EQ(find({Variant(40)}), 3);
  EXPECT_EQ(find({Variant(6)}), -1);

  // A key written while the controls are off: the grid has not heard of it, yet finds it.
  f->data.DisableControls();
  f->data.Locate("CODIGO", Variant(1));
  f->data.Edit();
  f->data.FieldByName("CODIGO").SetAsInteger(10);
  f->data.Post();
  EXPECT_EQ(find({Variant(10)}), 0) << "with the controls off";
  EXPECT_EQ(dc.KeyValues(0), (TcxKeyValues{Variant(10)}));
  // The grid hears of the change only here. The answers must be the same as before, with the old
  // key 1 gone.
  f->data.EnableControls();
  EXPECT_EQ(find({Variant(10)}), 0);
  EXPECT_EQ(find({Variant(1)}), -1);

  // Several key fields are separated by semicolons, and the space after one does not matter. A key
  // must now give a value for each field, in this order, so the single value 40 finds nothing.
  dc.SetKeyFieldNames("FAMILIA; PRODUTO");
  EXPECT_EQ(dc.KeyValues(3), (TcxKeyValues{Variant("BOVINOS"), Variant("FIGADO")}));
  EXPECT_EQ(find({Variant("BOVINOS"), Variant("FIGADO")}), 3);
  EXPECT_EQ(find({Variant("SUINOS"), Variant("FIGADO")}), -1);
  EXPECT_EQ(find({Variant(40)}), -1) << "the old key fields are gone";
}

// Posting a field that is neither grouped nor sorted leaves the rows where they are. Posting a
// grouped field moves the record, removes a group that has become empty and keeps the rest
// expanded.
TEST_F(CxGrid, APostedRowMovesToTheGroupAndPlaceItsValuesNowGiveIt) {
  view->DataController().FullExpand();
  auto post = [&](int codigo, const char* field, Variant value) {
    f->data.Locate("CODIGO", Variant(codigo));
    f->data.Edit();
    f->data.FieldByName(field).SetValue(value);
    f->data.Post();
  };
  post(4, "PESO", Variant(9.0));
  EXPECT_EQ(Rows()[7], "2:FIGADO") << "a figure changes no place";
  EXPECT_EQ(view->DataController().DisplayTexts(3, f->Peso->Index()), "9");
  // FIGADO was the only record under MIUDOS, so that group disappears and 15 rows become 14. Its
  // product group now sorts between ALCATRA and PICANHA.
  post(4, "LINHA", Variant("CORTES"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "1:CORTES", "2:ALCATRA", "3:ALCATRA", "2:FIGADO",
                                              "3:FIGADO", "2:PICANHA", "3:PICANHA", "0:SUINOS", "1:CORTES",
                                              "2:LOMBO", "3:LOMBO", "2:PERNIL", "3:PERNIL"}));
  // ALCATRA becomes ZEBU and goes behind PICANHA, which leaves FIGADO as the first product.
  post(3, "PRODUTO", Variant("ZEBU"));
  EXPECT_EQ(Rows()[2], "2:FIGADO") << "a new value of the innermost group sorts again";
  EXPECT_EQ(Key(view->Controller().FocusedRow()), 3) << "the focus stays on the posted record";
}

// The permission event is raised when the user moves the focus through the view, not when the view
// follows its data set. The event for a focus already changed fires in both cases.
TEST_F(CxGrid, CanFocusRecordAsksForChangesThroughTheViewOnly) {
  std::vector<int> asked;
  bool allow = true;
  // Records the index of each row asked about and answers with the current value of allow, which
  // the test switches as it goes.
  view->OnCanFocusRecord = [&](TcxGridTableView*, TcxCustomGridRow* r, bool& a) {
    asked.push_back(r->Index());
    a = allow;
  };
  ASSERT_TRUE(input::ClickRow(*view, 1));
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 1);
  EXPECT_EQ(ui.FocusedName(), "Grid") << "a click into the grid focuses the grid control";
  allow = false;
  input::ClickRow(*view, 0);
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 1) << "refused";
  // The focused-record event follows every move of the focus, also a re-open's.
  int focusChanges = 0;
  view->OnFocusedRecordChanged = [&](TcxGridTableView*, TcxCustomGridRow*, TcxCustomGridRow*) { ++focusChanges; };
  f->data.Close();
  f->data.Open();
  // Close and Open together give one event, although the focused row goes from row 1 to none and
  // then to row 0.
  EXPECT_EQ(focusChanges, 1);
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 0);
  asked.clear();
  f->data.Locate("CODIGO", Variant(2));
  EXPECT_TRUE(asked.empty()) << "following the dataset asks nothing";
  EXPECT_EQ(Key(view->Controller().FocusedRow()), 2);
  // The user's click on the row the dataset focused is the row taking the focus through the
  // view; a second click on it, now focused through the view, is no change.
  allow = true;
  // The data set has already put the focus on this row, so the index stays the same, and yet the
  // first click still asks. The handler's list must not grow with the second.
  const int row = view->Controller().FocusedRowIndex();
  input::ClickRow(*view, row);
  EXPECT_EQ(asked, std::vector<int>{row});
  input::ClickRow(*view, row);
  EXPECT_EQ(asked, std::vector<int>{row});
}

// Sends keys to the grid control and follows the focused row. The key-up event reports the view as
// its sender, not the grid that holds the keyboard focus.
TEST_F(CxGrid, KeysMoveTheFocusAndOpenOrCloseGroupsAndKeyUpReachesTheView) {
  int keyUps = 0;
  view->OnKeyUp = [&](TComponent* sender, Word&, TShiftState) {
    EXPECT_EQ(sender, view);
    ++keyUps;
  };
  ui.Focus(*f->Grid);
  ui.Key(VK_RIGHT);
  EXPECT_EQ(Rows().size(), 4u) << "Right opened the focused family";
  ui.Key(VK_DOWN);
  ui.Key(VK_DOWN);
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 2);
  // Ctrl+End goes to the last of the four rows, index 3. Three times Up then returns to the family
  // in row 0, which Left closes.
  ui.Key(VK_END, ssCtrl);
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 3);
  ui.Key(VK_UP);
  ui.Key(VK_UP);
  ui.Key(VK_UP);
  ui.Key(VK_LEFT);
  EXPECT_EQ(Rows().size(), 2u);
  // One Right, two Down, one End, three Up and one Left.
  EXPECT_EQ(keyUps, 8);
}

// Footer and group summaries are read by the order in which they were added, each kind with its
// own numbering. Their texts come from the format, then from the handler if there is one.
TEST_F(CxGrid, FootersAndGroupSummariesFormatAndTextHandlersApply) {
  auto& dc = view->DataController();
  dc.AddFooterSummary(TcxSummaryKind::skSum, "PESO", ",0.000");
  // The last argument places the count under the Ativo column although it counts CODIGO, which is
  // why its text appears in the second cell of the footer.
  auto* count = dc.AddFooterSummary(TcxSummaryKind::skCount, "CODIGO", "", f->Ativo);
  count->OnGetText = [](TcxGridSummaryItem&, const Variant& v, bool footer, std::string& text) {
    EXPECT_TRUE(footer);
    // The text arrives already formatted, so 5 becomes "5 Produtos". For a closed data set the
    // count is 0 and the handler leaves the cell blank.
    text = v.AsInteger() == 0 ? "" : text + " Produtos";
  };
  dc.AddGroupSummary(TcxSummaryKind::skSum, "PESO", ",0.00");
  // With spGroup the figure goes into the text of the group row itself, not into the group's
  // footer.
  dc.AddGroupSummary(TcxSummaryKind::skMax, "PESO", "0.0", nullptr, TcxSummaryPosition::spGroup);
  EXPECT_EQ(dc.FooterSummaryValue(0).AsFloat(), 13.75);
  EXPECT_EQ(dc.FooterSummaryText(0), "13,750");
  EXPECT_EQ(dc.FooterSummaryText(1), "5 Produtos");
  auto* bovinos = static_cast<TcxGridGroupRow*>(view->ViewData().Rows(0));
  // For BOVINOS the sum is -2 + 4 + 1.25 = 3.25 and the maximum 4, shown as 4,0 behind the group's
  // caption and value.
  EXPECT_EQ(dc.GroupSummaryText(*bovinos, 0), "3,25");
  EXPECT_EQ(bovinos->DisplayText(), "Família: BOVINOS 4,0");

  view->OptionsView.Footer = true;
  view->OptionsView.GroupFooters = TcxGridGroupFootersMode::gfAlwaysVisible;
  auto shown = view->DisplayRows();
  // Two collapsed families, each with its footer, then the footer; the grouped columns are not
  // among the shown ones (Quantidade, Ativo).
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, TGridDisplayRow::Group);
  EXPECT_EQ(shown[1].kind, TGridDisplayRow::GroupFooter);
  EXPECT_EQ(shown[1].cells, (std::vector<std::string>{"3,25", ""}));
  EXPECT_EQ(shown[4].kind, TGridDisplayRow::Footer);
  EXPECT_EQ(shown[4].cells, (std::vector<std::string>{"13,750", "5 Produtos"}));

  f->data.Close();
  EXPECT_EQ(dc.FooterSummaryText(1), "");
  EXPECT_TRUE(dc.FooterSummaryValue(0).IsNull());
}

// A display-text handler changes what a cell shows, after the column's format, and nothing else:
// values, sorting and the footer sum stay the field's.
TEST_F(CxGrid, ADisplayTextHandlerChangesTheShownTextOnly) {
  // The format runs first, so the handler receives "-2,000" and only has to add the brackets.
  f->Peso->Properties().DisplayFormat = ",0.000";
  f->Peso->OnGetDisplayText = [this](const TcxGridColumn* sender, int record, std::string& text) {
    EXPECT_EQ(sender, f->Peso);
    // Decides by the stored value, since the text has already been formatted.
    if (view->DataController().Values(record, f->Peso->Index()).AsFloat() < 0) text = "(" + text + ")";
  };
  auto& dc = view->DataController();
  dc.AddFooterSummary(TcxSummaryKind::skSum, "PESO", ",0.000");
  EXPECT_EQ(dc.DisplayTexts(0, f->Peso->Index()), "10,500");
  EXPECT_EQ(dc.DisplayTexts(1, f->Peso->Index()), "(-2,000)");
  EXPECT_EQ(dc.Values(1, f->Peso->Index()).AsFloat(), -2.0);
  EXPECT_EQ(dc.FooterSummaryText(0), "13,750");
  // Ungrouped, every row is a data row at level 0, so the first entry of the list is the record
  // with the smallest weight, -2.
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  f->Peso->SetSortOrder(TcxDataSortOrder::soAscending);
  EXPECT_EQ(Rows().front(), "0:PICANHA") << "sorted by the value, not by the shown text";
}

// A cell's colours come from two places in turn: the style chosen by the content-style handler,
// then whatever the custom-draw handler leaves on the canvas.
TEST_F(CxGrid, ContentStyleAndCustomDrawYieldColoursPerCell) {
  auto* repo = Make<TcxStyleRepository>(f, "Repo");
  auto* red = repo->CreateStyle("StyleVermelho");
  red->TextColor = clRed;
  red->Color = 16762052;
  view->Styles.OnGetContentStyle = [&](TcxGridTableView*, TcxCustomGridRow* r, TcxGridColumn* c, TcxStyle*& s) {
    // The style is assigned only for negative weights; other cells keep what the view passed in.
    if (c == f->Peso && r->Values(c->Index()).AsFloat() < 0) s = red;
  };
  view->OnCustomDrawCell = [&](TcxGridTableView*, TcxCanvas& canvas, const TcxGridCellInfo& cell, bool&) {
    if (cell.Selected) {
      // Runs after the style is applied, so a selected cell loses its style colours to these two.
      canvas.Font.Color = clWhite;
      canvas.Brush.Color = 6956042;
    }
    // Fills the cell with the brush colour, which the test sees in the filled flag of the
    // appearance.
    canvas.FillRect();
  };
  view->DataController().FullExpand();
  // The data rows follow their product group rows, hence the 1. Both are worked out once, as
  // nothing below moves a row.
  int picanha = RowOf("PICANHA") + 1, alcatra = RowOf("ALCATRA") + 1;
  auto a = view->CellAppearance(picanha, f->Peso->Index());
  EXPECT_EQ(a.textColor, clRed);
  EXPECT_EQ(a.background, 16762052);
  EXPECT_TRUE(a.filled);
  EXPECT_EQ(a.text, "-2");
  EXPECT_EQ(view->CellAppearance(alcatra, f->Peso->Index()).textColor, clWindowText);
  view->ViewData().Rows(alcatra)->SetSelected(true);
  auto sel = view->CellAppearance(alcatra, f->Produto->Index());
  EXPECT_EQ(sel.textColor, clWhite);
  EXPECT_EQ(sel.background, 6956042);
  // Check-box cells: "1" checked, "0" unchecked, null grayed.
  EXPECT_EQ(view->CellAppearance(alcatra, f->Ativo->Index()).checkState, 1);
  EXPECT_EQ(view->CellAppearance(picanha, f->Ativo->Index()).checkState, 0);
  EXPECT_EQ(view->CellAppearance(RowOf("FIGADO") + 1, f->Ativo->Index()).checkState, 2);

  // The shown rows carry the same colours; a failing handler reaches the application's handler.
  auto shown = view->DisplayRows();
  auto& row = shown.at(picanha);
  ASSERT_EQ(row.kind, TGridDisplayRow::Data);
  // Shown rows index their cells by visible column, not by column index. Peso is the first visible
  // one, so its cell is 0.
  EXPECT_EQ(row.textColor.at(0), clRed);
  // A handler that throws must not break the display: the cell still shows its text, and the
  // message goes to the application's exception handling, where the driver records it.
  view->OnCustomDrawCell = [](TcxGridTableView*, TcxCanvas&, const TcxGridCellInfo&, bool&) {
    throw core::Exception("pintura");
  };
  shown = view->DisplayRows();
  EXPECT_EQ(shown.at(picanha).cells.at(0), "-2");
  EXPECT_FALSE(ui.Exceptions().empty());
  EXPECT_EQ(ui.Exceptions().front(), "pintura");
}

// The check box changes the field and posts in the one click. A header click sorts ascending, a
// second one on the same column descending, and a click on another column takes the sorting over.
TEST_F(CxGrid, CheckBoxClickPostsAtOnceAndHeaderClickSortsAfterTheHandler) {
  view->DataController().FullExpand();
  int alcatra = RowOf("ALCATRA") + 1;
  ASSERT_TRUE(input::ClickCell(*view, alcatra, f->Ativo));
  EXPECT_EQ(f->data.State(), db::dsBrowse) << "posted at once";
  // ALCATRA held "1", so the click wrote the other value. The key checked next shows that the
  // click moved the data set to that record.
  EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), "0");
  EXPECT_EQ(f->data.FieldByName("CODIGO").AsInteger(), 3);

  // Without grouping: sorting by a column, the handler sees the order before the click.
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  std::vector<TcxDataSortOrder> seen;
  // Stores the sort order found at the time of the event. The results none, ascending, none show
  // that the handler runs before the click takes effect: the second click on Peso still sees the
  // ascending order of the first.
  view->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn* c) { seen.push_back(c->SortOrder()); };
  input::ClickColumnHeader(*view, *f->Peso);
  auto peso = [&] {
    std::vector<double> v;
    for (int i = 0; i < view->ViewData().RowCount(); ++i)
      v.push_back(view->ViewData().Rows(i)->Values(f->Peso->Index()).AsFloat());
    return v;
  };
  EXPECT_EQ(peso(), (std::vector<double>{-2, 0, 1.25, 4, 10.5}));
  input::ClickColumnHeader(*view, *f->Peso);
  EXPECT_EQ(peso(), (std::vector<double>{10.5, 4, 1.25, 0, -2}));
  input::ClickColumnHeader(*view, *f->Produto);
  EXPECT_EQ(f->Peso->SortOrder(), TcxDataSortOrder::soNone) << "another column replaces the sorting";
  EXPECT_EQ(seen, (std::vector<TcxDataSortOrder>{TcxDataSortOrder::soNone, TcxDataSortOrder::soAscending,
                                                 TcxDataSortOrder::soNone}));
}

// A check-box cell typed into takes its two values only: anything else writes nothing.
TEST_F(CxGrid, ACheckBoxCellTakesOnlyItsTwoValuesTyped) {
  view->DataController().FullExpand();
  const int picanha = RowOf("PICANHA") + 1;
  struct Caso {
    const char* texto;
    bool aceito;
    const char* guardado;
  };
  // The cases run against the same cell, one after another: three refused texts leave the "0" it
  // started with, then "1" is stored and "0" puts it back.
  for (Caso c : {Caso{"x", false, "0"}, {"", false, "0"}, {"sim", false, "0"}, {"1", true, "1"}, {"0", true, "0"}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(view->UserEditCell(picanha, f->Ativo, c.texto), c.aceito);
    EXPECT_EQ(f->data.State(), db::dsBrowse) << "the check box posts at once";
    // Goes to the record by key, so the check reads PICANHA whatever row the edit left current.
    ASSERT_TRUE(f->data.Locate("CODIGO", Variant(2)));
    EXPECT_EQ(f->data.FieldByName("ATIVO").AsString(), c.guardado);
  }
  // front() is evaluated only when the check fails, when the list is not empty.
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// A column is visible when it is not grouped and its band is shown. Selecting columns works on the
// visible ones and needs cell selection to be on.
TEST_F(CxGrid, HiddenBandsAndGroupingHideColumnsAndColumnSelectionNeedsCellSelection) {
  EXPECT_EQ(view->VisibleColumns(), (std::vector<TcxGridColumn*>{f->Peso, f->Ativo}));
  // Linha belongs to band 0, so once ungrouped it comes before the columns of band 1.
  f->Linha->SetGroupIndex(-1);
  EXPECT_EQ(view->VisibleColumns(), (std::vector<TcxGridColumn*>{f->Linha, f->Peso, f->Ativo}));
  // Hiding the band takes both of its columns out, and a column not shown has the visible index
  // -1.
  view->Bands(1)->SetVisible(false);
  EXPECT_EQ(view->VisibleColumns(), (std::vector<TcxGridColumn*>{f->Linha}));
  EXPECT_EQ(f->Peso->VisibleIndex(), -1);
  view->Bands(1)->SetVisible(true);
  view->OptionsSelection.CellSelect = false;
  view->Controller().SelectColumns(f->Linha, f->Ativo);
  EXPECT_EQ(view->Controller().SelectedColumnCount(), 0) << "row selection only";
  view->OptionsSelection.CellSelect = true;
  view->OptionsSelection.CellMultiSelect = true;
  // The two ends are given in reverse. The range covers the columns between them, and they are
  // numbered in visible order, so Linha is still the first of the three.
  view->Controller().SelectColumns(f->Ativo, f->Linha);
  ASSERT_EQ(view->Controller().SelectedColumnCount(), 3);
  EXPECT_EQ(view->Controller().SelectedColumns(0), f->Linha);
  EXPECT_EQ(view->Controller().SelectedColumns(2), f->Ativo);
}

// Counts the row notices of the view to see that an update block joins them into one, then frees a
// grouped column and the view itself and checks that what referred to them lets go.
TEST_F(CxGrid, UpdatesTellOnceAtTheEndAndFreeingColumnsAndViewsIsSafe) {
  struct Counter : IChangeObserver {
    TComponent* watched;
    int rows = 0;
    void Changed(TComponent& c, Change what) override {
      // Counts the notices of this view only, since the observer hears of every component.
      if (&c == watched && what == Change::Rows) ++rows;
    }
  } counter;
  counter.watched = view;
  AddChangeObserver(&counter);
  view->DataController().BeginUpdate();
  view->DataController().FullCollapse();
  view->DataController().FullExpand();
  view->ViewData().Rows(0)->Collapse(false);
  // Three changes were made inside the block and none has been told yet; EndUpdate gives one
  // notice for all of them.
  EXPECT_EQ(counter.rows, 0);
  view->DataController().EndUpdate();
  EXPECT_EQ(counter.rows, 1);
  // The observer is a local object, so it has to be taken off the list before the test returns.
  RemoveChangeObserver(&counter);

  // The rows were fully expanded except for BOVINOS, so SUINOS stays open. Its products move up
  // from level 2 to level 1 and start collapsed under their new parent.
  TComponent::Free(f->Linha);
  EXPECT_EQ(view->GroupedColumns().size(), 2u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0:BOVINOS", "0:SUINOS", "1:LOMBO", "1:PERNIL"}))
      << "regrouped, the open family stays open";
  // Focusing a record inside a collapsed group opens the way to it: the rows changed too.
  view->DataController().FullCollapse();
  AddChangeObserver(&counter);
  counter.rows = 0;
  view->Controller().SetFocusedRow(view->ViewData().RowOfRecord(3));
  EXPECT_GE(counter.rows, 1);
  RemoveChangeObserver(&counter);
  // The fixture's view pointer is invalid from here on. The grid has to forget its active view and
  // still accept a key without one.
  TComponent::Free(f->View);
  EXPECT_EQ(f->Grid->ActiveView(), nullptr);
  ui.Focus(*f->Grid);
  EXPECT_TRUE(ui.Key(VK_DOWN));
}

// The rows are built again at each open, with many records, then a few, then some hundreds: every
// data row under the groups of its own record and found by its key.
TEST_F(CxGrid, RowsBuiltAgainAsTheDataSetReopensWithMoreOrFewerRecords) {
  // Growing, shrinking and growing again shows rows left over from an earlier, longer build, as
  // well as rows missing from a new one.
  for (int n : {700, 3, 300}) {
    f->data.Close();
    f->data.rows.clear();
    for (int i = 0; i < n; ++i)
      f->data.rows.push_back({i + 1, "F" + std::to_string(i % 7), "L" + std::to_string(i % 3),
                              "P" + std::to_string(1000 + i), double(i), "1"});
    f->data.Open();
    view->DataController().FullExpand();
    // Compared with n at the end, so a record left out or shown twice is noticed.
    int dataRows = 0;
    for (int i = 0; i < view->ViewData().RowCount(); ++i) {
      TcxCustomGridRow* r = view->ViewData().Rows(i);
      if (!r->IsData()) continue;
      ++dataRows;
      const int rec = r->RecordIndex();
      // The record index leads back to the source row, whose cells are the key, family, line and
      // product in that order.
      const auto& cells = f->data.rows.at(static_cast<size_t>(rec));
      // Walks outwards through the parents: product first, then line, then family.
      TcxGridGroupRow* produto = r->ParentRow();
      ASSERT_NE(produto, nullptr);
      ASSERT_NE(produto->ParentRow(), nullptr);
      EXPECT_EQ(produto->GroupValue().AsString(), cells[3].AsString());
      EXPECT_EQ(produto->ParentRow()->GroupValue().AsString(), cells[2].AsString());
      EXPECT_EQ(produto->ParentRow()->ParentRow()->GroupValue().AsString(), cells[1].AsString());
      // Closes the circle from key to record to row and expects the same row object, not just an
      // equal one.
      EXPECT_EQ(view->ViewData().RowOfRecord(view->DataController().FindRecordIndexByKey({cells[0]})), r);
    }
    EXPECT_EQ(dataRows, n);
  }
}

// Conditions on different columns must all hold, while those on one column are alternatives: here
// PESO above 0, and PRODUTO either like %a% or equal to FIGADO. The pattern ignores letter case.
TEST_F(CxGrid, TheGridsOwnFilterLeavesRowsAndSummariesOutButNotTheDataSet) {
  auto& dc = view->DataController();
  dc.AddFooterSummary(TcxSummaryKind::skSum, "PESO", "0.00");
  dc.AddFilter(f->Peso, TcxFilterOperator::foGreater, Variant(0.0));
  dc.AddFilter(f->Produto, TcxFilterOperator::foLike, Variant("%a%"));
  dc.AddFilter(f->Produto, TcxFilterOperator::foEqual, Variant("FIGADO"));  // or FIGADO
  view->DataController().FullExpand();
  std::vector<int> keys;
  // Turns record indexes into keys, in display order. PERNIL is out as well, since its weight of 0
  // is not greater than 0.
  for (int r : dc.FilteredRecordIndexes()) keys.push_back(static_cast<int>(dc.KeyValues(r)[0].AsInteger()));
  EXPECT_EQ(keys, (std::vector<int>{3, 4})) << "ALCATRA and FIGADO; PICANHA weighs less than 0, LOMBO has no A";
  // 4.0 for ALCATRA plus 1.25 for FIGADO; the footer counts only what passes the filter.
  EXPECT_EQ(dc.FooterSummaryText(0), "5,25");
  EXPECT_EQ(f->data.RecordCount(), 5);
  // Switching the filter off keeps its conditions for later, while ClearFilter removes them. Both
  // show all five records again.
  dc.SetFilterActive(false);
  EXPECT_EQ(dc.FilteredRecordIndexes().size(), 5u);
  dc.SetFilterActive(true);
  dc.ClearFilter();
  EXPECT_EQ(dc.FilteredRecordIndexes().size(), 5u);
}

TEST_F(CxGrid, TheHitTestOfAMousePositionNamesTheCellAHintHandlerUses) {
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  auto* hints = Make<TcxHintStyleController>(f, "cxHintStyleController1");
  // The record whose hint is showing, or -1. It keeps the hint from being shown again at each
  // mouse move within the same cell.
  int hinted = -1;
  view->OnMouseMove = [&](TComponent*, TShiftState, int x, int y) {
    TcxGridHitTest hit = view->GetHitTest(x, y);
    if (hit.kind == TcxGridHitTest::htCell && hit.Column == f->Peso) {
      if (hit.Row->RecordIndex() != hinted) {
        hints->ShowHint(x, y, "Peso do produto");
        hinted = hit.Row->RecordIndex();
      }
    } else {
      // Reached over every other part of the view, so leaving the column takes the hint away and a
      // return shows it anew.
      hints->HideHint();
      hinted = -1;
    }
  };
  int x = 0, y = 0;
  // CellOrigin writes the top left corner of the cell into x and y. It is asked for the position,
  // so the test does not depend on column widths or row heights.
  ASSERT_TRUE(view->CellOrigin(2, f->Peso, x, y));
  EXPECT_EQ(view->GetHitTest(x + 1, y + 1).Row, view->ViewData().Rows(2));
  EXPECT_EQ(view->GetHitTest(x + 1, 2).kind, TcxGridHitTest::htHeader);
  input::MouseMove(*view, x + 3, y + 3);
  EXPECT_TRUE(hints->HintShowing());
  EXPECT_EQ(hints->HintX(), x + 3);
  EXPECT_EQ(hinted, view->ViewData().Rows(2)->RecordIndex());
  ASSERT_TRUE(view->CellOrigin(2, f->Produto, x, y));
  input::MouseMove(*view, x + 3, y + 3);
  EXPECT_FALSE(hints->HintShowing());

  // A header of two lines: the rows begin below it.
  view->OptionsView.HeaderHeight = 32;
  // Kept apart from y, which still holds the top of this same cell under the default header. The
  // difference between the two must be the growth of the header.
  int taller = 0;
  ASSERT_TRUE(view->CellOrigin(2, f->Produto, x, taller));
  EXPECT_EQ(taller, y + 32 - kcxGridHeaderHeight);
  EXPECT_EQ(view->GetHitTest(x + 1, 25).kind, TcxGridHitTest::htHeader);
  EXPECT_EQ(view->GetHitTest(x + 1, taller + 1).Row, view->ViewData().Rows(2));
}

// Logs the events of one click on a check box in the order they come, then shows how the cell's
// double-click handler decides whether the view's own is called.
TEST_F(CxGrid, EditValueChangedRunsWithTheRowInEditBeforeTheImmediatePost) {
  view->DataController().FullExpand();
  std::vector<std::string> log;
  f->data.BeforeEdit = [&](db::TDataSet&) { log.push_back("edit"); };
  f->data.BeforePost = [&](db::TDataSet&) { log.push_back("post"); };
  f->Ativo->Properties().OnEditValueChanged = [&](TComponent*) {
    // Reads the field, not the editor: the new value "1" is already in the row when the event
    // runs, before the post.
    log.push_back("changed " + f->data.FieldByName("ATIVO").AsString());
  };
  input::ClickCell(*view, RowOf("PICANHA") + 1, f->Ativo);
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "changed 1", "post"}));
  bool handled = true;
  int cellDbl = 0, dbl = 0;
  view->OnCellDblClick = [&](TcxGridTableView*, TcxCustomGridRow*, TcxGridColumn*, bool& h) {
    ++cellDbl;
    // A handled double click stops here. The first one is handled and the second is not, so the
    // cell handler runs twice and the view's once.
    h = handled;
  };
  view->OnDblClick = [&](TComponent*) { ++dbl; };
  input::DblClickRow(*view, RowOf("PICANHA") + 1);
  handled = false;
  input::DblClickRow(*view, RowOf("PICANHA") + 1);
  EXPECT_EQ(cellDbl, 2);
  EXPECT_EQ(dbl, 1);
}

// A typed cell a number field cannot take names the column as its header shows it.
TEST_F(CxGrid, ACellAFieldCannotTakeIsRefusedUnderItsColumnsCaption) {
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  // Both dots make this unreadable as a number. The edit reports false and the message names
  // Quantidade, the caption, where the field is called PESO.
  EXPECT_FALSE(input::EditCell(*view, 1, *f->Peso, "7.5.1"));
  ASSERT_FALSE(ui.Exceptions().empty());
  EXPECT_EQ(ui.Exceptions().back(), "\"7.5.1\" não é um número válido para o campo " + f->Peso->Caption() +
                                        ": digite os algarismos com vírgula antes dos decimais e sem pontos (por exemplo 1234,5).");
}

// Follows typed edits on ungrouped rows, where a row index equals the record index: columns closed
// to editing, posting at once, Enter moving on, validation, cell buttons and new rows.
TEST_F(CxGrid, EditedCellsPostAtOnceAndEnterGoesToTheNextFocusableCell) {
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  view->OptionsBehavior.ImmediatePost = true;
  view->OptionsBehavior.GoToNextCellOnEnter = true;
  // Editing refuses the typed value below, while Focusing makes Enter pass the column by. They are
  // separate settings.
  f->Produto->Options.Editing = false;
  f->Produto->Options.Focusing = false;
  input::EditCell(*view, 0, *f->Produto, "X");
  EXPECT_EQ(f->data.State(), db::dsBrowse) << "a column that may not be edited";
  EXPECT_EQ(f->data.FieldByName("PRODUTO").AsString(), "LOMBO");
  // Entered with the decimal comma, the text becomes 7.5 in the field, and the edit also moves the
  // focus to row 1 and column Peso.
  ASSERT_TRUE(input::EditCell(*view, 1, *f->Peso, "7,5"));
  EXPECT_EQ(f->data.State(), db::dsBrowse) << "posted at once";
  EXPECT_EQ(f->data.FieldByName("CODIGO").AsInteger(), 2);
  EXPECT_EQ(f->data.FieldByName("PESO").AsFloat(), 7.5);
  EXPECT_EQ(view->Controller().FocusedColumn(), f->Peso);
  // Enter: Peso -> Ativo -> (next row) Familia, skipping the column that takes no focus.
  ui.Enter();
  EXPECT_EQ(view->Controller().FocusedColumn(), f->Ativo);
  ui.Enter();
  EXPECT_EQ(view->Controller().FocusedRowIndex(), 2);
  EXPECT_EQ(view->Controller().FocusedColumn(), f->Familia);
  // Validation may change or refuse a typed value; the focused column's changes are told.
  std::vector<std::string> items;
  view->OnFocusedItemChanged = [&](TcxGridTableView*, TcxGridColumn*, TcxGridColumn* c) {
    items.push_back(c ? c->Caption() : "");
  };
  // Refuses a text that is no number or is negative, and doubles any other: "2" is stored as 4.
  // The message in text is used only when error is set, so it may be filled in every time.
  f->Peso->Properties().OnValidate = [](TComponent*, Variant& v, std::string& text, bool& error) {
    double d = 0;
    error = !core::TryStrToFloat(v.AsString(), d) || d < 0;
    text = "Peso inválido";
    v = Variant(d * 2);
  };
  input::EditCell(*view, 3, *f->Peso, "2");
  EXPECT_EQ(f->data.FieldByName("PESO").AsFloat(), 4);
  // The refused value leaves the 4 stored by the edit before it.
  EXPECT_FALSE(input::EditCell(*view, 3, *f->Peso, "-1"));
  EXPECT_EQ(ui.Exceptions().back(), "Peso inválido");
  EXPECT_EQ(f->data.FieldByName("PESO").AsFloat(), 4);
  // Two edits in the same column give one entry, as the event follows changes of the focused
  // column, not edits.
  EXPECT_EQ(items, (std::vector<std::string>{"Quantidade"}));
  int buttons = 0;
  f->Familia->Properties().OnButtonClick = [&](TComponent*) { ++buttons; };
  input::ClickCellButton(*view, 0, *f->Familia);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(items.back(), "Família");
  // A new row through the view takes the focus; a view that may not insert adds none.
  f->data.Cancel();
  ASSERT_TRUE(input::AppendRow(*view));
  EXPECT_EQ(f->data.State(), db::dsInsert);
  // The focus has to be on the record being inserted, which already counts as a sixth row before
  // it is posted.
  EXPECT_EQ(view->Controller().FocusedRecordIndex(), f->data.CurrentRow());
  EXPECT_EQ(view->ViewData().RowCount(), 6);
  f->data.Cancel();
  // The view's own setting: AppendRow goes through the view and therefore leaves the data set in
  // browse state.
  view->OptionsData.Inserting = false;
  input::AppendRow(*view);
  EXPECT_EQ(f->data.State(), db::dsBrowse);
  view->Bands(0)->SetWidth(531);
  EXPECT_EQ(view->Bands(0)->Width(), 531);
}

// A link cell starts on a single click in its own column only. A double click on a group row opens
// the group and goes no further, while on a data row it reaches the view's handler.
TEST_F(CxGrid, HyperlinkCellsStartOnASingleClickAndDoubleClicksOpenGroups) {
  for (auto* c : {f->Familia, f->Linha, f->Produto}) c->SetGroupIndex(-1);
  auto& link = f->Produto->Properties();
  link.Kind = TcxPropertiesKind::pkHyperLink;
  link.SingleClick = true;
  std::vector<std::string> started;
  // Reads the data set, so the name recorded is right only if the click moved to the row first.
  link.OnStartClick = [&](TComponent*) { started.push_back(f->data.FieldByName("PRODUTO").AsString()); };
  // A click on another column of the same row focuses it without starting the link.
  input::ClickCell(*view, 2, f->Peso);
  EXPECT_TRUE(started.empty());
  input::ClickCell(*view, 2, f->Produto);
  EXPECT_EQ(started, std::vector<std::string>{"ALCATRA"}) << "the row is focused before the link starts";

  f->Familia->SetGroupIndex(0);
  // ALCATRA has the focus and belongs to BOVINOS, now row 0, so that group opens by itself.
  EXPECT_TRUE(view->ViewData().Rows(0)->Expanded()) << "regrouped, the focused record stays in sight";
  view->DataController().FullCollapse();
  int dbl = 0;
  view->OnDblClick = [&](TComponent*) { ++dbl; };
  input::DblClickRow(*view, 1);
  EXPECT_TRUE(view->ViewData().Rows(1)->Expanded());
  input::ToggleGroup(*view, 1);
  EXPECT_FALSE(view->ViewData().Rows(1)->Expanded());
  // Opens BOVINOS, so row 1 is now its first data row and no longer the SUINOS group. This is the
  // one double click that is counted.
  input::ToggleGroup(*view, 0);
  input::DblClickRow(*view, 1);
  EXPECT_EQ(dbl, 1) << "a double click on a data row reaches the view";
}

// Rows are numbered from 0, so the odd style colours the second row and the third keeps the window
// colour. The focused row shows the selection colour over either.
TEST(CxGridTable, EvenAndOddRowsTakeTheirStylesAndSelectionUsesTheHighlight) {
  TestDriver ui;
  Table data;
  data.columns = {{"N", db::ftInteger}};
  data.rows = {{1}, {2}, {3}};
  db::TDataSource source;
  source.SetDataSet(&data);
  auto* f = CreateForm<TForm>(nullptr);
  auto* grid = Make<TcxGrid>(f, "Grid", f);
  auto* view = Make<TcxGridDBTableView>(f, "View");
  grid->AddLevel()->SetGridView(view);
  view->CreateColumn("ViewN")->SetFieldName("N");
  auto* odd = Make<TcxStyle>(f, "cxStyle4");
  odd->Color = 16053492;
  // The view refers to the style without owning it; the form does. Freeing the style below must
  // therefore clear the reference.
  view->Styles.ContentOdd = odd;
  view->DataController().SetDataSource(&source);
  data.Open();
  f->Show();
  EXPECT_EQ(view->CellAppearance(1, 0).background, 16053492);
  EXPECT_EQ(view->CellAppearance(2, 0).background, clWindow);
  EXPECT_EQ(view->CellAppearance(0, 0).background, clHighlight) << "the focused row is the selected one";
  auto shown = view->DisplayRows();
  // Displayed rows leave the selection colour to the grid that paints them and say clDefault,
  // where CellAppearance gives the actual highlight.
  EXPECT_EQ(shown[0].background[0], clDefault) << "the grid's own selection colour";
  EXPECT_EQ(shown[1].background[0], 16053492);
  EXPECT_TRUE(shown[0].selected && shown[0].focused);
  ASSERT_EQ(view->ColumnInfos().size(), 1u);
  // The column sets no alignment itself; an integer field aligns it to the right.
  EXPECT_EQ(view->ColumnInfos()[0].alignment, TAlignment::taRightJustify);
  TComponent::Free(odd);
  EXPECT_EQ(view->CellAppearance(1, 0).background, clWindow) << "a freed style is forgotten";
  TComponent::Free(f);
}

// Orders with their items as a detail level: in SQL mode each expanded order runs the item query
// with its key and keeps its own rows.
TEST(CxGridDetail, ExpandingAMasterRowLoadsItsDetailsWithTheMastersKey) {
  TestDriver ui;
  dbtest::FakeSession session;
  db::TDatabase database("Database1");
  database.SetDatabaseName("Data_Base");
  database.SetHandle(&session);
  const std::string itemsSql = "select * from ITEM where SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
  // Plays the database: each time the item query runs, it looks at the bound order number and
  // prepares the rows for that order alone.
  session.onExecute = [&](const std::string& sql, oracle::Binds& binds) {
    if (sql.find("ITEM") == std::string::npos) return;
    int64_t order = 0;
    for (auto& b : binds)
      if (b.name == "SEQUENCIAL_PEDIDO") order = b.value.AsInteger();
    auto& r = session.results[sql];
    r.columns = {dbtest::Col("SEQUENCIAL_PEDIDO", oracle::ColumnType::Integer), dbtest::Col("PRODUTO")};
    // One entry serves every run of the same statement, so the rows of the order before must go.
    // Order 30 matches neither case below and stays empty.
    r.rows.clear();
    if (order == 10) r.rows = {{Variant(10), Variant("LOMBO")}, {Variant(10), Variant("PERNIL")}};
    if (order == 20) r.rows = {{Variant(20), Variant("PICANHA")}};
  };
  Table orders;
  orders.columns = {{"SEQUENCIAL_PEDIDO", db::ftInteger}, {"NUMERO", db::ftString, 10}};
  orders.rows = {{10, "A-10"}, {20, "A-20"}, {30, "A-30"}};
  // The test does not open this query itself; the grid runs it when an order is expanded.
  db::TQuery items;
  items.SetDatabaseName("Data_Base");
  items.SQL().Add(itemsSql);
  db::TDataSource ordersSource, itemsSource;
  ordersSource.SetDataSet(&orders);
  itemsSource.SetDataSet(&items);

  auto* f = CreateForm<TForm>(nullptr);
  auto* grid = Make<TcxGrid>(f, "grd_Pedido", f);
  auto* master = Make<TcxGridDBBandedTableView>(f, "view_Pedido");
  auto* detail = Make<TcxGridDBTableView>(f, "view_ItemPedido");
  auto* level = grid->AddLevel("lvl_Pedido");
  level->SetGridView(master);
  level->AddLevel("lvl_ItemPedido")->SetGridView(detail);
  master->AddBand();
  master->CreateColumn("colNumero", 0)->SetFieldName("NUMERO");
  // The master's key supplies the value, and the detail key field below has the name of the
  // query's parameter, which is how the order number reaches it.
  master->DataController().SetKeyFieldNames("SEQUENCIAL_PEDIDO");
  detail->CreateColumn("colProduto")->SetFieldName("PRODUTO");
  detail->DataController().SetDetailKeyFieldNames("SEQUENCIAL_PEDIDO");
  detail->DataController().SetDetailInSQLMode(true);
  master->DataController().SetDataSource(&ordersSource);
  detail->DataController().SetDataSource(&itemsSource);
  orders.Open();
  f->Show();

  auto* first = static_cast<TcxGridDataRow*>(master->ViewData().Rows(0));
  // Only the master level has rows at this point. A row can be expanded because a detail level
  // exists, before anything is known about its items.
  EXPECT_TRUE(first->Expandable());
  EXPECT_FALSE(first->Expanded());
  ASSERT_TRUE(input::ToggleGroup(*master, 0));
  ASSERT_NE(first->Detail(), nullptr);
  EXPECT_EQ(first->Detail()->RecordCount(), 2);
  // Runs the same query again with key 20. The rows already loaded for the first order must not
  // change with it.
  master->ViewData().Rows(1)->Expand(false);
  auto* second = static_cast<TcxGridDataRow*>(master->ViewData().Rows(1));
  EXPECT_EQ(second->Detail()->DisplayTexts(0, 0), "PICANHA");
  EXPECT_EQ(first->Detail()->DisplayTexts(1, 0), "PERNIL") << "each master keeps its own rows";

  auto shown = master->DisplayRows();
  std::vector<std::string> texts;
  // Detail rows follow their master in the one list and are marked, which the indent makes visible
  // in the expected texts.
  for (auto& r : shown) texts.push_back((r.detail ? "  " : "") + r.cells.at(0));
  EXPECT_EQ(texts, (std::vector<std::string>{"A-10", "  LOMBO", "  PERNIL", "A-20", "  PICANHA", "A-30"}));
  // Only the first detail row of an order carries the column headings; the rows after it leave
  // them empty.
  ASSERT_EQ(shown[1].detailColumns.size(), 1u);
  EXPECT_TRUE(shown[2].detailColumns.empty());

  master->ViewData().Collapse(true);
  // Collapsing drops the loaded rows, so expanding again has to fetch them anew.
  EXPECT_EQ(first->Detail(), nullptr);
  master->ViewData().Expand(true);
  auto* third = static_cast<TcxGridDataRow*>(master->ViewData().Rows(2));
  // An order without items still gets its detail, with no records in it, and not a null pointer.
  ASSERT_NE(third->Detail(), nullptr);
  EXPECT_EQ(third->Detail()->RecordCount(), 0) << "an order without items";
  orders.Close();
  orders.Open();
  EXPECT_FALSE(master->ViewData().Rows(0)->Expanded()) << "a re-open drops the expanded details";
  // The form goes first, while the sources, the query and the session that its views use still
  // exist.
  TComponent::Free(f);
}

}  // namespace
}  // namespace ui
