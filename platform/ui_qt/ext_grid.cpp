/*
 * Shows a grid control's rows in a Qt scroll area by keeping a copy of the layout and of the rows
 * in view, and turns mouse input into actions on the model. Refresh and Touch put a read off to
 * the event loop: Reload reads layout and rows anew, while RefreshWindow rereads the rows alone
 * when the layout key and row count still match. The rows come from a TcxGridTableView if the
 * control has one, otherwise from a TCustomDBGrid. Model reads run through Guarded, which turns an
 * exception into an empty grid. The counters scrolling_ and settingTop_ keep the scroll bar and
 * the model's top row from answering each other endlessly.
 */
#include "platform/ui_qt/ext_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/input.h"

namespace ui_qt {

using namespace ui;

namespace {

// Caps what a cell's text can claim in MeasureWidths. A column configured wider, or one with a
// longer caption, keeps its larger width.
constexpr int kMaxFitWidth = 360;

// Decides whether a line is repainted after a read. A field that changes a line's look has to be
// compared here, or the old picture stays when that field alone changes.
bool SameLine(const TGridDisplayRow& a, const TGridDisplayRow& b) {
  return a.kind == b.kind && a.level == b.level && a.expanded == b.expanded && a.cells == b.cells &&
         a.textColor == b.textColor && a.background == b.background && a.checkState == b.checkState &&
         a.focused == b.focused && a.selected == b.selected && a.record == b.record && a.row == b.row &&
         a.detail == b.detail;
}

}  // namespace

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  // Clicks and Tab do not give the widget Qt focus by themselves; a press goes through FocusGrid,
  // which focuses the control.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  // Without tracking, Qt sends moves only while a button is held, and those are the ones
  // mouseMoveEvent ignores.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The first read, like every later one, waits for the event loop (the control is attached by
  // then); a change of the rows alone only touches a grid already read.
  Refresh();
}

// Null when the control is not a TcxGrid or has no active view; callers then try DBGrid().
TcxGridTableView* GridWidget::View() const {
  auto* g = dynamic_cast<TcxGrid*>(Control());
  return g ? g->ActiveView() : nullptr;
}

void GridWidget::Refresh() {
  if (settingTop_) return;  // the model follows our own scroll
  dirty_ = true;  // the read repaints what it finds changed
  // Several requests in one turn cost one read: the first timer to fire clears dirty_ through
  // Reload and the others find nothing to do. A getter that reads earlier has the same effect.
  QTimer::singleShot(0, this, [guard = QPointer<GridWidget>(this)] {
    if (guard && guard->dirty_) guard->Reload();
  });
}

// The lighter request, for changed rows under an unchanged layout. It is dropped when a full read
// is pending, because that reads the rows as well.
void GridWidget::Touch() {
  if (settingTop_ || touched_ || dirty_) return;
  touched_ = true;
  QTimer::singleShot(0, this, [guard = QPointer<GridWidget>(this)] {
    if (guard && guard->touched_) guard->RefreshWindow();
  });
}

// Asks the model for the whole list of display rows rather than the window. A failure here gives
// an empty list and leaves lastFailure_ alone, so nothing is reported from this path.
std::vector<TGridDisplayRow> GridWidget::AllRows() {
  if (dirty_) Reload();
  if (!lastFailure_.empty()) return {};
  std::vector<TGridDisplayRow> all;
  if (TcxGridTableView* v = View()) {
    try {
      all = v->DisplayRows();
    } catch (...) {
      return {};
    }
    return all;
  }
  if (TCustomDBGrid* g = DBGrid()) {
    try {
      return g->DisplayRows();
    } catch (...) {
      return {};
    }
  }
  all = window_;
  if (hasFooter_) all.push_back(footer_);
  return all;
}
// This getter and the two after it finish a pending read first. The reference is to a member that
// the next Reload clears and refills, so copy what must outlive a return to the event loop.
const std::vector<TGridColumnInfo>& GridWidget::Columns() {
  if (dirty_) Reload();
  return columns_;
}
const std::vector<GridWidget::Band>& GridWidget::Bands() {
  if (dirty_) Reload();
  return bands_;
}
const std::vector<int>& GridWidget::Widths() {
  if (dirty_) Reload();
  return widths_;
}
QRect GridWidget::CellRectNow(int displayRow, int column) {
  if (dirty_) Reload();
  return CellRect(displayRow, column);
}

// ---- reading the model -----------------------------------------------------------------------------
template <class F> bool GridWidget::Guarded(F read) {
  // A successful read clears lastFailure_, so the same error is told again if it comes back after
  // a good read.
  try {
    read();
    lastFailure_.clear();
    return true;
  } catch (...) {
    // The grid shows its headers without rows. The error is told once the paint is over (a
    // dialog now would repaint this grid in the middle of it), and only once while it lasts.
    window_.clear();
    count_ = 0;
    hasFooter_ = false;
    std::string what = "?";
    // Rethrowing inside the handler is how the text of an unknown exception is found; one not
    // derived from std::exception keeps "?".
    try {
      throw;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    if (lastFailure_ != what) {
      lastFailure_ = what;
      // The exception pointer keeps the error alive until the timer runs, long after this handler
      // has ended.
      QTimer::singleShot(0, this, [self = QPointer<GridWidget>(this), failure = std::current_exception()] {
        TComponent* sender = self ? self->Control() : nullptr;
        try {
          std::rethrow_exception(failure);
        } catch (...) {
          Application().HandleException(sender);
        }
      });
    }
    return false;
  }
}

// Appends to lists that Reload has just emptied; called on filled ones it would double them. The
// entries of links_ and buttons_ are looked up with the same index as columns_.
void GridWidget::ReadLayout(TcxGridTableView& v) {
  columns_ = v.ColumnInfos();
  for (TcxGridColumn* c : v.VisibleColumns()) {
    links_.push_back(c->Properties().Kind == TcxPropertiesKind::pkHyperLink);
    buttons_.push_back(static_cast<bool>(c->Properties().OnButtonClick));
  }
  newItemRow_ = v.OptionsView.NewItemRow && v.OptionsData.Inserting;
  showHeader_ = v.OptionsView.Header;
  headerLines_ = HeaderLinesOf(v.OptionsView);
  groupBox_ = v.OptionsView.GroupByBox;
  for (TcxGridColumn* c : v.GroupedColumns()) grouped_ << ToQ(c->Caption());
  groupedCount_ = static_cast<int>(grouped_.size());
  auto* banded = dynamic_cast<TcxGridBandedTableView*>(&v);
  if (!banded || !v.OptionsView.BandHeaders) return;
  showBands_ = true;
  // Bands are runs of neighbouring columns, so one band can appear twice: band numbers 0, 0, 1, 0
  // give three entries, starting at columns 0, 2 and 3 with counts 2, 1 and 1. A number outside
  // the view's bands gives an empty caption and width 0.
  int lastBand = -2;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    int b = columns_[i].band;
    if (bands_.empty() || lastBand != b) {
      bool known = b >= 0 && b < banded->BandCount();
      QString caption = known ? ToQ(banded->Bands(b)->Caption()) : QString();
      bands_.push_back({caption, i, 0, known ? banded->Bands(b)->Width() : 0});
      lastBand = b;
    }
    ++bands_.back().count;
  }
}

// Everything of the view's layout that the drawing depends on, in one text: a change made by code
// that tells nothing (options, a column's properties) is seen at the next look.
std::string GridWidget::LayoutKey(TcxGridTableView& v) const {
  std::string key = FromQ(font().toString());
  // The separator keeps neighbouring parts apart: "ab" then "c" must not give the same key as "a"
  // then "bc".
  auto add = [&](const std::string& s) {
    key += s;
    key += '\x1f';
  };
  for (const TGridColumnInfo& c : v.ColumnInfos())
    add(c.caption + '|' + std::to_string(c.width) + '|' + std::to_string(static_cast<int>(c.alignment)) + '|' +
        std::to_string(c.band) + (c.checkBox ? "|x|" : "||") + c.fieldName);
  for (TcxGridColumn* c : v.VisibleColumns())
    add(std::to_string(static_cast<int>(c->Properties().Kind)) + (c->Properties().OnButtonClick ? "b" : ""));
  for (TcxGridColumn* c : v.GroupedColumns()) add(c->Caption());
  if (auto* banded = dynamic_cast<TcxGridBandedTableView*>(&v))
    for (int b = 0; b < banded->BandCount(); ++b)
      add(banded->Bands(b)->Caption() + '|' + std::to_string(banded->Bands(b)->Width()));
  const TcxGridOptionsView& o = v.OptionsView;
  for (bool flag : {o.NewItemRow, v.OptionsData.Inserting, o.Header, o.GroupByBox, o.BandHeaders, o.Footer})
    key += flag ? '1' : '0';
  key += std::to_string(static_cast<int>(o.GroupFooters)) + '|' + std::to_string(o.HeaderHeight);
  return key;
}

void GridWidget::Reload() {
  // Setting the scroll bars below can call back into this widget, and a nested read would clear
  // the lists this one is filling.
  if (reloading_) return;
  reloading_ = true;
  // Cleared before the read, so a Refresh that arrives during it still asks for another.
  dirty_ = false;
  touched_ = false;
  // What was drawn, to repaint only the lines that change when nothing else does.
  const Shown shown{std::move(window_), first_,  footer_, hasFooter_, widths_, layoutKey_,
                    lastFailure_.empty(), verticalScrollBar()->value(), horizontalScrollBar()->value()};
  window_.clear();
  first_ = 0;
  count_ = 0;
  hasFooter_ = false;
  footer_ = {};
  columns_.clear();
  links_.clear();
  buttons_.clear();
  newItemRow_ = false;
  bands_.clear();
  grouped_.clear();
  showBands_ = false;
  showHeader_ = true;
  headerLines_ = 1;
  groupBox_ = false;
  groupedCount_ = 0;
  TcxGridTableView* v = View();
  Guarded([&] {
    if (v) {
      layoutKey_ = LayoutKey(*v);
      ReadLayout(*v);
      // The rows last: when they fail, the headers are still there.
      int lines = v->DisplayRowCount();
      // The footer is the last display row and is kept apart from the scrolled ones. With 51
      // lines, row 50 becomes footer_ and count_ is 50; a view without lines shows no footer.
      bool footer = v->OptionsView.Footer && lines > 0;
      if (footer) footer_ = v->DisplayRows(lines - 1, 1).front();
      hasFooter_ = footer;
      count_ = lines - (footer ? 1 : 0);
    } else if (TCustomDBGrid* g = DBGrid()) {
      columns_ = g->ColumnInfos();
      showHeader_ = g->Options() & dgTitles;
      count_ = g->KnownRowCount();
    }
  });
  if (TCustomDBGrid* g = !v && lastFailure_.empty() ? DBGrid() : nullptr) FollowDataSet(*g);
  // After a failed read, or for a TCustomDBGrid, these lists can be shorter than columns_. Filling
  // them with false keeps one entry for each column.
  if (links_.size() != columns_.size()) links_.assign(columns_.size(), false);
  if (buttons_.size() != columns_.size()) buttons_.assign(columns_.size(), false);
  // The scroll range must fit the new row count before FollowModel runs, since a scroll bar clamps
  // the values it is given. The second call, after MeasureWidths, is for the horizontal range,
  // which depends on the widths.
  UpdateScroll();
  if (v && lastFailure_.empty()) {
    FollowModel(*v);
    // If FollowModel scrolled, scrollContentsBy may have loaded the window already; this avoids
    // reading the same rows twice.
    if (window_.empty() || first_ != verticalScrollBar()->value()) LoadWindow();
  }
  MeasureWidths();
  UpdateScroll();
  reloading_ = false;
  RepaintChanged(shown);
}

void GridWidget::RepaintChanged(const Shown& was) {
  // Single lines can be repainted only if nothing moved: same layout key, widths, first row,
  // scroll positions and footer presence, with both reads successful. Anything else repaints the
  // whole viewport.
  const bool sameFrame = was.readWell && lastFailure_.empty() && !was.layoutKey.empty() && View() &&
                         was.layoutKey == layoutKey_ && was.widths == widths_ && was.first == first_ &&
                         was.top == verticalScrollBar()->value() && was.left == horizontalScrollBar()->value() &&
                         was.hasFooter == hasFooter_;
  if (!sameFrame) return viewport()->update();
  // Both windows start at the same first row here, so equal indexes mean the same line. Going up
  // to the longer one also repaints lines that appeared or vanished.
  const size_t lines = std::max(was.window.size(), window_.size());
  for (size_t i = 0; i < lines; ++i)
    if (i >= was.window.size() || i >= window_.size() || !SameLine(was.window[i], window_[i]))
      viewport()->update(LineRect(first_ + static_cast<int>(i)));
  if (hasFooter_ && !SameLine(was.footer, footer_))
    viewport()->update(QRect(0, viewport()->height() - FooterHeight(), viewport()->width(), FooterHeight()));
}

// The current row stays in sight; the rows up to it are read for that.
void GridWidget::FollowDataSet(TCustomDBGrid& g) {
  Guarded([&] {
    const db::TDataSet* ds = g.DataSet();
    const int current = ds && ds->Active() ? ds->CurrentRow() : -1;
    count_ = g.KnownRowCount();
    UpdateScroll();
    // Scrolls only when the current row has changed, so a user who scrolled away is not pulled
    // back by each reload.
    if (current >= 0 && current != lastFocused_) {
      const int top = verticalScrollBar()->value();
      // While the counter is raised, scrollContentsBy loads and repaints but does not call
      // SetTopFromScroll.
      ++scrolling_;
      // Scrolls no further than needed. With 10 visible rows and top 5, a current row of 20 gives
      // top 11, which puts it on the last line of 11 to 20.
      if (current < top) verticalScrollBar()->setValue(current);
      else if (current >= top + VisibleRows()) verticalScrollBar()->setValue(current - VisibleRows() + 1);
      --scrolling_;
    }
    lastFocused_ = current;
  });
  LoadGridWindow(g);
}

// Reads the rows in the window; reaching the last row known reads on, and the scroll range grows.
void GridWidget::LoadGridWindow(TCustomDBGrid& g) {
  if (!lastFailure_.empty()) return;
  Guarded([&] {
    // The inner maximum keeps the bounds in order for an empty grid, where first_ becomes 0.
    first_ = std::clamp(verticalScrollBar()->value(), 0, std::max(0, count_ - 1));
    // The extra row gives data to a line that is only partly in view at the bottom.
    window_ = g.DisplayRows(first_, VisibleRows() + 1);
    const int known = g.KnownRowCount();
    if (known != count_) {
      count_ = known;
      UpdateScroll();
    }
  });
}

void GridWidget::LoadWindow() {
  TcxGridTableView* v = View();
  if (!v) {
    if (TCustomDBGrid* g = DBGrid()) LoadGridWindow(*g);
    return;
  }
  if (!lastFailure_.empty()) return;
  Guarded([&] {
    first_ = std::clamp(verticalScrollBar()->value(), 0, std::max(0, count_ - 1));
    // The limit keeps the footer out of the window, as count_ does not include it. With count_ 50,
    // first_ 35 and 20 visible rows, it asks for 15 rows rather than 21.
    window_ = v->DisplayRows(first_, std::min(VisibleRows() + 1, count_ - first_));
  });
}

void GridWidget::RefreshWindow() {
  touched_ = false;
  TcxGridTableView* v = View();
  // This short path exists for a TcxGridTableView that was last read without error; other cases go
  // through the full read.
  if (dirty_ || !v || !lastFailure_.empty()) return Reload();
  bool same = false;
  // The footer is added back because the model counts it as a display row. If the check itself
  // throws, same stays false and Reload deals with the failure.
  Guarded([&] { same = LayoutKey(*v) == layoutKey_ && v->DisplayRowCount() == count_ + (hasFooter_ ? 1 : 0); });
  if (!same) return Reload();
  int top = verticalScrollBar()->value();
  FollowModel(*v);
  if (verticalScrollBar()->value() != top) return;  // scrolled: the new window is read and drawn
  // Copied because LoadWindow replaces window_, and the old lines are needed for the comparison.
  std::vector<TGridDisplayRow> old = window_;
  int oldFirst = first_;
  LoadWindow();
  if (first_ != oldFirst || old.size() != window_.size()) return viewport()->update();
  for (size_t i = 0; i < window_.size(); ++i)
    if (!SameLine(old[i], window_[i])) viewport()->update(LineRect(first_ + static_cast<int>(i)));
}

void GridWidget::FollowModel(TcxGridTableView& v) {
  // The focused row stays in sight.
  int focused = v.DisplayRowIndex(v.Controller().FocusedRowIndex());
  // Only a new focused line scrolls. This scroll leaves scrolling_ at zero, so SetTopFromScroll
  // can pass the new top on to the model; otherwise the older model top could be taken below for
  // one set by code.
  if (focused >= 0 && focused != lastFocused_) {
    int top = verticalScrollBar()->value();
    if (focused < top) verticalScrollBar()->setValue(focused);
    else if (focused >= top + VisibleRows()) verticalScrollBar()->setValue(focused - VisibleRows() + 1);
  }
  lastFocused_ = focused;
  // A top row set by code (a grid state put back after a search) scrolls the window there.
  if (v.Controller().TopRowIndex() != lastModelTop_) {
    // Remembered even when the row has no display line, so it is not tried again until the model's
    // top changes.
    lastModelTop_ = v.Controller().TopRowIndex();
    int line = v.DisplayRowIndex(lastModelTop_);
    if (line >= 0) {
      // The model already holds this top row, so the scroll must not be reported back to it.
      ++scrolling_;
      verticalScrollBar()->setValue(line);
      --scrolling_;
    }
  }
}

// A caption's line breaks (a carriage return, as the captions of the original are written) hold on
// a header of several lines; on one line they read as blanks.
QString GridWidget::HeaderText(const std::string& caption) const {
  QString text = ToQ(caption);
  // The pair is replaced first; the other way round it would become two breaks. "a\r\nb" gives two
  // lines, or "a b" when the header has one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  if (headerLines_ == 1) text.replace(QChar('\n'), QChar(' '));
  return text;
}

// A caption on one line needs its whole width; a taller header wraps it at its words and breaks,
// and the column's own width does when the caption fits in the header's lines at it.
int GridWidget::CaptionWidth(const QFontMetrics& fm, const ui::TGridColumnInfo& c) const {
  const QString caption = HeaderText(c.caption);
  if (headerLines_ == 1) return fm.horizontalAdvance(caption) + 10;
  // A column of 80 leaves the text 74 pixels to wrap in; if the result fits the header, 80 is
  // returned. Otherwise the longest unwrapped line plus 10 counts. The value 1 << 20 just means
  // room without a practical limit.
  const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, c.width - 6), 1 << 20), Qt::TextWordWrap, caption);
  if (wrapped.height() <= HeaderHeight() - 2 && wrapped.width() <= c.width - 6) return c.width;
  return fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, caption).width() + 10;
}

// What a person must be able to read: captions, and every value the rows in the window and the
// footer show.
void GridWidget::MeasureWidths() {
  widths_.clear();
  QFontMetrics fm(font());
  // Widths start from the configured width or the caption, whichever is larger, and the steps
  // below can only widen them.
  for (const auto& c : columns_) widths_.push_back(std::max(c.width, CaptionWidth(fm, c)));
  auto fit = [&](const TGridDisplayRow& r) {
    if (r.kind == TGridDisplayRow::Group || r.detail) return;
    // A text of 120 pixels asks for 128, and one of 500 is held at 360. Cells beyond the known
    // columns are ignored.
    for (size_t i = 0; i < r.cells.size() && i < widths_.size(); ++i)
      widths_[i] = std::max(widths_[i], std::min(kMaxFitWidth, TextWidth(ToQ(r.cells[i])) + 8));
  };
  for (const TGridDisplayRow& r : window_) fit(r);
  if (hasFooter_) fit(footer_);
  for (const Band& b : bands_) {
    int sum = 0;
    for (int i = b.first; i < b.first + b.count; ++i) sum += widths_[i];
    int need = std::max(b.width, TextWidth(b.caption) + 10);
    // A band wider than its columns gives what is missing to its last one: columns of 60 and 50
    // under a band needing 140 become 60 and 80. kMaxFitWidth does not limit this step.
    if (need > sum && b.count > 0) widths_[b.first + b.count - 1] += need - sum;
  }
}

// The texts of a grid repeat from one read to the next (units, dates, names, captions): each is
// shaped once for its width.
int GridWidget::TextWidth(const QString& text) {
  // Stored widths hold for one font only, so a font change empties the cache. Past 20000 texts it
  // is emptied too, which bounds its memory.
  if (font() != textWidthsFont_ || textWidths_.size() > 20000) {
    textWidths_.clear();
    textWidthsFont_ = font();
  }
  auto it = textWidths_.constFind(text);
  if (it != textWidths_.constEnd()) return *it;
  int w = QFontMetrics(font()).horizontalAdvance(text);
  textWidths_.insert(text, w);
  return w;
}

// Takes an absolute display row: with first_ 30, row 32 is window_[2]. It gives null outside the
// window, and the pointer holds only until the window is read again.
const TGridDisplayRow* GridWidget::RowAt(int displayRow) const {
  int i = displayRow - first_;
  return i >= 0 && i < static_cast<int>(window_.size()) ? &window_[i] : nullptr;
}

// ---- geometry --------------------------------------------------------------------------------------
int GridWidget::RowHeight() const { return QFontMetrics(font()).height() + 6; }
int GridWidget::BodyHeight() const { return std::max(0, viewport()->height() - BodyTop() - FooterHeight()); }
// The result is in viewport coordinates and is negative once the column is scrolled past the left
// edge. An index equal to the column count gives the right edge of the last column.
int GridWidget::ColumnLeft(int i) const {
  int x = DataLeft();
  for (int k = 0; k < i && k < static_cast<int>(widths_.size()); ++k) x += widths_[k];
  return x - horizontalScrollBar()->value();
}
int GridWidget::TotalWidth() const {
  int x = DataLeft();
  for (int w : widths_) x += w;
  return x;
}

void GridWidget::UpdateScroll() {
  int visible = VisibleRows();
  // With 100 rows and 20 visible the range is 0 to 80. Shrinking it can move the current value,
  // which calls scrollContentsBy.
  verticalScrollBar()->setRange(0, std::max(0, BodyRows() - visible));
  verticalScrollBar()->setPageStep(visible);
  horizontalScrollBar()->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

// More or fewer rows in view: they are read, and the columns fit to them.
void GridWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScroll();
  // A pending or running Reload does this work itself, so nothing is read twice.
  if (dirty_ || reloading_ || (!View() && !DBGrid())) return;
  LoadWindow();
  MeasureWidths();
  UpdateScroll();
}

void GridWidget::scrollContentsBy(int, int) {
  // The base class is not called, so no pixels are shifted and the viewport is redrawn from
  // window_. During a Reload, a move that ends at first_ loads nothing here; Reload fills the
  // window itself.
  if (!reloading_ || verticalScrollBar()->value() != first_) LoadWindow();
  viewport()->update();
  if (!scrolling_) SetTopFromScroll();
}

// The model keeps the top row too (its hit test and the grid state keeper read it).
void GridWidget::SetTopFromScroll() {
  TcxGridTableView* v = View();
  if (!v) return;
  for (int i = verticalScrollBar()->value(); i < BodyRows(); ++i) {
    const TGridDisplayRow* r = RowAt(i);
    if (!r) break;
    if (r->row < 0) continue;
    if (r->row != v->Controller().TopRowIndex()) {
      ++scrolling_;
      // Setting the top row may make the model report a change; Refresh and Touch ignore it while
      // this is raised.
      ++settingTop_;
      Application().Run(Control(), [&] { v->Controller().SetTopRowIndex(r->row); });
      --settingTop_;
      --scrolling_;
    }
    // Tells FollowModel that this top row is already known, so it does not scroll to it again.
    lastModelTop_ = v->Controller().TopRowIndex();
    break;
  }
}

QRect GridWidget::CellRect(int displayRow, int column) const {
  int width = column < static_cast<int>(widths_.size()) ? widths_[column] : 0;
  // A negative row stands for the column's header cell, below the bands. For others, with top 10
  // and a row height of 20, row 13 lies 60 pixels below BodyTop().
  if (displayRow < 0) return QRect(ColumnLeft(column), HeaderTop() + BandHeight(), width, RowHeight());
  int y = BodyTop() + (displayRow - verticalScrollBar()->value()) * RowHeight();
  return QRect(ColumnLeft(column), y, width, RowHeight());
}
// Spans the viewport's width whatever the horizontal scroll, as repainting a whole line requires.
QRect GridWidget::LineRect(int displayRow) const {
  int y = BodyTop() + (displayRow - verticalScrollBar()->value()) * RowHeight();
  return QRect(0, y, viewport()->width(), RowHeight());
}
// The range check here and in IsLink lets callers pass the column of a hit that met none.
bool GridWidget::HasButton(int column) const {
  return column >= 0 && column < static_cast<int>(buttons_.size()) && buttons_[column];
}
bool GridWidget::IsLink(int column) const {
  return column >= 0 && column < static_cast<int>(links_.size()) && links_[column];
}
Qt::Alignment GridWidget::AlignOf(int column) const {
  switch (columns_[column].alignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

GridWidget::Hit GridWidget::HitAt(QPoint pos) {
  Hit hit;
  if (dirty_) Reload();
  // During a read the columns and widths may not match each other yet, so no hit is given.
  if (reloading_) return hit;
  int h = RowHeight();
  // The column is found before the area, so header and new-item hits carry it too.
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
    if (pos.x() >= ColumnLeft(i) && pos.x() < ColumnLeft(i) + widths_[i]) hit.column = i;
  int headerTop = HeaderTop() + BandHeight();
  if (showHeader_ && pos.y() >= headerTop && pos.y() < headerTop + HeaderHeight()) {
    hit.header = true;
    return hit;
  }
  if (newItemRow_ && pos.y() >= NewItemTop() && pos.y() < BodyTop()) {
    hit.newItem = true;
    return hit;
  }
  if (pos.y() < BodyTop() || pos.y() >= BodyTop() + BodyHeight()) return hit;
  // With a row height of 20 and the scroll bar at 10, a point 45 pixels below BodyTop() is on row
  // 12.
  int i = verticalScrollBar()->value() + (pos.y() - BodyTop()) / h;
  const TGridDisplayRow* r = RowAt(i);
  if (!r) return hit;
  hit.row = i;
  // The box moves right with the group's level and left with the horizontal scroll; its clickable
  // part is 16 pixels wide.
  int indent = r->level * Indent() - horizontalScrollBar()->value();
  hit.expandBox = r->kind == TGridDisplayRow::Group && pos.x() >= indent && pos.x() < indent + 16;
  hit.button = r->kind == TGridDisplayRow::Data && HasButton(hit.column) && ButtonRect(CellRect(i, hit.column)).contains(pos);
  return hit;
}

// ---- the mouse ---------------------------------------------------------------------------------------
// The mouse over the grid, told to the model in the model's own geometry (header line, then rows
// of fixed height from the top row, columns by their widths), so its hit test agrees.
void GridWidget::mouseMoveEvent(QMouseEvent* e) {
  TcxGridTableView* v = View();
  if (!v || e->buttons() != Qt::NoButton) return;
  Hit hit = HitAt(e->position().toPoint());
  const TGridDisplayRow* r = RowAt(hit.row);
  bool overLink = r && r->kind == TGridDisplayRow::Data && IsLink(hit.column);
  viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
  auto cols = v->VisibleColumns();
  TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
  int x = 0, y = 0;
  int dx = column ? e->position().toPoint().x() - ColumnLeft(hit.column) : 0;
  if (hit.header && column) {
    // The row serves only to get the column's x; y is then set to the middle of the model's
    // header.
    v->CellOrigin(std::max(0, v->Controller().TopRowIndex()), column, x, y);
    y = kcxGridHeaderHeight / 2;
  } else if (r && r->row >= 0 && column) {
    if (!v->CellOrigin(r->row, column, x, y)) return;
    y += kcxGridRowHeight / 2;
  } else {
    return;
  }
  // A drawn column can be wider than the model's. At offset 100 in one the model holds as 80 wide,
  // 79 is sent, so the point stays in the same column.
  x += std::clamp(dx, 0, std::max(0, column->Width() - 1));
  // Several widget pixels can map to one model point, which is reported once.
  if (x == lastMouseX_ && y == lastMouseY_) return;
  lastMouseX_ = x;
  lastMouseY_ = y;
  UserAction([&] { input::MouseMove(*v, x, y); });
}

bool GridWidget::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Leave) {
    // Forgetting the last point lets the next entry be reported even at the same place.
    lastMouseX_ = lastMouseY_ = -1;
    if (TcxGridTableView* v = View()) UserAction([&] { input::MouseLeave(*v); });
  }
  return QAbstractScrollArea::viewportEvent(e);
}

// The user reaches the grid: it takes the focus first (an exit handler may refuse).
bool GridWidget::FocusGrid() {
  auto* control = dynamic_cast<TWinControl*>(Control());
  if (!control) return false;
  if (!control->Focused() && control->CanFocus()) {
    input::Focus(*control);
    UserEventDone();
  }
  // Read again because the handlers run by the focus change may have replaced the control. One
  // that cannot take the focus still lets the click through.
  control = dynamic_cast<TWinControl*>(Control());
  return control && (control->Focused() || !control->CanFocus());
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // The hit is taken before the focus moves, so it matches what the user saw when pressing. The
  // row itself is looked up afterwards, since handlers may have caused a new read.
  Hit hit = HitAt(e->position().toPoint());
  if (!FocusGrid()) return;
  if (TcxGridTableView* v = View()) {
    auto cols = v->VisibleColumns();
    TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
    const TGridDisplayRow* r = RowAt(hit.row);
    if (hit.newItem) {
      UserAction([&] { input::AppendRow(*v); });
    } else if (hit.header) {
      if (column) UserAction([&] { input::ClickColumnHeader(*v, *column); });
    } else if (r && hit.button && column) {
      // The row number is copied out because the action may reload window_ and leave r dangling.
      int row = r->row;
      UserAction([&] { input::ClickCellButton(*v, row, *column); });
    } else if (r) {
      int row = r->row;
      auto kind = r->kind;
      // The box toggles a group, a data cell gets a cell click, and other lines with a model row
      // get a row click. Group footers do nothing.
      if (kind == TGridDisplayRow::Group && hit.expandBox) UserAction([&] { input::ToggleGroup(*v, row); });
      else if (kind == TGridDisplayRow::Data && column) UserAction([&] { input::ClickCell(*v, row, column); });
      else if (kind != TGridDisplayRow::GroupFooter && row >= 0) UserAction([&] { input::ClickRow(*v, row); });
    }
  } else if (TCustomDBGrid* g = DBGrid()) {
    auto cols = g->VisibleColumns();
    TColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
    if (hit.header && column) UserAction([&] { input::ClickTitle(*g, *column); });
    else if (const TGridDisplayRow* r = RowAt(hit.row)) {
      int row = r->row;
      if (e->modifiers() & Qt::ControlModifier) UserAction([&] { input::CtrlClickCell(*g, row, column); });
      else UserAction([&] { input::ClickCell(*g, row, column); });
    }
  }
  // Picks up what the click changed even if the model sends no notice.
  Touch();
}

// Whether the user may type into the column's cells (the model refuses the rest anyway).
bool GridWidget::Editable(const TcxGridTableView& v, const TcxGridColumn& c) {
  if (!v.OptionsData.Editing || !c.Options.Editing || c.Properties().ReadOnly) return false;
  if (c.Properties().Kind != TcxPropertiesKind::pkText) return false;
  const db::TField* f = c.Field();
  return f && !f->ReadOnly();
}

// A line editor over the cell: Enter or leaving it writes the text through the model, Esc drops it.
void GridWidget::StartEditing(int displayRow, int column) {
  const TGridDisplayRow* r = RowAt(displayRow);
  if (!r) return;
  // Deletion is put off because the old editor may still be handling an event of its own.
  if (editor_) editor_->deleteLater();
  auto* edit = new QLineEdit(viewport());
  editor_ = edit;
  edit->setProperty("erpOwnKeys", true);  // its keys are its own, not the form's
  edit->setGeometry(CellRect(displayRow, column));
  edit->setText(ToQ(r->cells[column]));
  edit->selectAll();
  // The model row is kept because display lines can shift while the user types.
  int modelRow = r->row;
  auto finish = [this, edit, modelRow, column](bool write) {
    // Enter sends both signals, and hiding the editor can end the editing once more. As editor_ is
    // cleared first, the text is written once.
    if (editor_ != edit) return;
    editor_ = nullptr;
    std::string text = FromQ(edit->text());
    edit->hide();
    edit->deleteLater();
    TcxGridTableView* v = View();
    if (!write || !v) return;
    auto cols = v->VisibleColumns();
    // The columns may have changed while the editor was open.
    if (column >= static_cast<int>(cols.size())) return;
    TcxGridColumn* c = cols[column];
    UserAction([&] { input::EditCell(*v, modelRow, *c, text); });
    Touch();
    // The keyboard returns here only if the control still has the focus; the edit's handlers may
    // have moved it elsewhere.
    if (auto* grid = dynamic_cast<TWinControl*>(Control()); grid && grid->Focused()) setFocus();
  };
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [finish] { finish(true); });
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [finish] { finish(true); });
  edit->installEventFilter(this);
  edit->show();
  edit->setFocus();
}

bool GridWidget::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    QLineEdit* edit = editor_;
    // Cleared before hiding, so the signal that follows the loss of focus finds another editor_
    // and writes nothing. Returning true then keeps Esc from going any further.
    editor_ = nullptr;
    edit->hide();
    edit->deleteLater();
    setFocus();
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, e);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Hit hit = HitAt(e->position().toPoint());
  const TGridDisplayRow* r = RowAt(hit.row);
  if (!r) return;
  int row = r->row;
  auto kind = r->kind;
  if (TcxGridTableView* v = View()) {
    auto cols = v->VisibleColumns();
    TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
    // A double click toggles a group anywhere on its line, not just on the box. A data cell opens
    // the editor if Editable allows it; otherwise the row receives the double click.
    if (kind == TGridDisplayRow::Group) UserAction([&] { input::ToggleGroup(*v, row); });
    else if (kind == TGridDisplayRow::Data && column && Editable(*v, *column)) StartEditing(hit.row, hit.column);
    else if (kind == TGridDisplayRow::Data) UserAction([&] { input::DblClickRow(*v, row); });
  } else if (TCustomDBGrid* g = DBGrid()) {
    UserAction([&] { input::DblClick(*g); });
  }
  Touch();
}

}  // namespace ui_qt
