// Linked whole into the library with the view: when the host names a script (ERP_VIEW_SCRIPT), its
// lines run on the real forms as they are shown (see ui::testing::ScriptRunner), and a dump is
// the text of the window as --dump-text gives it.
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/report/preview_form.h"
#include "platform/ui/driver/script.h"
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

// The run stops at the first action that cannot be done, with the reason and a failed status for the
// host, and without an exception crossing the library's entry points (which would hide it): what was
// written so far is flushed and the process ends at once.
class HostScriptRunner : public ui::testing::ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  void RunModal(ui::TCustomForm& form) override {
    StopOnFailure([&] { ScriptRunner::RunModal(form); });
  }
  int Message(const ui::MessageRequest& request) override {
    int answer = 0;
    StopOnFailure([&] { answer = ScriptRunner::Message(request); });
    return answer;
  }

 private:
  template <class Step>
  static void StopOnFailure(Step&& step) {
    try {
      step();
    } catch (const ui::testing::ScriptFailure& e) {
      std::cout.flush();
      std::cerr << "erp-host: " << e.what() << std::endl;
      std::fflush(nullptr);
      std::_Exit(1);
    }
  }
};

void WriteShot(const ui::TCustomForm& form, const std::string& path) {
  ShownText(form);
  QWidget* window = WidgetFor(&form);
  if (!window) throw std::runtime_error("the form " + form.Name() + " has no window");
  if (!window->grab().save(QString::fromStdString(path), "PNG")) throw std::runtime_error("cannot write " + path);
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
  static ui::testing::ScriptRunner* runner = new HostScriptRunner(lines, std::cout, ShownText);
  runner->SetShot(WriteShot);
  // A report's preview is a form like the others, for the lines to page, zoom, print and close it.
  static report::FormPreviewWindow preview;
  report::SetPreviewWindow(&preview);
  if (!unreadable.empty()) runner->Refuse(unreadable);
  return true;
}

}  // namespace ui_qt
