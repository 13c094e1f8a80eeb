#include "platform/ui/afterwards.h"

#include <exception>

#include "platform/ui/application.h"

namespace ui {

Afterwards::Afterwards(std::function<void()> action, TComponent* sender)
    : action_(std::move(action)), sender_(sender) {}

Afterwards::~Afterwards() {
  if (!action_) return;
  // Any exception on its way out, also one that only passes through the scope that holds this
  // guard, is an error the user is going to read.
  const bool somethingElseFailing = std::uncaught_exceptions() > 0;
  try {
    action_();
  } catch (...) {
    if (somethingElseFailing) return;
    try {
      Application().HandleException(sender_);
    } catch (...) {
      // the handler's own failure has nowhere else to go
    }
  }
}

}  // namespace ui
