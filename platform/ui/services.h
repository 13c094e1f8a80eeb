#pragma once
// What the model asks of the desktop, behind interfaces: message dialogs, file and print dialogs,
// clipboard, beep, opening a file in another program. The view installs real ones, the test
// driver scripted ones; without either, headless defaults answer.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/types.h"

namespace ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using TMsgDlgButtons = unsigned;
enum : TMsgDlgButtons {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128,
  mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024, mbClose = 2048
};
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                         mbOKCancel = mbOK | mbCancel, mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Flags of the system message box (Application.MessageBox).
enum : unsigned {
  MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5,
  MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000
};

struct MessageRequest {
  std::string text;  // as given: "\r" and "\n" line breaks are part of it
  std::string caption;
  TMsgDlgType kind = TMsgDlgType::mtInformation;
  TMsgDlgButtons buttons = mbOK;
  bool messageBox = false;  // came through MessageBox (its caption given) rather than MessageDlg
};

struct FileDialogRequest {
  std::string title;
  std::string filter;      // "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"
  std::string defaultExt;  // without the dot
  std::string initialDir;
  std::string fileName;
  bool save = false;
};

// What the print dialog shows and what the user chose there.
struct PrintSettings {
  std::string printerName;   // empty: the default printer
  int copies = 1;
  int fromPage = 0, toPage = 0;  // from 1; 0 and 0 is every page
  int pageCount = 0;         // the pages there are to choose from; 0: unknown
  std::string outputFile;    // print into this PDF file instead of a printer
};

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  // Returns the answer: mrOk, mrYes, mrNo, mrCancel...
  virtual int Message(const MessageRequest& request) = 0;
  // The chosen file name, or nothing when cancelled.
  virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
  // The print dialog, showing `settings` and leaving the user's choice there: false when cancelled.
  virtual bool PrintDialog(PrintSettings& settings) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
};

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  virtual void Beep() = 0;
  // Opens the file with the program the desktop associates with it; false when that failed.
  virtual bool OpenDocument(const std::string& path) = 0;
};

// Installing returns the previous service (nullptr restores the headless default).
IDialogService* SetDialogService(IDialogService* s);
IClipboard* SetClipboard(IClipboard* c);
IDesktop* SetDesktop(IDesktop* d);
IDialogService& Dialogs();
IClipboard& Clipboard();
IDesktop& Desktop();
// Whether a message, file or print dialog is open now.
bool DialogShowing();

// The original platform's calls. The caption of MessageDlg is the kind's name ("Aviso", "Erro",
// "Informação", "Confirmação"; the application's title for mtCustom).
int MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const std::string& text);
// The system message box: the answer is IDOK, IDYES, IDNO, IDCANCEL...
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
void Beep();
bool OpenInOtherProgram(const std::string& path);

// File dialog components.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  std::string Title, Filter, DefaultExt, InitialDir, FileName;
  // True when a file was chosen (then in FileName). A typed name without an extension gets
  // DefaultExt, as the system's dialog does.
  virtual bool Execute();

 protected:
  bool save_ = false;
};
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { save_ = true; }
};
class TPrintDialog : public TComponent {
 public:
  explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
  bool Execute() { return Dialogs().PrintDialog(Settings); }
  PrintSettings Settings;
};

}  // namespace ui
