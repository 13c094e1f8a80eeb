// The user's clicks, typing and keys on a view.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>

namespace ui {

using namespace cxgrid_detail;

// ---- the user's actions --------------------------------------------------------------------------
void TcxGridTableView::UserClickCell(int rowIndex, TcxGridColumn* column) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row) return;
  // A refused focus ends the whole click: no column focus, no OnCellClick and no change to a check
  // box.
  if (!d_->FocusRow(row, true)) return;
  if (column && column->GridView() == this && column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (OnCellClick) {
    bool handled = false;
    OnCellClick(this, row, column, handled);
    // A handler that sets handled replaces the built-in check box and link actions below.
    if (handled) return;
  }
  if (!column || !row->IsData()) return;
  auto& p = column->Properties();
  if (p.Kind == TcxPropertiesKind::pkCheckBox) {
    if (!OptionsData.Editing || !column->Options.Editing || p.ReadOnly) return;
    db::TField* f = column->Field();
    // Edit comes last because it can put the dataset into edit mode, which should happen only once
    // the field is known to be writable.
    if (!f || f->ReadOnly() || !d_->link.Edit()) return;
    // Whatever does not match ValueChecked counts as unchecked. With 1 for checked and 0 for
    // unchecked, a 1 becomes 0, while a 0 or a stray 2 becomes 1.
    bool checked = SameAsText(f->Value(), p.ValueChecked);
    f->SetValue(checked ? p.ValueUnchecked : p.ValueChecked);
    if (p.OnEditValueChanged) p.OnEditValueChanged(column);
    // The state is read again because the handler just called may have posted the row itself.
    if (p.ImmediatePost && DataController().DataSet()->State() != db::dsBrowse) DataController().DataSet()->Post();
  } else if (p.Kind == TcxPropertiesKind::pkHyperLink && p.SingleClick && p.OnStartClick) {
    p.OnStartClick(column);
  }
}

bool TcxGridTableView::UserEditCell(int rowIndex, TcxGridColumn* column, const std::string& text) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  // These checks and the ones down to the check box text come before FocusRow, so input that
  // cannot be accepted moves neither the focus nor the dataset.
  if (!row || !row->IsData() || !column || column->GridView() != this) return false;
  if (!OptionsData.Editing || !column->Options.Editing || column->Properties().ReadOnly) return false;
  db::TField* f = column->Field();
  if (!f || f->ReadOnly()) return false;
  const TcxColumnProperties& p = column->Properties();
  const bool checkBox = p.Kind == TcxPropertiesKind::pkCheckBox;
  const bool checked = checkBox && SameAsText(core::Variant(text), p.ValueChecked);
  // A check box takes only its two values as text: with 1 and 0 as those values, "1" and "0" pass
  // and "2" is refused.
  if (checkBox && !checked && !SameAsText(core::Variant(text), p.ValueUnchecked)) return false;
  // For a data row this also moves the dataset to its record; the field calls below write to the
  // current record, so they must come after it.
  if (!d_->FocusRow(row, true)) return false;
  if (column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (!d_->link.Edit()) return false;
  if (checkBox) {
    f->SetValue(checked ? p.ValueChecked : p.ValueUnchecked);
  } else {
    try {
      // With a validator, the text goes in as a Variant that the handler may replace, and the
      // result is stored with SetValue. Without one, SetText gives the field the raw text to
      // convert.
      if (auto& validate = column->Properties().OnValidate) {
        core::Variant value(text);
        std::string errorText;
        bool error = false;
        validate(column, value, errorText, error);
        if (error) throw core::Exception(errorText.empty() ? "Valor inválido" : errorText);
        f->SetValue(value);
      } else {
        f->SetText(text);
      }
    } catch (const db::EFieldText& e) {
      // Named by the column's caption, the name the user reads, unless the form labelled the field.
      if (f->HasDisplayLabel() || column->Caption().empty()) throw;
      throw e.For(column->Caption());
    }
  }
  if (column->Properties().OnEditValueChanged) column->Properties().OnEditValueChanged(column);
  db::TDataSet* ds = DataController().DataSet();
  // The view's ImmediatePost applies to every column, the column's own only to check boxes.
  const bool post = OptionsBehavior.ImmediatePost || (checkBox && p.ImmediatePost);
  if (post && ds->State() != db::dsBrowse) ds->Post();
  return true;
}

void TcxGridTableView::UserAppendRow() {
  db::TDataSet* ds = DataController().DataSet();
  if (!OptionsData.Inserting || !ds || !ds->Active() || !ds->CanModify()) return;
  ds->Append();
}

void TcxGridTableView::UserClickCellButton(int rowIndex, TcxGridColumn* column) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  // FocusRow stands last in the condition, so a missing row or a column of another view leaves the
  // focus alone.
  if (!row || !column || column->GridView() != this || !d_->FocusRow(row, true)) return;
  if (column->Options.Focusing) Controller().SetFocusedColumn(column);
  if (column->Properties().OnButtonClick) column->Properties().OnButtonClick(column);
}

void TcxGridTableView::UserDblClickRow(int rowIndex) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || !d_->FocusRow(row, true)) return;
  // A row that holds no data only opens or closes here; the link and double-click events below are
  // not reached.
  if (!row->IsData()) {
    row->SetExpanded(!row->Expanded());
    return;
  }
  TcxGridColumn* col = Controller().FocusedColumn();
  // The cell is taken from the focused column, which may be null. Links with SingleClick set are
  // left out, since UserClickCell already starts them.
  if (col && col->Properties().Kind == TcxPropertiesKind::pkHyperLink && !col->Properties().SingleClick &&
      col->Properties().OnStartClick) {
    col->Properties().OnStartClick(col);
    return;
  }
  if (OnCellDblClick) {
    bool handled = false;
    OnCellDblClick(this, row, col, handled);
    // Handling the cell event keeps the view's general OnDblClick from firing as well.
    if (handled) return;
  }
  if (OnDblClick) OnDblClick(this);
}

void TcxGridTableView::UserClickHeader(TcxGridColumn* column) {
  if (!column || column->GridView() != this) return;
  // Fired before the sorting options are checked, so a header click is reported even where sorting
  // is off.
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
  if (!OptionsCustomize.ColumnSorting || !column->Options.Sorting) return;
  // Ascending turns to descending; an unsorted or descending column becomes ascending.
  auto next = column->SortOrder() == TcxDataSortOrder::soAscending ? TcxDataSortOrder::soDescending
                                                                   : TcxDataSortOrder::soAscending;
  // Raised around the SetSortOrder calls so that they count as one update, which EndUpdate below
  // closes; the two must stay paired.
  ++d_->lock;
  // Sorting an ungrouped column clears the other ungrouped ones and leaves the grouping's order
  // alone. Clicking a grouped column changes only its own order.
  if (column->GroupIndex() < 0)
    for (TcxGridColumn* c : columns_)
      if (c != column && c->GroupIndex() < 0) c->SetSortOrder(TcxDataSortOrder::soNone);
  column->SetSortOrder(next);
  DataController().EndUpdate();
}

void TcxGridTableView::UserToggleGroup(int rowIndex) {
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (row && row->Expandable()) row->SetExpanded(!row->Expanded());
}

void TcxGridTableView::DefaultKeyDown(Word key, TShiftState shift) {
  auto& c = Controller();
  TcxCustomGridRow* f = c.FocusedRow();
  // Clamps instead of refusing: Page Up from row 4 asks for -6 and lands on row 0. With no focus
  // the index is -1, so Down also lands on row 0. These moves count as the user's, so they reset
  // the selection to the new row.
  auto focusAt = [&](int index) {
    int n = ViewData().RowCount();
    if (n == 0) return;
    TcxCustomGridRow* row = ViewData().Rows(std::clamp(index, 0, n - 1));
    d_->FocusRow(row, true);
  };
  switch (key) {
    case VK_UP: focusAt(c.FocusedRowIndex() - 1); break;
    case VK_DOWN: focusAt(c.FocusedRowIndex() + 1); break;
    case VK_PRIOR: focusAt(c.FocusedRowIndex() - 10); break;
    case VK_NEXT: focusAt(c.FocusedRowIndex() + 10); break;
    case VK_HOME:
      // Home and End without Ctrl do nothing here.
      if (shift & ssCtrl) focusAt(0);
      break;
    case VK_END:
      if (shift & ssCtrl) focusAt(ViewData().RowCount() - 1);
      break;
    case VK_RETURN: {
      if (!OptionsBehavior.GoToNextCellOnEnter || !f) break;
      // The next column that takes the focus; past the last, the first of the next row.
      std::vector<TcxGridColumn*> cols;
      for (TcxGridColumn* c : VisibleColumns())
        if (c->Options.Focusing) cols.push_back(c);
      if (cols.empty()) break;
      // With focusable columns A, B and C, Enter goes from A to B, and from C to A on the next
      // row. A focused column outside this set, or none, is treated like the last one. On the last
      // row the focus stays.
      auto it = std::find(cols.begin(), cols.end(), c.FocusedColumn());
      if (it != cols.end() && it + 1 != cols.end()) {
        c.SetFocusedColumn(*(it + 1));
      } else if (c.FocusedRowIndex() + 1 < ViewData().RowCount()) {
        focusAt(c.FocusedRowIndex() + 1);
        c.SetFocusedColumn(cols.front());
      }
      break;
    }
    case VK_LEFT:
      // Left acts only on an open row and Right only on a closed one; neither moves the focus.
      if (f && f->Expandable() && f->Expanded()) f->Collapse(false);
      break;
    case VK_RIGHT:
      if (f && f->Expandable() && !f->Expanded()) f->Expand(false);
      break;
    default: break;
  }
}

void TcxGridTableView::DefaultKeyPress(TKeyChar key) {
  TcxCustomGridRow* f = Controller().FocusedRow();
  // Each key below acts on the focused row, so without one there is nothing to do.
  if (!f) return;
  if (key == U'+' && f->Expandable()) f->Expand(false);
  else if (key == U'-' && f->Expandable()) f->Collapse(false);
  else if (key == U' ' && f->IsData()) {
    TcxGridColumn* col = Controller().FocusedColumn();
    // Space goes through UserClickCell, so it obeys the same editing checks and raises the same
    // OnCellClick as the mouse.
    if (col && col->Properties().Kind == TcxPropertiesKind::pkCheckBox) UserClickCell(f->Index(), col);
  }
}

}  // namespace ui
