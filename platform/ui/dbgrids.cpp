/*
 * Keeps a grid's columns, selected column and selected rows in step with a dataset, and turns
 * clicks and keys into moves of that dataset. Notifications from the data side come in through the
 * link and go out as Changed calls that say what kind of thing is stale. What is shown is computed
 * on request from the columns, the dataset and the selected bookmarks, so no cell text is stored
 * here. The current row belongs to the dataset; the grid keeps only a column index, the bookmarks
 * and the row where a Shift run began. Clicks move the dataset first and change the selection
 * afterwards, because the selection calls work on the current row.
 */
#include "platform/ui/dbgrids.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/core/strings.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace ui {

// Passes dataset notifications on to the grid. The methods use grid without a check, so it has to
// be set before a data source is attached.
struct TCustomDBGrid::Link : db::TDataLink {
  TCustomDBGrid* grid = nullptr;
  void ActiveChanged() override {
    // The bookmarks and the anchor row belong to the rows of the previous opening, so both go
    // before the columns are rebuilt.
    grid->selected_.Clear();
    grid->anchor_.reset();
    grid->LayoutChanged();
  }
  void LayoutChanged() override { grid->LayoutChanged(); }
  void DataSetChanged() override { grid->Changed(Change::Rows); }
  void DataSetScrolled(int) override { grid->Changed(Change::FocusedRow); }
  void RecordChanged(db::TField*) override { grid->Changed(Change::Rows); }
};

// ---- columns -------------------------------------------------------------------------------------
int TColumn::Index() const {
  // A column outside a grid has no index, and -1 stands for that.
  if (!grid_) return -1;
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (grid_->Columns(i) == this) return i;
  return -1;
}

void TColumn::SetFieldName(std::string name) {
  if (name == fieldName_) return;
  fieldName_ = std::move(name);
  if (grid_) grid_->Changed(Change::Layout);
}

// Looks the field up by name on each call instead of keeping a pointer, so closing or swapping the
// dataset leaves nothing stale in the column.
db::TField* TColumn::Field() const {
  db::TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  return ds && ds->Active() && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

std::string TColumn::TitleCaption() const {
  if (!title_.Caption.empty()) return title_.Caption;
  if (db::TField* f = Field()) return f->DisplayLabel();
  return fieldName_;
}

void TColumn::SetWidth(int w) {
  if (w == width_) return;
  width_ = w;
  if (grid_) grid_->Changed(Change::Layout);
}

void TColumn::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (grid_) grid_->Changed(Change::Layout);
}

// Until SetAlignment is called the answer follows the field, so it can change when the dataset
// opens: a numeric column reads as left while closed and right once open.
TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  db::TField* f = Field();
  return f && f->IsNumeric() ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
}

void TColumn::SetAlignment(TAlignment a) {
  // Set even when the value equals the stored one: asking for left on a numeric column must still
  // override the automatic right.
  alignmentSet_ = true;
  alignment_ = a;
  if (grid_) grid_->Changed(Change::Layout);
}

// ---- the grid ------------------------------------------------------------------------------------
TCustomDBGrid::TCustomDBGrid(TComponent* owner) : TWinControl(owner), link_(new Link) {
  link_->grid = this;
  selected_.grid_ = this;
}

// Defined here because the unique_ptr to Link needs the complete type to delete it, and the header
// only declares it.
TCustomDBGrid::~TCustomDBGrid() = default;

db::TDataSource* TCustomDBGrid::DataSource() const { return link_->DataSource(); }
void TCustomDBGrid::SetDataSource(db::TDataSource* source) {
  if (source == DataSource()) return;
  link_->SetDataSource(source);
  LayoutChanged();
}
db::TDataSet* TCustomDBGrid::DataSet() const { return link_->DataSet(); }

TColumn* TCustomDBGrid::AddColumn(std::string fieldName, std::string caption) {
  // The first own column throws out the ones made from fields, so TColumn pointers obtained
  // earlier die here; later calls only append. The flag then keeps LayoutChanged from rebuilding
  // the list.
  if (!custom_) {
    columns_.clear();
    custom_ = true;
  }
  columns_.emplace_back(new TColumn);
  TColumn* c = columns_.back().get();
  c->grid_ = this;
  // The members are written directly, not through the setters, so adding a column sends one
  // Changed once it is complete.
  c->fieldName_ = std::move(fieldName);
  c->title_.Caption = std::move(caption);
  Changed(Change::Layout);
  return c;
}

void TCustomDBGrid::ClearColumns() {
  // With the flag off, LayoutChanged discards the own columns and builds one per visible field, or
  // leaves none when no dataset is open.
  custom_ = false;
  LayoutChanged();
}

int TCustomDBGrid::ColumnCount() const { return static_cast<int>(columns_.size()); }
TColumn* TCustomDBGrid::Columns(int index) const { return columns_.at(index).get(); }
bool TCustomDBGrid::CustomColumns() const { return custom_; }

std::vector<TColumn*> TCustomDBGrid::VisibleColumns() const {
  std::vector<TColumn*> out;
  for (auto& c : columns_)
    if (c->Visible()) out.push_back(c.get());
  return out;
}

std::vector<TGridColumnInfo> TCustomDBGrid::ColumnInfos() const {
  std::vector<TGridColumnInfo> out;
  for (TColumn* c : VisibleColumns()) {
    TGridColumnInfo info;
    info.caption = c->TitleCaption();
    info.width = c->Width();
    info.alignment = c->Alignment();
    info.fieldName = c->FieldName();
    out.push_back(std::move(info));
  }
  return out;
}

// Runs on opening, on field changes and on a new data source. Unless the columns are the grid's
// own, it destroys them all, so a TColumn pointer must not be kept across this call.
void TCustomDBGrid::LayoutChanged() {
  if (!custom_) {
    // One column per visible field of the open dataset, made anew on each open.
    columns_.clear();
    db::TDataSet* ds = DataSet();
    if (ds && ds->Active())
      for (int i = 0; i < ds->FieldCount(); ++i) {
        db::TField& f = ds->Fields(i);
        if (!f.Visible()) continue;
        columns_.emplace_back(new TColumn);
        columns_.back()->grid_ = this;
        columns_.back()->fieldName_ = f.FieldName();
      }
  }
  // Brings the index back into range after columns went away: index 4 with 3 columns left becomes
  // 2. With no columns it becomes 0, which is why SelectedField still compares it with the count.
  if (selectedIndex_ >= ColumnCount()) selectedIndex_ = std::max(0, ColumnCount() - 1);
  Changed(Change::Layout);
  Changed(Change::Rows);
}

void TCustomDBGrid::SetSelectedIndex(int index) {
  if (ColumnCount() == 0) return;
  // Out-of-range requests go to the nearest end: with 5 columns, 9 becomes 4 and -1 becomes 0.
  // Hidden columns count too.
  index = std::clamp(index, 0, ColumnCount() - 1);
  if (index == selectedIndex_) return;
  // OnColExit runs while the old index still holds, OnColEnter after the new one is in place, so
  // each handler can read SelectedIndex for its own column.
  if (OnColExit) OnColExit(this);
  selectedIndex_ = index;
  Changed(Change::FocusedRow);
  if (OnColEnter) OnColEnter(this);
}

db::TField* TCustomDBGrid::SelectedField() const {
  return selectedIndex_ < ColumnCount() ? columns_[selectedIndex_]->Field() : nullptr;
}

void TCustomDBGrid::SetOptions(TDBGridOptions o) {
  if (o == options_) return;
  options_ = o;
  Changed(Change::Layout);
}

void TCustomDBGrid::SetReadOnly(bool r) {
  if (r == readOnly_) return;
  readOnly_ = r;
  Changed(Change::ReadOnly);
}

std::vector<TGridDisplayRow> TCustomDBGrid::DisplayRows() const {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return {};
  return DisplayRows(0, ds->RowCount());
}

int TCustomDBGrid::KnownRowCount() const {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 0;
  // The extra row keeps the end reachable for scrolling: 40 rows read with more to come gives 41,
  // and 40 once all are read.
  return ds->RowsRead() + (ds->AllRowsRead() ? 0 : 1);
}

// Builds the rows by asking the dataset for one row after another, stopping at count or at the
// first row FetchUpTo can't supply. A negative first is taken as 0, and the result may be shorter
// than count.
std::vector<TGridDisplayRow> TCustomDBGrid::DisplayRows(int first, int count) const {
  std::vector<TGridDisplayRow> out;
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return out;
  const auto cols = VisibleColumns();
  const int cur = ds->CurrentRow();
  // With dgMultiSelect the rows drawn selected are the rows the grid holds selected, the current
  // one only when it is among them (it shows as focused): what the user sees chosen is what acts.
  const bool multi = options_ & dgMultiSelect;
  // A sorted copy, so each drawn row needs a quick lookup rather than a walk through the whole
  // selection.
  std::set<db::TBookmark> picked;
  if (multi) picked.insert(selected_.items_.begin(), selected_.items_.end());
  first = std::max(first, 0);
  for (int r = first; r - first < count && ds->FetchUpTo(r); ++r) {
    TGridDisplayRow row;
    row.record = r;
    row.row = r;
    row.focused = r == cur;
    row.selected = multi ? !picked.empty() && picked.count(ds->RowBookmark(r)) > 0 : row.focused;
    for (TColumn* c : cols) {
      db::TField* f = c->Field();
      row.cells.push_back(f ? ds->RowDisplayText(r, *f) : std::string());
      // clDefault means no colour of its own. A selected row ignores the column's colour here, so
      // the highlight isn't hidden by it.
      TColor text = clDefault, back = row.selected ? clDefault : c->Color();
      if (OnDrawColumnCell) {
        TGridCanvas canvas;
        if (row.selected) {
          canvas.Font.Color = clHighlightText;
          canvas.Brush.Color = clHighlight;
        } else if (back != clDefault) {
          canvas.Brush.Color = back;
        }
        // Taken after the canvas is preset, so only what the handler changes is reported. A
        // handler that sets the very colour already there counts as having changed nothing, and
        // text stays clDefault.
        TColor t0 = canvas.Font.Color, b0 = canvas.Brush.Color;
        TGridDrawState state = (row.selected ? TGridDrawState{gdSelected} : 0u) | (row.focused ? TGridDrawState{gdFocused} : 0u);
        OnDrawColumnCell(const_cast<TCustomDBGrid*>(this), canvas, r, c, state);
        if (canvas.Font.Color != t0) text = canvas.Font.Color;
        if (canvas.Brush.Color != b0) back = canvas.Brush.Color;
      }
      row.textColor.push_back(text);
      row.background.push_back(back);
      row.checkState.push_back(-1);
    }
    out.push_back(std::move(row));
  }
  return out;
}

void TCustomDBGrid::UserClickTitle(TColumn* column) {
  if (column && column->grid_ == this && OnTitleClick) OnTitleClick(column);
}

namespace {
// Whether a posted row stands at that place, reading the dataset no further than it.
bool HoldsRecord(const db::TDataSet& ds, int row) {
  if (row < 0 || !ds.FetchUpTo(row)) return false;
  // Once all rows are read, the place must also lie within the record count; before that, a
  // successful fetch is enough.
  return !ds.AllRowsRead() || row < ds.RecordCount();
}
}  // namespace

void TCustomDBGrid::UserClickCell(int row, TColumn* column) {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !HoldsRecord(*ds, row)) return;
  // Rows count from 0 here and record numbers from 1, so row 0 is record 1. The move is skipped
  // when the row is already current.
  if (ds->CurrentRow() != row) ds->SetRecNo(row + 1);
  anchor_.reset();
  if (options_ & dgMultiSelect) {
    // A plain click selects that row alone.
    selected_.Clear();
    selected_.SetCurrentRowSelected(true);
  }
  // A null column, or one from another grid, leaves the selected column alone, yet OnCellClick
  // still fires with it.
  if (column && column->grid_ == this) SetSelectedIndex(column->Index());
  if (OnCellClick) OnCellClick(column);
}

bool TCustomDBGrid::TBookmarkList::CurrentRowSelected() const {
  db::TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->CurrentRow() < 0) return false;
  return std::find(items_.begin(), items_.end(), ds->GetBookmark()) != items_.end();
}

// Does nothing without dgMultiSelect or a current row. The search first keeps each bookmark in the
// list at most once, so Count is a count of distinct rows.
void TCustomDBGrid::TBookmarkList::SetCurrentRowSelected(bool selected) {
  db::TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->CurrentRow() < 0 || !(grid_->Options() & dgMultiSelect)) return;
  const db::TBookmark b = ds->GetBookmark();
  auto it = std::find(items_.begin(), items_.end(), b);
  if (selected && it == items_.end()) items_.push_back(b);
  if (!selected && it != items_.end()) items_.erase(it);
  grid_->Changed(Change::Rows);
}

void TCustomDBGrid::UserCtrlClickCell(int row, TColumn* column) {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !HoldsRecord(*ds, row)) return;
  if (ds->CurrentRow() != row) ds->SetRecNo(row + 1);
  anchor_.reset();
  // Must follow the dataset move, since both calls look at the current row. Without dgMultiSelect
  // this has no effect and the click only moves.
  selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
  if (column && column->grid_ == this) SetSelectedIndex(column->Index());
  if (OnCellClick) OnCellClick(column);
}

bool TCustomDBGrid::WantsKey(Word key) const { return key == VK_TAB && (options_ & dgTabs); }

// Works on any row by its number, so a run can release the row it has just left. It checks nothing
// and sends no Changed: MoveSelecting has the open dataset and announces the whole run once.
void TCustomDBGrid::SelectRow(int row, bool selected) {
  db::TDataSet* ds = DataSet();
  const db::TBookmark b = ds->RowBookmark(row);
  auto it = std::find(selected_.items_.begin(), selected_.items_.end(), b);
  if (selected && it == selected_.items_.end()) selected_.items_.push_back(b);
  if (!selected && it != selected_.items_.end()) selected_.items_.erase(it);
}

// Expects an open dataset, which DefaultKeyDown has checked. A negative distance moves up.
void TCustomDBGrid::MoveSelecting(int distance, TShiftState shift) {
  db::TDataSet* ds = DataSet();
  if (!(options_ & dgMultiSelect)) {
    ds->MoveBy(distance);
    return;
  }
  if (!(shift & ssShift)) {
    // A plain move lets the selection go; Ctrl and a move walks on keeping it.
    anchor_.reset();
    if (!(shift & ssCtrl)) selected_.Clear();
    ds->MoveBy(distance);
    // Sent even if the dataset couldn't move, because the selection may have been cleared.
    Changed(Change::Rows);
    return;
  }
  // Shift and a move: the rows between where the run started and the current row are selected;
  // a run turned back lets go of the rows it passes again.
  if (ds->CurrentRow() < 0) return;
  if (!anchor_) anchor_ = ds->CurrentRow();
  SelectRow(*anchor_, true);
  const int step = distance > 0 ? 1 : -1;
  // Goes row by row so that each row passed is selected or released; MoveBy returning 0 means the
  // end was reached and cuts a page move short.
  for (int n = 0; n != distance; n += step) {
    const int from = ds->CurrentRow();
    if (ds->MoveBy(step) == 0) break;
    const int to = ds->CurrentRow();
    // Farther from the anchor selects the row reached, nearer releases the row left. With anchor
    // 3, going down to 5 selects 3, 4 and 5; going up to 4 releases 5, to 3 releases 4, and on to
    // 2 selects 2.
    if (std::abs(to - *anchor_) > std::abs(from - *anchor_)) SelectRow(to, true);
    else SelectRow(from, false);
  }
  Changed(Change::Rows);
}

void TCustomDBGrid::DefaultKeyDown(Word key, TShiftState shift) {
  db::TDataSet* ds = DataSet();
  // Steps past hidden columns and stops at the edge without wrapping: with column 1 of 0 to 2
  // hidden, Right goes from 0 to 2, and Right again does nothing.
  auto moveCol = [&](int step) {
    int n = ColumnCount();
    if (n == 0) return;
    int i = selectedIndex_;
    for (int k = 0; k < n; ++k) {
      i += step;
      if (i < 0 || i >= n) return;
      if (columns_[i]->Visible()) return SetSelectedIndex(i);
    }
  };
  // Column keys come before the dataset check, so they also work on own columns while the dataset
  // is closed.
  switch (key) {
    case VK_LEFT: moveCol(-1); return;
    case VK_RIGHT: moveCol(1); return;
    case VK_TAB:
      if (options_ & dgTabs) moveCol(shift & ssShift ? -1 : 1);
      return;
    default: break;
  }
  if (!ds || !ds->Active()) return;
  switch (key) {
    case VK_UP: MoveSelecting(-1, shift); break;
    case VK_DOWN: MoveSelecting(1, shift); break;
    case VK_PRIOR: MoveSelecting(-10, shift); break;
    case VK_NEXT: MoveSelecting(10, shift); break;
    case VK_HOME:
      // Home and End act only with Ctrl.
      if (shift & ssCtrl) ds->First();
      break;
    case VK_END:
      if (shift & ssCtrl) ds->Last();
      break;
    case VK_SPACE:
      // Ctrl+Space turns the current row's selection over, as Ctrl and a click does.
      if ((shift & ssCtrl) && (options_ & dgMultiSelect)) {
        anchor_.reset();
        selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
      }
      break;
    default: break;
  }
}

}  // namespace ui
