// The footer's figures are kept between changes of the rows and moved by a posted row: after any
// change they must equal a view that counts the same rows afresh, and the rows keep their order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/ui/table.h"

namespace ui {
namespace {

using core::Variant;

// One footer item: how the figure is made and which field it reads.
struct Item {
  TcxSummaryKind kind;
  const char* field;
};
// The tests read the figures by position, item 0 being the sum of PESO and item 4 its minimum, so
// a new item belongs at the end. NOME is here because a minimum and maximum of texts must follow
// posts as well.
const Item kItems[] = {{TcxSummaryKind::skSum, "PESO"},    {TcxSummaryKind::skAverage, "PESO"},
                       {TcxSummaryKind::skCount, "PESO"},  {TcxSummaryKind::skCount, ""},
                       {TcxSummaryKind::skMin, "PESO"},    {TcxSummaryKind::skMax, "PESO"},
                       {TcxSummaryKind::skMin, "NOME"},    {TcxSummaryKind::skMax, "NOME"},
                       {TcxSummaryKind::skSum, "CAIXAS"},  {TcxSummaryKind::skMax, "CAIXAS"}};

// Keeps one view alive through a test while the rows change under it, and builds a second one on
// demand to compare with. Both read the same data set through the same source.
class CxGridFooter : public ::testing::Test {
 protected:
  void SetUp() override {
    data.columns = {{"CODIGO", db::ftInteger}, {"GRUPO", db::ftString, 1}, {"PESO", db::ftFloat},
                    {"CAIXAS", db::ftInteger}, {"NOME", db::ftString, 10}};
    // The values cover the hard cases: PESO has one null and a maximum of 7.75 shared by rows 3
    // and 6, and two names differ in letter case only. The sum of PESO is 17.25 over five non-null
    // cells.
    data.rows = {{1, "A", 2.5, 3, "lombo"},    {2, "B", -1.25, 1, "Picanha"}, {3, "A", 7.75, 2, "alcatra"},
                 {4, "B", Variant(), 5, "ALCATRA"}, {5, "A", 0.5, 5, "pernil"},  {6, "B", 7.75, 4, "Cupim"}};
    // The steps that revert a record and cancel all updates need the changes cached.
    data.SetCachedUpdates(true);
    source.SetDataSet(&data);
    form = CreateForm<TForm>(nullptr);
    view = MakeView("View");
    data.Open();
  }
  // Frees the views with their form while the source and the data set, members of the fixture,
  // still exist.
  void TearDown() override { TComponent::Free(form); }

  // A view over the source with the footer items, sorted by name.
  TcxGridDBTableView* MakeView(const std::string& name) {
    auto* v = Make<TcxGridDBTableView>(form, name);
    // The view's name goes in front of each column name, since several views live on the one form
    // and an owner refuses a component name it already has.
    for (const char* f : {"CODIGO", "GRUPO", "PESO", "CAIXAS", "NOME"}) v->CreateColumn(name + f)->SetFieldName(f);
    v->FindColumnByFieldName("NOME")->SetSortOrder(TcxDataSortOrder::soAscending);
    v->DataController().SetKeyFieldNames("CODIGO");
    for (const Item& i : kItems) v->DataController().AddFooterSummary(i.kind, i.field, "");
    v->OptionsView.Footer = true;
    // Attached last, with columns, sorting and items in place. The kept view is attached before
    // the data set opens, a fresh one to a data set already open and perhaps in edit.
    v->DataController().SetDataSource(&source);
    return v;
  }

  std::vector<Variant> Footer(TcxGridTableView& v) {
    std::vector<Variant> out;
    for (int i = 0; i < v.DataController().FooterSummaryCount(); ++i) out.push_back(v.DataController().FooterSummaryValue(i));
    return out;
  }

  // The kept view against one made now with the same filter: figures (with their types) and rows.
  void ExpectAsCountedAfresh(const std::string& step) {
    // The counter gives each fresh view its own name: Fresh1, Fresh2 and so on.
    auto* fresh = MakeView("Fresh" + std::to_string(++made));
    // A filter item points at a column of the kept view, so the matching column of the fresh view
    // is looked up by field name.
    for (const TcxFilterItem& f : view->DataController().FilterItems())
      fresh->DataController().AddFilter(fresh->FindColumnByFieldName(f.Column->FieldName()), f.Operator, f.Value);
    std::vector<Variant> kept = Footer(*view), counted = Footer(*fresh);
    // Stops here on a difference, because the loop below indexes both lists by the length of the
    // first.
    ASSERT_EQ(kept.size(), counted.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      // The type is compared apart from the value, so a figure that agrees in value but changed
      // its type still fails.
      EXPECT_EQ(kept[i].Type(), counted[i].Type()) << step << ", item " << i;
      // NaN is unequal even to itself, so two NaN figures are accepted as a match explicitly.
      EXPECT_TRUE(kept[i] == counted[i] || (kept[i].IsNumeric() && std::isnan(kept[i].AsFloat()) &&
                                            std::isnan(counted[i].AsFloat())))
          << step << ", item " << i << ": " << kept[i].AsString() << " kept, " << counted[i].AsString() << " counted";
    }
    EXPECT_EQ(view->DataController().FilteredRecordIndexes(), fresh->DataController().FilteredRecordIndexes()) << step;
    // With the footer on, the last displayed row is the footer, so this compares the formatted
    // texts as well.
    EXPECT_EQ(view->DisplayRows().back().cells, fresh->DisplayRows().back().cells) << step << ": the footer as shown";
    // Freed at once, so that only the kept view lives through the next change.
    TComponent::Free(fresh);
  }

  // Leaves the data set on the posted row. A failed Locate ends this helper only, not the test
  // that called it.
  void Post(int codigo, const char* field, Variant value) {
    ASSERT_TRUE(data.Locate("CODIGO", Variant(codigo)));
    data.Edit();
    data.FieldByName(field).SetValue(std::move(value));
    data.Post();
  }

  // Declared first, so it is made before the data set and the form's pointer and destroyed after
  // them; likewise the source goes before the data set it refers to.
  testing::TestDriver ui;
  uitest::Table data;
  db::TDataSource source;
  TForm* form = nullptr;
  TcxGridDBTableView* view = nullptr;
  int made = 0;
};

// The steps build on each other: each starts from the rows the one before it left, so their order
// matters. For example row 5 goes to 9.0 and becomes the maximum, then to 1.0, and the maximum
// must fall back to the 7.75 of rows 3 and 6; row 3 then drops to 0.25 and row 6 alone still holds
// it.
TEST_F(CxGridFooter, FiguresKeptAcrossChangesEqualAFreshCount) {
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"a weight posted above the maximum", [&] { Post(5, "PESO", 9.0); }},
      {"the row holding the maximum posted lower", [&] { Post(5, "PESO", 1.0); }},
      {"one of two rows sharing the maximum posted lower", [&] { Post(3, "PESO", 0.25); }},
      {"the minimum posted to null", [&] { Post(2, "PESO", Variant()); }},
      {"a null posted to a value", [&] { Post(4, "PESO", -3.5); }},
      {"a name posted that ties another in letter case only", [&] { Post(1, "NOME", "cupim"); }},
      {"the first name in order posted to the last", [&] { Post(4, "NOME", "zebu"); }},
      {"a count of boxes posted", [&] { Post(6, "CAIXAS", 9); }},
      {"an edit cancelled",
       [&] {
         data.Edit();
         data.FieldByName("PESO").SetValue(100.0);
         data.Cancel();
       }},
      {"a row inserted", [&] {
         // GRUPO is left unset, so this row stays out when the later step filters on group A.
         data.Append();
         data.FieldByName("CODIGO").SetValue(7);
         data.FieldByName("PESO").SetValue(4.0);
         data.FieldByName("NOME").SetValue("fraldinha");
         data.Post();
       }},
      {"a row deleted",
       [&] {
         // Row 6 holds both the largest PESO, 7.75, and the largest CAIXAS, 9, by now, so the
         // delete takes two maxima away.
         ASSERT_TRUE(data.Locate("CODIGO", Variant(6)));
         data.Delete();
       }},
      {"the grid filtered on a group", [&] {
         // Rows 1, 3 and 5 remain, with weights 2.5, 0.25 and 1.0. The next two steps post one row
         // inside this set and one outside it.
         view->DataController().AddFilter(view->FindColumnByFieldName("GRUPO"), TcxFilterOperator::foEqual, "A");
       }},
      {"a row inside the filter posted", [&] { Post(1, "PESO", 6.5); }},
      {"a row outside the filter posted", [&] { Post(2, "PESO", 50.0); }},
      {"the filter cleared", [&] { view->DataController().ClearFilter(); }},
      {"two rows posted with the controls off",
       [&] {
         // Two rows change before the view can hear of either, so moving the figures by the last
         // posted row alone would miss one.
         data.DisableControls();
         Post(1, "PESO", 11.0);
         Post(3, "PESO", 12.0);
         data.EnableControls();
       }},
      {"an edit cancelled and another row posted with the controls off",
       [&] {
         // The edit starts with the controls on and ends with them off, so the view may have seen
         // an edit whose end it learns of only together with the post of another row.
         ASSERT_TRUE(data.Locate("CODIGO", Variant(1)));
         data.Edit();
         data.DisableControls();
         data.Cancel();
         Post(3, "PESO", 0.125);
         data.EnableControls();
       }},
      {"a name posted with the controls off",
       [&] {
         // NOME is the sorted column, so the order of the rows must change too, not just the
         // figures.
         data.DisableControls();
         Post(2, "NOME", "AAA");
         data.EnableControls();
       }},
      {"a posted row reverted, then an edit of it cancelled",
       [&] {
         // The revert changes the row without a post. The cancelled edit after it must return to
         // the reverted value, not to the one posted earlier.
         ASSERT_TRUE(data.Locate("CODIGO", Variant(3)));
         data.RevertRecord();
         data.Edit();
         data.FieldByName("PESO").SetValue(99.0);
         data.Cancel();
       }},
      {"the rows sorted again during an edit that is then cancelled",
       [&] {
         // The sorting runs while NOME reads "aaa", so the cancel has to put the row back to its
         // place under the old name as well.
         ASSERT_TRUE(data.Locate("CODIGO", Variant(5)));
         data.Edit();
         data.FieldByName("NOME").SetValue("aaa");
         view->FindColumnByFieldName("NOME")->SetSortOrder(TcxDataSortOrder::soDescending);
         view->FindColumnByFieldName("NOME")->SetSortOrder(TcxDataSortOrder::soAscending);
         data.Cancel();
       }},
      {"every cached change cancelled", [&] { data.CancelUpdates(); }},
      {"the rows read again with other figures",
       [&] {
         // Doubles near 1e16 are 2 apart, so adding 1.0 to 1e16 in plain floating point gives 1e16
         // again and the 1.0 is lost once -1e16 is added. The posts that follow show whether such
         // a loss stays in the kept sum.
         data.rows[0][2] = 1e16;
         data.rows[1][2] = 1.0;
         data.rows[2][2] = -1e16;
         data.Close();
         data.Open();
       }},
      {"a tiny weight posted beside two that cancel", [&] { Post(5, "PESO", 0.1); }},
      {"the large weights posted away", [&] {
         Post(1, "PESO", 0.2);
         Post(3, "PESO", 0.3);
       }},
  };
  ExpectAsCountedAfresh("as opened");
  for (const Step& s : steps) {
    s.run();
    ExpectAsCountedAfresh(s.what);
  }
}

// The footer reads a number cell as a number and any other cell as its value: a column holding
// cells of every kind sums, averages and counts as their values do.
TEST(CxGridFooterCells, EveryKindOfCellCountsAsItsValue) {
  testing::TestDriver ui;
  uitest::Table data;
  data.columns = {{"CODIGO", db::ftInteger}, {"V", db::ftString, 20}};
  // The cells are of mixed types although the field is declared as text. The text "2,5" counts as
  // 2.5, the date as its day number 10.5 and true as 1.
  data.rows = {{1, Variant(int64_t{3})},     {2, Variant(0.25)},          {3, Variant::Currency(1.5)},
               {4, Variant::DateTime(10.5)}, {5, Variant(std::string("2,5"))}, {6, Variant()},
               {7, Variant(true)}};
  db::TDataSource source;
  source.SetDataSet(&data);
  TForm* form = CreateForm<TForm>(nullptr);
  auto* v = Make<TcxGridDBTableView>(form, "View");
  for (const char* f : {"CODIGO", "V"}) v->CreateColumn(std::string("Col") + f)->SetFieldName(f);
  for (TcxSummaryKind k : {TcxSummaryKind::skSum, TcxSummaryKind::skAverage, TcxSummaryKind::skCount})
    v->DataController().AddFooterSummary(k, "V", "");
  v->OptionsView.Footer = true;
  v->DataController().SetDataSource(&source);
  data.Open();
  // The total is 18.75 and the average 18.75 / 6 = 3.125, the null being left out. Both are exact
  // in binary, so comparing with equality is sound.
  const double sum = 3 + 0.25 + 1.5 + 10.5 + 2.5 + 1;
  EXPECT_EQ(v->DataController().FooterSummaryValue(0).AsFloat(), sum);
  EXPECT_EQ(v->DataController().FooterSummaryValue(1).AsFloat(), sum / 6);
  EXPECT_EQ(v->DataController().FooterSummaryValue(2).AsInteger(), 6);
  TComponent::Free(form);
}

// While a row is edited the footer shows its edit; the figures kept before stay right once it posts.
TEST_F(CxGridFooter, AnEditUnderWayShowsAndItsPostMovesTheKeptFigures) {
  // 2.5 - 1.25 + 7.75 + 0.5 + 7.75. Row 2 then goes from -1.25 to 1.75, which adds 3 and makes
  // 20.25, first as an edit and then as a post that must not add it twice.
  EXPECT_EQ(view->DataController().FooterSummaryValue(0).AsFloat(), 17.25);
  ASSERT_TRUE(data.Locate("CODIGO", Variant(2)));
  data.Edit();
  data.FieldByName("PESO").SetValue(1.75);
  EXPECT_EQ(view->DataController().FooterSummaryValue(0).AsFloat(), 20.25);
  ExpectAsCountedAfresh("during the edit");
  data.Post();
  EXPECT_EQ(view->DataController().FooterSummaryValue(0).AsFloat(), 20.25);
  EXPECT_EQ(view->DataController().FooterSummaryValue(4).AsFloat(), 0.5) << "the old minimum left";
  ExpectAsCountedAfresh("after the post");
}

// Sums kept exactly: a figure that is added and taken away again leaves no trace of rounding.
TEST_F(CxGridFooter, ASumMovedManyTimesIsTheSumOfWhatIsThere) {
  // Goes round the six rows with changing weights; i = 8, for instance, posts 0.1 * 1 + 0.008 =
  // 0.108 to row 3.
  for (int i = 0; i < 200; ++i) Post(1 + i % 6, "PESO", 0.1 * (i % 7) + 1e-3 * i);
  ExpectAsCountedAfresh("after many posts");
  for (int c = 1; c <= 6; ++c) Post(c, "PESO", 0.1);
  EXPECT_EQ(view->DataController().FooterSummaryText(0), "0,6");
  // Three rows of 0.1 and three of -0.1 cancel, so any residue of the many moves would show in the
  // text.
  for (int c = 1; c <= 6; ++c) Post(c, "PESO", c % 2 ? 0.1 : -0.1);
  EXPECT_EQ(view->DataController().FooterSummaryText(0), "0") << "not a trace of rounding";
}


// A figure under a column shows at least the decimals the column shows its values with, whether the
// column's format is its own or its field's; a count, a pattern with text and a wider one stay.
TEST_F(CxGridFooter, AFooterUnderAColumnShowsTheColumnsDecimals) {
  // The kept sum is 17.25 and the maximum 7.75. With one decimal from the field the sum shows as
  // 17,3, with the column's own two as 17,25, since the column's format goes before the field's.
  struct Case {
    const char* what;
    const char* fieldFormat;
    const char* columnFormat;
    TcxSummaryKind kind;
    const char* format;
    const char* shown;
  } cases[] = {
      {"the field's one decimal", "###,##0.#", "", TcxSummaryKind::skSum, "###,##0", "17,3"},
      {"the column's own two", "###,##0.#", "#,##0.00", TcxSummaryKind::skSum, "###,##0", "17,25"},
      {"already wider", "###,##0.#", "", TcxSummaryKind::skSum, "###,##0.000", "17,250"},
      {"a maximum", "0.00", "", TcxSummaryKind::skMax, "0", "7,75"},
      {"a count keeps its own", "0.00", "", TcxSummaryKind::skCount, "0", "5"},
      {"a pattern with text", "0.00", "", TcxSummaryKind::skSum, "Total: 0", "Total: 17"},
      {"no column format", "", "", TcxSummaryKind::skSum, "###,##0", "17"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Formats" + std::to_string(++n);
    auto* v = Make<TcxGridDBTableView>(form, name);
    v->CreateColumn(name + "PESO")->SetFieldName("PESO");
    v->FindColumnByFieldName("PESO")->Properties().DisplayFormat = c.columnFormat;
    // Set on the shared field for each case in turn, so every case must give both formats, even
    // when one is empty.
    data.FieldByName("PESO").SetDisplayFormat(c.fieldFormat);
    v->DataController().AddFooterSummary(c.kind, "PESO", c.format);
    v->OptionsView.Footer = true;
    v->DataController().SetDataSource(&source);
    EXPECT_EQ(v->DataController().FooterSummaryText(0), c.shown) << c.what;
    EXPECT_EQ(v->DisplayRows().back().cells.at(0), c.shown) << c.what << ", as shown";
    TComponent::Free(v);
  }
}

}  // namespace
}  // namespace ui
