// The focus and the selection of a view (its controller), and the focus following the dataset.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>

#include "platform/ui/application.h"

namespace ui {

using namespace cxgrid_detail;

// ---- focus ----------------------------------------------------------------------------------------
bool TcxGridTableView::Impl::FocusRow(TcxCustomGridRow* row, bool byUser) {
  // A row with no index is not in the list at present, so it is brought into view first: scrolling
  // and the index-based callers need a listed row.
  if (row && row->Index() < 0) MakeVisible(row);
  // Focusing the focused row again ends here, except for a user's click on a row that the dataset
  // or a rebuild had focused: that one must still pass OnCanFocusRecord below.
  if (row == focused && (!byUser || focusedThroughView || !row)) {
    // In multi-select, a call from code leaves the selection alone; otherwise it shrinks to this
    // row, and the event fires only if it was not already exactly that.
    if (row && (byUser || !v->OptionsSelection.MultiSelect) && !(selected.size() == 1 && selected[0] == row)) {
      selected.assign(1, row);
      SelectionChanged();
    }
    return true;
  }
  // Asked before the focus, the selection or the dataset change, so a refusal has none of them to
  // undo.
  if (row && v->OnCanFocusRecord) {
    bool allow = true;
    v->OnCanFocusRecord(v, row, allow);
    if (!allow) return false;
  }
  if (row == focused) {  // the user's click on the row the dataset had focused
    focusedThroughView = true;
    if (!(selected.size() == 1 && selected[0] == row)) {
      selected.assign(1, row);
      SelectionChanged();
    }
    return true;
  }
  TcxCustomGridRow* prev = focused;
  // This copy serves twice: to put the selection back if the dataset refuses to move, and to tell
  // at the end whether it really changed.
  auto prevSelected = selected;
  focused = row;
  if (row && (byUser || !v->OptionsSelection.MultiSelect)) selected.assign(1, row);
  if (row && row->IsData()) {
    db::TDataSet* ds = DataSet();
    int rec = row->RecordIndex();
    // Record indexes count from 0 and SetRecNo from 1, so record 4 is reached with SetRecNo(5). A
    // dataset already on the record is not moved.
    if (ds && rec < ds->RecordCount() && ds->CurrentRow() != rec) {
      // While this is set, FollowDataSet ignores the scroll that SetRecNo causes; without it the
      // view would answer its own move.
      moving = true;
      try {
        ds->SetRecNo(rec + 1);
      } catch (...) {
        // The flag must drop on this path too, or the view would stop following the dataset. Focus
        // and selection go back before anyone is notified of them.
        moving = false;
        focused = prev;
        selected = prevSelected;
        throw;
      }
      moving = false;
    }
  }
  focusedThroughView = row != nullptr;
  ScrollIntoView();
  Notify(Change::FocusedRow);
  if (selected != prevSelected) SelectionChanged();
  if (v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
  return true;
}

void TcxGridTableView::Impl::FollowDataSet() {
  if (moving || !Open()) return;
  int cur = DataSet()->CurrentRow();
  // The current row can lie outside the rows built, for instance with no record current.
  if (cur < 0 || cur >= static_cast<int>(rowOfRecord.size())) return;
  TcxCustomGridRow* row = rowOfRecord[cur];
  // A record may have no row in the view; the focus then stays where it was.
  if (!row || row == focused) return;
  if (row->Index() < 0) MakeVisible(row);
  TcxCustomGridRow* prev = focused;
  focused = row;
  // Cleared so that the user's first click on this row still asks OnCanFocusRecord.
  focusedThroughView = false;
  if (!v->OptionsSelection.MultiSelect) selected.assign(1, row);
  ScrollIntoView();
  Notify(Change::FocusedRow);
  if (v->OnFocusedRecordChanged) v->OnFocusedRecordChanged(v, prev, focused);
}

// ---- controller ----------------------------------------------------------------------------------
TcxCustomGridRow* TcxGridTableView::ControllerT::FocusedRow() const { return v_->d_->focused; }
void TcxGridTableView::ControllerT::SetFocusedRow(TcxCustomGridRow* row) {
  // A row of another view is ignored, while null passes and clears the focus.
  if (row && row->GridView() != v_) return;
  v_->d_->FocusRow(row, false);
}
int TcxGridTableView::ControllerT::FocusedRowIndex() const {
  return v_->d_->focused ? v_->d_->focused->Index() : -1;
}
void TcxGridTableView::ControllerT::SetFocusedRowIndex(int index) { SetFocusedRow(v_->ViewData().Rows(index)); }
int TcxGridTableView::ControllerT::FocusedRecordIndex() const {
  return v_->d_->focused ? v_->d_->focused->RecordIndex() : -1;
}
TcxGridColumn* TcxGridTableView::ControllerT::FocusedColumn() const { return v_->d_->focusedColumn; }
void TcxGridTableView::ControllerT::SetFocusedColumn(TcxGridColumn* column) {
  if (column && column->GridView() != v_) return;
  if (column == v_->d_->focusedColumn) return;
  TcxGridColumn* previous = v_->d_->focusedColumn;
  v_->d_->focusedColumn = column;
  v_->d_->Notify(Change::FocusedRow);
  if (v_->OnFocusedItemChanged) v_->OnFocusedItemChanged(v_, previous, column);
}
int TcxGridTableView::ControllerT::SelectedRowCount() const { return static_cast<int>(v_->d_->selected.size()); }
// An index outside the selection throws std::out_of_range, through at().
TcxCustomGridRow* TcxGridTableView::ControllerT::SelectedRows(int index) const { return v_->d_->selected.at(index); }
void TcxGridTableView::ControllerT::ClearSelection() {
  if (v_->d_->selected.empty()) return;
  v_->d_->selected.clear();
  v_->d_->SelectionChanged();
}
void TcxGridTableView::ControllerT::SelectAll() {
  auto& d = *v_->d_;
  if (!v_->OptionsSelection.MultiSelect) return;
  // Expanding only marks the list as stale, so it must be brought up to date before it is copied,
  // or newly opened rows would be missed.
  d.EnsureList();
  d.selected = d.list;
  d.SelectionChanged();
}
int TcxGridTableView::ControllerT::SelectedColumnCount() const {
  auto& d = *v_->d_;
  if (!d.selFrom || !d.selTo) return 0;
  // The range may be drawn in either direction: from position 4 to position 2 gives |2 - 4| + 1 =
  // 3 columns. An end that is not visible makes the count 0.
  int a = d.selFrom->VisibleIndex(), b = d.selTo->VisibleIndex();
  if (a < 0 || b < 0) return 0;
  return std::abs(b - a) + 1;
}
TcxGridColumn* TcxGridTableView::ControllerT::SelectedColumns(int index) const {
  auto& d = *v_->d_;
  int a = d.selFrom->VisibleIndex(), b = d.selTo->VisibleIndex();
  // Counts from the leftmost end: with ends at 4 and 2, index 1 is the column at position 3. Both
  // ends must be set, so check SelectedColumnCount first.
  return v_->VisibleColumns().at(std::min(a, b) + index);
}
void TcxGridTableView::ControllerT::SelectColumns(TcxGridColumn* from, TcxGridColumn* to) {
  auto& sel = v_->OptionsSelection;
  if (!sel.CellSelect || !sel.CellMultiSelect || !from || !to) return;
  v_->d_->selFrom = from;
  v_->d_->selTo = to;
  v_->d_->SelectionChanged();
}
void TcxGridTableView::ControllerT::ClearColumnSelection() {
  if (!v_->d_->selFrom) return;
  v_->d_->selFrom = v_->d_->selTo = nullptr;
  v_->d_->SelectionChanged();
}
int TcxGridTableView::ControllerT::TopRowIndex() const { return v_->d_->topRow; }
void TcxGridTableView::ControllerT::SetTopRowIndex(int index) {
  auto& d = *v_->d_;
  int old = d.topRow;
  d.topRow = index;
  d.ClampTop();
  // Compared after clamping, so a request that ends at the same top row repaints nothing.
  if (d.topRow != old) d.Notify(Change::Rows);
}
void TcxGridTableView::ControllerT::GoToFirst() { SetFocusedRowIndex(0); }
void TcxGridTableView::ControllerT::GoToLast() { SetFocusedRowIndex(v_->ViewData().RowCount() - 1); }
void TcxGridTableView::ControllerT::GoToNext() {
  // Without a focused row this is -1, so the next row is row 0. GoToPrev does nothing in that
  // case.
  int i = FocusedRowIndex();
  if (i + 1 < v_->ViewData().RowCount()) SetFocusedRowIndex(i + 1);
}
void TcxGridTableView::ControllerT::GoToPrev() {
  int i = FocusedRowIndex();
  if (i > 0) SetFocusedRowIndex(i - 1);
}

}  // namespace ui
