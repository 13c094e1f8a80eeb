#pragma once
// The Qt Widgets view of the form model. Once installed, every form the model shows gets a real
// window that follows the model (captions, enabling, visibility, values, focus), the user's
// clicks and keys go back through ui::input, ShowModal runs a real modal loop, and message, file
// and print dialogs, the clipboard and the desktop become Qt's. Not installed, the model stays
// headless. The QApplication is made when the first form is shown, unless one exists already.
#include <string>

namespace ui {
class TCustomForm;
}

namespace ui_qt {

struct ViewOptions {
  // Writes a PNG of the first screen once it has drawn, then closes that screen.
  std::string screenshot;
  // Prints the first screen's visible content on stdout (see DumpText), then closes that screen.
  bool dumpText = false;
  // Size of a maximised window when capturing (the offscreen screen is small).
  int captureWidth = 1600, captureHeight = 900;
  // A maximised window takes that size also without a capture (a script's dumps show the same).
  bool captureSize = false;
};

void Install(const ViewOptions& options = {});
void Uninstall();
bool Installed();

// The host's request, read from the environment: ERP_VIEW_SCREENSHOT=FILE, ERP_VIEW_DUMP_TEXT=1,
// ERP_VIEW=qt (always) or ERP_VIEW=none (never). Otherwise the view comes up only where a person
// can see it: a display is set and the platform is not offscreen, so test programs stay headless.
// True when the view was installed.
bool InstallFromEnvironment();

// With ERP_VIEW_SCRIPT=FILE and the view installed: the file's user actions run on the forms as
// they are shown (ui::testing::ScriptRunner), and its dumps are DumpText. True when installed.
bool InstallScriptFromEnvironment();

// What the form's window shows, one line per item, tab-separated: the form
// ("form", name, caption), each visible control (kind, name, caption, value, "disabled" when so)
// and each grid's rows as shown. Empty when the form has no window.
std::string DumpText(const ui::TCustomForm& form);

}  // namespace ui_qt
