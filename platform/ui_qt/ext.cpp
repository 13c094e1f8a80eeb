// The controls beyond the standard ones: grids (the grid library's views and the standard data
// grid), panels, tool bars, bevels, splitters, page controls, images, timers, and the data-aware
// lookup combo, navigator and control grid.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QCursor>
#include <algorithm>
#include <unordered_map>

#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#if UI_QT_HAS_DBCTRLS
#include "platform/ui/dbctrls.h"
#endif
#include "platform/ui/translation.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

template <class W> W* As(QWidget* w) { return dynamic_cast<W*>(w); }
void SetKind(QWidget* w, const char* kind) { w->setProperty("erpKind", QString::fromLatin1(kind)); }

// Runs one user action, then the modal loops and the grids look again.
template <class F> void UserAction(F action) {
  action();
  UserEventDone();
}

// ---- grids -----------------------------------------------------------------------------------------
// Draws what the model says a grid shows (ui::TGridDisplayRow), never computing it itself:
// band headers, column headers, group rows with their expand box, data rows with their colours,
// group footers, and the footer fixed at the bottom.
class GridWidget : public QAbstractScrollArea {
  static constexpr int kMaxFitWidth = 360;

 public:
  explicit GridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  void Refresh() {
    dirty_ = true;
    viewport()->update();
    QTimer::singleShot(0, this, [guard = QPointer<GridWidget>(this)] {
      if (guard && guard->dirty_) guard->Reload();
    });
  }

  struct Band {
    QString caption;
    int first, count;  // visible columns
    int width;         // the band's own width; 0: its columns'
  };

  TControl* Control() const { return dynamic_cast<TControl*>(ComponentFor(this)); }
  TcxGridTableView* View() const {
    auto* g = dynamic_cast<TcxGrid*>(Control());
    return g ? g->ActiveView() : nullptr;
  }
  TCustomDBGrid* DBGrid() const { return dynamic_cast<TCustomDBGrid*>(Control()); }

  const std::vector<TGridDisplayRow>& Rows() {
    if (dirty_) Reload();
    return rows_;
  }
  const std::vector<TGridColumnInfo>& Columns() {
    if (dirty_) Reload();
    return columns_;
  }
  const std::vector<Band>& Bands() {
    if (dirty_) Reload();
    return bands_;
  }
  const QStringList& Grouped() {
    if (dirty_) Reload();
    return grouped_;
  }
  // Widths as drawn: never narrower than the caption above (the column's or its band's).
  const std::vector<int>& Widths() {
    if (dirty_) Reload();
    return widths_;
  }

  QRect CellRectNow(int displayRow, int column) {
    if (dirty_) Reload();
    return CellRect(displayRow, column);
  }

  void Reload() {
    if (reloading_) return;
    reloading_ = true;
    dirty_ = false;
    rows_.clear();
    columns_.clear();
    links_.clear();
    buttons_.clear();
    newItemRow_ = false;
    bands_.clear();
    bandIndex_.clear();
    grouped_.clear();
    widths_.clear();
    showBands_ = false;
    showHeader_ = true;
    groupBox_ = false;
    groupedCount_ = 0;
    try {
      if (TcxGridTableView* v = View()) {
        columns_ = v->ColumnInfos();
        for (TcxGridColumn* c : v->VisibleColumns()) {
          links_.push_back(c->Properties().Kind == TcxPropertiesKind::pkHyperLink);
          buttons_.push_back(static_cast<bool>(c->Properties().OnButtonClick));
        }
        newItemRow_ = v->OptionsView.NewItemRow && v->OptionsData.Inserting;
        showHeader_ = v->OptionsView.Header;
        groupBox_ = v->OptionsView.GroupByBox;
        for (TcxGridColumn* c : v->GroupedColumns()) grouped_ << ToQ(c->Caption());
        groupedCount_ = static_cast<int>(grouped_.size());
        if (auto* banded = dynamic_cast<TcxGridBandedTableView*>(v); banded && v->OptionsView.BandHeaders) {
          showBands_ = true;
          for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
            int b = columns_[i].band;
            if (bands_.empty() || bandIndex_.back() != b) {
              bool known = b >= 0 && b < banded->BandCount();
              QString caption = known ? ToQ(banded->Bands(b)->Caption()) : QString();
              bands_.push_back({caption, i, 0, known ? banded->Bands(b)->Width() : 0});
              bandIndex_.push_back(b);
            }
            ++bands_.back().count;
          }
        }
        rows_ = v->DisplayRows();  // last: when it fails, the headers are still there
      } else if (TCustomDBGrid* g = DBGrid()) {
        columns_ = g->ColumnInfos();
        rows_ = g->DisplayRows();
        showHeader_ = g->Options() & dgTitles;
      }
      lastFailure_.clear();
    } catch (...) {
      // The grid shows its headers without rows. The error is told once the paint is over (a
      // dialog now would repaint this grid in the middle of it), and only once while it lasts.
      rows_.clear();
      std::string what = "?";
      try {
        throw;
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      if (lastFailure_ != what) {
        lastFailure_ = what;
        QTimer::singleShot(0, this, [self = QPointer<GridWidget>(this), failure = std::current_exception()] {
          TComponent* sender = self ? self->Control() : nullptr;
          try {
            std::rethrow_exception(failure);
          } catch (...) {
            Application().HandleException(sender);
          }
        });
      }
    }
    if (links_.size() != columns_.size()) links_.assign(columns_.size(), false);
    if (buttons_.size() != columns_.size()) buttons_.assign(columns_.size(), false);
    bandIndex_.clear();
    // What a person must be able to read: captions, and every value the rows and footers show.
    QFontMetrics fm(font());
    for (const auto& c : columns_) widths_.push_back(std::max(c.width, fm.horizontalAdvance(ToQ(c.caption)) + 10));
    for (const TGridDisplayRow& r : rows_) {
      if (r.kind == TGridDisplayRow::Group || r.detail) continue;
      for (size_t i = 0; i < r.cells.size() && i < widths_.size(); ++i)
        widths_[i] = std::max(widths_[i], std::min(kMaxFitWidth, fm.horizontalAdvance(ToQ(r.cells[i])) + 8));
    }
    for (const Band& b : bands_) {
      int sum = 0;
      for (int i = b.first; i < b.first + b.count; ++i) sum += widths_[i];
      int need = std::max(b.width, fm.horizontalAdvance(b.caption) + 10);
      if (need > sum && b.count > 0) widths_[b.first + b.count - 1] += need - sum;
    }
    UpdateScroll();
    // The focused row stays in sight.
    int focused = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
      if (rows_[i].focused) focused = i;
    if (focused >= 0 && focused != lastFocused_) {
      int top = verticalScrollBar()->value();
      int visible = std::max(1, BodyHeight() / RowHeight());
      if (focused < top) verticalScrollBar()->setValue(focused);
      else if (focused >= top + visible) verticalScrollBar()->setValue(focused - visible + 1);
    }
    lastFocused_ = focused;
    reloading_ = false;
    // A top row set by code (a grid state put back after a search) scrolls the window there.
    if (TcxGridTableView* v = View(); v && v->Controller().TopRowIndex() != lastModelTop_) {
      lastModelTop_ = v->Controller().TopRowIndex();
      for (int i = 0; i < BodyRows(); ++i)
        if (rows_[i].row == lastModelTop_) {
          ++scrolling_;
          verticalScrollBar()->setValue(i);
          --scrolling_;
          break;
        }
    }
    viewport()->update();
  }

 protected:
  int RowHeight() const { return QFontMetrics(font()).height() + 6; }
  int Indent() const { return 16; }
  int GroupBoxHeight() const { return groupBox_ ? RowHeight() + 10 : 0; }
  int HeaderTop() const { return GroupBoxHeight(); }
  int BandHeight() const { return showBands_ ? RowHeight() : 0; }
  int HeaderHeight() const { return showHeader_ ? RowHeight() : 0; }
  int NewItemTop() const { return HeaderTop() + BandHeight() + HeaderHeight(); }
  int BodyTop() const { return NewItemTop() + (newItemRow_ ? RowHeight() : 0); }
  bool HasFooter() const { return !rows_.empty() && rows_.back().kind == TGridDisplayRow::Footer; }
  int FooterHeight() const { return HasFooter() ? RowHeight() + 2 : 0; }
  int BodyRows() const { return static_cast<int>(rows_.size()) - (HasFooter() ? 1 : 0); }
  int BodyHeight() const { return std::max(0, viewport()->height() - BodyTop() - FooterHeight()); }
  int DataLeft() const { return groupedCount_ * Indent(); }
  int ColumnLeft(int i) const {
    int x = DataLeft();
    for (int k = 0; k < i && k < static_cast<int>(widths_.size()); ++k) x += widths_[k];
    return x - horizontalScrollBar()->value();
  }
  int TotalWidth() const {
    int x = DataLeft();
    for (int w : widths_) x += w;
    return x;
  }

  void UpdateScroll() {
    int visible = std::max(1, BodyHeight() / RowHeight());
    verticalScrollBar()->setRange(0, std::max(0, BodyRows() - visible));
    verticalScrollBar()->setPageStep(visible);
    horizontalScrollBar()->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScroll();
  }
  void scrollContentsBy(int, int) override {
    viewport()->update();
    if (scrolling_) return;
    // The model keeps the top row too (its hit test and the grid state keeper read it).
    TcxGridTableView* v = View();
    if (!v) return;
    for (int i = verticalScrollBar()->value(); i < BodyRows(); ++i)
      if (rows_[i].row >= 0) {
        if (rows_[i].row != v->Controller().TopRowIndex()) {
          ++scrolling_;
          Application().Run(Control(), [&] { v->Controller().SetTopRowIndex(rows_[i].row); });
          --scrolling_;
        }
        lastModelTop_ = v->Controller().TopRowIndex();
        break;
      }
  }

  // The mouse over the grid, told to the model in the model's own geometry (header line, then
  // rows of fixed height from the top row, columns by their widths), so its hit test agrees.
  void mouseMoveEvent(QMouseEvent* e) override {
    TcxGridTableView* v = View();
    if (!v || e->buttons() != Qt::NoButton) return;
    Hit hit = HitAt(e->position().toPoint());
    bool overLink = hit.row >= 0 && rows_[hit.row].kind == TGridDisplayRow::Data && IsLink(hit.column);
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto cols = v->VisibleColumns();
    TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
    int x = 0, y = 0;
    int dx = column ? e->position().toPoint().x() - ColumnLeft(hit.column) : 0;
    if (hit.header && column) {
      v->CellOrigin(std::max(0, v->Controller().TopRowIndex()), column, x, y);
      y = kcxGridHeaderHeight / 2;
    } else if (hit.row >= 0 && rows_[hit.row].row >= 0 && column) {
      if (!v->CellOrigin(rows_[hit.row].row, column, x, y)) return;
      y += kcxGridRowHeight / 2;
    } else {
      return;
    }
    x += std::clamp(dx, 0, std::max(0, column->Width() - 1));
    if (x == lastMouseX_ && y == lastMouseY_) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
    UserAction([&] { input::MouseMove(*v, x, y); });
  }
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::Leave) {
      lastMouseX_ = lastMouseY_ = -1;
      if (TcxGridTableView* v = View()) UserAction([&] { input::MouseLeave(*v); });
    }
    return QAbstractScrollArea::viewportEvent(e);
  }

  QColor Colour(TColor c, QColor fallback) const { return c == clDefault || c == clNone ? fallback : ToQColor(c); }

  void DrawHeader(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align) {
    if (r.width() <= 0 || r.height() <= 0) return;  // the style caches a picture of it
    QStyleOptionHeader opt;
    opt.initFrom(viewport());
    opt.rect = r;
    opt.text = text;
    opt.textAlignment = align;
    opt.state |= QStyle::State_Raised;
    // The style may leave a clip behind.
    p.save();
    style()->drawControl(QStyle::CE_Header, &opt, &p, viewport());
    p.restore();
  }

  void DrawCheck(QPainter& p, const QRect& cell, int state) {
    QStyleOptionButton opt;
    opt.initFrom(viewport());
    int size = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    opt.rect = QRect(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
    opt.state = QStyle::State_Enabled | (state == 1 ? QStyle::State_On : state == 2 ? QStyle::State_NoChange : QStyle::State_Off);
    p.save();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, viewport());
    p.restore();
  }

  bool HasButton(int column) const { return column >= 0 && column < static_cast<int>(buttons_.size()) && buttons_[column]; }
  static QRect ButtonRect(const QRect& cell) { return QRect(cell.right() - 15, cell.top() + 1, 15, cell.height() - 2); }
  QRect CellRect(int displayRow, int column) const {
    if (displayRow < 0)
      return QRect(ColumnLeft(column), HeaderTop() + BandHeight(), column < static_cast<int>(widths_.size()) ? widths_[column] : 0, RowHeight());
    int y = BodyTop() + (displayRow - verticalScrollBar()->value()) * RowHeight();
    return QRect(ColumnLeft(column), y, column < static_cast<int>(widths_.size()) ? widths_[column] : 0, RowHeight());
  }
  bool IsLink(int column) const { return column >= 0 && column < static_cast<int>(links_.size()) && links_[column]; }

  Qt::Alignment AlignOf(int column) const {
    switch (columns_[column].alignment) {
      case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
      case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
      default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
  }

  void DrawCells(QPainter& p, const TGridDisplayRow& row, int y, QColor text, QColor back, int fromLeft) {
    int h = RowHeight();
    for (int i = 0; i < static_cast<int>(columns_.size()) && i < static_cast<int>(row.cells.size()); ++i) {
      QRect cell(ColumnLeft(i), y, widths_[i], h);
      if (cell.right() < fromLeft) continue;
      QColor bg = i < static_cast<int>(row.background.size()) ? Colour(row.background[i], back) : back;
      QColor fg = i < static_cast<int>(row.textColor.size()) ? Colour(row.textColor[i], text) : text;
      p.fillRect(cell.intersected(QRect(fromLeft, y, 1 << 20, h)), bg);
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(cell.topRight(), cell.bottomRight());
      if (row.kind == TGridDisplayRow::Data && HasButton(i)) {
        // The cell's button ("…") at its right end.
        QRect b = ButtonRect(cell);
        p.fillRect(b, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(b, Qt::AlignCenter, QStringLiteral("…"));
        cell.setRight(b.left() - 1);
      }
      int check = i < static_cast<int>(row.checkState.size()) ? row.checkState[i] : -1;
      if (check >= 0) {
        DrawCheck(p, cell, check);
        continue;
      }
      // Hyperlink cells of data rows look like links (the click itself is the model's).
      bool link = row.kind == TGridDisplayRow::Data && IsLink(i);
      if (link && (i >= static_cast<int>(row.textColor.size()) || row.textColor[i] == clDefault) && !row.selected)
        fg = QColor(0, 0, 238);
      QFont f = p.font();
      f.setUnderline(link);
      p.setFont(f);
      p.setPen(fg);
      QRect inner = cell.adjusted(3, 0, -3, 0);
      p.drawText(inner, static_cast<int>(AlignOf(i)),
                 QFontMetrics(p.font()).elidedText(ToQ(row.cells[i]), Qt::ElideRight, inner.width()));
      f.setUnderline(false);
      p.setFont(f);
    }
  }

  // Never reloads itself: the model's callbacks may show a dialog, which must not run inside a
  // paint; a pending reload is queued (Refresh) and repaints when done.
  void paintEvent(QPaintEvent*) override {
    if (reloading_) return;  // a callback of the model is running a dialog: nothing complete to draw
    QPainter p(viewport());
    const QPalette& pal = palette();
    int h = RowHeight(), w = viewport()->width();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));

    // Body first; the headers and the footer are drawn over it.
    int top = verticalScrollBar()->value();
    int y = BodyTop();
    for (int i = top; i < BodyRows() && y < BodyTop() + BodyHeight(); ++i, y += h) {
      const TGridDisplayRow& row = rows_[i];
      int indent = row.level * Indent() - horizontalScrollBar()->value();
      switch (row.kind) {
        case TGridDisplayRow::Group: {
          QRect line(indent, y, std::max(w, TotalWidth()) - indent, h);
          p.fillRect(line, pal.color(QPalette::Window));
          QRect box(indent + 3, y + (h - 9) / 2, 9, 9);
          p.setPen(pal.color(QPalette::Text));
          p.drawRect(box);
          p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
          if (!row.expanded) p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
          QFont bold = p.font();
          bold.setBold(true);
          p.setFont(bold);
          p.drawText(QRect(indent + 18, y, 1 << 20, h), Qt::AlignLeft | Qt::AlignVCenter,
                     row.cells.empty() ? QString() : ToQ(row.cells[0]));
          p.setFont(font());
          break;
        }
        case TGridDisplayRow::GroupFooter: {
          int left = (row.level + 1) * Indent() - horizontalScrollBar()->value();
          DrawCells(p, row, y, pal.color(QPalette::Text), pal.color(QPalette::AlternateBase).darker(104), left);
          break;
        }
        default: {
          if (row.detail) {
            // A detail level's row: its own columns, from its master's indent on.
            detailColumns_.clear();
            for (int k = i; k >= 0 && detailColumns_.empty(); --k)
              if (rows_[k].detail && !rows_[k].detailColumns.empty()) detailColumns_ = rows_[k].detailColumns;
            int x = indent;
            for (size_t c = 0; c < row.cells.size() && c < detailColumns_.size(); ++c) {
              int cw = std::max(detailColumns_[c].width, QFontMetrics(font()).horizontalAdvance(ToQ(row.cells[c])) + 8);
              QRect cell(x, y, cw, h);
              p.fillRect(cell, row.selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::AlternateBase));
              p.setPen(row.selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
              Qt::Alignment a = detailColumns_[c].alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
              p.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(a | Qt::AlignVCenter), ToQ(row.cells[c]));
              p.setPen(pal.color(QPalette::Mid));
              p.drawLine(cell.topRight(), cell.bottomRight());
              x += cw;
            }
            break;
          }
          bool highlight = row.selected;
          QColor text = highlight ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
          QColor back = highlight ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
          DrawCells(p, row, y, text, back, DataLeft() - horizontalScrollBar()->value());
          if (row.focused) {
            p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            p.drawRect(QRect(DataLeft() - horizontalScrollBar()->value(), y, TotalWidth() - DataLeft() - 1, h - 1));
          }
        }
      }
      p.setPen(pal.color(QPalette::Midlight));
      p.drawLine(0, y + h - 1, w, y + h - 1);
    }

    if (groupBox_) {
      p.fillRect(QRect(0, 0, w, GroupBoxHeight()), pal.color(QPalette::Dark).lighter(150));
      int x = 6;
      for (const QString& g : grouped_) {
        int bw = QFontMetrics(font()).horizontalAdvance(g) + 16;
        DrawHeader(p, QRect(x, 5, bw, h), g, Qt::AlignCenter);
        x += bw + 8;
      }
    }
    int hy = HeaderTop();
    if (showBands_) {
      p.fillRect(QRect(0, hy, w, h), pal.color(QPalette::Button));
      for (const Band& b : bands_) {
        int left = ColumnLeft(b.first), right = ColumnLeft(b.first + b.count);
        if (b.first == 0) left = -horizontalScrollBar()->value();
        DrawHeader(p, QRect(left, hy, right - left, h), b.caption, Qt::AlignCenter);
      }
      hy += h;
    }
    if (showHeader_) {
      p.fillRect(QRect(0, hy, w, h), pal.color(QPalette::Button));
      DrawHeader(p, QRect(-horizontalScrollBar()->value(), hy, DataLeft(), h), QString(), Qt::AlignCenter);
      for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        DrawHeader(p, QRect(ColumnLeft(i), hy, widths_[i], h), ToQ(columns_[i].caption), Qt::AlignCenter);
    }
    if (newItemRow_) {
      QRect line(0, NewItemTop(), w, h);
      p.fillRect(line, pal.color(QPalette::AlternateBase));
      p.setPen(pal.color(QPalette::PlaceholderText));
      p.drawText(line.adjusted(DataLeft() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 ToQ(ui::GridText("cxSGridNewItemRowInfoText", "Clique aqui para adicionar uma nova linha")));
    }
    if (HasFooter()) {
      int fy = viewport()->height() - FooterHeight();
      p.fillRect(QRect(0, fy, w, FooterHeight()), pal.color(QPalette::Button));
      DrawCells(p, rows_.back(), fy + 1, pal.color(QPalette::ButtonText), pal.color(QPalette::Button),
                DataLeft() - horizontalScrollBar()->value());
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(0, fy, w, fy);
    }
  }

  // Where a point falls: the header's column, or a body row and its column.
  struct Hit {
    bool header = false;
    int row = -1, column = -1;
    bool expandBox = false;
    bool newItem = false;
    bool button = false;
  };
  Hit HitAt(QPoint pos) {
    Hit hit;
    if (dirty_) Reload();
    if (reloading_) return hit;
    int h = RowHeight();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
      if (pos.x() >= ColumnLeft(i) && pos.x() < ColumnLeft(i) + widths_[i]) hit.column = i;
    int headerTop = HeaderTop() + BandHeight();
    if (showHeader_ && pos.y() >= headerTop && pos.y() < headerTop + h) {
      hit.header = true;
      return hit;
    }
    if (newItemRow_ && pos.y() >= NewItemTop() && pos.y() < BodyTop()) {
      hit.newItem = true;
      return hit;
    }
    if (pos.y() < BodyTop() || pos.y() >= BodyTop() + BodyHeight()) return hit;
    int i = verticalScrollBar()->value() + (pos.y() - BodyTop()) / h;
    if (i >= BodyRows()) return hit;
    hit.row = i;
    const TGridDisplayRow& r = rows_[i];
    int indent = r.level * Indent() - horizontalScrollBar()->value();
    hit.expandBox = r.kind == TGridDisplayRow::Group && pos.x() >= indent && pos.x() < indent + 16;
    hit.button = r.kind == TGridDisplayRow::Data && HasButton(hit.column) &&
                 ButtonRect(CellRect(i, hit.column)).contains(pos);
    return hit;
  }

  // The user reaches the grid: it takes the focus first (an exit handler may refuse).
  bool FocusGrid() {
    auto* control = dynamic_cast<TWinControl*>(Control());
    if (!control) return false;
    if (!control->Focused() && control->CanFocus()) {
      input::Focus(*control);
      UserEventDone();
    }
    control = dynamic_cast<TWinControl*>(Control());
    return control && (control->Focused() || !control->CanFocus());
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Hit hit = HitAt(e->position().toPoint());
    if (!FocusGrid()) return;
    if (TcxGridTableView* v = View()) {
      auto cols = v->VisibleColumns();
      TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
      if (hit.newItem) {
        UserAction([&] { input::AppendRow(*v); });
      } else if (hit.header) {
        if (column) UserAction([&] { input::ClickColumnHeader(*v, *column); });
      } else if (hit.button && column) {
        int row = rows_[hit.row].row;
        UserAction([&] { input::ClickCellButton(*v, row, *column); });
      } else if (hit.row >= 0) {
        const TGridDisplayRow& r = rows_[hit.row];
        int row = r.row;
        if (r.kind == TGridDisplayRow::Group && hit.expandBox) UserAction([&] { input::ToggleGroup(*v, row); });
        else if (r.kind == TGridDisplayRow::Data && column) UserAction([&] { input::ClickCell(*v, row, column); });
        else if (r.kind != TGridDisplayRow::GroupFooter && row >= 0) UserAction([&] { input::ClickRow(*v, row); });
      }
    } else if (TCustomDBGrid* g = DBGrid()) {
      auto cols = g->VisibleColumns();
      TColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
      if (hit.header && column) UserAction([&] { input::ClickTitle(*g, *column); });
      else if (hit.row >= 0) {
        int row = rows_[hit.row].row;
        UserAction([&] { input::ClickCell(*g, row, column); });
      }
    }
    Refresh();
  }

  // Whether the user may type into the column's cells (the model refuses the rest anyway).
  static bool Editable(const TcxGridTableView& v, const TcxGridColumn& c) {
    if (!v.OptionsData.Editing || !c.Options.Editing || c.Properties().ReadOnly) return false;
    if (c.Properties().Kind != TcxPropertiesKind::pkText) return false;
    const db::TField* f = c.Field();
    return f && !f->ReadOnly();
  }

  // A line editor over the cell: Enter or leaving it writes the text through the model, Esc drops it.
  void StartEditing(int displayRow, int column) {
    if (editor_) editor_->deleteLater();
    auto* edit = new QLineEdit(viewport());
    editor_ = edit;
    edit->setProperty("erpOwnKeys", true);  // its keys are its own, not the form's
    edit->setGeometry(CellRect(displayRow, column));
    edit->setText(ToQ(rows_[displayRow].cells[column]));
    edit->selectAll();
    int modelRow = rows_[displayRow].row;
    auto finish = [this, edit, modelRow, column](bool write) {
      if (editor_ != edit) return;
      editor_ = nullptr;
      std::string text = FromQ(edit->text());
      edit->hide();
      edit->deleteLater();
      TcxGridTableView* v = View();
      if (!write || !v) return;
      auto cols = v->VisibleColumns();
      if (column >= static_cast<int>(cols.size())) return;
      TcxGridColumn* c = cols[column];
      UserAction([&] { input::EditCell(*v, modelRow, *c, text); });
      Refresh();
      if (auto* grid = dynamic_cast<TWinControl*>(Control()); grid && grid->Focused()) setFocus();
    };
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [finish] { finish(true); });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [finish] { finish(true); });
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus();
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == editor_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      QLineEdit* edit = editor_;
      editor_ = nullptr;
      edit->hide();
      edit->deleteLater();
      setFocus();
      return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Hit hit = HitAt(e->position().toPoint());
    if (hit.row < 0) return;
    const TGridDisplayRow& r = rows_[hit.row];
    int row = r.row;
    if (TcxGridTableView* v = View()) {
      auto cols = v->VisibleColumns();
      TcxGridColumn* column = hit.column >= 0 && hit.column < static_cast<int>(cols.size()) ? cols[hit.column] : nullptr;
      if (r.kind == TGridDisplayRow::Group) UserAction([&] { input::ToggleGroup(*v, row); });
      else if (r.kind == TGridDisplayRow::Data && column && Editable(*v, *column)) StartEditing(hit.row, hit.column);
      else if (r.kind == TGridDisplayRow::Data) UserAction([&] { input::DblClickRow(*v, row); });
    } else if (TCustomDBGrid* g = DBGrid()) {
      UserAction([&] { input::DblClick(*g); });
    }
    Refresh();
  }

 private:
  bool dirty_ = true;
  std::vector<TGridDisplayRow> rows_;
  std::vector<TGridColumnInfo> columns_;
  std::vector<TGridColumnInfo> detailColumns_;
  std::vector<bool> links_;  // hyperlink columns among the visible ones
  std::vector<bool> buttons_;  // button-edit columns
  bool newItemRow_ = false;
  QPointer<QLineEdit> editor_;
  std::vector<Band> bands_;
  std::vector<int> bandIndex_;
  std::vector<int> widths_;
  QStringList grouped_;
  bool showBands_ = false, showHeader_ = true, groupBox_ = false;
  int groupedCount_ = 0;
  int lastFocused_ = -1;
  bool reloading_ = false;
  std::string lastFailure_;
  int lastModelTop_ = 0;
  int scrolling_ = 0;
  int lastMouseX_ = -1, lastMouseY_ = -1;
};

#if UI_QT_HAS_DBCTRLS
// The field a data-aware control shows (empty for others).
std::string DataFieldOf(const TControl& c) {
  if (auto* e = dynamic_cast<const TDBEdit*>(&c)) return e->DataField();
  if (auto* m = dynamic_cast<const TDBMemo*>(&c)) return m->DataField();
  if (auto* t = dynamic_cast<const TDBText*>(&c)) return t->DataField();
  if (auto* k = dynamic_cast<const TDBCheckBox*>(&c)) return k->DataField();
  if (auto* b = dynamic_cast<const TDBComboBox*>(&c)) return b->DataField();
  if (auto* r = dynamic_cast<const TDBRadioGroup*>(&c)) return r->DataField();
  if (auto* l = dynamic_cast<const TDBLookupComboBox*>(&c)) return l->DataField();
  return {};
}

// A control grid: one panel per record, RowCount of them. The current record's panel holds the
// live controls; the other panels are drawn with the same controls' texts for their records.
class CtrlGridWidget : public QFrame {
 public:
  explicit CtrlGridWidget(QWidget* parent) : QFrame(parent), live(new QFrame(this)) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    live->setAutoFillBackground(true);
    QPalette pal = live->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).darker(106));
    live->setPalette(pal);
    setProperty("erpChildArea", QVariant::fromValue<QWidget*>(live));
  }
  QFrame* live;

  TDBCtrlGrid* Grid() const { return dynamic_cast<TDBCtrlGrid*>(ComponentFor(this)); }
  db::TDataSet* DataSet() const {
    TDBCtrlGrid* g = Grid();
    return g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
  }
  int Rows() const { return std::max(1, Grid() ? Grid()->RowCount() : 1); }
  int PanelHeight() const { return std::max(1, contentsRect().height() / Rows()); }

  // Keeps the current record's panel in sight and puts the live controls on it.
  void Place() {
    db::TDataSet* ds = DataSet();
    int cur = ds && ds->Active() ? std::max(0, ds->CurrentRow()) : 0;
    if (cur < top_) top_ = cur;
    if (cur >= top_ + Rows()) top_ = cur - Rows() + 1;
    QRect r = contentsRect();
    live->setGeometry(r.left(), r.top() + (cur - top_) * PanelHeight(), r.width(), PanelHeight());
    update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    Place();
  }
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    TDBCtrlGrid* grid = Grid();
    db::TDataSet* ds = DataSet();
    if (!grid || !ds || !ds->Active()) return;
    QPainter p(this);
    QRect r = contentsRect();
    int ph = PanelHeight();
    for (int slot = 0; slot < Rows(); ++slot) {
      int row = top_ + slot;
      if (row >= ds->RowCount()) break;
      QRect panel(r.left(), r.top() + slot * ph, r.width(), ph);
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(panel.bottomLeft(), panel.bottomRight());
      if (row == ds->CurrentRow()) continue;
      for (const TControl* c : grid->ControlList()) {
        QWidget* w = WidgetFor(c);
        if (!w || !c->Visible()) continue;
        QRect box = w->geometry().translated(panel.topLeft());
        QString text;
        std::string field = DataFieldOf(*c);
        if (!field.empty()) {
          if (const db::TField* f = ds->FindField(field)) text = ToQ(ds->RowDisplayText(row, *f));
          p.fillRect(box, palette().color(QPalette::Base));
          p.setPen(palette().color(QPalette::Mid));
          p.drawRect(box.adjusted(0, 0, -1, -1));
        } else {
          text = PlainCaption(c->Caption());
        }
        p.setPen(palette().color(QPalette::Text));
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
      }
    }
  }
  // A click on another record's panel makes it the current one.
  void mousePressEvent(QMouseEvent* e) override {
    TDBCtrlGrid* grid = Grid();
    int slot = (e->position().toPoint().y() - contentsRect().top()) / PanelHeight();
    if (!grid || !input::Reachable(*grid) || slot < 0 || slot >= Rows()) return;
    int row = top_ + slot;
    UserAction([&] {
      Application().Run(grid, [&] { grid->UserClickRow(row); });
      Application().ProcessMessages();
    });
    if (WidgetFor(grid) == this) Place();
  }

 private:
  int top_ = 0;
};
#endif

// ---- splitter: dragging resizes the control it sits against -------------------------------------------
class SplitterWidget : public QFrame {
 public:
  explicit SplitterWidget(QWidget* parent) : QFrame(parent) {}

 protected:
  TControl* Neighbour() const {
    auto* s = dynamic_cast<TControl*>(ComponentFor(this));
    if (!s || !s->Parent()) return nullptr;
    // The control with the same alignment whose edge touches the splitter.
    for (TControl* c : s->Parent()->ControlList()) {
      if (c == s || c->Align() != s->Align() || !c->Visible()) continue;
      QWidget* w = WidgetFor(c);
      if (!w) continue;
      QRect g = w->geometry(), me = geometry();
      bool touches = (s->Align() == TAlign::alTop && g.bottom() + 1 == me.top()) ||
                     (s->Align() == TAlign::alBottom && g.top() == me.bottom() + 1) ||
                     (s->Align() == TAlign::alLeft && g.right() + 1 == me.left()) ||
                     (s->Align() == TAlign::alRight && g.left() == me.right() + 1);
      if (touches) return c;
    }
    return nullptr;
  }
  void mousePressEvent(QMouseEvent* e) override { start_ = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    auto* s = dynamic_cast<TControl*>(ComponentFor(this));
    TControl* n = Neighbour();
    if (!s || !n) return;
    QPoint d = e->globalPosition().toPoint() - start_;
    start_ = e->globalPosition().toPoint();
    Application().Run(n, [&] {
      switch (s->Align()) {
        case TAlign::alTop: n->SetHeight(std::max(10, n->Height() + d.y())); break;
        case TAlign::alBottom: n->SetHeight(std::max(10, n->Height() - d.y())); break;
        case TAlign::alLeft: n->SetWidth(std::max(10, n->Width() + d.x())); break;
        case TAlign::alRight: n->SetWidth(std::max(10, n->Width() - d.x())); break;
        default: break;
      }
    });
  }

 private:
  QPoint start_;
};

// ---- page control: the tabs above the sheets ---------------------------------------------------------
class PagesWidget : public QFrame {
 public:
  explicit PagesWidget(QWidget* parent) : QFrame(parent), tabs(new QTabBar(this)), area(new QFrame(this)) {
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setDrawBase(false);
    area->setFrameShape(QFrame::StyledPanel);
    setProperty("erpChildArea", QVariant::fromValue<QWidget*>(area));
    QObject::connect(tabs, &QTabBar::tabBarClicked, this, [this](int index) {
      auto* pc = dynamic_cast<TPageControl*>(ComponentFor(this));
      if (!pc || index < 0 || index >= static_cast<int>(sheets.size())) return;
      TTabSheet* sheet = sheets[index];
      UserAction([&] { input::SelectPage(*pc, *sheet); });
      if (WidgetFor(pc) == this) SyncWidget(*pc, this);
    });
  }
  QTabBar* tabs;
  QFrame* area;
  std::vector<TTabSheet*> sheets;  // the sheets whose tabs show, in tab order

 protected:
  void resizeEvent(QResizeEvent*) override {
    int th = tabs->sizeHint().height();
    tabs->setGeometry(0, 0, width(), th);
    area->setGeometry(0, th, width(), height() - th);
  }
};

// ---- timers ------------------------------------------------------------------------------------------
std::unordered_map<const TComponent*, QPointer<QTimer>>& Timers() {
  static std::unordered_map<const TComponent*, QPointer<QTimer>> timers;
  return timers;
}

void SyncTimer(TTimer& t) {
  if (CaptureMode()) return;  // a capture shows the screen as it opened
  auto& timers = Timers();
  QPointer<QTimer>& q = timers[&t];
  if (!q) {
    q = new QTimer();
    TTimer* model = &t;
    QObject::connect(q, &QTimer::timeout, q, [model] {
      if (!Timers().count(model)) return;
      model->Tick();
      Application().ProcessMessages();
      UserEventDone();
    });
  }
  q->setInterval(static_cast<int>(t.Interval()));
  if (t.Enabled() && t.Interval() > 0) {
    if (!q->isActive()) q->start();
  } else {
    q->stop();
  }
}

void FindTimers(TComponent& root) {
  for (TComponent* c : root.ComponentList()) {
    if (auto* t = dynamic_cast<TTimer*>(c)) SyncTimer(*t);
    FindTimers(*c);
  }
}

QFrame::Shape BevelShape(TBevelShape s) {
  switch (s) {
    case TBevelShape::bsTopLine:
    case TBevelShape::bsBottomLine: return QFrame::HLine;
    case TBevelShape::bsLeftLine:
    case TBevelShape::bsRightLine: return QFrame::VLine;
    case TBevelShape::bsSpacer: return QFrame::NoFrame;
    default: return QFrame::Box;
  }
}

QString ShortHint(const std::string& hint) {
  QString h = ToQ(hint);
  qsizetype bar = h.indexOf('|');
  return bar < 0 ? h : h.left(bar);
}

std::string Field(QString s) {
  s.replace('\t', QStringLiteral("\\t"));
  s.replace('\n', QStringLiteral("\\n"));
  return FromQ(s);
}

}  // namespace

QWidget* CreateExtWidget(TControl& control, QWidget* parent) {
  QWidget* w = CreateReportWidget(control, parent);
  if (w) {
  } else if (control.Is<TcxGrid>() || control.Is<TCustomDBGrid>()) {
    SetKind(w = new GridWidget(parent), "grid");
  } else if (control.Is<TToolButton>()) {
    auto& tb = dynamic_cast<TToolButton&>(control);
    if (tb.Style() == TToolButtonStyle::tbsSeparator || tb.Style() == TToolButtonStyle::tbsDivider) {
      auto* sep = new QFrame(parent);
      sep->setFrameShape(QFrame::VLine);
      sep->setFrameShadow(QFrame::Sunken);
      SetKind(w = sep, "separator");
    } else {
      auto* b = new QToolButton(parent);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      QObject::connect(b, &QToolButton::clicked, b, [b] {
        if (auto* c = dynamic_cast<TControl*>(ComponentFor(b))) UserAction([&] { input::Click(*c); });
        if (auto* c = dynamic_cast<TControl*>(ComponentFor(b)); c && WidgetFor(c) == b) SyncWidget(*c, b);
      });
      SetKind(w = b, "button");
    }
  } else if (control.Is<TToolBar>()) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    SetKind(w = f, "toolbar");
  } else if (control.Is<TPageControl>()) {
    SetKind(w = new PagesWidget(parent), "pages");
  } else if (control.Is<TTabSheet>()) {
    SetKind(w = new QFrame(parent), "sheet");
  } else if (control.Is<TCustomPanel>()) {
    auto* f = new QFrame(parent);
    auto* caption = new QLabel(f);
    caption->setObjectName(QStringLiteral("erpPanelCaption"));
    caption->lower();
    SetKind(w = f, "panel");
  } else if (control.Is<TBevel>()) {
    SetKind(w = new QFrame(parent), "bevel");
  } else if (control.Is<TSplitter>()) {
    SetKind(w = new SplitterWidget(parent), "splitter");
  } else if (control.Is<TImage>()) {
    auto* l = new QLabel(parent);
    SetKind(w = l, "image");
#if UI_QT_HAS_DBCTRLS
  } else if (control.Is<TDBCtrlGrid>()) {
    SetKind(w = new CtrlGridWidget(parent), "ctrlgrid");
  } else if (control.Is<TDBNavigator>()) {
    auto* f = new QFrame(parent);
    auto* row = new QHBoxLayout(f);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    static const char* const kButtons[][2] = {{"|<", "Primeiro"}, {"<", "Anterior"}, {">", "Próximo"},
                                              {">|", "Último"},   {"+", "Inserir"},  {"-", "Excluir"},
                                              {"^", "Editar"},    {"✓", "Gravar"},   {"x", "Cancelar"},
                                              {"↻", "Atualizar"}};
    for (int b = nbFirst; b <= nbRefresh; ++b) {
      auto* button = new QToolButton(f);
      button->setText(QString::fromUtf8(kButtons[b][0]));
      button->setToolTip(QString::fromUtf8(kButtons[b][1]));
      button->setFocusPolicy(Qt::NoFocus);
      button->setObjectName(QStringLiteral("erpNav%1").arg(b));
      row->addWidget(button);
      QObject::connect(button, &QToolButton::clicked, f, [f, b] {
        auto* nav = dynamic_cast<TDBNavigator*>(ComponentFor(f));
        if (!nav || !input::Reachable(*nav)) return;
        UserAction([&] {
          Application().Run(nav, [&] { nav->BtnClick(static_cast<TNavigateBtn>(b)); });
          Application().ProcessMessages();
        });
      });
    }
    SetKind(w = f, "navigator");
  } else if (control.Is<TDBLookupComboBox>()) {
    auto* box = new QComboBox(parent);
    QObject::connect(box, &QComboBox::activated, box, [box](int index) {
      if (auto* c = dynamic_cast<TDBLookupComboBox*>(ComponentFor(box))) UserAction([&] { input::Select(*c, index); });
      if (auto* c = dynamic_cast<TControl*>(ComponentFor(box)); c && WidgetFor(c) == box) SyncWidget(*c, box);
    });
    SetKind(w = box, "combo");
#endif
  }
  return w;
}

bool SyncExtWidget(TControl& control, QWidget* w) {
  if (SyncReportWidget(control, w)) return true;
  if (auto* grid = As<GridWidget>(w)) {
    grid->Refresh();
    return true;
  }
  if (control.Is<TToolButton>()) {
    if (auto* b = As<QToolButton>(w)) {
      auto& tb = dynamic_cast<TToolButton&>(control);
      b->setText(tb.Caption().empty() ? ShortHint(tb.Hint()) : ToQ(tb.Caption()));
      b->setCheckable(tb.Style() == TToolButtonStyle::tbsCheck);
      b->setChecked(tb.Down());
      b->setAutoRaise(true);
    }
    return true;
  }
  if (auto* pages = As<PagesWidget>(w)) {
    auto& pc = dynamic_cast<TPageControl&>(control);
    pages->sheets.clear();
    while (pages->tabs->count()) pages->tabs->removeTab(0);
    for (int i = 0; i < pc.PageCount(); ++i)
      if (pc.Pages(i)->TabVisible()) {
        pages->sheets.push_back(pc.Pages(i));
        pages->tabs->addTab(PlainCaption(pc.Pages(i)->Caption()));
        if (pc.Pages(i) == pc.ActivePage()) pages->tabs->setCurrentIndex(pages->tabs->count() - 1);
      }
    for (int i = 0; i < pc.PageCount(); ++i)
      if (QWidget* sheet = WidgetFor(pc.Pages(i))) sheet->setVisible(pc.Pages(i) == pc.ActivePage() && pc.Pages(i)->Visible());
    return true;
  }
  if (auto* sheet = dynamic_cast<TTabSheet*>(&control)) {
    w->setVisible(sheet->Visible() && sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet);
    return true;
  }
  if (auto* panel = dynamic_cast<TCustomPanel*>(&control)) {
    auto* f = As<QFrame>(w);
    TBevelCut outer = panel->BevelOuter();
    f->setFrameShape(outer == TBevelCut::bvNone ? QFrame::NoFrame : QFrame::Panel);
    f->setFrameShadow(outer == TBevelCut::bvLowered ? QFrame::Sunken : QFrame::Raised);
    if (auto* caption = w->findChild<QLabel*>(QStringLiteral("erpPanelCaption"), Qt::FindDirectChildrenOnly)) {
      caption->setText(PlainCaption(panel->Caption()));
      caption->setAlignment((panel->Alignment() == TAlignment::taLeftJustify    ? Qt::AlignLeft
                             : panel->Alignment() == TAlignment::taRightJustify ? Qt::AlignRight
                                                                                : Qt::AlignHCenter) |
                            Qt::AlignVCenter);
      caption->setGeometry(w->rect().adjusted(4, 0, -4, 0));
      caption->setVisible(!panel->Caption().empty());
    }
    return true;
  }
  if (auto* bevel = dynamic_cast<TBevel*>(&control)) {
    auto* f = As<QFrame>(w);
    f->setFrameShape(BevelShape(bevel->Shape()));
    f->setFrameShadow(QFrame::Sunken);
    return true;
  }
  if (control.Is<TSplitter>()) {
    bool vertical = control.Align() == TAlign::alLeft || control.Align() == TAlign::alRight;
    w->setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return true;
  }
  if (auto* image = dynamic_cast<TImage*>(&control)) {
    auto* l = As<QLabel>(w);
    QPixmap pic;
    if (!image->PictureData().empty())
      pic.loadFromData(reinterpret_cast<const uchar*>(image->PictureData().data()),
                       static_cast<uint>(image->PictureData().size()));
    else if (!image->PictureFile().empty())
      pic.load(ToQ(image->PictureFile()));
    l->setScaledContents(image->Stretch());
    l->setAlignment(image->Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(pic);
    return true;
  }
  if (control.Is<TToolBar>()) return true;
#if UI_QT_HAS_DBCTRLS
  if (auto* cg = dynamic_cast<CtrlGridWidget*>(w)) {
    cg->Place();
    return true;
  }
  if (auto* nav = dynamic_cast<TDBNavigator*>(&control)) {
    for (int b = nbFirst; b <= nbRefresh; ++b)
      if (auto* button = w->findChild<QToolButton*>(QStringLiteral("erpNav%1").arg(b)))
        button->setVisible(nav->VisibleButtons & (1u << b));
    return true;
  }
  if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(&control)) {
    auto* box = As<QComboBox>(w);
    QStringList items;
    for (const auto& s : lookup->ListItems()) items << ToQ(s);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    if (shown != items) {
      box->clear();
      box->addItems(items);
    }
    box->setCurrentIndex(static_cast<int>(items.indexOf(ToQ(lookup->DisplayText()))));
    return true;
  }
#endif
  return false;
}

bool ExtChanged(TComponent& c, Change what) {
  if (what == Change::Destroyed) {
    auto& timers = Timers();
    if (auto it = timers.find(&c); it != timers.end()) {
      if (it->second) it->second->deleteLater();
      timers.erase(it);
    }
    return false;
  }
  if (what == Change::Created) return false;
  if (auto* t = dynamic_cast<TTimer*>(&c)) {
    // Only timers whose form is showing run (others start when it shows).
    for (TComponent* o = t->Owner(); o; o = o->Owner())
      if (auto* f = dynamic_cast<TCustomForm*>(o)) {
        if (WidgetFor(f) || Timers().count(t)) SyncTimer(*t);
        break;
      }
    return true;
  }
  if (auto* hints = dynamic_cast<TcxHintStyleController*>(&c)) {
    if (!QCoreApplication::instance()) return true;
    if (hints->HintShowing()) QToolTip::showText(QCursor::pos(), ToQ(hints->HintText()));
    else QToolTip::hideText();
    return true;
  }
  TcxGrid* grid = nullptr;
  if (auto* v = dynamic_cast<TcxGridTableView*>(&c)) grid = v->Control();
  else if (auto* col = dynamic_cast<TcxGridColumn*>(&c)) grid = col->GridView() ? col->GridView()->Control() : nullptr;
  else if (auto* lvl = dynamic_cast<TcxGridLevel*>(&c)) grid = lvl->Control();
  else return false;
  if (grid)
    if (auto* w = As<GridWidget>(WidgetFor(grid))) w->Refresh();
  return true;
}

void ExtFormShown(TCustomForm& form) { FindTimers(form); }

void ExtStop() {
  for (auto& [t, q] : Timers())
    if (q) q->deleteLater();
  Timers().clear();
}

void ExtRefresh() {
  // Datasets change under the grids without telling them: every user event may have moved rows.
  if (!QCoreApplication::instance()) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    // By dynamic_cast: without its own meta-object a GridWidget is any scroll area to qobject_cast.
    for (QAbstractScrollArea* area : top->findChildren<QAbstractScrollArea*>())
      if (auto* g = dynamic_cast<GridWidget*>(area)) g->Refresh();
#if UI_QT_HAS_DBCTRLS
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QFrame* frame : top->findChildren<QFrame*>())
      if (auto* g = dynamic_cast<CtrlGridWidget*>(frame)) g->Place();
#endif
}

bool ExtPreferredSize(const TControl& control, QWidget* w, QSize& size) {
#if UI_QT_HAS_DBCTRLS
  if (auto* grid = dynamic_cast<const TDBCtrlGrid*>(&control)) {
    // As wide as the panel's controls side by side, as high as RowCount panels of them.
    int width = 8, height = 0;
    for (const TControl* c : grid->ControlList())
      if (QWidget* cw = WidgetFor(c); cw && c->Visible()) {
        width += (c->Width() > 0 ? c->Width() : std::max(cw->sizeHint().width(), 90)) + 4;
        height = std::max(height, c->Height() > 0 ? c->Top() + c->Height() : cw->sizeHint().height());
      }
    QMargins m = w->contentsMargins();
    size = QSize(control.Width() > 0 ? control.Width() : width + m.left() + m.right(),
                 control.Height() > 0 ? control.Height() : (height + 6) * std::max(1, grid->RowCount()) + m.top() + m.bottom());
    return true;
  }
#endif
  (void)control;
  (void)w;
  (void)size;
  return false;
}

bool DumpExtWidget(std::string& out, const TControl& control, QWidget* w) {
  auto* grid = As<GridWidget>(w);
  if (!grid) return false;
  std::string name = control.Name();
  out += "grid\t" + name + "\n";
  std::string line;
  for (const auto& b : grid->Bands()) line += "\t" + Field(b.caption);
  if (!grid->Bands().empty()) out += "bands\t" + name + line + "\n";
  line.clear();
  for (const auto& c : grid->Columns()) line += "\t" + Field(ToQ(c.caption));
  out += "header\t" + name + line + "\n";
  for (const TGridDisplayRow& r : grid->Rows()) {
    line.clear();
    for (size_t i = 0; i < r.cells.size(); ++i) {
      std::string cell = Field(ToQ(r.cells[i]));
      if (i < r.checkState.size() && r.checkState[i] >= 0)
        cell = r.checkState[i] == 1 ? "[x]" : r.checkState[i] == 2 ? "[-]" : "[ ]";
      line += "\t" + cell;
    }
    switch (r.kind) {
      case TGridDisplayRow::Group:
        out += "group\t" + name + "\t" + std::to_string(r.level) + (r.expanded ? "\t-" : "\t+") + line + "\n";
        break;
      case TGridDisplayRow::GroupFooter: out += "groupfooter\t" + name + "\t" + std::to_string(r.level) + line + "\n"; break;
      case TGridDisplayRow::Footer: out += "footer\t" + name + line + "\n"; break;
      default:
        if (r.detail) out += "detail\t" + name + "\t" + std::to_string(r.level) + line + "\n";
        else out += std::string(r.focused ? "row*\t" : "row\t") + name + line + "\n";
        break;
    }
  }
  return true;
}

QRect GridCellRect(const TControl& grid, int displayRow, int column) {
  auto* w = dynamic_cast<GridWidget*>(WidgetFor(&grid));
  return w ? w->CellRectNow(displayRow, column) : QRect();
}

bool LayoutExtChildren(const TWinControl& container, QWidget* area) {
#if UI_QT_HAS_DBCTRLS
  if (container.Is<TDBCtrlGrid>()) {
    // The panel's controls: at their bounds, or side by side when built without any.
    int x = 4;
    for (const TControl* c : container.ControlList()) {
      QWidget* w = WidgetFor(c);
      if (!w || !c->Visible()) continue;
      QSize hint = w->sizeHint();
      int width = c->Width() > 0 ? c->Width() : std::max(hint.width(), 90);
      int height = c->Height() > 0 ? c->Height() : hint.height();
      if (c->Width() > 0 || c->Left() > 0 || c->Top() > 0) {
        w->setGeometry(c->Left(), c->Top(), width, height);
      } else {
        w->setGeometry(x, std::max(0, (area->height() - height) / 2), width, height);
        x += width + 4;
      }
    }
    return true;
  }
#endif
  if (auto* pc = dynamic_cast<const TPageControl*>(&container)) {
    for (int i = 0; i < pc->PageCount(); ++i)
      if (QWidget* w = WidgetFor(pc->Pages(i))) w->setGeometry(area->contentsRect());
    return true;
  }
  if (auto* bar = dynamic_cast<const TToolBar*>(&container)) {
    // The buttons stand side by side in their order on the bar, as wide as their captions need.
    std::vector<const TControl*> items;
    QRect r = area->contentsRect();
    for (const TControl* c : bar->ControlList()) {
      if (!c->Visible() || !WidgetFor(c)) continue;
      if (c->Align() == TAlign::alNone) {
        items.push_back(c);
        continue;
      }
      // A strip along an edge (a separator line under the buttons).
      QWidget* w = WidgetFor(c);
      int h = c->Height() > 0 ? c->Height() : 2;
      if (c->Align() == TAlign::alBottom) w->setGeometry(r.left(), r.bottom() + 1 - h, r.width(), h), r.setBottom(r.bottom() - h);
      else if (c->Align() == TAlign::alTop) w->setGeometry(r.left(), r.top(), r.width(), h), r.setTop(r.top() + h);
      else w->setGeometry(r);
    }
    std::stable_sort(items.begin(), items.end(), [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
    int x = r.left() + 2;
    int h = std::min(bar->ButtonHeight() > 0 ? bar->ButtonHeight() : 22, std::max(8, r.height() - 2));
    for (const TControl* c : items) {
      QWidget* w = WidgetFor(c);
      int width = w->property("erpKind").toString() == QLatin1String("separator")
                      ? 8
                      : std::max({bar->ButtonWidth(), c->Width(), w->sizeHint().width()});
      w->setGeometry(x, r.top() + 1, width, h);
      x += width + 1;
    }
    return true;
  }
  return false;
}

}  // namespace ui_qt
