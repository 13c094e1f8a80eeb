// The grid view's drawing: headers, group rows, cells with their colours, check boxes and
// buttons, detail rows and the footer, of the lines in the window only.
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <algorithm>

#include "platform/ui/translation.h"
#include "platform/ui_qt/ext_grid.h"

namespace ui_qt {

using namespace ui;

// ---- drawing -------------------------------------------------------------------------------------
QColor GridWidget::Colour(TColor c, QColor fallback) const {
  // A cell left at clDefault or clNone takes the fallback, which is how the selection's highlight
  // reaches it; a colour the model sets for the cell wins even on a selected row.
  return c == clDefault || c == clNone ? fallback : ToQColor(c);
}

void GridWidget::DrawHeader(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align) {
  // DrawHeaders comes here with width 0 for the strip over the group indent when no column is
  // grouped.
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

// State 1 is ticked and 2 is the partly ticked form; any other value draws an empty box. DrawCells
// keeps negative states, which mean no check box, away from here.
void GridWidget::DrawCheck(QPainter& p, const QRect& cell, int state) {
  QStyleOptionButton opt;
  opt.initFrom(viewport());
  int size = style()->pixelMetric(QStyle::PM_IndicatorWidth);
  opt.rect = QRect(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
  opt.state = QStyle::State_Enabled | (state == 1 ? QStyle::State_On : state == 2 ? QStyle::State_NoChange : QStyle::State_Off);
  p.save();
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, viewport());
  p.restore();
}

// Serves data rows, group footers and the fixed footer. The colour and check lists of a row may be
// shorter than its cells: a cell without an entry gets the row's text and back colours and no
// check box.
void GridWidget::DrawCells(QPainter& p, const TGridDisplayRow& row, int y, QColor text, QColor back, int fromLeft) {
  int h = RowHeight();
  const int right = viewport()->width();
  for (int i = 0; i < static_cast<int>(columns_.size()) && i < static_cast<int>(row.cells.size()); ++i) {
    QRect cell(ColumnLeft(i), y, widths_[i], h);
    if (cell.right() < fromLeft) continue;
    if (cell.left() >= right) break;  // the columns further on are out of the window too
    QColor bg = i < static_cast<int>(row.background.size()) ? Colour(row.background[i], back) : back;
    QColor fg = i < static_cast<int>(row.textColor.size()) ? Colour(row.textColor[i], text) : text;
    // A cell that straddles fromLeft keeps its full rectangle for the text, and only its fill is
    // cut: with fromLeft 32, a cell from 0 to 99 is filled from 32 on. The huge width leaves the
    // right side to the cell.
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
      // The check box or text below is laid out in what the button leaves: in a cell ending at 99
      // the button covers 84 to 98 and the cell now ends at 83.
      cell.setRight(b.left() - 1);
    }
    int check = i < static_cast<int>(row.checkState.size()) ? row.checkState[i] : -1;
    if (check >= 0) {
      DrawCheck(p, cell, check);
      continue;
    }
    // Hyperlink cells of data rows look like links (the click itself is the model's).
    bool link = row.kind == TGridDisplayRow::Data && IsLink(i);
    // The link blue gives way to a text colour set by the model and to the selection, whose
    // highlighted text colour stays.
    if (link && (i >= static_cast<int>(row.textColor.size()) || row.textColor[i] == clDefault) && !row.selected)
      fg = QColor(0, 0, 238);
    if (link) {
      // The painter is shared by the cells that follow, so the underlined font is put back after
      // the text is drawn.
      QFont f = p.font();
      f.setUnderline(true);
      p.setFont(f);
    }
    p.setPen(fg);
    QRect inner = cell.adjusted(3, 0, -3, 0);
    QString text = ToQ(row.cells[i]);
    // Only a text wider than its cell is cut, and only it is measured again for that.
    if (TextWidth(text) > inner.width()) text = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, inner.width());
    p.drawText(inner, static_cast<int>(AlignOf(i)), text);
    if (link) p.setFont(font());
  }
}

void GridWidget::DrawGroupRow(QPainter& p, const TGridDisplayRow& row, int y) {
  const QPalette& pal = palette();
  int h = RowHeight();
  // Level 1 with the window scrolled fully left gives an indent of 16, the box from 19 to 27 and
  // the caption from 34.
  int indent = row.level * Indent() - horizontalScrollBar()->value();
  // Taking the indent off the width keeps the right edge at the wider of the window and the
  // columns, also when scrolling makes the indent negative.
  QRect line(indent, y, std::max(viewport()->width(), TotalWidth()) - indent, h);
  p.fillRect(line, pal.color(QPalette::Window));
  QRect box(indent + 3, y + (h - 9) / 2, 9, 9);
  p.setPen(pal.color(QPalette::Text));
  p.drawRect(box);
  p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
  // The horizontal stroke is always there; the vertical one turns the minus of an open group into
  // the plus of a closed one.
  if (!row.expanded) p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
  QFont bold = p.font();
  bold.setBold(true);
  p.setFont(bold);
  p.drawText(QRect(indent + 18, y, 1 << 20, h), Qt::AlignLeft | Qt::AlignVCenter,
             row.cells.empty() ? QString() : ToQ(row.cells[0]));
  p.setFont(font());
}

// A detail level's row: its own columns, from its master's indent on.
void GridWidget::DrawDetailRow(QPainter& p, int displayRow, int y) {
  const QPalette& pal = palette();
  const TGridDisplayRow& row = *RowAt(displayRow);
  int h = RowHeight();
  detailColumns_.clear();
  // The row itself may carry no columns, so the nearest detail row at or above it that has some
  // supplies them. The search stops at first_, because RowAt gives nullptr for rows outside the
  // window read; when nothing is found, no cell is drawn.
  for (int k = displayRow; k >= first_ && detailColumns_.empty(); --k)
    if (RowAt(k)->detail && !RowAt(k)->detailColumns.empty()) detailColumns_ = RowAt(k)->detailColumns;
  int x = row.level * Indent() - horizontalScrollBar()->value();
  for (size_t c = 0; c < row.cells.size() && c < detailColumns_.size(); ++c) {
    // A text wider than its column widens the cell and pushes the following ones right: a width of
    // 40 with a text of 50 gives 58.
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
}

void GridWidget::DrawHeaders(QPainter& p) {
  const QPalette& pal = palette();
  int h = RowHeight(), w = viewport()->width();
  if (groupBox_) {
    p.fillRect(QRect(0, 0, w, GroupBoxHeight()), pal.color(QPalette::Dark).lighter(150));
    int x = 6;
    for (const QString& g : grouped_) {
      // Each grouped column's box is its text plus 16, with a gap of 8 after it: a text of 40
      // fills 6 to 61 and the next box starts at 70.
      int bw = QFontMetrics(font()).horizontalAdvance(g) + 16;
      DrawHeader(p, QRect(x, 5, bw, h), g, Qt::AlignCenter);
      x += bw + 8;
    }
  }
  int hy = HeaderTop();
  if (showBands_) {
    p.fillRect(QRect(0, hy, w, h), pal.color(QPalette::Button));
    for (const Band& b : bands_) {
      // A band ends where the column after it begins, so for the last band ColumnLeft has to
      // accept the index one past the last column.
      int left = ColumnLeft(b.first), right = ColumnLeft(b.first + b.count);
      // The first band also covers the group indent, so no gap is left above it.
      if (b.first == 0) left = -horizontalScrollBar()->value();
      // Stopping here relies on the bands running from left to right.
      if (left >= w) break;
      DrawHeader(p, QRect(left, hy, right - left, h), b.caption, Qt::AlignCenter);
    }
    hy += h;
  }
  if (showHeader_) {
    const int hh = HeaderHeight();
    p.fillRect(QRect(0, hy, w, hh), pal.color(QPalette::Button));
    DrawHeader(p, QRect(-horizontalScrollBar()->value(), hy, DataLeft(), hh), QString(), Qt::AlignCenter);
    for (int i = 0; i < static_cast<int>(columns_.size()) && ColumnLeft(i) < w; ++i) {
      const QRect r(ColumnLeft(i), hy, widths_[i], hh);
      if (headerLines_ == 1) {
        DrawHeader(p, r, HeaderText(columns_[i].caption), Qt::AlignCenter);
        continue;
      }
      // The style draws one line; a taller header wraps the caption at its words and breaks.
      DrawHeader(p, r, QString(), Qt::AlignCenter);
      p.setPen(pal.color(QPalette::ButtonText));
      p.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, HeaderText(columns_[i].caption));
    }
  }
  if (newItemRow_) {
    // This line spans the window and does not move with the horizontal scroll, unlike the columns
    // above it.
    QRect line(0, NewItemTop(), w, h);
    p.fillRect(line, pal.color(QPalette::AlternateBase));
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.drawText(line.adjusted(DataLeft() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               ToQ(ui::GridText("cxSGridNewItemRowInfoText", "Clique aqui para adicionar uma nova linha")));
  }
}

// Never reads the model itself: the model's callbacks may show a dialog, which must not run inside
// a paint; a pending read is queued (Refresh, Touch) and repaints when done. Only the lines in the
// region asked for are drawn.
void GridWidget::paintEvent(QPaintEvent* e) {
  if (reloading_) return;  // a callback of the model is running a dialog: nothing complete to draw
  QPainter p(viewport());
  const QPalette& pal = palette();
  const QRect region = e->rect();
  int h = RowHeight(), w = viewport()->width();
  p.fillRect(region, pal.color(QPalette::Base));

  // Body first; the headers and the footer are drawn over it.
  int top = verticalScrollBar()->value();
  int y = BodyTop();
  // The vertical scroll value counts rows, not pixels: at 40, row 40 is drawn at BodyTop(). A row
  // is drawn if its top is inside the body, so with a body of 105 and rows of 20 a sixth, cut row
  // starts at 100.
  for (int i = top; i < BodyRows() && y < BodyTop() + BodyHeight(); ++i, y += h) {
    const TGridDisplayRow* row = RowAt(i);
    // Rows beyond the window read cannot be drawn; their place keeps the base colour filled above.
    if (!row) break;
    if (!region.intersects(QRect(0, y, w, h))) continue;
    if (row->kind == TGridDisplayRow::Group) {
      DrawGroupRow(p, *row, y);
    } else if (row->kind == TGridDisplayRow::GroupFooter) {
      // A group's footer starts one step deeper than its group row, at 16 for level 0, so the
      // indent to its left stays unfilled.
      int left = (row->level + 1) * Indent() - horizontalScrollBar()->value();
      DrawCells(p, *row, y, pal.color(QPalette::Text), pal.color(QPalette::AlternateBase).darker(104), left);
    } else if (row->detail) {
      DrawDetailRow(p, i, y);
    } else {
      bool highlight = row->selected;
      QColor text = highlight ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
      QColor back = highlight ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
      DrawCells(p, *row, y, text, back, DataLeft() - horizontalScrollBar()->value());
      if (row->focused) {
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        // TotalWidth() includes the group indent, so it is taken off here. The further 1 is needed
        // because an outline drawn with a one pixel pen reaches one pixel past its rectangle.
        p.drawRect(QRect(DataLeft() - horizontalScrollBar()->value(), y, TotalWidth() - DataLeft() - 1, h - 1));
      }
    }
    // Drawn after the row's cells, whose fill would otherwise cover this bottom pixel line.
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(0, y + h - 1, w, y + h - 1);
  }

  if (region.top() < BodyTop()) DrawHeaders(p);
  if (hasFooter_) {
    int fy = viewport()->height() - FooterHeight();
    // This leaves the whole paint, so anything drawn after the footer block would be skipped
    // whenever the region ends above the footer.
    if (region.bottom() < fy) return;
    p.fillRect(QRect(0, fy, w, FooterHeight()), pal.color(QPalette::Button));
    // The cells start one pixel down to leave room for the line at fy; FooterHeight() has 2 pixels
    // more than a row for this.
    DrawCells(p, footer_, fy + 1, pal.color(QPalette::ButtonText), pal.color(QPalette::Button),
              DataLeft() - horizontalScrollBar()->value());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, fy, w, fy);
  }
}

}  // namespace ui_qt
