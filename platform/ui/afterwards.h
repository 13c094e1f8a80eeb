#pragma once
// Something to do once a scope is over, by return or by exception, that can itself fail: the
// items read again after a dialog, a work table emptied after a statement.
//
// A failure of the action is the user's to know: when nothing else is failing it goes to the
// application's exception handler, as an event's would, and the caller goes on. While another
// exception is already on its way out, that one is what the user reads, and the action's own
// failure is dropped. The destructor never throws.
//
// What cannot fail (a flag cleared, controls enabled again) needs no more than core::ScopeExit.
#include <functional>

namespace ui {

class TComponent;

class Afterwards {
 public:
  // `sender` is named to the handler as the event's sender would be.
  explicit Afterwards(std::function<void()> action, TComponent* sender = nullptr);
  ~Afterwards();
  Afterwards(const Afterwards&) = delete;
  Afterwards& operator=(const Afterwards&) = delete;

  // The action is not wanted any more.
  void Release() noexcept { action_ = nullptr; }

 private:
  std::function<void()> action_;
  TComponent* sender_;
};

}  // namespace ui
