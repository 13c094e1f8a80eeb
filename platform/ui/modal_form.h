#pragma once
// A form made for one modal showing: set up, shown, its answer read, and freed however a step
// ends. The form is made by the caller (CreateForm, or Make for a named one) in the argument, so a
// form whose making fails is neither shown nor freed here and its error goes on as it is.
#include <concepts>
#include <utility>

#include "platform/core/scope_exit.h"
#include "platform/ui/forms.h"

namespace ui {

// No set-up before the showing.
struct NoSetUp {
  void operator()(TCustomForm&) const {}
};
// The answer read after the showing: the modal result.
struct ModalResultOf {
  TModalResult operator()(TCustomForm& form) const { return form.ModalResult(); }
};

// `setUp(form)` runs before ShowModal and `answer(form)` after it, while the form still lives; what
// `answer` returns is returned.
template <class Form, class SetUp = NoSetUp, class Answer = ModalResultOf>
  requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
decltype(auto) ShowModalOnce(Form* made, SetUp setUp = {}, Answer answer = {}) {
  core::ScopeExit free([made] { TComponent::Free(made); });
  setUp(*made);
  made->ShowModal();
  return answer(*made);
}

// The same for a form held in a variable the screens share while it lives: `variable` holds the
// made form and is cleared when the form is freed.
template <class Form, class SetUp = NoSetUp, class Answer = ModalResultOf>
  requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
decltype(auto) ShowModalOnce(Form*& variable, Form* made, SetUp setUp = {}, Answer answer = {}) {
  variable = made;
  core::ScopeExit free([&variable] { FreeAndNil(variable); });
  setUp(*made);
  made->ShowModal();
  return answer(*made);
}

}  // namespace ui
