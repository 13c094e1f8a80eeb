#pragma once
// The standard data grid: one row per dataset row, the current row is the dataset's, columns
// bound to fields by name with a title, a selected column, title clicks. Without columns of its
// own it shows a column per visible field of the open dataset (rebuilt on each open, so an
// AfterOpen handler may hide some of them).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/db/types.h"
#include "platform/ui/grids.h"

namespace db {
class TDataSource;
class TDataSet;
class TField;
}  // namespace db

namespace ui {

class TCustomDBGrid;

class TColumnTitle {
 public:
  std::string Caption;  // empty: the field's display label
  TAlignment Alignment = TAlignment::taLeftJustify;
  TFontStyles FontStyle = 0;
};

class TColumn {
 public:
  TCustomDBGrid* Grid() const { return grid_; }
  int Index() const;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  db::TField* Field() const;  // nullptr while closed or when the dataset has no such field
  TColumnTitle& Title() { return title_; }
  const TColumnTitle& Title() const { return title_; }
  // The title text shown: Title().Caption, else the field's display label, else the field name.
  std::string TitleCaption() const;
  int Width() const { return width_; }
  void SetWidth(int w);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r) { readOnly_ = r; }
  // Unset: numbers right, the rest left.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);
  // The background of its cells outside the selected row; clDefault: the grid's own.
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid* grid_ = nullptr;
  std::string fieldName_;
  TColumnTitle title_;
  int width_ = 64;
  bool visible_ = true, readOnly_ = false, alignmentSet_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor color_ = clDefault;
};

enum TDBGridOption : unsigned {
  dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16,
  dgColLines = 32, dgRowLines = 64, dgTabs = 128, dgRowSelect = 256, dgAlwaysShowSelection = 512,
  dgConfirmDelete = 1024, dgCancelOnExit = 2048, dgMultiSelect = 4096, dgTitleClick = 8192,
  dgTitleHotTrack = 16384
};
using TDBGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

using TDBGridClickEvent = std::function<void(TColumn* Column)>;
// (grid, canvas, row, column, state): set the canvas colours; the grid draws the text unless
// DefaultDrawing is off.
using TDrawColumnCellEvent =
    std::function<void(TComponent* Sender, TGridCanvas& Canvas, int Row, TColumn* Column, TGridDrawState State)>;

class TCustomDBGrid : public TWinControl {
 public:
  explicit TCustomDBGrid(TComponent* owner);
  ~TCustomDBGrid() override;

  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* source);
  db::TDataSet* DataSet() const;

  // ---- columns -------------------------------------------------------------------------------
  // Adding a column makes the columns the grid's own (no longer one per field).
  TColumn* AddColumn(std::string fieldName = {}, std::string caption = {});
  void ClearColumns();  // back to one column per visible field
  int ColumnCount() const;
  TColumn* Columns(int index) const;
  bool CustomColumns() const;
  std::vector<TColumn*> VisibleColumns() const;
  std::vector<TGridColumnInfo> ColumnInfos() const;

  // The selected column, counted among all columns; moving it fires OnColExit and OnColEnter.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  db::TField* SelectedField() const;

  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions o);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  bool DefaultDrawing = true;

  TDBGridClickEvent OnTitleClick;
  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TDrawColumnCellEvent OnDrawColumnCell;

  // ---- what is shown -------------------------------------------------------------------------
  // One data row per dataset row (the current one focused and selected), cells per visible column.
  // With dgMultiSelect a row is drawn selected only when it is among SelectedRows().
  std::vector<TGridDisplayRow> DisplayRows() const;
  // The rows from `first` on, at most `count` of them, reading the dataset no further.
  std::vector<TGridDisplayRow> DisplayRows(int first, int count) const;
  // The rows as far as the dataset has read them, one more while it has rows still to read (so a
  // window can scroll on and ask for them).
  int KnownRowCount() const;

  // ---- the user's actions (ui::input routes them) -----------------------------------------------
  void UserClickTitle(TColumn* column);
  // Moves the dataset to the row and selects the column, then OnCellClick; with dgMultiSelect
  // the row becomes the only selected one.
  void UserClickCell(int row, TColumn* column);
  // Up/Down/PgUp/PgDn/Home/End (Ctrl) move the dataset; Left/Right (and Tab with dgTabs) the
  // selected column. With dgMultiSelect: a plain move lets the selection go, Ctrl and a move keeps
  // it, Shift and a move selects the rows it passes from where the run started, Ctrl+Space turns
  // the current row's selection over.
  void DefaultKeyDown(Word key, TShiftState shift) override;
  bool WantsKey(Word key) const override;

  void LayoutChanged();  // the dataset opened or its fields changed

  // ---- the rows the user selected (dgMultiSelect) --------------------------------------------
  // Bookmarks of the dataset's rows in the order they were selected; cleared when the dataset
  // closes or opens again. Without dgMultiSelect nothing is ever selected.
  class TBookmarkList {
   public:
    int Count() const { return static_cast<int>(items_.size()); }
    db::TBookmark Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    void Clear() { items_.clear(); }

   private:
    friend class TCustomDBGrid;
    TCustomDBGrid* grid_ = nullptr;
    std::vector<db::TBookmark> items_;
  };
  TBookmarkList& SelectedRows() { return selected_; }
  const TBookmarkList& SelectedRows() const { return selected_; }
  // Ctrl and a click on a row: the row becomes current and its selection turns over.
  void UserCtrlClickCell(int row, TColumn* column);

 private:
  struct Link;
  std::unique_ptr<Link> link_;
  std::vector<std::unique_ptr<TColumn>> columns_;
  bool custom_ = false;
  int selectedIndex_ = 0;
  TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                            dgTabs | dgConfirmDelete | dgCancelOnExit | dgTitleClick;
  bool readOnly_ = false;
  TBookmarkList selected_;
  std::optional<int> anchor_;  // the row a Shift run of selection started from

  void SelectRow(int row, bool selected);
  void MoveSelecting(int distance, TShiftState shift);
};

class TDBGrid : public TCustomDBGrid {
 public:
  using TCustomDBGrid::TCustomDBGrid;
};

}  // namespace ui
