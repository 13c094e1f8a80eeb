/*
 * Stands in for the user in tests: it takes over the dialog service, modal runner, desktop and
 * clipboard, answers from queues filled beforehand and records what was asked. Message, file and
 * print answers are each used up in order, with a fixed reply when the queue is empty. Modal forms
 * are matched to scripts by class or form name. The previous services come back on destruction, so
 * drivers that overlap must end in reverse order of creation.
 */
#include "platform/ui/driver/driver.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/core/strings.h"

namespace ui::testing {

std::string DemangledName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(mangled);
}

TestDriver::TestDriver() {
  oldDialogs_ = SetDialogService(this);
  oldRunner_ = Application().SetModalRunner(this);
  oldDesktop_ = SetDesktop(this);
  oldClipboard_ = SetClipboard(this);
  oldHandler_ = Application().OnException;
  // Exceptions are kept as text for the test to inspect. The handler holds this, so it must be
  // replaced before the driver is gone.
  Application().OnException = [this](TComponent*, const std::exception& e) { exceptions_.push_back(e.what()); };
}

TestDriver::~TestDriver() {
  SetDialogService(oldDialogs_);
  Application().SetModalRunner(oldRunner_);
  SetDesktop(oldDesktop_);
  SetClipboard(oldClipboard_);
  Application().OnException = oldHandler_;
}

void TestDriver::Answer(int answer) { answers_.push_back(answer); }

std::vector<std::string> TestDriver::DialogTexts() const {
  std::vector<std::string> out;
  for (auto& d : dialogs_) out.push_back(d.request.text);
  return out;
}

std::vector<TestDriver::Dialog> TestDriver::Unanswered() const {
  std::vector<Dialog> out;
  for (auto& d : dialogs_)
    if (!d.scripted && d.request.buttons != mbOK) out.push_back(d);
  return out;
}

// A queued answer wins and isn't checked against the buttons shown. Otherwise the most cautious
// button is taken: Yes, No and Cancel gives mrCancel, Yes and No gives mrNo.
int TestDriver::Message(const MessageRequest& request) {
  Dialog d;
  d.request = request;
  if (!answers_.empty()) {
    d.answer = answers_.front();
    answers_.erase(answers_.begin());
    d.scripted = true;
  } else if (request.buttons & mbCancel) {
    d.answer = mrCancel;
  } else if (request.buttons & mbNo) {
    d.answer = mrNo;
  } else {
    d.answer = mrOk;
  }
  dialogs_.push_back(d);
  return d.answer;
}

void TestDriver::AnswerFile(std::optional<std::string> fileName) { fileAnswers_.push_back(std::move(fileName)); }

std::optional<std::string> TestDriver::FileDialog(const FileDialogRequest& request) {
  fileDialogs_.push_back(request);
  // An empty queue gives the same result as a queued nullopt.
  if (fileAnswers_.empty()) return std::nullopt;
  auto a = fileAnswers_.front();
  fileAnswers_.erase(fileAnswers_.begin());
  return a;
}

void TestDriver::AnswerPrint(bool ok) {
  printAnswers_.push_back([ok](PrintSettings&) { return ok; });
}

void TestDriver::ChoosePrint(std::function<void(PrintSettings&)> choose) {
  printAnswers_.push_back([choose = std::move(choose)](PrintSettings& s) {
    choose(s);
    return true;
  });
}

bool TestDriver::PrintDialog(PrintSettings& settings) {
  ++printDialogs_;
  // Copied before the answer runs, so it shows the settings as offered, not as chosen.
  printShown_ = settings;
  if (printAnswers_.empty()) return false;
  // Taken off the queue before it is called, so an answer that itself queues or opens another
  // print dialog finds the queue in order.
  auto answer = std::move(printAnswers_.front());
  printAnswers_.erase(printAnswers_.begin());
  return answer(settings);
}

void TestDriver::ExpectModal(const std::string& classOrName, Script script) {
  expected_.emplace_back(classOrName, std::move(script));
}

void TestDriver::OnModal(const std::string& classOrName, Script script) {
  // The upper-case key makes matching ignore case; registering the same name again replaces the
  // script.
  persistent_[core::UpperCase(classOrName)] = std::move(script);
}

// One-time scripts come first, in the order they were added, then lasting ones by class, then by
// form name, then the fallback, which may be empty.
TestDriver::Script TestDriver::FindScript(const TCustomForm& form) {
  const std::string cls = form.ClassName();
  for (auto it = expected_.begin(); it != expected_.end(); ++it)
    if (core::SameText(it->first, cls) || core::SameText(it->first, form.Name())) {
      // Moved out first, because erasing destroys the entry.
      Script s = std::move(it->second);
      expected_.erase(it);
      return s;
    }
  if (auto it = persistent_.find(core::UpperCase(cls)); it != persistent_.end()) return it->second;
  if (auto it = persistent_.find(core::UpperCase(form.Name())); it != persistent_.end()) return it->second;
  return fallback_;
}

// Runs the form's script in place of a modal loop and returns once the form has a modal result.
void TestDriver::RunModal(TCustomForm& form) {
  modalLog_.push_back(form.ClassName());
  Script script = FindScript(form);
  if (script) {
    // As the modal loop would: what escapes the script goes to the application's handler.
    Application().Run(&form, [&] { script(form); });
    // Lets work posted by the script finish before the result is checked.
    Application().ProcessMessages();
  } else {
    unscripted_.push_back(form.ClassName());
  }
  if (form.CheckModalResult()) return;
  // Left open: the window's close box, as a user would end it.
  Application().Run(&form, [&] { form.Close(); });
  if (form.CheckModalResult()) return;
  // A form that stays open even after Close would leave the caller waiting, so the test fails here
  // by name.
  throw std::logic_error("the modal form " + form.ClassName() + " refused to close after its script");
}

bool TestDriver::OpenDocument(const std::string& path) {
  opened_.push_back(path);
  return !failOpen_;
}

std::string TestDriver::FocusedName() const {
  TWinControl* c = Screen().ActiveControl();
  return c ? c->Name() : std::string();
}

}  // namespace ui::testing
