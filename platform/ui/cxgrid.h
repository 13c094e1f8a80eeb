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

#include "platform/ui/cxgrid_columns.h"
#include "platform/ui/cxgrid_rows.h"

namespace ui {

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
  int HeaderHeight = 0;      // of the column captions, in pixels; 0: one line (kcxGridHeaderHeight)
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
// The height the column captions take: a taller header wraps its captions over more lines.
inline int HeaderHeightOf(const TcxGridOptionsView& o) {
  return !o.Header ? 0 : o.HeaderHeight > 0 ? o.HeaderHeight : kcxGridHeaderHeight;
}
// How many lines of caption text that height holds.
inline int HeaderLinesOf(const TcxGridOptionsView& o) {
  return o.HeaderHeight > kcxGridHeaderHeight ? o.HeaderHeight / 16 : 1;
}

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
    // The grid's filter applied to its dataset as well (the automatic dataset filter): while on,
    // the dataset's navigation sees only the records the grid lets through, as they are then.
    void SetDataSetFilter(bool on);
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
  // A column or view that may not be edited leaves everything as it was (false); so does a
  // check-box cell for any text but its checked or unchecked value's.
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
