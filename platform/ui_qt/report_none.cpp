// Without the report platform there are no page viewers to draw.
#include "platform/ui_qt/widgets.h"

namespace ui_qt {
QWidget* CreateReportWidget(ui::TControl&, QWidget*) { return nullptr; }
bool SyncReportWidget(ui::TControl&, QWidget*) { return false; }
void InstallReportServices(bool) {}
}  // namespace ui_qt
