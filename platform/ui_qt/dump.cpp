/*
 * Writes a form's visible content as text, one tab-separated line per control, menu entry or form
 * heading, in reading order. DumpText writes the form and its menu bar, then DumpChildren and
 * DumpControl call each other down the control tree, appending to one string. What is written
 * comes from the Qt widgets, not the model, apart from the control's name; grids are passed to
 * DumpExtWidget, which writes several lines of its own.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

// One field of a line: tabs and line breaks would break the format.
std::string Field(QString s) {
  // Backslashes come first: doubled later, they would also double the ones the next two steps add,
  // and a tab would read as an escaped backslash followed by t.
  s.replace('\\', QStringLiteral("\\\\"));
  s.replace('\t', QStringLiteral("\\t"));
  s.replace('\n', QStringLiteral("\\n"));
  s.replace('\r', QString());
  return FromQ(s);
}

QString CheckText(Qt::CheckState s) {
  return s == Qt::Checked ? QStringLiteral("checked") : s == Qt::PartiallyChecked ? QStringLiteral("grayed") : QStringLiteral("unchecked");
}

void Line(std::string& out, std::initializer_list<QString> fields) {
  bool first = true;
  for (const QString& f : fields) {
    if (!first) out += '\t';
    out += Field(f);
    first = false;
  }
  out += '\n';
}

void DumpControl(std::string& out, const TControl& c, QWidget* window);

void DumpChildren(std::string& out, const TWinControl& parent, QWidget* window) {
  std::vector<const TControl*> children;
  // Visibility is taken relative to the window, so a form that is not on screen itself still lists
  // its controls.
  for (const TControl* c : parent.ControlList())
    if (QWidget* w = WidgetFor(c); w && w->isVisibleTo(window)) children.push_back(c);
  // Reading order: top to bottom, then left to right.
  auto where = [window](const TControl* c) {
    QWidget* w = WidgetFor(c);
    return w->mapTo(window, QPoint(0, 0));
  };
  // Positions are mapped to the window because siblings may sit in different parent widgets; at
  // equal positions the stable sort keeps the order of ControlList.
  std::stable_sort(children.begin(), children.end(), [&](const TControl* a, const TControl* b) {
    QPoint pa = where(a), pb = where(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  for (const TControl* c : children) DumpControl(out, *c, window);
}

void DumpControl(std::string& out, const TControl& c, QWidget* window) {
  QWidget* w = WidgetFor(&c);
  if (DumpExtWidget(out, c, w)) return;
  QString kind = w->property("erpKind").toString();
  QString name = ToQ(c.Name());
  QString caption, value;
  // The order of the tests matters: check boxes and radio buttons are QAbstractButtons too, so the
  // general button test must come after them or their state would be written as down or up.
  if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
  else if (auto* cb = qobject_cast<QCheckBox*>(w)) caption = cb->text(), value = CheckText(cb->checkState());
  else if (auto* rb = qobject_cast<QRadioButton*>(w)) caption = rb->text(), value = rb->isChecked() ? "checked" : "unchecked";
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text(), value = b->isCheckable() ? (b->isChecked() ? "down" : "up") : QString();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    caption = g->title();
    for (QRadioButton* r : g->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
      if (r->isChecked()) value = r->text();
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) value = e->echoMode() == QLineEdit::Normal ? e->text() : QString(e->text().size(), '*');
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) value = m->toPlainText();
  else if (auto* t = qobject_cast<QTextEdit*>(w)) value = t->toPlainText();
  else if (auto* co = qobject_cast<QComboBox*>(w)) value = co->currentText();
  else if (auto* li = qobject_cast<QListWidget*>(w)) {
    QStringList sel;
    for (auto* item : li->selectedItems()) sel << item->text();
    value = sel.join(QStringLiteral(", "));
  } else if (auto* cap = w->findChild<QLabel*>(QStringLiteral("erpPanelCaption"), Qt::FindDirectChildrenOnly))
    caption = cap->isVisibleTo(window) ? cap->text() : QString();
  kind.replace(QStringLiteral("speedbutton"), QStringLiteral("button"));
  // A graphic control without a caption has nothing to tell, so it gets no line; its children, if
  // it hosts any, are still visited below.
  if (kind != QLatin1String("graphic") || !caption.isEmpty()) {
    if (w->isEnabledTo(window) && w->isEnabled()) Line(out, {kind, name, caption, value});
    else Line(out, {kind, name, caption, value, QStringLiteral("disabled")});
  }
  if (auto* win = dynamic_cast<const TWinControl*>(&c); win && HostsChildren(c)) DumpChildren(out, *win, window);
}

}  // namespace

std::string DumpText(const TCustomForm& form) {
  QWidget* window = WidgetFor(&form);
  // A form that has no widget gives an empty text, without even the form line.
  if (!window) return {};
  std::string out;
  Line(out, {QStringLiteral("form"), ToQ(form.Name()), window->windowTitle()});
  if (auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
    for (QAction* a : bar->actions())
      if (a->isVisible()) {
        if (a->isEnabled()) Line(out, {QStringLiteral("menu"), QString(), a->text()});
        else Line(out, {QStringLiteral("menu"), QString(), a->text(), QString(), QStringLiteral("disabled")});
      }
  DumpChildren(out, form, window);
  return out;
}

}  // namespace ui_qt
