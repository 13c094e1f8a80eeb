#pragma once
// The view of the grids (the grid library's views and the standard data grid). It draws what the
// model says a grid shows (ui::TGridDisplayRow), never computing it itself: band headers, column
// headers, group rows with their expand box, data rows with their colours, group footers, and the
// footer fixed at the bottom.
//
// Of a grid library view only the rows in the window are read: all of them, the footer and the
// column widths when the data change; the rows in the window again when the window scrolls, the
// focus or the selection move or a user event ends (only what then differs is repainted).
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

// Runs one user action, then the modal loops and the grids look again.
template <class F> void UserAction(F action) {
  action();
  UserEventDone();
}

class GridWidget : public QAbstractScrollArea {
 public:
  explicit GridWidget(QWidget* parent);

  // The data or the layout changed: everything is read again once the event is over.
  void Refresh();
  // What is shown may have changed (a focus move, the end of a user event): the rows in the window
  // are read again once the event is over.
  void Touch();

  struct Band {
    QString caption;
    int first, count;  // visible columns
    int width;         // the band's own width; 0: its columns'
  };

  ui::TControl* Control() const { return dynamic_cast<ui::TControl*>(ComponentFor(this)); }
  ui::TcxGridTableView* View() const;
  ui::TCustomDBGrid* DBGrid() const { return dynamic_cast<ui::TCustomDBGrid*>(Control()); }

  // Every row the grid shows, the footer last (for the text dump); none while the rows fail.
  std::vector<ui::TGridDisplayRow> AllRows();
  const std::vector<ui::TGridColumnInfo>& Columns();
  const std::vector<Band>& Bands();
  // Widths as drawn: never narrower than the caption above (the column's or its band's).
  const std::vector<int>& Widths();
  QRect CellRectNow(int displayRow, int column);

  void Reload();

 protected:
  int RowHeight() const;
  int Indent() const { return 16; }
  int GroupBoxHeight() const { return groupBox_ ? RowHeight() + 10 : 0; }
  int HeaderTop() const { return GroupBoxHeight(); }
  int BandHeight() const { return showBands_ ? RowHeight() : 0; }
  int HeaderHeight() const {
    return showHeader_ ? RowHeight() + (headerLines_ - 1) * QFontMetrics(font()).lineSpacing() : 0;
  }
  int NewItemTop() const { return HeaderTop() + BandHeight() + HeaderHeight(); }
  int BodyTop() const { return NewItemTop() + (newItemRow_ ? RowHeight() : 0); }
  int FooterHeight() const { return hasFooter_ ? RowHeight() + 2 : 0; }
  int BodyRows() const { return count_; }
  int BodyHeight() const;
  int VisibleRows() const { return std::max(1, BodyHeight() / RowHeight()); }
  int DataLeft() const { return groupedCount_ * Indent(); }
  int ColumnLeft(int i) const;
  int TotalWidth() const;
  // A body row, when it is in the window read; nullptr otherwise.
  const ui::TGridDisplayRow* RowAt(int displayRow) const;

  void UpdateScroll();
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Where a point falls: the header's column, or a body row and its column.
  struct Hit {
    bool header = false;
    int row = -1, column = -1;
    bool expandBox = false;
    bool newItem = false;
    bool button = false;
  };
  Hit HitAt(QPoint pos);

  void ReadLayout(ui::TcxGridTableView& v);
  std::string LayoutKey(ui::TcxGridTableView& v) const;
  // Reads the rows in the window from the scroll position on.
  void LoadWindow();
  void LoadGridWindow(ui::TCustomDBGrid& g);
  void FollowDataSet(ui::TCustomDBGrid& g);
  // Runs a read of the model's rows; a failure empties the rows and is told once.
  template <class F> bool Guarded(F read);
  void RefreshWindow();
  // What a read replaced: when the frame (layout, widths, scroll, footer) stays, only the lines
  // that differ are repainted.
  struct Shown {
    std::vector<ui::TGridDisplayRow> window;
    int first;
    ui::TGridDisplayRow footer;
    bool hasFooter;
    std::vector<int> widths;
    std::string layoutKey;
    bool readWell;
    int top, left;
  };
  void RepaintChanged(const Shown& was);
  void MeasureWidths();
  // A text's width in the grid's font, measured once while the font stays.
  int TextWidth(const QString& text);
  // Keeps the focused row in sight and follows a top row set by code.
  void FollowModel(ui::TcxGridTableView& v);
  void SetTopFromScroll();

  QColor Colour(ui::TColor c, QColor fallback) const;
  void DrawHeader(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align);
  QString HeaderText(const std::string& caption) const;
  int CaptionWidth(const QFontMetrics& fm, const ui::TGridColumnInfo& c) const;
  void DrawCheck(QPainter& p, const QRect& cell, int state);
  void DrawCells(QPainter& p, const ui::TGridDisplayRow& row, int y, QColor text, QColor back, int fromLeft);
  void DrawGroupRow(QPainter& p, const ui::TGridDisplayRow& row, int y);
  void DrawDetailRow(QPainter& p, int displayRow, int y);
  void DrawHeaders(QPainter& p);
  bool HasButton(int column) const;
  static QRect ButtonRect(const QRect& cell) { return QRect(cell.right() - 15, cell.top() + 1, 15, cell.height() - 2); }
  QRect CellRect(int displayRow, int column) const;
  QRect LineRect(int displayRow) const;
  bool IsLink(int column) const;
  Qt::Alignment AlignOf(int column) const;

  bool FocusGrid();
  static bool Editable(const ui::TcxGridTableView& v, const ui::TcxGridColumn& c);
  void StartEditing(int displayRow, int column);

  bool dirty_ = true;    // a full read is due
  std::string layoutKey_;
  bool touched_ = false;  // a read of the window is due
  int count_ = 0;        // body rows (without the footer)
  bool hasFooter_ = false;
  ui::TGridDisplayRow footer_;
  int first_ = 0;  // the first body row read
  std::vector<ui::TGridDisplayRow> window_;
  std::vector<ui::TGridColumnInfo> columns_;
  std::vector<ui::TGridColumnInfo> detailColumns_;
  std::vector<bool> links_;    // hyperlink columns among the visible ones
  std::vector<bool> buttons_;  // button-edit columns
  bool newItemRow_ = false;
  QPointer<QLineEdit> editor_;
  std::vector<Band> bands_;
  std::vector<int> widths_;
  QHash<QString, int> textWidths_;
  QFont textWidthsFont_;
  QStringList grouped_;
  bool showBands_ = false, showHeader_ = true, groupBox_ = false;
  int headerLines_ = 1;  // a taller header wraps its captions
  int groupedCount_ = 0;
  int lastFocused_ = -1;
  bool reloading_ = false;
  std::string lastFailure_;
  int lastModelTop_ = 0;
  int scrolling_ = 0;
  int settingTop_ = 0;  // the model's top row follows the window: what it tells back is ours
  int lastMouseX_ = -1, lastMouseY_ = -1;
};

}  // namespace ui_qt
