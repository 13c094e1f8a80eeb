// Linked whole into the library: when the library is loaded, the view comes up if the host asked
// for it or a person can see the windows (see InstallFromEnvironment), and the host's script with it.
#include "platform/ui_qt/view.h"

namespace {
[[gnu::constructor(30100), gnu::used]] void InstallViewOnLoad() {
  ui_qt::InstallFromEnvironment();
  ui_qt::InstallScriptFromEnvironment();
}
}  // namespace
