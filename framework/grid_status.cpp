/*
 * Remembers how a grid looks and brings it back after its data has been reloaded. The constructor
 * takes the snapshot and Restore applies it; the view is passed to both and not kept. Rows are
 * remembered by key values and level rather than by position, because positions change when rows
 * are added, removed or sorted. Whatever no longer exists is skipped.
 */
#include "framework/grid_status.h"

#include "platform/core/scope_exit.h"

namespace framework {

TcxGridStatus::TcxGridStatus(ui::TcxGridTableView* view) {
  SaveSelectedRecords(view);
  SaveExpandedGroups(view);
  SaveFocusedRecord(view);
}

// The level is needed beside the key because a group row is identified through a record inside it:
// the key alone could not tell the group from the record. The caller owns the result.
std::unique_ptr<TRecordInfo> TcxGridStatus::NewRecordInfo(ui::TcxGridTableView* view, ui::TcxCustomGridRow* row) {
  auto info = std::make_unique<TRecordInfo>();
  info->KeyValues = view->DataController().KeyValues(row->RecordIndex());
  info->ALevel = row->Level();
  return info;
}

void TcxGridStatus::SaveSelectedRecords(ui::TcxGridTableView* view) {
  auto& c = view->Controller();
  for (int i = 0; i < c.SelectedRowCount(); ++i) SelectedRecords.Add(NewRecordInfo(view, c.SelectedRows(i)));
  // Only the first and last selected columns are kept, and Restore selects the range between them.
  // With none selected both are -1, which SelectSavedRecords tests.
  if (c.SelectedColumnCount() > 0) {
    SelStartItem = c.SelectedColumns(0)->Index();
    SelEndItem = c.SelectedColumns(c.SelectedColumnCount() - 1)->Index();
  } else {
    SelStartItem = SelEndItem = -1;
  }
}

void TcxGridStatus::SaveExpandedGroups(ui::TcxGridTableView* view) {
  auto& rows = view->ViewData();
  for (int i = 0; i < rows.RowCount(); ++i) {
    ui::TcxCustomGridRow* row = rows.Rows(i);
    if (row->Expanded()) GroupRecords.Add(NewRecordInfo(view, row));
  }
}

void TcxGridStatus::SaveFocusedRecord(ui::TcxGridTableView* view) {
  auto& c = view->Controller();
  if (ui::TcxCustomGridRow* focused = c.FocusedRow()) AFocusedRow = NewRecordInfo(view, focused);
  TopRow.reset();
  int top = c.TopRowIndex();
  // A grid without rows may report no top row or one out of range; TopRow then stays empty and the
  // scroll position is not restored.
  if (top != -1 && top < view->ViewData().RowCount()) TopRow = NewRecordInfo(view, view->ViewData().Rows(top));
}

// Finds the row that now stands for a saved one, or null if its record has no row. As a side
// effect it opens the groups above the result, but not the result itself.
ui::TcxCustomGridRow* TcxGridStatus::FindGridRecord(ui::TcxGridTableView* view, const TRecordInfo& info) {
  int wanted = view->DataController().FindRecordIndexByKey(info.KeyValues);
  ui::TcxCustomGridRow* row = view->ViewData().RowOfRecord(wanted);
  if (!row) return nullptr;
  // From the outermost group that holds the record inwards: the first at the saved level or
  // deeper, opening the ones above it; the record's own row when there is none.
  std::vector<ui::TcxCustomGridRow*> path;
  for (ui::TcxCustomGridRow* r = row; r; r = r->ParentRow()) path.push_back(r);
  // The path was collected from the inside out, so it is walked backwards. For a record under
  // groups of level 0 and 1, a saved level of 1 opens the level 0 group and returns the level 1
  // group; a saved level of 2 opens both and returns the record's row.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ui::TcxCustomGridRow* r = *it;
    if (r->IsData() || r->Level() >= info.ALevel) return r;
    r->Expand(false);
  }
  return row;
}

void TcxGridStatus::ExpandSavedGroups(ui::TcxGridTableView* view) {
  for (int i = 0; i < GroupRecords.Count(); ++i)
    if (ui::TcxCustomGridRow* row = FindGridRecord(view, *GroupRecords.GetItem(i))) row->Expand(false);
}

void TcxGridStatus::SelectSavedRecords(ui::TcxGridTableView* view) {
  auto& c = view->Controller();
  // Without this, rows selected since the snapshot would stay selected beside the restored ones.
  c.ClearSelection();
  for (int i = 0; i < SelectedRecords.Count(); ++i)
    if (ui::TcxCustomGridRow* row = FindGridRecord(view, *SelectedRecords.GetItem(i))) row->SetSelected(true);
  int count = view->ColumnCount();
  // The view may have fewer columns than when it was saved, so both ends are checked against the
  // present count before use.
  if (SelStartItem != -1 && SelStartItem < count && SelEndItem >= 0 && SelEndItem < count)
    c.SelectColumns(view->Columns(SelStartItem), view->Columns(SelEndItem));
}

// The top row is set last because focusing a row can scroll the grid to bring it into view.
void TcxGridStatus::FocusSavedRecord(ui::TcxGridTableView* view) {
  if (AFocusedRow)
    if (ui::TcxCustomGridRow* row = FindGridRecord(view, *AFocusedRow)) row->SetFocused(true);
  if (TopRow)
    if (ui::TcxCustomGridRow* row = FindGridRecord(view, *TopRow)) view->Controller().SetTopRowIndex(row->Index());
}

void TcxGridStatus::Restore(ui::TcxGridTableView* view) {
  // Redrawing stays off for the whole restore, so the grid is not repainted row by row.
  auto& dc = view->DataController();
  dc.BeginUpdate();
  core::ScopeExit endUpdate([&dc] { dc.EndUpdate(); });
  // Closes every group first, so that groups opened since the snapshot do not stay open. Expanding
  // comes next, then selection, and focus with scrolling last, since opening groups shifts the row
  // positions.
  view->ViewData().Collapse(true);
  ExpandSavedGroups(view);
  SelectSavedRecords(view);
  FocusSavedRecord(view);
}

}  // namespace framework
