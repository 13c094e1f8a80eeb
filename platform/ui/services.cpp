/*
 * Routes what the model asks of the desktop to whichever service is installed, or to a headless
 * default. Each kind of service has one process-wide slot, read anew at every call, so a service
 * can be swapped while the program runs. Dialogs() hands out a wrapper that counts the dialog as
 * open and then passes the request to the slot; MessageDlg, MessageBox and the file dialog only
 * build a request and go through that wrapper, which is what makes DialogShowing() right for them.
 */
#include "platform/ui/services.h"

#include "platform/ui/application.h"

namespace ui {

namespace {

// Without a desktop: notices are taken as read, questions get their most cautious answer.
class HeadlessDialogs : public IDialogService {
 public:
  int Message(const MessageRequest& r) override {
    // The order of the tests makes the choice: mbYesNoCancel gives mrCancel, mbYesNo gives mrNo,
    // and mbOK alone gives mrOk.
    if (r.buttons & mbCancel) return mrCancel;
    if (r.buttons & mbNo) return mrNo;
    return mrOk;
  }
  std::optional<std::string> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
  bool PrintDialog(PrintSettings&) override { return false; }
};

class MemoryClipboard : public IClipboard {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

class HeadlessDesktop : public IDesktop {
 public:
  void Beep() override {}
  bool OpenDocument(const std::string&) override { return false; }
};

// Holds the installed service without owning it: Set deletes neither the old nor the new one, and
// returns the old one so that a caller can put it back. The fallback is made at the first Get and
// kept until the program ends.
template <class I, class D> struct Slot {
  I* current = nullptr;
  I& Get() {
    static D* fallback = new D();
    return current ? *current : *fallback;
  }
  I* Set(I* s) {
    I* old = current;
    current = s;
    return old;
  }
};
Slot<IDialogService, HeadlessDialogs>& DialogSlot() {
  static Slot<IDialogService, HeadlessDialogs> s;
  return s;
}
Slot<IClipboard, MemoryClipboard>& ClipboardSlot() {
  static Slot<IClipboard, MemoryClipboard> s;
  return s;
}
Slot<IDesktop, HeadlessDesktop>& DesktopSlot() {
  static Slot<IDesktop, HeadlessDesktop> s;
  return s;
}

// Every dialog asked through Dialogs() is counted while it is open, whoever answers it: work that
// comes in from a timer meanwhile can tell that the user is being asked something.
int& OpenDialogs() {
  static int open = 0;
  return open;
}

// Counts a dialog as open while it lives.
struct OpenDialog {
  OpenDialog() { ++OpenDialogs(); }
  ~OpenDialog() { --OpenDialogs(); }
};

// The slot is read inside each call, so a reference kept from Dialogs() follows a later
// SetDialogService. The count drops in a destructor, so it is also right after a service throws,
// and a dialog opened from within another counts as two.
class CountingDialogs : public IDialogService {
 public:
  int Message(const MessageRequest& r) override {
    OpenDialog open;
    return DialogSlot().Get().Message(r);
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& r) override {
    OpenDialog open;
    return DialogSlot().Get().FileDialog(r);
  }
  bool PrintDialog(PrintSettings& s) override {
    OpenDialog open;
    return DialogSlot().Get().PrintDialog(s);
  }
};

const char* KindCaption(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning: return "Aviso";
    case TMsgDlgType::mtError: return "Erro";
    case TMsgDlgType::mtInformation: return "Informação";
    case TMsgDlgType::mtConfirmation: return "Confirmação";
    case TMsgDlgType::mtCustom: break;
  }
  return nullptr;
}

}  // namespace

IDialogService* SetDialogService(IDialogService* s) { return DialogSlot().Set(s); }
IClipboard* SetClipboard(IClipboard* c) { return ClipboardSlot().Set(c); }
IDesktop* SetDesktop(IDesktop* d) { return DesktopSlot().Set(d); }
IDialogService& Dialogs() {
  static CountingDialogs counting;
  return counting;
}
bool DialogShowing() { return OpenDialogs() > 0; }
IClipboard& Clipboard() { return ClipboardSlot().Get(); }
IDesktop& Desktop() { return DesktopSlot().Get(); }

int MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons, int) {
  MessageRequest r;
  r.text = text;
  const char* caption = KindCaption(kind);
  // mtCustom has no caption of its own and comes back as nullptr, which selects the application's
  // title.
  r.caption = caption ? caption : Application().Title;
  r.kind = kind;
  r.buttons = buttons;
  return Dialogs().Message(r);
}

void ShowMessage(const std::string& text) { MessageDlg(text, TMsgDlgType::mtCustom, mbOK); }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.messageBox = true;
  // The low four bits choose the buttons and the next four the icon, each as a number and not as
  // separate flags. MB_YESNO | MB_ICONQUESTION is 0x24: 4 here gives mbYesNo, and 0x20 below gives
  // mtConfirmation.
  switch (flags & 0x0F) {
    case MB_OKCANCEL: r.buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: r.buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: r.buttons = mbYesNoCancel; break;
    case MB_YESNO: r.buttons = mbYesNo; break;
    case MB_RETRYCANCEL: r.buttons = mbRetry | mbCancel; break;
    default: r.buttons = mbOK; break;
  }
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.kind = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: r.kind = TMsgDlgType::mtConfirmation; break;
    case MB_ICONWARNING: r.kind = TMsgDlgType::mtWarning; break;
    case MB_ICONINFORMATION: r.kind = TMsgDlgType::mtInformation; break;
    default: r.kind = TMsgDlgType::mtCustom; break;
  }
  return Dialogs().Message(r);
}

void Beep() { Desktop().Beep(); }
bool OpenInOtherProgram(const std::string& path) { return Desktop().OpenDocument(path); }

bool TOpenDialog::Execute() {
  FileDialogRequest r;
  r.title = Title;
  r.filter = Filter;
  r.defaultExt = DefaultExt;
  r.initialDir = InitialDir;
  r.fileName = FileName;
  r.save = save_;
  auto chosen = Dialogs().FileDialog(r);
  // A cancelled dialog leaves FileName as it was.
  if (!chosen) return false;
  std::string name = *chosen;
  size_t slash = name.find_last_of("/\\");
  size_t dot = name.rfind('.');
  // A dot counts only in the last part of the path. In "/data.v1/report" the dot is at 5 and the
  // last slash at 8, so DefaultExt "xlsx" is added; "report." has its dot and stays as typed.
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!hasExt && !DefaultExt.empty()) name += "." + DefaultExt;
  FileName = name;
  return true;
}

}  // namespace ui
