#pragma once
// Inside the view: the map between model components and their widgets, and the per-kind pieces
// (making and syncing widgets, layout, keys, text forms). Tests use WidgetFor and ComponentFor.
#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/types.h"

class QKeyEvent;

namespace ui_qt {

// The widget that shows the component (the form's window for a form); nullptr when none.
QWidget* WidgetFor(const ui::TComponent* component);
// The component shown by the widget or by its nearest mapped ancestor; nullptr when none.
ui::TComponent* ComponentFor(const QWidget* widget);

// ---- text and colours ---------------------------------------------------------------------------
inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toStdString(); }
// "\r\n" and "\r" become "\n".
QString Lines(const std::string& s);
// A caption without its accelerator marks ("&Sair" → "Sair", "&&" → "&").
QString PlainCaption(const std::string& caption);
// The short part of a hint ("short|long").
QString ShortHint(const std::string& hint);
QColor ToQColor(ui::TColor c);
// Code points (the model's caret unit) and UTF-16 units (Qt's) of the same text position.
int Utf16Index(const QString& s, int codePoints);
int CodePointIndex(const QString& s, int utf16);

// ---- keys ---------------------------------------------------------------------------------------
struct KeyStroke {
  ui::Word key = 0;
  ui::TShiftState shift = ui::ssNone;
  ui::TKeyChar ch = 0;
};
KeyStroke TranslateKey(const QKeyEvent& event);

// ---- widgets ------------------------------------------------------------------------------------
// Makes the widget for the control, of the control's kind (kinds.h); its children are the
// caller's business.
QWidget* CreateWidget(ui::TControl& control, QWidget* parent);
// Re-reads everything the widget shows from the control.
void SyncWidget(ui::TControl& control, QWidget* widget);
// The widget in which the control's children are placed (a form's client area, a group box...).
QWidget* ChildArea(QWidget* widget);
// Whether children of this control get widgets of their own (a radio group draws its items).
bool HostsChildren(const ui::TControl& control);

// ---- layout -------------------------------------------------------------------------------------
// Places the children of the container in its area: aligned ones as the original platform does
// (top, bottom, left, right, then client), the others at their bounds; a child without any
// bounds flows after the previous one. Sizes that would clip a caption grow to fit it.
void LayoutChildren(const ui::TWinControl& container, QWidget* area);

}  // namespace ui_qt

class QApplication;

namespace ui_qt {

// ---- the view's shared state (view.cpp) ----------------------------------------------------------
// The QApplication, made on first use when the process has none.
QApplication* EnsureApplication();
// To call after every user event fed into the model: the modal loops look at their forms.
void UserEventDone();
// Capture mode (a screenshot or a text dump was asked for): the first screen is captured, and
// every screen is closed as soon as it has drawn, so that nothing waits for a person.
bool CaptureMode();
// Captures `window` when it is the first screen; `text` is its visible content.
void CaptureScreen(QWidget* window, const std::string& text);

}  // namespace ui_qt

namespace ui_qt {

// ---- the controls beyond the standard ones (ext.cpp) ---------------------------------------------
// A change of a component that has no widget of its own (a grid's view, a timer); true when taken.
bool ExtChanged(ui::TComponent& component, ui::Change what);
// The form's window came up: its timers start.
void ExtFormShown(ui::TCustomForm& form);
// After each user event: grids re-read what they show.
void ExtRefresh();
// The view goes: its timers stop.
void ExtStop();
// The size a control built without bounds takes (a control grid: its panels); false: the default.
bool ExtPreferredSize(const ui::TControl& control, QWidget* widget, QSize& size);
// The lines of a grid (or other compound control) for DumpText; false when not one.
bool DumpExtWidget(std::string& out, const ui::TControl& control, QWidget* widget);
// Where a grid draws a cell (its viewport's coordinates; row -1: the column header), for tests.
QRect GridCellRect(const ui::TControl& grid, int displayRow, int column);
// Layout of the children of special containers (tool bars, page controls); false when not one.
bool LayoutExtChildren(const ui::TWinControl& container, QWidget* area);

}  // namespace ui_qt

namespace ui_qt {

// ---- the report platform's screens (report_view.cpp) ----------------------------------------------
// Puts the view's own preview window in place of the report platform's (or takes it out).
void InstallReportServices(bool install);

}  // namespace ui_qt
