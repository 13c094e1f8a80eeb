/*
 * Holds the one application object, through which failures and deferred work pass. Run catches
 * what an action throws and hands it to HandleException, which prefers the OnException handler and
 * falls back on a message box. Posted work and components to be freed wait in two queues until
 * ProcessMessages empties them, each item under Run so that one failure does not stop the rest.
 */
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/ui/services.h"

namespace ui {

TApplication& Application() {
  // Never destroyed: the library's start-up and shut-down reach it from load-time code.
  static TApplication* app = new TApplication();
  return *app;
}

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

void TApplication::HandleException(TComponent* sender) {
  try {
    // Throws the current exception again to sort it by type, so this must be called from inside a
    // catch block; elsewhere it would end the program.
    throw;
  } catch (const core::EAbort&) {
    // the silent abort: a handler stopped on purpose, after telling the user itself
  } catch (const std::exception& e) {
    if (!OnException) return ShowException(e);
    try {
      OnException(sender, e);
    } catch (...) {
      ShowException(e);  // a failing handler must not lose the original error
    }
  } catch (...) {
    core::Exception e("Unknown exception");
    if (OnException) {
      try {
        OnException(sender, e);
        return;
      } catch (...) {
      }
    }
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  MessageBox(e.what(), Title, MB_OK | MB_ICONSTOP);
}

bool TApplication::Run(TComponent* sender, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (...) {
    HandleException(sender);
    return false;
  }
}

void TApplication::Post(std::function<void()> work) { posted_.push_back(std::move(work)); }

void TApplication::ReleaseLater(TComponent* component) {
  if (!component || std::find(releases_.begin(), releases_.end(), component) != releases_.end()) return;
  releases_.push_back(component);
  // A component destroyed before its turn is taken off the queue by Notification, so it is not
  // freed twice.
  component->FreeNotification(this);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove)
    releases_.erase(std::remove(releases_.begin(), releases_.end(), component), releases_.end());
}

void TApplication::ProcessMessages() {
  while (!posted_.empty() || !releases_.empty()) {
    // Work may post more work. Taking the list first keeps the loop's vector unchanged, and the
    // additions run in the next round.
    auto work = std::move(posted_);
    posted_.clear();
    for (auto& w : work) Run(this, w);
    while (!releases_.empty()) {
      TComponent* c = releases_.front();
      // Taken off before the free, which may itself remove other components from the queue; the
      // front is therefore read afresh each time.
      releases_.erase(releases_.begin());
      c->RemoveFreeNotification(this);
      Run(this, [c] { TComponent::Free(c); });
    }
  }
}

IModalRunner* TApplication::SetModalRunner(IModalRunner* runner) {
  IModalRunner* old = runner_;
  runner_ = runner;
  // The former runner is returned so that a caller can put it back afterwards.
  return old;
}

}  // namespace ui
