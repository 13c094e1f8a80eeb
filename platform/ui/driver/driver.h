#pragma once
// The test driver: while it lives it answers message and file dialogs from queues and records
// them, runs the test's script when a form is shown modally, counts beeps, keeps opened files and
// the clipboard, and offers the user's actions (click, keys, typing, focus) in short form.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/services.h"

namespace ui::testing {

class TestDriver : public IDialogService, public IModalRunner, public IDesktop, public IClipboard {
 public:
  TestDriver();
  ~TestDriver() override;
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  // ---- message dialogs -------------------------------------------------------------------------
  struct Dialog {
    MessageRequest request;
    int answer = mrNone;
    bool scripted = false;  // answered from the queue
  };
  // The next dialogs are answered in this order. A notice with only an OK button needs no
  // queued answer (it is taken as read); a question without one gets its most cautious answer
  // (Cancel, else No) and is listed by Unanswered().
  void Answer(int answer);
  const std::vector<Dialog>& Dialogs() const { return dialogs_; }
  std::vector<std::string> DialogTexts() const;
  const Dialog* LastDialog() const { return dialogs_.empty() ? nullptr : &dialogs_.back(); }
  std::vector<Dialog> Unanswered() const;
  size_t PendingAnswers() const { return answers_.size(); }
  void ClearDialogs() { dialogs_.clear(); }

  // ---- file and print dialogs ------------------------------------------------------------------
  void AnswerFile(std::optional<std::string> fileName);  // nullopt: cancelled
  const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
  // The next print dialog is confirmed as shown (true) or cancelled (false); or confirmed with
  // what `choose` sets.
  void AnswerPrint(bool ok);
  void ChoosePrint(std::function<void(PrintSettings&)> choose);
  int PrintDialogs() const { return printDialogs_; }
  // What the last print dialog was shown with.
  const PrintSettings& PrintShown() const { return printShown_; }

  // ---- modal forms -----------------------------------------------------------------------------
  using Script = std::function<void(TCustomForm&)>;
  // Runs for the next modal showing of a form of that class or name (first registered first);
  // OnModal runs for every showing that no Expect script claims.
  void ExpectModal(const std::string& classOrName, Script script);
  void OnModal(const std::string& classOrName, Script script);
  template <class T> void ExpectModal(std::function<void(T&)> script) {
    ExpectModal(ClassKey<T>(), [script](TCustomForm& f) { script(dynamic_cast<T&>(f)); });
  }
  template <class T> void OnModal(std::function<void(T&)> script) {
    OnModal(ClassKey<T>(), [script](TCustomForm& f) { script(dynamic_cast<T&>(f)); });
  }
  // Runs for every showing that neither kind of script above claims.
  void OnAnyModal(Script script) { fallback_ = std::move(script); }
  // Class names of the forms shown modally, in order; and those that had no script (closed as
  // by the window's close box).
  const std::vector<std::string>& ModalLog() const { return modalLog_; }
  const std::vector<std::string>& Unscripted() const { return unscripted_; }

  // ---- the user's actions (see ui::input) --------------------------------------------------------
  bool Click(TControl& c) { return input::Click(c); }
  bool DblClick(TControl& c) { return input::DblClick(c); }
  bool Focus(TWinControl& c) { return input::Focus(c); }
  bool Key(Word key, TShiftState shift = ssNone) { return input::Key(key, shift); }
  bool Type(std::string_view text) { return input::Type(text); }
  bool Enter() { return Key(VK_RETURN); }
  bool Escape() { return Key(VK_ESCAPE); }
  bool Tab(bool backward = false) { return Key(VK_TAB, backward ? ssShift : ssNone); }
  // The name of the screen's focused control ("" when none).
  std::string FocusedName() const;

  // ---- desktop ---------------------------------------------------------------------------------
  int Beeps() const { return beeps_; }
  const std::vector<std::string>& OpenedDocuments() const { return opened_; }
  void FailOpening(bool fail) { failOpen_ = fail; }
  std::string ClipboardText() const { return clipboard_; }

  // ---- the application's exception handler -------------------------------------------------------
  // Unless the test installs its own, the driver records what reaches the handler.
  const std::vector<std::string>& Exceptions() const { return exceptions_; }

  // The interfaces' side.
  int Message(const MessageRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  bool PrintDialog(PrintSettings& settings) override;
  void RunModal(TCustomForm& form) override;
  void Beep() override { ++beeps_; }
  bool OpenDocument(const std::string& path) override;
  void SetText(const std::string& text) override { clipboard_ = text; }
  std::string Text() const override { return clipboard_; }

 private:
  template <class T> static std::string ClassKey();
  Script FindScript(const TCustomForm& form);

  std::vector<int> answers_;
  std::vector<Dialog> dialogs_;
  std::vector<std::optional<std::string>> fileAnswers_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<std::function<bool(PrintSettings&)>> printAnswers_;
  int printDialogs_ = 0;
  PrintSettings printShown_;
  std::vector<std::pair<std::string, Script>> expected_;
  std::map<std::string, Script> persistent_;
  Script fallback_;
  std::vector<std::string> modalLog_, unscripted_;
  int beeps_ = 0;
  std::vector<std::string> opened_;
  bool failOpen_ = false;
  std::string clipboard_;
  std::vector<std::string> exceptions_;

  IDialogService* oldDialogs_;
  IModalRunner* oldRunner_;
  IDesktop* oldDesktop_;
  IClipboard* oldClipboard_;
  TExceptionEvent oldHandler_;
};

std::string DemangledName(const char* mangled);
template <class T> std::string TestDriver::ClassKey() {
  std::string full = DemangledName(typeid(T).name());
  size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace ui::testing
