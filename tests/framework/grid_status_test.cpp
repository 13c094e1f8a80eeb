// The grid state keeper over a banded view grouped by family, line and group: expanded groups,
// selection and focus come back after a re-query, also when rows vanished.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "framework/grid_status.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/forms.h"
#include "platform/ui/driver/driver.h"

namespace {

using framework::TcxGridStatus;

// Holds pointers and owns no text. They point at literals in kProducts and at strings of `paths`
// in the large test, which must stay alive and unmoved until Load has read them.
struct Product {
  int seq;
  const char *familia, *linha, *grupo;
};
// Product 4 is the only one under MIUDOS and FIGADO, so leaving it out makes both groups vanish.
// CORTES occurs in both families, so a line's value alone does not identify its group.
const std::vector<Product> kProducts = {
    {1, "BOVINOS", "CORTES", "TRASEIRO"}, {2, "BOVINOS", "CORTES", "TRASEIRO"}, {3, "BOVINOS", "CORTES", "DIANTEIRO"},
    {4, "BOVINOS", "MIUDOS", "FIGADO"},   {5, "SUINOS", "CORTES", "LOMBO"},     {6, "SUINOS", "EMBUTIDOS", "LINGUICA"},
};

// Fixture with a live grid over an in-memory dataset. The tests open groups and mark rows, let
// TcxGridStatus read the view, call Load to rebuild the rows and then Restore, and compare what
// Expanded, Selected and Focused return before and after. The grid, view and columns go away with
// the form in TearDown, while `data` and `source` are members and outlive them.
class GridStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ui::CreateForm<ui::TForm>(nullptr);
    data.FieldDefs().Add("SEQUENCIAL_PRODUTO", db::ftInteger);
    data.FieldDefs().Add("FAMILIA", db::ftString, 20);
    data.FieldDefs().Add("LINHA", db::ftString, 20);
    data.FieldDefs().Add("GRUPO", db::ftString, 20);
    source.SetDataSet(&data);
    grid = ui::Make<ui::TcxGrid>(form, "grid", form);
    view = ui::Make<ui::TcxGridDBBandedTableView>(form, "view");
    grid->AddLevel("level")->SetGridView(view);
    view->AddBand("Produto");
    view->DataController().SetDataSource(&source);
    // Selected, Focused and DataRow identify a product by this key, since a record index means
    // nothing after a reload in another order.
    view->DataController().SetKeyFieldNames("SEQUENCIAL_PRODUTO");
    view->OptionsSelection.MultiSelect = true;
    const char* names[] = {"FAMILIA", "LINHA", "GRUPO", "SEQUENCIAL_PRODUTO"};
    // These four columns get indexes 0 to 3. The first three are grouped in that order, family
    // outermost; the key column stays ungrouped.
    for (int i = 0; i < 4; ++i) {
      auto* c = view->CreateColumn(std::string("col") + names[i], 0);
      c->SetFieldName(names[i]);
      if (i < 3) c->SetGroupIndex(i);
    }
    Load(kProducts);
  }
  void TearDown() override { ui::TComponent::Free(form); }

  // The re-query: the dataset closes and opens with these rows.
  void Load(const std::vector<Product>& products) {
    data.Close();
    data.Open();
    // With controls disabled the view is not refreshed after each Post but once, at
    // EnableControls, so the two calls must stay paired.
    data.DisableControls();
    for (const Product& p : products) {
      data.Append();
      data.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(p.seq);
      data.FieldByName("FAMILIA").SetAsString(p.familia);
      data.FieldByName("LINHA").SetAsString(p.linha);
      data.FieldByName("GRUPO").SetAsString(p.grupo);
      data.Post();
    }
    data.EnableControls();
  }
  // Opens one path from the outermost group inwards and returns its last group, or nullptr as soon
  // as a value is not found; groups opened up to that point stay open. Rows are matched by level
  // and value alone.
  ui::TcxGridGroupRow* Group(std::initializer_list<const char*> path) {
    auto& rows = view->ViewData();
    ui::TcxGridGroupRow* found = nullptr;
    int level = 0;
    for (const char* value : path) {
      found = nullptr;
      for (int i = 0; i < rows.RowCount(); ++i) {
        auto* g = dynamic_cast<ui::TcxGridGroupRow*>(rows.Rows(i));
        if (g && g->Level() == level && g->GroupValue().AsString() == value) found = g;
      }
      if (!found) return nullptr;
      // Must happen before the next level is searched, because child groups become rows of the
      // view only once their parent is open. False opens this group without its descendants.
      found->Expand(false);
      ++level;
    }
    return found;
  }
  // What the user sees: the expanded group paths, the selected and the focused products.
  std::vector<std::string> Expanded() {
    // An entry is level and value, not the whole path: opening BOVINOS, CORTES, TRASEIRO gives
    // "0:BOVINOS", "1:CORTES", "2:TRASEIRO". Entries follow the row order, so comparing two
    // results also compares the order of the groups.
    std::vector<std::string> out;
    auto& rows = view->ViewData();
    for (int i = 0; i < rows.RowCount(); ++i)
      if (auto* g = dynamic_cast<ui::TcxGridGroupRow*>(rows.Rows(i)); g && g->Expanded())
        out.push_back(std::to_string(g->Level()) + ":" + g->GroupValue().AsString());
    return out;
  }
  std::vector<int64_t> Selected() {
    std::vector<int64_t> out;
    auto& c = view->Controller();
    for (int i = 0; i < c.SelectedRowCount(); ++i)
      if (c.SelectedRows(i)->IsData())
        out.push_back(view->DataController().KeyValues(c.SelectedRows(i)->RecordIndex())[0].AsInteger());
    return out;
  }
  int64_t Focused() {
    ui::TcxCustomGridRow* r = view->Controller().FocusedRow();
    // A focused group row has no product key, so it reads as -1 just like no focus; the products
    // here are numbered from 1.
    if (!r || !r->IsData()) return -1;
    return view->DataController().KeyValues(r->RecordIndex())[0].AsInteger();
  }
  ui::TcxGridDataRow* DataRow(int seq) {
    int record = view->DataController().FindRecordIndexByKey({core::Variant(seq)});
    return view->ViewData().RowOfRecord(record);
  }

  // The member shares its name with the namespace. A name before :: is looked up among namespaces
  // and types only, so ui::TForm below still compiles.
  ui::testing::TestDriver ui;
  ui::TForm* form;
  db::TClientDataSet data;
  db::TDataSource source;
  ui::TcxGrid* grid;
  ui::TcxGridDBBandedTableView* view;
};

TEST_F(GridStatus, ExpandedGroupsSelectionAndFocusComeBackAfterARequery) {
  Group({"BOVINOS", "CORTES", "TRASEIRO"});
  Group({"SUINOS"});
  DataRow(2)->SetFocused(true);
  DataRow(2)->SetSelected(true);
  DataRow(1)->SetSelected(true);
  std::vector<std::string> expanded = Expanded();
  std::vector<int64_t> selected = Selected();
  ASSERT_EQ(Focused(), 2);
  view->Controller().SetTopRowIndex(3);
  // The index is read back instead of reusing the 3, so the later comparison holds even if the
  // view adjusts the requested row.
  int top = view->Controller().TopRowIndex();

  // The constructor takes the snapshot, so it has to run before the reload destroys the state.
  TcxGridStatus status(view);
  Load(kProducts);
  // Without this check the test would also pass with a Restore that does nothing, should the
  // groups survive a reload.
  EXPECT_NE(Expanded(), expanded) << "the re-open dropped the groups";
  status.Restore(view);
  EXPECT_EQ(Expanded(), expanded);
  EXPECT_EQ(Selected(), selected);
  EXPECT_EQ(Focused(), 2);
  EXPECT_EQ(view->Controller().TopRowIndex(), top);
  EXPECT_FALSE(view->DataController().Locked()) << "redrawing is back on";
}

TEST_F(GridStatus, VanishedRowsAreSkippedAndAGroupIsFoundByAnyOfItsRecords) {
  Group({"BOVINOS", "CORTES", "TRASEIRO"});
  Group({"BOVINOS", "MIUDOS", "FIGADO"});
  DataRow(4)->SetFocused(true);
  DataRow(2)->SetSelected(true);
  TcxGridStatus status(view);

  // Product 4 is gone, and the TRASEIRO group now starts with a new product 7.
  std::vector<Product> next = {{7, "BOVINOS", "CORTES", "TRASEIRO"}};
  // The reload order becomes 7, 1, 2, 3, 5, 6.
  for (const Product& p : kProducts)
    if (p.seq != 4) next.push_back(p);
  Load(next);
  status.Restore(view);
  std::vector<std::string> shown = Expanded();
  for (const char* g : {"0:BOVINOS", "1:CORTES", "2:TRASEIRO"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), g), shown.end()) << g;
  for (const char* g : {"1:MIUDOS", "2:FIGADO"})
    EXPECT_EQ(std::find(shown.begin(), shown.end(), g), shown.end()) << g << " held only the vanished product";
  EXPECT_EQ(Selected(), std::vector<int64_t>{2});
  // Asserts only that the vanished product is not reported; which row takes the focus is left
  // open.
  EXPECT_NE(Focused(), 4);
}

TEST_F(GridStatus, ARestoreOverManyGroupsAndRowsKeepsWhatTheUserSaw) {
  // 8 families x 10 lines x 5 groups x 3 products, re-queried in the reverse order: every record
  // index changes, what is shown must not.
  std::vector<std::array<std::string, 3>> paths;  // family, line, group of each product
  for (int f = 0; f < 8; ++f)
    for (int l = 0; l < 10; ++l)
      for (int g = 0; g < 5; ++g)
        for (int p = 0; p < 3; ++p) paths.push_back({"F" + std::to_string(f), "L" + std::to_string(l), "G" + std::to_string(g)});
  // The products point into `paths`, so that vector is filled completely first: a later push_back
  // could move its strings and leave the pointers dangling. Product 640 is index 639 = 4*150 +
  // 2*15 + 3*3 + 0, the first product of F4, L2, G3.
  std::vector<Product> products;
  for (size_t i = 0; i < paths.size(); ++i)
    products.push_back({static_cast<int>(i + 1), paths[i][0].c_str(), paths[i][1].c_str(), paths[i][2].c_str()});
  Load(products);
  view->DataController().FullExpand();
  // Every third innermost group and every seventh line group closed again; a spread selection.
  for (int i = view->ViewData().RowCount() - 1; i >= 0; --i) {
    ui::TcxCustomGridRow* r = view->ViewData().Rows(i);
    if (!r->IsData() && ((r->Level() == 2 && i % 3 == 0) || (r->Level() == 1 && i % 7 == 0))) r->Collapse(false);
  }
  for (int seq : {5, 77, 301, 302, 899, 1200}) DataRow(seq)->SetSelected(true);
  DataRow(640)->SetFocused(true);
  view->Controller().SetTopRowIndex(view->ViewData().RowCount() / 2);
  const std::vector<std::string> expanded = Expanded();
  const std::vector<int64_t> selected = Selected();
  const int64_t focused = Focused();
  auto topKey = [&] {  // a group by its values, a product by its key
    ui::TcxCustomGridRow* r = view->ViewData().Rows(view->Controller().TopRowIndex());
    if (r->IsData()) return view->DataController().KeyValues(r->RecordIndex())[0].AsString();
    std::string path;
    // Walks from the group to its outermost parent and puts each value in front: "G3/" becomes
    // "L2/G3/" and then "F4/L2/G3/". The parents are needed because the G and L values repeat
    // under each family.
    for (ui::TcxGridGroupRow* g = static_cast<ui::TcxGridGroupRow*>(r); g; g = g->ParentRow())
      path = g->GroupValue().AsString() + "/" + path;
    return path;
  };
  const std::string top = topKey();
  // Fully expanded there are 8 + 80 + 400 = 488 groups. The bound makes sure enough are still open
  // after the collapsing for the comparison to mean something.
  ASSERT_GT(expanded.size(), 300u);
  ASSERT_EQ(selected.size(), 6u);

  TcxGridStatus status(view);
  Load(std::vector<Product>(products.rbegin(), products.rend()));
  status.Restore(view);
  EXPECT_EQ(Expanded(), expanded);
  EXPECT_EQ(Selected(), selected);
  EXPECT_EQ(Focused(), focused);
  EXPECT_EQ(topKey(), top);
}

TEST_F(GridStatus, TheSelectedColumnRangeComesBack) {
  view->OptionsSelection.CellMultiSelect = true;
  // The fixture's columns take indexes 0 to 3, so these ungrouped copies become 4 and 5, the range
  // selected below.
  for (const char* field : {"FAMILIA", "LINHA"}) view->CreateColumn(std::string("colCopy") + field, 0)->SetFieldName(field);
  Group({"BOVINOS", "CORTES", "TRASEIRO"});
  DataRow(1)->SetFocused(true);
  view->Controller().SelectColumns(view->Columns(4), view->Columns(5));
  ASSERT_EQ(view->Controller().SelectedColumnCount(), 2);
  TcxGridStatus status(view);
  EXPECT_EQ(status.SelStartItem, 4);
  EXPECT_EQ(status.SelEndItem, 5);
  Load(kProducts);
  // Cleared by hand so that the two columns found afterwards can only come from Restore.
  view->Controller().ClearColumnSelection();
  status.Restore(view);
  ASSERT_EQ(view->Controller().SelectedColumnCount(), 2);
  EXPECT_EQ(view->Controller().SelectedColumns(0), view->Columns(4));
  EXPECT_EQ(view->Controller().SelectedColumns(1), view->Columns(5));
}

TEST_F(GridStatus, NothingSavedLeavesEveryGroupCollapsed) {
  view->ViewData().Collapse(true);
  view->Controller().ClearSelection();
  view->Controller().SetFocusedRow(nullptr);
  TcxGridStatus status(view);
  EXPECT_EQ(status.GroupRecords.Count(), 0);
  EXPECT_EQ(status.SelStartItem, -1);
  // Opened after the snapshot was taken. Restore has to close it again, which shows that it
  // replaces the current state instead of adding to it.
  Group({"SUINOS"});
  status.Restore(view);
  EXPECT_TRUE(Expanded().empty());
}

}  // namespace
