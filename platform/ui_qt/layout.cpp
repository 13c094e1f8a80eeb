#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <algorithm>

#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

int PreferredHeight(const TControl& c, QWidget* w);

// A container built in code without a height (a tool bar's panel) is as high as what it holds.
int ContentHeight(const TWinControl& c) {
  int stacked = 0, placed = 0;
  for (const TControl* child : c.ControlList()) {
    QWidget* w = WidgetFor(child);
    if (!w || !child->Visible()) continue;
    int h = PreferredHeight(*child, w);
    if (child->Align() == TAlign::alTop || child->Align() == TAlign::alBottom) stacked += h;
    else if (child->Align() == TAlign::alNone) placed = std::max(placed, child->Top() + h);
    else placed = std::max(placed, h);
  }
  return stacked + placed;
}

int PreferredHeight(const TControl& c, QWidget* w) {
  if (c.Height() > 0) return c.Height();
  if (QSize own; ExtPreferredSize(c, w, own)) return own.height();
  if (auto* win = dynamic_cast<const TWinControl*>(&c); win && HostsChildren(c) && win->ControlCount() > 0) {
    QMargins m = ChildArea(w)->contentsMargins();
    if (int h = ContentHeight(*win)) return h + m.top() + m.bottom() + (ChildArea(w) != w ? w->height() - ChildArea(w)->height() : 0);
  }
  return w->sizeHint().expandedTo(QSize(8, 8)).height();
}

// The size the child gets where its bounds leave it open, and never less than its caption needs.
QSize SizeOf(const TControl& c, QWidget* w) {
  if (QSize own; ExtPreferredSize(c, w, own)) return own;
  QSize hint = w->sizeHint().expandedTo(QSize(8, 8));
  int width = c.Width() > 0 ? c.Width() : hint.width();
  int height = PreferredHeight(c, w);
  if (auto* label = dynamic_cast<const TCustomLabel*>(&c)) {
    if (label->AutoSize() && !label->WordWrap()) return hint;
    return {std::max(width, label->WordWrap() ? 0 : hint.width()), height};
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) width = std::max(width, hint.width());
  return {width, height};
}

bool Unplaced(const TControl& c) {
  return c.Align() == TAlign::alNone && c.Left() == 0 && c.Top() == 0 && c.Width() == 0 && c.Height() == 0;
}

}  // namespace

void LayoutChildren(const TWinControl& container, QWidget* area) {
  if (LayoutExtChildren(container, area)) return;
  QRect client = area->contentsRect();
  std::vector<const TControl*> byAlign[6];
  for (const TControl* c : container.ControlList())
    if (c->Visible() && WidgetFor(c)) byAlign[static_cast<int>(c->Align())].push_back(c);

  auto sortBy = [](std::vector<const TControl*>& v, auto key) {
    std::stable_sort(v.begin(), v.end(), [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
  };
  sortBy(byAlign[static_cast<int>(TAlign::alTop)], [](const TControl* c) { return c->Top(); });
  sortBy(byAlign[static_cast<int>(TAlign::alBottom)], [](const TControl* c) { return -(c->Top() + c->Height()); });
  sortBy(byAlign[static_cast<int>(TAlign::alLeft)], [](const TControl* c) { return c->Left(); });
  sortBy(byAlign[static_cast<int>(TAlign::alRight)], [](const TControl* c) { return -(c->Left() + c->Width()); });

  for (const TControl* c : byAlign[static_cast<int>(TAlign::alTop)]) {
    QWidget* w = WidgetFor(c);
    int h = SizeOf(*c, w).height();
    w->setGeometry(client.left(), client.top(), client.width(), h);
    client.setTop(client.top() + h);
  }
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alBottom)]) {
    QWidget* w = WidgetFor(c);
    int h = SizeOf(*c, w).height();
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
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alClient)]) WidgetFor(c)->setGeometry(client);

  // Controls with bounds sit where the bounds say; those without flow in a row after each other.
  int x = client.left() + 4, y = client.top() + 4, rowHeight = 0;
  for (const TControl* c : byAlign[static_cast<int>(TAlign::alNone)]) {
    QWidget* w = WidgetFor(c);
    QSize size = SizeOf(*c, w);
    if (!Unplaced(*c)) {
      w->setGeometry(c->Left(), c->Top(), size.width(), size.height());
      continue;
    }
    if (x > client.left() + 4 && x + size.width() > client.right()) {
      x = client.left() + 4;
      y += rowHeight + 4;
      rowHeight = 0;
    }
    w->setGeometry(x, y, size.width(), size.height());
    x += size.width() + 4;
    rowHeight = std::max(rowHeight, size.height());
  }
}

}  // namespace ui_qt
