/*
 * Sizes and places the Qt widgets of a container's visible children by the alignments and bounds
 * the model gives them. LayoutChildren cuts top, bottom, left and right bands off the client
 * rectangle in that order, hands the rest to the alClient controls, then sets those with bounds
 * and flows those without. SizeOf, PreferredHeight and ContentHeight measure by calling one
 * another down through nested containers. The child widgets must be in the map already, as a child
 * without one is left out, and no size is written back to the model.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <algorithm>

#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

// Declared ahead because the measuring is recursive: ContentHeight asks PreferredHeight about each
// child, which asks ContentHeight again for a child that is a container. A width of -1 means not
// known yet.
int PreferredHeight(const TControl& c, QWidget* w, int width = -1);
QSize SizeOf(const TControl& c, QWidget* w, int width = -1);

// Controls without bounds flow in rows with this gap around them.
constexpr int kFlowGap = 4;

// One bound other than zero is enough to count as placed, so a control at 0, 0 with a width keeps
// that corner and does not flow.
bool Unplaced(const TControl& c) {
  return c.Align() == TAlign::alNone && c.Left() == 0 && c.Top() == 0 && c.Width() == 0 && c.Height() == 0;
}

// Lays the unplaced controls in rows from (left, top), wrapping before `right` (none when right < 0);
// answers the height the rows take, gaps included.
template <class Place>
int Flow(const std::vector<const TControl*>& controls, int left, int top, int right, Place place) {
  // With left and top 0, right 100 and sizes 50x20 and 60x25, the first sits at (4, 4); the second
  // would reach 58 + 60 = 118, so it wraps to (4, 28). The answer is 28 + 25 + 4 = 57.
  int x = left + kFlowGap, y = top + kFlowGap, rowHeight = 0;
  for (const TControl* c : controls) {
    QWidget* w = WidgetFor(c);
    QSize size = SizeOf(*c, w);
    // The first control of a row stays put even when it is too wide, or it would leave an empty
    // row above it.
    if (right >= 0 && x > left + kFlowGap && x + size.width() > right) {
      x = left + kFlowGap;
      y += rowHeight + kFlowGap;
      rowHeight = 0;
    }
    place(w, QRect(QPoint(x, y), size));
    x += size.width() + kFlowGap;
    rowHeight = std::max(rowHeight, size.height());
  }
  return controls.empty() ? 0 : y + rowHeight + kFlowGap - top;
}

// A container built in code without a height (a tool bar's panel) is as high as what it holds,
// its flowing controls wrapped at `width` when that is known.
int ContentHeight(const TWinControl& c, int width) {
  // Top and bottom children add up in height, the others share one band where the tallest counts,
  // and the side children's widths narrow the row left for the flow.
  int stacked = 0, placed = 0, sides = 0;
  std::vector<const TControl*> flowing;
  for (const TControl* child : c.ControlList()) {
    QWidget* w = WidgetFor(child);
    if (!w || !child->Visible()) continue;
    if (Unplaced(*child)) {
      flowing.push_back(child);
      continue;
    }
    int h = PreferredHeight(*child, w);
    if (child->Align() == TAlign::alTop || child->Align() == TAlign::alBottom) stacked += h;
    else if (child->Align() == TAlign::alNone) placed = std::max(placed, child->Top() + h);
    else placed = std::max(placed, h);
    if (child->Align() == TAlign::alLeft || child->Align() == TAlign::alRight) sides += SizeOf(*child, w).width();
  }
  // A width of 200 with 50 taken by the sides gives 149, the last pixel that can be used. The
  // floor of 0 matters because Flow reads a negative edge as no wrapping.
  int right = width < 0 ? -1 : std::max(0, width - sides - 1);  // as QRect::right() is
  // The empty callback makes this a dry run: Flow measures its rows and no widget moves.
  placed = std::max(placed, Flow(flowing, 0, 0, right, [](QWidget*, const QRect&) {}));
  return stacked + placed;
}

int PreferredHeight(const TControl& c, QWidget* w, int width) {
  // The first source that answers wins: the model's own height, the extension's size, the height
  // of the content, then Qt's hint.
  if (c.Height() > 0) return c.Height();
  if (QSize own; ExtPreferredSize(c, w, own)) return own.height();
  if (auto* win = dynamic_cast<const TWinControl*>(&c); win && HostsChildren(c) && win->ControlCount() > 0) {
    QWidget* area = ChildArea(w);
    QMargins m = area->contentsMargins();
    // Where the children sit in an inner widget, what surrounds that area is added back to the
    // height and taken off the width.
    int frame = area != w ? w->height() - area->height() : 0;
    int inner = width < 0 ? -1 : width - m.left() - m.right() - (area != w ? w->width() - area->width() : 0);
    // A content height of 0, as when the children are all hidden, falls through to the size hint.
    if (int h = ContentHeight(*win, inner)) return h + m.top() + m.bottom() + frame;
  }
  return w->sizeHint().expandedTo(QSize(8, 8)).height();
}

// The size the child gets where its bounds leave it open, and never less than its caption needs;
// `width` is the width it will get, when its place decides it.
QSize SizeOf(const TControl& c, QWidget* w, int width) {
  if (QSize own; ExtPreferredSize(c, w, own)) return own;
  QSize hint = w->sizeHint().expandedTo(QSize(8, 8));
  int wd = c.Width() > 0 ? c.Width() : hint.width();
  int height = PreferredHeight(c, w, width);
  if (auto* label = dynamic_cast<const TCustomLabel*>(&c)) {
    // An auto-sized label on one line takes the hint as it is, whatever its bounds say.
    if (label->AutoSize() && !label->WordWrap()) return hint;
    return {std::max(wd, label->WordWrap() ? 0 : hint.width()), height};
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) wd = std::max(wd, hint.width());
  return {wd, height};
}

}  // namespace

void LayoutChildren(const TWinControl& container, QWidget* area) {
  if (LayoutExtChildren(container, area)) return;
  QRect client = area->contentsRect();
  // One list for each alignment, indexed by the enum's value, so a further TAlign value needs a
  // longer array.
  std::vector<const TControl*> byAlign[6];
  for (const TControl* c : container.ControlList())
    if (c->Visible() && WidgetFor(c)) byAlign[static_cast<int>(c->Align())].push_back(c);

  auto sortBy = [](std::vector<const TControl*>& v, auto key) {
    // Stable, so controls at the same position keep their order in the control list.
    std::stable_sort(v.begin(), v.end(), [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
  };
  sortBy(byAlign[static_cast<int>(TAlign::alTop)], [](const TControl* c) { return c->Top(); });
  // Negated to put the lowest edge first: edges at 300 and 280 give -300 and -280, and the one at
  // 300 lands at the very bottom.
  sortBy(byAlign[static_cast<int>(TAlign::alBottom)], [](const TControl* c) { return -(c->Top() + c->Height()); });
  sortBy(byAlign[static_cast<int>(TAlign::alLeft)], [](const TControl* c) { return c->Left(); });
  sortBy(byAlign[static_cast<int>(TAlign::alRight)], [](const TControl* c) { return -(c->Left() + c->Width()); });

  for (const TControl* c : byAlign[static_cast<int>(TAlign::alTop)]) {
    QWidget* w = WidgetFor(c);
    int h = SizeOf(*c, w, client.width()).height();
    w->setGeometry(client.left(), client.top(), client.width(), h);
    client.setTop(client.top() + h);
  }
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alBottom)]) {
    QWidget* w = WidgetFor(c);
    int h = SizeOf(*c, w, client.width()).height();
    // QRect::bottom() is the last row inside. In a client of rows 0 to 99 a height of 20 gives y =
    // 99 + 1 - 20 = 80, and the client then ends at 79.
    w->setGeometry(client.left(), client.bottom() + 1 - h, client.width(), h);
    client.setBottom(client.bottom() - h);
  }
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alLeft)]) {
    QWidget* w = WidgetFor(c);
    int wd = SizeOf(*c, w).width();
    w->setGeometry(client.left(), client.top(), wd, client.height());
    client.setLeft(client.left() + wd);
  }
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alRight)]) {
    QWidget* w = WidgetFor(c);
    int wd = SizeOf(*c, w).width();
    w->setGeometry(client.right() + 1 - wd, client.top(), wd, client.height());
    client.setRight(client.right() - wd);
  }
  // Several alClient controls get the same rectangle and lie on top of each other.
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alClient)]) WidgetFor(c)->setGeometry(client);

  // Controls with bounds sit where the bounds say; those without flow in a row after each other.
  std::vector<const TControl*> flowing;
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alNone)]) {
    if (Unplaced(*c)) {
      flowing.push_back(c);
      continue;
    }
    QWidget* w = WidgetFor(c);
    QSize size = SizeOf(*c, w);
    // Bounds count from the area's corner, not from what the aligned bands left free.
    w->setGeometry(c->Left(), c->Top(), size.width(), size.height());
  }
  Flow(flowing, client.left(), client.top(), client.right(), [](QWidget* w, const QRect& r) { w->setGeometry(r); });
}

}  // namespace ui_qt
