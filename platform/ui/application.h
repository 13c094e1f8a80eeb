#pragma once
// The application object: owner of the shared forms, the exception handler that receives every
// exception escaping an event handler (the silent EAbort excepted), posted work (Release), the
// modal runner, and the title.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class TCustomForm;

// Runs a modal showing: returns once form.CheckModalResult() says the showing is over.
// The view runs an event loop; the test driver runs the test's script for the form.
class IModalRunner {
 public:
  virtual ~IModalRunner() = default;
  virtual void RunModal(TCustomForm& form) = 0;
};

using TExceptionEvent = std::function<void(TComponent* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  std::string Title = "estoquevendas";
  TCustomForm* MainForm = nullptr;

  // Receives every exception that escapes an event handler, except EAbort (dropped).
  // Unset, the exception's message is shown in an error dialog.
  TExceptionEvent OnException;
  // Call inside a catch block: routes the current exception.
  void HandleException(TComponent* sender);
  void ShowException(const std::exception& e);
  // Runs `action` as an event from the user would run: an exception goes to HandleException.
  // True when it finished without one.
  bool Run(TComponent* sender, const std::function<void()>& action);

  // Work to do once the current event is over (the original's posted messages).
  void Post(std::function<void()> work);
  // Frees the component at the next ProcessMessages unless it is gone by then.
  void ReleaseLater(TComponent* component);
  void ProcessMessages();

  IModalRunner* ModalRunner() const { return runner_; }
  IModalRunner* SetModalRunner(IModalRunner* runner);

  // Tells the observers about application-wide changes (the screen cursor).
  void NotifyChanged(Change what) { Changed(what); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<std::function<void()>> posted_;
  std::vector<TComponent*> releases_;
  IModalRunner* runner_ = nullptr;
};

// The one application object, built on first use.
TApplication& Application();

}  // namespace ui
