#pragma once
// The desktop services as Qt gives them: message boxes, file and print dialogs, the clipboard,
// the beep and opening a document in its program. In capture mode a dialog is a screen like any
// other: it is captured when it is the first, then answered as the headless default would.
#include <QPrinter>
#include <QUrl>

#include "platform/ui/services.h"

namespace ui_qt {

class QtServices : public ui::IDialogService, public ui::IClipboard, public ui::IDesktop {
 public:
  void SetCapture(bool capture) { capture_ = capture; }

  int Message(const ui::MessageRequest& request) override;
  std::optional<std::string> FileDialog(const ui::FileDialogRequest& request) override;
  bool PrintDialog(ui::PrintSettings& settings) override;
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void Beep() override;
  bool OpenDocument(const std::string& path) override;

 private:
  bool capture_ = false;
};

// "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS" → Qt's "Excel XLSX (*.XLSX);;Excel XLS (*.XLS)".
std::string QtFileFilter(const std::string& filter);

// What the user chose in a print dialog, as the print settings hold it: a PDF printer is a
// file, anything else a printer.
void ReadPrintSettings(const QPrinter& printer, ui::PrintSettings& settings);

// Qt's own dialogs (print, files, message buttons) in Brazilian Portuguese, from the system's
// translations of Qt; false when they are not installed. Once per process.
bool InstallQtTranslation();

// What a document to open names: a URL as given ("file:///tmp/x.xlsx"), else a local path.
QUrl DocumentUrl(const std::string& pathOrUrl);

}  // namespace ui_qt
