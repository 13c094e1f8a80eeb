#pragma once
// The grid library's grid: a grid control (TcxGrid) holding levels, each level showing one view;
// table views and banded table views whose columns are bound by name to the fields of a dataset
// through a data source.
//
// Records are the dataset's rows (record index = row index). Rows are what the view lists: group
// rows for the grouped columns (several levels) and data rows, sorted by the grouped and then the
// sorted columns; a collapsed group hides what it holds. The controller keeps the focused row,
// the selected rows and columns and the top row. The focused data row follows the dataset's
// current row and moves it.
//
// As the grid library does, a re-open of the dataset rebuilds every row: all groups collapse and
// the selection is dropped (a grid state keeper saves and restores them around it); the focus is
// on the first row when grouped, else on the current record's row. A change of rows without a
// close (post, delete, cancelled updates) keeps the expanded groups, the expanded details and the
// selection of the rows that are still there. With multiple selection a focus change from code
// leaves the selection alone (so a keeper restores the selection first, then the focus).
//
// OnCanFocusRecord runs for focus changes made through the view (the user, or code setting the
// focused row), not when the focus follows the dataset (open, scroll of the dataset).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/grids.h"

namespace db {
class TDataSource;
class TDataSet;
class TField;
}  // namespace db

namespace ui {

class TcxGrid;
class TcxGridLevel;
class TcxGridTableView;
class TcxGridBandedTableView;
class TcxGridColumn;
class TcxCustomGridRow;
class TcxGridGroupRow;
class TcxGridDataRow;
class TcxGridSummaryItem;

// The key value(s) of a record: one value per key field, in the order of KeyFieldNames.
using TcxKeyValues = std::vector<core::Variant>;

// ---- styles ----------------------------------------------------------------------------------------
// clDefault leaves the colour to whatever the cell had before.
class TcxStyle : public TComponent {
 public:
  explicit TcxStyle(TComponent* owner);
  ~TcxStyle() override;
  // Whether the pointer still names a live style (views hold plain pointers to styles).
  static bool Alive(const TcxStyle* style);
  TColor Color = clDefault;      // background
  TColor TextColor = clDefault;  // font colour
  TFontStyles FontStyle = 0;
  bool FontStyleSet = false;
};
class TcxStyleRepository : public TComponent {
 public:
  explicit TcxStyleRepository(TComponent* owner) : TComponent(owner) {}
  // A style owned by the repository's owner (so the form finds it by name).
  TcxStyle* CreateStyle(std::string name);
};

using TcxCanvas = TGridCanvas;

// The cell being drawn.
struct TcxGridCellInfo {
  TcxCustomGridRow* Row = nullptr;
  TcxGridColumn* Column = nullptr;
  int RecordIndex = -1;
  bool Selected = false;
  bool Focused = false;
  core::Variant Value;
  std::string Text;  // the display text; a handler may read it (the grid draws it)
};

// A cell's look as the callbacks made it.
struct TcxCellAppearance {
  std::string text;
  TColor textColor = clWindowText;
  TColor background = clWindow;
  TFontStyles fontStyle = 0;
  bool filled = false;  // the draw handler filled the background
  bool done = false;    // the draw handler drew the whole cell itself
  int checkState = -1;  // check-box cells: 0, 1, 2 (grayed); -1 otherwise
};

// ---- columns -----------------------------------------------------------------------------------
enum class TcxDataSortOrder { soNone, soAscending, soDescending };
enum class TcxPropertiesKind { pkText, pkCheckBox, pkHyperLink };
enum class TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssGrayedChecked, nssInactive };

// The column's editor properties: plain text, a check box with its two values, a hyperlink.
struct TcxColumnProperties {
  TcxPropertiesKind Kind = TcxPropertiesKind::pkText;
  // Check box: a value equal to ValueChecked (compared as text, so "1" matches 1) is checked,
  // equal to ValueUnchecked unchecked; Null shows as NullStyle; anything else grayed.
  core::Variant ValueChecked = core::Variant("1");
  core::Variant ValueUnchecked = core::Variant("0");
  TcxCheckBoxNullValueShowingStyle NullStyle = TcxCheckBoxNullValueShowingStyle::nssGrayedChecked;
  bool ImmediatePost = false;  // a toggle posts the row at once
  // After the user changed the value in the cell (the row in edit, before an immediate post).
  TNotifyEvent OnEditValueChanged;
  // A typed value before it is written (the row in edit): the handler may change the value or
  // refuse it (Error; ErrorText is shown and nothing is written).
  std::function<void(TComponent* Sender, core::Variant& DisplayValue, std::string& ErrorText, bool& Error)> OnValidate;
  // The cell's button (a button edit): see ui::input::ClickCellButton.
  TNotifyEvent OnButtonClick;
  // Hyperlink: OnStartClick runs on a click into the cell (SingleClick) or a double click.
  bool SingleClick = false;
  TNotifyEvent OnStartClick;
  // Overrides the field's DisplayFormat when set (FormatFloat or FormatDateTime pattern).
  std::string DisplayFormat;
  bool ReadOnly = false;
};

struct TcxColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Sorting = true;
  bool Grouping = true;
};

class TcxGridColumn : public TComponent {
 public:
  // Owned by `owner` (the form, so FindComponent sees it) and listed in `view`.
  TcxGridColumn(TComponent* owner, TcxGridTableView* view);
  ~TcxGridColumn() override;

  TcxGridTableView* GridView() const { return view_; }
  int Index() const;         // among the view's columns
  int VisibleIndex() const;  // among the visible columns in display order; -1 when hidden

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Shown: visible itself, in a visible band (banded views) and not hidden by its grouping.
  bool IsVisible() const;
  int Width() const { return width_; }
  void SetWidth(int w);
  // Content alignment; unset, numbers and dates align right and texts left.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);

  // DataBinding.FieldName; the field is looked up in the open dataset.
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  db::TField* Field() const;

  // Grouping: -1 not grouped; 0 outermost.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  TcxDataSortOrder SortOrder() const { return sortOrder_; }
  void SetSortOrder(TcxDataSortOrder order);
  int SortIndex() const;  // among the sorted (not grouped) columns; -1 when not sorted

  TcxColumnProperties& Properties() { return properties_; }
  const TcxColumnProperties& Properties() const { return properties_; }
  TcxColumnOptions Options;
  TcxStyle* ContentStyle = nullptr;

  // Banded views: the band that holds the column (index among the view's bands).
  int BandIndex() const { return bandIndex_; }
  void SetBandIndex(int band);

 private:
  friend class TcxGridTableView;
  TcxGridTableView* view_;
  std::string caption_, fieldName_;
  bool visible_ = true;
  int width_ = 64;
  bool alignmentSet_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  int groupIndex_ = -1;
  TcxDataSortOrder sortOrder_ = TcxDataSortOrder::soNone;
  int sortStamp_ = 0;  // order in which columns were sorted
  int bandIndex_ = -1;
  TcxColumnProperties properties_;
};
class TcxGridDBColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
};
class TcxGridDBBandedColumn : public TcxGridDBColumn {
 public:
  using TcxGridDBColumn::TcxGridDBColumn;
};

// ---- bands (banded views) -------------------------------------------------------------------------
enum class TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
class TcxGridBand {
 public:
  int Index() const { return index_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  TcxGridBandFixedKind FixedKind() const { return fixed_; }
  void SetFixedKind(TcxGridBandFixedKind k);
  int Width() const { return width_; }
  void SetWidth(int w);
  // The columns placed in the band, in their order.
  std::vector<TcxGridColumn*> Columns() const;

 private:
  friend class TcxGridTableView;
  friend class TcxGridBandedTableView;
  TcxGridTableView* view_ = nullptr;
  int index_ = 0;
  std::string caption_;
  bool visible_ = true;
  int width_ = 0;  // 0: the width of its columns
  TcxGridBandFixedKind fixed_ = TcxGridBandFixedKind::fkNone;
};

// ---- summaries -----------------------------------------------------------------------------------
enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum class TcxSummaryPosition { spGroup, spFooter };

class TcxGridSummaryItem {
 public:
  TcxSummaryKind Kind = TcxSummaryKind::skSum;
  // The summed field (FieldName) and the column it is shown under (Column; when unset, the
  // column bound to FieldName). A sum without a column is computed but shown nowhere.
  std::string FieldName;
  TcxGridColumn* Column = nullptr;
  // FormatFloat pattern for the value (",0.000", "Total:,0"); empty: the plain text form.
  std::string Format;
  // Group items: in the group row or in the group footer.
  TcxSummaryPosition Position = TcxSummaryPosition::spFooter;
  // May replace the text: (item, value, whether it is a footer item, text).
  std::function<void(TcxGridSummaryItem& Sender, const core::Variant& Value, bool IsFooter, std::string& Text)>
      OnGetText;
  int Index() const { return index_; }

 private:
  friend class TcxGridTableView;
  int index_ = 0;
};

// ---- the grid's own filter ------------------------------------------------------------------------
// Conditions on column values: those on one column are alternatives (OR), columns combine with
// AND. Records that fail are not among the rows (nor in the summaries); the dataset keeps them.
enum class TcxFilterOperator { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike, foNotLike };
struct TcxFilterItem {
  TcxGridColumn* Column = nullptr;
  TcxFilterOperator Operator = TcxFilterOperator::foEqual;
  core::Variant Value;  // foLike: "%" any text, "_" one character, letter case ignored
};

// ---- detail levels ---------------------------------------------------------------------------------
// The rows a detail view shows under one expanded master row, taken when it was expanded (in SQL
// mode the detail query holds only the last master's rows, so each master keeps its own).
class TcxGridDetail {
 public:
  TcxGridTableView* GridView() const { return view_; }
  int RecordCount() const { return static_cast<int>(values_.size()); }
  // By the detail view's column index.
  const core::Variant& Values(int record, int columnIndex) const { return values_.at(record).at(columnIndex); }
  const std::string& DisplayTexts(int record, int columnIndex) const { return texts_.at(record).at(columnIndex); }

 private:
  friend class TcxGridTableView;
  TcxGridTableView* view_ = nullptr;
  std::vector<std::vector<core::Variant>> values_;
  std::vector<std::vector<std::string>> texts_;
};

// ---- rows ----------------------------------------------------------------------------------------
// Row objects stay valid until the rows are rebuilt (the dataset opens, closes or its rows change);
// expanding and collapsing only changes which of them are listed.
class TcxCustomGridRow {
 public:
  virtual ~TcxCustomGridRow() = default;
  TcxGridTableView* GridView() const { return view_; }
  // Index in the view's current row list; -1 while hidden in a collapsed group.
  int Index() const;
  int Level() const { return level_; }
  // The group row that holds the row; nullptr for the outermost rows.
  TcxGridGroupRow* ParentRow() const { return parent_; }
  // A data row's record; a group row's first record in display order.
  virtual int RecordIndex() const = 0;
  // Every record the row holds in display order (a data row: its own).
  virtual std::vector<int> RecordIndexes() const = 0;
  virtual bool IsData() const { return false; }
  // Group rows, and master rows of a view with a detail level.
  bool Expandable() const;
  bool Expanded() const;
  void SetExpanded(bool e) { e ? Expand(false) : Collapse(false); }
  void Expand(bool recursive);
  void Collapse(bool recursive);
  bool Selected() const;
  void SetSelected(bool s);
  bool Focused() const;
  // Focusing through the row is a focus change through the view (OnCanFocusRecord runs).
  void SetFocused(bool f);
  // A data row's value and display text of a column (by the column's index); a group row's are
  // those of its grouping column (other columns Null).
  core::Variant Values(int columnIndex) const;
  std::string DisplayTexts(int columnIndex) const;

 protected:
  explicit TcxCustomGridRow(TcxGridTableView* view, int level) : view_(view), level_(level) {}
  TcxGridTableView* view_;
  int level_;

 private:
  friend class TcxGridTableView;
  int index_ = -1;
  TcxGridGroupRow* parent_ = nullptr;
};

// A data row of a view with a detail level is a master row: expanding it loads its details.
class TcxGridDataRow : public TcxCustomGridRow {
 public:
  int RecordIndex() const override { return record_; }
  std::vector<int> RecordIndexes() const override { return {record_}; }
  bool IsData() const override { return true; }
  bool IsMaster() const;
  // The details of an expanded master row (nullptr while collapsed).
  const TcxGridDetail* Detail() const { return detail_.get(); }

 private:
  friend class TcxGridTableView;
  friend class TcxCustomGridRow;
  TcxGridDataRow(TcxGridTableView* view, int level, int record) : TcxCustomGridRow(view, level), record_(record) {}
  int record_;
  std::unique_ptr<TcxGridDetail> detail_;
};

class TcxGridGroupRow : public TcxCustomGridRow {
 public:
  int RecordIndex() const override { return records_.empty() ? -1 : records_.front(); }
  std::vector<int> RecordIndexes() const override { return records_; }
  TcxGridColumn* GroupedColumn() const { return column_; }
  const core::Variant& GroupValue() const { return value_; }
  // The group line: "<caption>: <value text>" followed by the group summaries shown in the row.
  std::string DisplayText() const;
  // Rows directly inside (group rows of the next level, or data rows).
  const std::vector<TcxCustomGridRow*>& ChildRows() const { return children_; }

 private:
  friend class TcxGridTableView;
  friend class TcxCustomGridRow;
  TcxGridGroupRow(TcxGridTableView* view, int level, TcxGridColumn* column, core::Variant value)
      : TcxCustomGridRow(view, level), column_(column), value_(std::move(value)) {}
  TcxGridColumn* column_;
  core::Variant value_;
  std::vector<int> records_;
  std::vector<TcxCustomGridRow*> children_;
  bool expanded_ = false;
};

// ---- options -------------------------------------------------------------------------------------
enum class TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
struct TcxGridOptionsView {
  bool Header = true;
  bool BandHeaders = true;
  bool Footer = false;
  TcxGridGroupFootersMode GroupFooters = TcxGridGroupFootersMode::gfInvisible;
  bool GroupByBox = true;
  bool ColumnAutoWidth = false;
  bool Indicator = false;
  bool NewItemRow = false;  // the view shows the row that adds a record (see UserAppendRow)
};
struct TcxGridOptionsSelection {
  bool MultiSelect = false;
  bool CellSelect = true;  // false: whole rows only
  bool CellMultiSelect = false;
  bool HideFocusRectOnExit = true;
};
struct TcxGridOptionsData {
  bool Editing = true;
  bool Inserting = true;
  bool Deleting = true;
};
struct TcxGridOptionsBehavior {
  bool ImmediatePost = false;        // an edited cell posts the row at once
  bool GoToNextCellOnEnter = false;  // Enter moves to the next focusable cell (then the next row)
};
struct TcxGridOptionsCustomize {
  bool ColumnSorting = true;
  bool ColumnGrouping = true;
  bool ColumnHidingOnGrouping = true;  // a grouped column is not shown among the columns
};

// ---- hit tests and hints ---------------------------------------------------------------------------
// Where a point of the view lies. The model's geometry: a header line (when shown), then one line
// per row from the top row; columns side by side by their widths in display order. The Qt view
// uses the same geometry, so handlers that ask the hit test of a mouse position agree with it.
struct TcxGridHitTest {
  enum Kind { htNone, htHeader, htCell, htGroupRow };
  Kind kind = htNone;
  TcxCustomGridRow* Row = nullptr;
  TcxGridColumn* Column = nullptr;
};
constexpr int kcxGridHeaderHeight = 19;
constexpr int kcxGridRowHeight = 18;

// Shows a hint text at a position on behalf of a control (the view draws it).
class TcxHintStyleController : public TComponent {
 public:
  explicit TcxHintStyleController(TComponent* owner) : TComponent(owner) {}
  void ShowHint(int x, int y, std::string text);
  void HideHint();
  bool HintShowing() const { return showing_; }
  const std::string& HintText() const { return text_; }
  int HintX() const { return x_; }
  int HintY() const { return y_; }

 private:
  bool showing_ = false;
  std::string text_;
  int x_ = 0, y_ = 0;
};

// ---- views ---------------------------------------------------------------------------------------
using TcxCanFocusRecordEvent = std::function<void(TcxGridTableView* Sender, TcxCustomGridRow* Record, bool& Allow)>;
using TcxFocusedRecordChangedEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRow* Previous, TcxCustomGridRow* Focused)>;
using TcxCustomDrawCellEvent =
    std::function<void(TcxGridTableView* Sender, TcxCanvas& Canvas, const TcxGridCellInfo& Cell, bool& Done)>;
using TcxGetContentStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRow* Record, TcxGridColumn* Item, TcxStyle*& Style)>;
using TcxColumnHeaderClickEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* Column)>;
using TcxCellClickEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRow* Row, TcxGridColumn* Column, bool& Handled)>;
using TcxViewNotifyEvent = std::function<void(TcxGridTableView* Sender)>;

class TcxGridTableView : public TComponent {
 public:
  explicit TcxGridTableView(TComponent* owner);
  ~TcxGridTableView() override;

  // The grid control that shows the view (through a level); nullptr when none.
  TcxGrid* Control() const { return grid_; }
  TcxGridLevel* Level() const { return level_; }

  // ---- columns -------------------------------------------------------------------------------
  // A new column owned by the view's owner: `auto* c = view->CreateColumn("DBTVConsultaProduto");`.
  TcxGridDBColumn* CreateColumn(std::string name = {});
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxGridColumn* Columns(int index) const { return columns_.at(index); }
  TcxGridColumn* FindColumnByFieldName(std::string_view fieldName) const;
  // Shown columns in display order (banded: band by band, fixed left bands first).
  std::vector<TcxGridColumn*> VisibleColumns() const;
  int VisibleColumnCount() const { return static_cast<int>(VisibleColumns().size()); }
  // The grouped columns in GroupIndex order.
  std::vector<TcxGridColumn*> GroupedColumns() const;
  // The sorted (not grouped) columns in sort order.
  std::vector<TcxGridColumn*> SortedColumns() const;
  // Column information for a view: visible columns in display order.
  std::vector<TGridColumnInfo> ColumnInfos() const;

  // ---- data controller ------------------------------------------------------------------------
  class DataControllerT {
   public:
    db::TDataSource* DataSource() const;
    void SetDataSource(db::TDataSource* source);
    db::TDataSet* DataSet() const;
    // "SEQUENCIAL_PRODUTO" or "A;B".
    const std::string& KeyFieldNames() const;
    void SetKeyFieldNames(std::string names);
    int RecordCount() const;
    core::Variant Values(int recordIndex, int columnIndex) const;
    std::string DisplayTexts(int recordIndex, int columnIndex) const;
    core::Variant FieldValue(int recordIndex, std::string_view fieldName) const;
    // The key values of a record; empty without key fields or for a bad index.
    TcxKeyValues KeyValues(int recordIndex) const;
    // The record whose key equals the values; -1 when none.
    int FindRecordIndexByKey(const TcxKeyValues& key) const;
    int FocusedRecordIndex() const;
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int index);
    // Expands or collapses every group (FullExpand / FullCollapse).
    void FullExpand();
    void FullCollapse();
    // Detail views: the detail dataset's fields that hold the master's key, and the master
    // dataset's fields they match (the same names when unset). In SQL mode expanding a master
    // row sets the detail query's parameters of those names to the master's key and re-opens it;
    // otherwise the detail rows are those of the detail dataset whose key fields match.
    const std::string& DetailKeyFieldNames() const;
    void SetDetailKeyFieldNames(std::string names);
    const std::string& MasterKeyFieldNames() const;
    void SetMasterKeyFieldNames(std::string names);
    bool DetailInSQLMode() const;
    void SetDetailInSQLMode(bool on);
    // The grid's own filter; changing it rebuilds the rows (keeping what is open and selected).
    void AddFilter(TcxGridColumn* column, TcxFilterOperator op, core::Variant value);
    void ClearFilter();
    bool FilterActive() const;
    void SetFilterActive(bool active);
    const std::vector<TcxFilterItem>& FilterItems() const;
    // The records that pass the filter, in display order.
    std::vector<int> FilteredRecordIndexes() const;
    // Redrawing off (the view tells nothing) until the matching EndUpdate, which tells once.
    void BeginUpdate();
    void EndUpdate();
    bool Locked() const;

    // Summaries.
    TcxGridSummaryItem* AddFooterSummary(TcxSummaryKind kind, std::string fieldName, std::string format,
                                         TcxGridColumn* column = nullptr);
    TcxGridSummaryItem* AddGroupSummary(TcxSummaryKind kind, std::string fieldName, std::string format,
                                        TcxGridColumn* column = nullptr,
                                        TcxSummaryPosition position = TcxSummaryPosition::spFooter);
    int FooterSummaryCount() const;
    TcxGridSummaryItem* FooterSummaryItems(int index) const;
    int GroupSummaryCount() const;
    TcxGridSummaryItem* DefaultGroupSummaryItems(int index) const;
    core::Variant FooterSummaryValue(int index) const;
    std::string FooterSummaryText(int index) const;
    core::Variant GroupSummaryValue(const TcxGridGroupRow& row, int index) const;
    std::string GroupSummaryText(const TcxGridGroupRow& row, int index) const;

   private:
    friend class TcxGridTableView;
    TcxGridTableView* v_ = nullptr;
  };
  DataControllerT& DataController() { return dataController_; }
  const DataControllerT& DataController() const { return dataController_; }

  // ---- rows ----------------------------------------------------------------------------------
  class ViewDataT {
   public:
    int RowCount() const;
    TcxCustomGridRow* Rows(int index) const;
    int RecordCount() const;
    // Expands (collapses) every group row; `recursive` also the groups inside and the master
    // rows' details.
    void Expand(bool recursive);
    void Collapse(bool recursive);
    // The data row of a record (nullptr when the record is not there).
    TcxGridDataRow* RowOfRecord(int recordIndex) const;

   private:
    friend class TcxGridTableView;
    TcxGridTableView* v_ = nullptr;
  };
  ViewDataT& ViewData() { return viewData_; }
  const ViewDataT& ViewData() const { return viewData_; }

  // ---- controller ----------------------------------------------------------------------------
  class ControllerT {
   public:
    TcxCustomGridRow* FocusedRow() const;
    // Through the view: OnCanFocusRecord may refuse (then nothing changes). nullptr: no row.
    void SetFocusedRow(TcxCustomGridRow* row);
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int index);
    int FocusedRecordIndex() const;
    TcxGridColumn* FocusedColumn() const;
    void SetFocusedColumn(TcxGridColumn* column);
    // Rows selected, in the order they were selected. Without MultiSelect the focused row is the
    // one selected row.
    int SelectedRowCount() const;
    TcxCustomGridRow* SelectedRows(int index) const;
    void ClearSelection();
    void SelectAll();
    // Selected columns (cell selection), in display order.
    int SelectedColumnCount() const;
    TcxGridColumn* SelectedColumns(int index) const;
    void SelectColumns(TcxGridColumn* from, TcxGridColumn* to);
    void ClearColumnSelection();
    int TopRowIndex() const;
    void SetTopRowIndex(int index);
    // Moving the focus as the keys do.
    void GoToFirst();
    void GoToLast();
    void GoToNext();
    void GoToPrev();

   private:
    friend class TcxGridTableView;
    TcxGridTableView* v_ = nullptr;
  };
  ControllerT& Controller() { return controller_; }
  const ControllerT& Controller() const { return controller_; }

  // ---- options and styles ----------------------------------------------------------------------
  TcxGridOptionsView OptionsView;
  TcxGridOptionsSelection OptionsSelection;
  TcxGridOptionsData OptionsData;
  TcxGridOptionsCustomize OptionsCustomize;
  TcxGridOptionsBehavior OptionsBehavior;
  struct StylesT {
    TcxStyle* Content = nullptr;
    TcxStyle* ContentEven = nullptr;
    TcxStyle* ContentOdd = nullptr;
    TcxStyle* Selection = nullptr;
    TcxStyle* Footer = nullptr;
    TcxStyle* Group = nullptr;
    TcxGetContentStyleEvent OnGetContentStyle;
  } Styles;

  // ---- events --------------------------------------------------------------------------------
  TcxCanFocusRecordEvent OnCanFocusRecord;
  TcxFocusedRecordChangedEvent OnFocusedRecordChanged;
  std::function<void(TcxGridTableView* Sender, TcxGridColumn* Previous, TcxGridColumn* Focused)> OnFocusedItemChanged;
  TcxViewNotifyEvent OnSelectionChanged;
  TcxCustomDrawCellEvent OnCustomDrawCell;
  TcxColumnHeaderClickEvent OnColumnHeaderClick;
  TcxCellClickEvent OnCellClick;
  // A double click on a cell (the focused column); when it handles it, OnDblClick does not run.
  TcxCellClickEvent OnCellDblClick;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseMoveEvent OnMouseMove;  // Sender: the view; X, Y in the view's geometry
  TNotifyEvent OnMouseLeave;

  TcxGridHitTest GetHitTest(int x, int y) const;
  // The point where a cell begins (for tests and hints): left and top of the cell.
  bool CellOrigin(int rowIndex, const TcxGridColumn* column, int& x, int& y) const;

  // ---- what is shown -------------------------------------------------------------------------
  // Runs the content-style and custom-draw callbacks for one cell (row index, column index).
  TcxCellAppearance CellAppearance(int rowIndex, int columnIndex) const;
  // The rows top to bottom: group rows, data rows, group footers and the footer, formatted and
  // coloured. An exception in a callback reaches the application's handler; the cell keeps the
  // grid's own colours.
  std::vector<TGridDisplayRow> DisplayRows() const;
  // The same rows from `first` on, at most `count` of them, computed for those alone (a view shows
  // the ones in its window); DisplayRowCount counts them all without computing any.
  std::vector<TGridDisplayRow> DisplayRows(int first, int count) const;
  int DisplayRowCount() const;
  // The index among DisplayRows of the view's row rowIndex; -1 when it is not listed.
  int DisplayRowIndex(int rowIndex) const;

  // ---- the user's actions (ui::input routes them as user events) --------------------------------
  // A click into a cell: focuses the row (and the column), toggles a check-box cell, starts a
  // single-click hyperlink. OnCellClick runs first and may handle it.
  void UserClickCell(int rowIndex, TcxGridColumn* column);
  void UserDblClickRow(int rowIndex);
  // OnColumnHeaderClick, then the column's own sorting (none or descending → ascending →
  // descending), which replaces the sorting by the other columns.
  void UserClickHeader(TcxGridColumn* column);
  void UserToggleGroup(int rowIndex);
  // The user types a value into a cell: the row is focused, the dataset put into edit, the text
  // written into the column's field; OnEditValueChanged; with ImmediatePost the row is posted.
  // A column or view that may not be edited leaves everything as it was (false).
  bool UserEditCell(int rowIndex, TcxGridColumn* column, const std::string& text);
  // The new-item row (or a key that adds a row): appends a row to the dataset when the view
  // allows inserting; the new row takes the focus.
  void UserAppendRow();
  // The button of a cell: focuses the row and the column, then the column's OnButtonClick.
  void UserClickCellButton(int rowIndex, TcxGridColumn* column);
  void UserMouseMove(int x, int y, TShiftState shift = ssNone);
  void UserMouseLeave();
  // Keys while the grid has the focus: Up, Down, PgUp, PgDn, Home and End (Ctrl) move the focus,
  // Left/Right and "+"/"-" collapse/expand a focused group row, Space toggles a check-box cell.
  void DefaultKeyDown(Word key, TShiftState shift);
  void DefaultKeyPress(TKeyChar key);

  // Rows of the data rebuilt from the dataset (the link calls it; tests may too).
  void DataChanged();

 private:
  friend class TcxGridColumn;
  friend class TcxGridBand;
  friend class TcxCustomGridRow;
  friend class TcxGridGroupRow;
  friend class TcxGrid;
  friend class TcxGridLevel;
  friend class TcxGridBandedTableView;
  friend class TcxGridDataRow;
  struct Impl;
  struct Line;
  void AppendLines(const std::vector<TcxCustomGridRow*>& rows, bool groupFooters, std::vector<Line>& out) const;
  const std::vector<Line>& Lines() const;
  TGridDisplayRow FormatLine(const Line& line, const std::vector<TcxGridColumn*>& cols, bool firstShown) const;
  std::vector<std::string> SummaryCells(const std::vector<TcxGridColumn*>& cols, const std::vector<int>& records,
                                        bool footer) const;
  std::unique_ptr<Impl> d_;
  DataControllerT dataController_;
  ViewDataT viewData_;
  ControllerT controller_;
  std::vector<TcxGridColumn*> columns_;
  TcxGrid* grid_ = nullptr;
  TcxGridLevel* level_ = nullptr;

 protected:
  std::vector<std::unique_ptr<TcxGridBand>> bands_;
  void LayoutChanged();
};

class TcxGridDBTableView : public TcxGridTableView {
 public:
  using TcxGridTableView::TcxGridTableView;
};

class TcxGridBandedTableView : public TcxGridTableView {
 public:
  using TcxGridTableView::TcxGridTableView;
  TcxGridBand* AddBand(std::string caption = {});
  int BandCount() const { return static_cast<int>(bands_.size()); }
  TcxGridBand* Bands(int index) const { return bands_.at(index).get(); }
  // A new banded column in the band: `view->CreateColumn("colProduto", 0)`.
  TcxGridDBBandedColumn* CreateColumn(std::string name, int bandIndex);
  using TcxGridTableView::CreateColumn;
};
class TcxGridDBBandedTableView : public TcxGridBandedTableView {
 public:
  using TcxGridBandedTableView::TcxGridBandedTableView;
};

// ---- levels and the grid control -----------------------------------------------------------------
class TcxGridLevel : public TComponent {
 public:
  explicit TcxGridLevel(TComponent* owner) : TComponent(owner) {}
  ~TcxGridLevel() override;
  TcxGridTableView* GridView() const { return view_; }
  void SetGridView(TcxGridTableView* view);
  TcxGrid* Control() const { return grid_; }
  // A detail level under this one (owned by this level's owner).
  TcxGridLevel* AddLevel(std::string name = {});
  int LevelCount() const { return static_cast<int>(children_.size()); }
  TcxGridLevel* Levels(int index) const { return children_.at(index); }
  TcxGridLevel* ParentLevel() const { return parent_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TcxGrid;
  friend class TcxGridTableView;
  TcxGrid* grid_ = nullptr;
  TcxGridTableView* view_ = nullptr;
  TcxGridLevel* parent_ = nullptr;
  std::vector<TcxGridLevel*> children_;
  std::string caption_;
};

// The grid control: a focusable control that shows its first level's view and hands it the keys.
// It is not a standard data grid: Enter-as-Tab leaves it.
class TcxGrid : public TWinControl {
 public:
  explicit TcxGrid(TComponent* owner) : TWinControl(owner) {}
  ~TcxGrid() override;
  // A new level owned by the grid's owner: `grid->AddLevel("lvl_Pedido")->SetGridView(view)`.
  TcxGridLevel* AddLevel(std::string name = {});
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TcxGridLevel* Levels(int index) const { return levels_.at(index); }
  // The view the grid shows and the keys go to (the first level's).
  TcxGridTableView* ActiveView() const;
  TcxGridTableView* FocusedView() const { return ActiveView(); }

  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void KeyPress(TKeyChar& key) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(TKeyChar key) override;
  void DblClick() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TcxGridLevel;
  std::vector<TcxGridLevel*> levels_;
};

}  // namespace ui
