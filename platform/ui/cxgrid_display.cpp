// What a view shows: the look of each cell through the style and custom-draw callbacks, the
// lines (group rows, data rows, group footers, details, the footer) and where they are.
#include "platform/ui/cxgrid_internal.h"

#include <algorithm>
#include <limits>

#include "platform/ui/application.h"

namespace ui {

using namespace cxgrid_detail;

// ---- appearance ----------------------------------------------------------------------------------
TcxCellAppearance TcxGridTableView::CellAppearance(int rowIndex, int columnIndex) const {
  // The callbacks take a non-const sender, while drawing itself is const.
  auto* self = const_cast<TcxGridTableView*>(this);
  TcxCellAppearance a;
  TcxCustomGridRow* row = ViewData().Rows(rowIndex);
  if (!row || columnIndex < 0 || columnIndex >= ColumnCount()) return a;
  TcxGridColumn* col = columns_[columnIndex];
  // Lays one style over the look so far, changing only what the style sets. If Content gives a
  // background and the column's style only a text colour, the cell shows both. A style that has
  // been destroyed is skipped.
  auto apply = [&a](const TcxStyle* s) {
    if (!TcxStyle::Alive(s)) return;
    if (s->Color != clDefault) a.background = s->Color;
    if (s->TextColor != clDefault) a.textColor = s->TextColor;
    if (s->FontStyleSet) a.fontStyle = s->FontStyle;
  };
  bool selected = row->Selected();
  TcxGridCellInfo cell;
  cell.Row = row;
  cell.Column = col;
  cell.RecordIndex = row->RecordIndex();
  cell.Selected = selected;
  cell.Focused = row->Focused();
  if (row->IsData()) {
    cell.Value = d_->Value(row->RecordIndex(), col);
    cell.Text = d_->Text(row->RecordIndex(), col);
    apply(Styles.Content);
    // Even and odd go by the row index, which counts group rows as well, so the stripes do not
    // restart in each group.
    apply(rowIndex % 2 == 0 ? Styles.ContentEven : Styles.ContentOdd);
    apply(col->ContentStyle);
    if (Styles.OnGetContentStyle) {
      // Starts as null so that a handler with no opinion can leave it alone, and apply then
      // changes nothing.
      TcxStyle* s = nullptr;
      Styles.OnGetContentStyle(self, row, col, s);
      apply(s);
    }
    if (col->Properties().Kind == TcxPropertiesKind::pkCheckBox) {
      const auto& p = col->Properties();
      // Null is settled before the comparisons: 0 for nssUnchecked, 2 for both other styles. Of
      // the remaining values, those matching neither ValueChecked nor ValueUnchecked also give 2.
      if (cell.Value.IsNull())
        a.checkState = p.NullStyle == TcxCheckBoxNullValueShowingStyle::nssUnchecked ? 0 : 2;
      else if (SameAsText(cell.Value, p.ValueChecked)) a.checkState = 1;
      else if (SameAsText(cell.Value, p.ValueUnchecked)) a.checkState = 0;
      else a.checkState = 2;
    }
  } else {
    cell.Value = row->Values(columnIndex);
    cell.Text = static_cast<TcxGridGroupRow*>(row)->DisplayText();
    apply(Styles.Group);
  }
  // Selection comes after all other styles so that it wins over them. Without a live selection
  // style only the two colours change and the font style stays.
  if (selected) {
    if (TcxStyle::Alive(Styles.Selection)) apply(Styles.Selection);
    else {
      a.background = clHighlight;
      a.textColor = clHighlightText;
    }
  }
  a.text = cell.Text;
  if (row->IsData() && OnCustomDrawCell) {
    // The canvas starts with the look the styles gave, so a handler sees the current colours and
    // may change just one. Whatever it leaves there is read back as the result.
    TcxCanvas canvas;
    canvas.Font.Color = a.textColor;
    canvas.Font.Style = a.fontStyle;
    canvas.Brush.Color = a.background;
    bool done = false;
    OnCustomDrawCell(self, canvas, cell, done);
    a.textColor = canvas.Font.Color;
    a.fontStyle = canvas.Font.Style;
    a.background = canvas.Brush.Color;
    a.filled = canvas.Filled();
    a.done = done;
  }
  return a;
}

// ---- the lines shown -------------------------------------------------------------------------------
void TcxGridTableView::AppendLines(const std::vector<TcxCustomGridRow*>& rows, bool groupFooters,
                                   std::vector<Line>& out) const {
  const auto mode = OptionsView.GroupFooters;
  for (TcxCustomGridRow* row : rows) {
    out.push_back(Line{Line::Row, row, -1});
    if (!row->IsData()) {
      auto* g = static_cast<TcxGridGroupRow*>(row);
      // A collapsed group adds no lines for its children, but its own row is always there.
      if (g->expanded_) AppendLines(g->children_, groupFooters, out);
      // The footer follows the group's children and points to the group row. With gfAlwaysVisible
      // a collapsed group has one too; with gfVisibleWhenExpanded it goes away with the children.
      if (groupFooters && (mode == TcxGridGroupFootersMode::gfAlwaysVisible ||
                           (mode == TcxGridGroupFootersMode::gfVisibleWhenExpanded && g->expanded_)))
        out.push_back(Line{Line::GroupFooter, row, -1});
    } else if (const TcxGridDetail* det = static_cast<TcxGridDataRow*>(row)->detail_.get()) {
      for (int k = 0; k < det->RecordCount(); ++k) out.push_back(Line{Line::Detail, row, k});
    }
  }
}

// Returns the cached lines while they fit and makes them again otherwise. The reference is to the
// cache itself, so a later call may change what it refers to.
const std::vector<TcxGridTableView::Line>& TcxGridTableView::Lines() const {
  Impl& d = *d_;
  // Has to come first: lineOfRow is sized by the row list and filled through each row's index_ in
  // it.
  d.EnsureList();
  bool groupFooters = std::any_of(d.groupItems.begin(), d.groupItems.end(),
                                  [](auto& i) { return i->Position == TcxSummaryPosition::spFooter; });
  // These options and the items' positions are public members that change without a notification,
  // so the cache compares them with the values it was made for.
  auto madeFor = std::make_tuple(OptionsView.Footer, OptionsView.GroupFooters, groupFooters);
  if (d.linesValid && d.linesMadeFor == madeFor) return d.lines;
  d.lines.clear();
  AppendLines(d.top, groupFooters, d.lines);
  if (OptionsView.Footer) d.lines.push_back(Line{Line::Footer, nullptr, -1});
  d.lineOfRow.assign(d.list.size(), -1);
  for (size_t i = 0; i < d.lines.size(); ++i)
    if (d.lines[i].kind == Line::Row) d.lineOfRow[d.lines[i].row->index_] = static_cast<int>(i);
  d.linesValid = true;
  d.linesMadeFor = madeFor;
  return d.lines;
}

namespace {
void PlainColours(TGridDisplayRow& r, size_t n) {
  r.textColor.assign(n, clDefault);
  r.background.assign(n, clDefault);
  r.checkState.assign(n, -1);
}
}  // namespace

// Gives one text per column of `cols`. Several items under one column are joined by a space in
// item order, for example "5" and "Total:12" into "5 Total:12". Items whose column is not among
// `cols` are left out.
std::vector<std::string> TcxGridTableView::SummaryCells(const std::vector<TcxGridColumn*>& cols,
                                                        const std::vector<int>& records, bool footer) const {
  std::vector<std::string> cells(cols.size());
  std::vector<const TcxGridSummaryItem*> shown;
  std::vector<size_t> where;
  for (auto& item : footer ? d_->footerItems : d_->groupItems) {
    // Group items placed in the group row do not belong in the footer cells.
    if (!footer && item->Position != TcxSummaryPosition::spFooter) continue;
    auto it = std::find(cols.begin(), cols.end(), d_->ColumnOf(*item));
    if (it == cols.end()) continue;
    shown.push_back(item.get());
    where.push_back(static_cast<size_t>(it - cols.begin()));
  }
  std::vector<core::Variant> values;
  if (footer) {
    const std::vector<core::Variant> all = d_->FooterValues();
    // The footer values cover all footer items, so each is picked by the item's index. The group
    // values below are asked for the shown items only and come in their order.
    for (const TcxGridSummaryItem* item : shown) values.push_back(all[static_cast<size_t>(item->Index())]);
  } else {
    values = d_->Summaries(shown, records);
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    auto* item = const_cast<TcxGridSummaryItem*>(shown[k]);
    std::string text = d_->SummaryText(*item, values[k], footer);
    std::string& cell = cells[where[k]];
    // The space goes in only when both parts have text, so an item with empty text leaves no stray
    // blank.
    cell += (cell.empty() || text.empty() ? "" : " ") + text;
  }
  return cells;
}

TGridDisplayRow TcxGridTableView::FormatLine(const Line& line, const std::vector<TcxGridColumn*>& cols,
                                             bool firstShown) const {
  TGridDisplayRow r;
  if (line.kind == Line::Footer) {
    r.kind = TGridDisplayRow::Footer;
    r.cells = SummaryCells(cols, {}, true);
    PlainColours(r, cols.size());
    return r;
  }
  TcxCustomGridRow* row = line.row;
  if (line.kind == Line::GroupFooter) {
    r.kind = TGridDisplayRow::GroupFooter;
    r.level = row->Level();
    r.cells = SummaryCells(cols, static_cast<TcxGridGroupRow*>(row)->records_, false);
    PlainColours(r, cols.size());
    return r;
  }
  if (line.kind == Line::Detail) {
    const TcxGridDetail& det = *static_cast<TcxGridDataRow*>(row)->detail_;
    TcxGridTableView* dv = det.GridView();
    auto dcols = dv->VisibleColumns();
    r.detail = true;
    r.level = row->Level() + 1;
    // The detail's column headings go with its first record. They are also sent when the requested
    // range starts in the middle of a detail, which would otherwise show no headings.
    if (line.detail == 0 || firstShown) r.detailColumns = dv->ColumnInfos();
    // Detail cells follow the detail view's own columns, not the master's `cols`.
    for (TcxGridColumn* c : dcols) r.cells.push_back(det.DisplayTexts(line.detail, c->Index()));
    PlainColours(r, dcols.size());
    return r;
  }
  r.level = row->Level();
  r.focused = row->Focused();
  r.selected = row->Selected();
  r.row = row->Index();
  if (!row->IsData()) {
    auto* g = static_cast<TcxGridGroupRow*>(row);
    r.kind = TGridDisplayRow::Group;
    r.expanded = g->expanded_;
    r.cells = {g->DisplayText()};
    PlainColours(r, 1);
    return r;
  }
  r.kind = TGridDisplayRow::Data;
  r.record = row->RecordIndex();
  // The base colours are those CellAppearance gives when no style or handler steps in. A cell that
  // still has them is sent as clDefault: clWindowText in an unselected row becomes clDefault,
  // while clRed is passed on.
  const bool ownSelection = r.selected && !TcxStyle::Alive(Styles.Selection);
  const TColor baseText = ownSelection ? clHighlightText : clWindowText;
  const TColor baseBack = ownSelection ? clHighlight : clWindow;
  for (TcxGridColumn* c : cols) {
    TcxCellAppearance a;
    try {
      a = CellAppearance(row->Index(), c->Index());
    } catch (...) {
      // An exception from a style or draw handler is reported and costs only this cell its look;
      // the other cells of the row are still formatted.
      Application().HandleException(const_cast<TcxGridTableView*>(this));
      a.text = d_->Text(row->RecordIndex(), c);
      a.textColor = baseText;
      a.background = baseBack;
    }
    r.cells.push_back(a.text);
    r.textColor.push_back(a.textColor == baseText ? clDefault : a.textColor);
    r.background.push_back(a.background == baseBack ? clDefault : a.background);
    r.checkState.push_back(a.checkState);
  }
  return r;
}

std::vector<TGridDisplayRow> TcxGridTableView::DisplayRows() const {
  return DisplayRows(0, std::numeric_limits<int>::max());
}

std::vector<TGridDisplayRow> TcxGridTableView::DisplayRows(int first, int count) const {
  std::vector<TGridDisplayRow> out;
  const std::vector<Line>& lines = Lines();
  first = std::max(first, 0);
  // The sum is made in 64 bits because the overload without arguments passes the largest int as
  // count; with first at 10, an int would overflow. A negative count is taken as 0.
  const int end = static_cast<int>(std::min<int64_t>(lines.size(), static_cast<int64_t>(first) + std::max(count, 0)));
  if (first >= end) return out;
  const auto cols = VisibleColumns();
  out.reserve(end - first);
  // A callback may change the rows under the loop: the lines are copied first.
  const std::vector<Line> shown(lines.begin() + first, lines.begin() + end);
  // out.empty() is true only for the first line of the range, which tells FormatLine to send
  // detail headings there.
  for (const Line& line : shown) out.push_back(FormatLine(line, cols, out.empty()));
  return out;
}

int TcxGridTableView::DisplayRowCount() const { return static_cast<int>(Lines().size()); }

int TcxGridTableView::DisplayRowIndex(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= ViewData().RowCount()) return -1;
  // Called for its effect: it brings lineOfRow up to date before it is read.
  Lines();
  return d_->lineOfRow[rowIndex];
}

// ---- geometry ------------------------------------------------------------------------------------
TcxGridHitTest TcxGridTableView::GetHitTest(int x, int y) const {
  TcxGridHitTest hit;
  if (x < 0 || y < 0) return hit;
  TcxGridColumn* column = nullptr;
  int left = 0;
  for (TcxGridColumn* c : VisibleColumns()) {
    // The left edge belongs to the column and the right edge to the next: with two columns of 64,
    // x = 63 hits the first and x = 64 the second.
    if (x >= left && x < left + c->Width()) {
      column = c;
      break;
    }
    left += c->Width();
  }
  int top = HeaderHeightOf(OptionsView);
  if (y < top) {
    if (column) {
      hit.kind = TcxGridHitTest::htHeader;
      hit.Column = column;
    }
    return hit;
  }
  // A negative top index is taken as 0. With top row 5, a point two full row heights and a little
  // more below the header gives row 7. CellOrigin does the same sum in reverse.
  int index = std::max(0, Controller().TopRowIndex()) + (y - top) / kcxGridRowHeight;
  TcxCustomGridRow* row = ViewData().Rows(index);
  if (!row) return hit;
  hit.Row = row;
  // A group row spans the width, so Column stays null even when the point lies within a column.
  if (!row->IsData()) hit.kind = TcxGridHitTest::htGroupRow;
  else if (column) {
    hit.kind = TcxGridHitTest::htCell;
    hit.Column = column;
  }
  return hit;
}

bool TcxGridTableView::CellOrigin(int rowIndex, const TcxGridColumn* column, int& x, int& y) const {
  int top = std::max(0, Controller().TopRowIndex());
  // Rows scrolled off above the top have no origin. Rows below the visible part still get one,
  // because the view's height is not considered here.
  if (rowIndex < top || rowIndex >= ViewData().RowCount()) return false;
  x = 0;
  bool found = false;
  for (TcxGridColumn* c : VisibleColumns()) {
    if (c == column) {
      found = true;
      break;
    }
    x += c->Width();
  }
  // For a hidden column x has already been moved along, so x and y mean something only when the
  // result is true.
  if (!found) return false;
  y = HeaderHeightOf(OptionsView) + (rowIndex - top) * kcxGridRowHeight;
  return true;
}

void TcxGridTableView::UserMouseMove(int x, int y, TShiftState shift) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TcxGridTableView::UserMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

}  // namespace ui
