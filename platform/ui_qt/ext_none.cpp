// The form model without its extra controls yet: the view renders the standard ones only.
#include "platform/ui_qt/widgets.h"

namespace ui_qt {
QWidget* CreateExtWidget(ui::TControl&, QWidget*) { return nullptr; }
bool SyncExtWidget(ui::TControl&, QWidget*) { return false; }
bool ExtChanged(ui::TComponent&, ui::Change) { return false; }
void ExtFormShown(ui::TCustomForm&) {}
void ExtRefresh() {}
void ExtStop() {}
bool ExtPreferredSize(const ui::TControl&, QWidget*, QSize&) { return false; }
bool DumpExtWidget(std::string&, const ui::TControl&, QWidget*) { return false; }
QRect GridCellRect(const ui::TControl&, int, int) { return {}; }
bool LayoutExtChildren(const ui::TWinControl&, QWidget*) { return false; }
}  // namespace ui_qt
