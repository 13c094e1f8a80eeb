// Linked whole into the library with the view: when the host names a script (ERP_VIEW_SCRIPT), its
// lines run on the real forms as they are shown (see ui::testing::ScriptRunner), and a dump is
// the text of the window as --dump-text gives it.
#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

#include "platform/ui/testing/script.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

namespace {

std::string ShownText(const ui::TCustomForm& form) {
  // What is pending (layouts, the grids' rows) first: the text is the window as it has drawn.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ExtRefresh();
  return DumpText(form);
}

}  // namespace

bool InstallScriptFromEnvironment() {
  const char* path = std::getenv("ERP_VIEW_SCRIPT");
  if (!path || !*path || !Installed()) return false;
  std::vector<std::string> lines;
  std::string unreadable;
  try {
    lines = ui::testing::ScriptRunner::ReadFile(path);
  } catch (const std::exception& e) {
    unreadable = e.what();
  }
  // Lives as long as the process: it answers for the forms until the very end.
  static ui::testing::ScriptRunner* runner = new ui::testing::ScriptRunner(lines, std::cout, ShownText);
  if (!unreadable.empty()) runner->Refuse(unreadable);
  return true;
}

}  // namespace ui_qt
