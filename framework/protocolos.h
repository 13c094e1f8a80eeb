#pragma once
// The house's protocols, where a screen stands: every base form derives from TF_Form5 and so
// offers them to its descendants. Each is written once below platform/; here they take the
// screen's own words (this form as the owner, the shared database by default).
//
//   a form for one modal showing        MostraUmaVez<Form>(...)            (ui::ShowModalOnce)
//   a save all or nothing                EmTransacao(...)                  (db::RunInTransaction)
//   a transaction for one scope          db::Transaction<db::TDatabase> t(BaseCompartilhada())
//   an undo that cannot fail             core::ScopeExit
//   work afterwards that can fail        ui::Afterwards (its failure reaches the error form)
//   a file written whole or not at all   core::AtomicFile
#include <concepts>
#include <functional>
#include <utility>

#include "platform/core/atomic_file.h"
#include "platform/core/scope_exit.h"
#include "platform/db/transaction.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/forms.h"
#include "platform/ui/modal_form.h"

namespace db {
class TQuery;
}

namespace framework {

// The database of the screens (the shared data module's).
db::TDatabase& BaseCompartilhada();
// The database a query runs on: the component it names, or the one of its database name.
db::TDatabase& BaseDe(db::TQuery& query);

// `work` all or nothing on `database`: see db::RunInTransaction (an open transaction is joined).
void EmTransacao(db::TDatabase& database, const std::function<void()>& work, const std::function<void()>& undo = {});

// A form of class Form owned by `owner` (what its constructor takes), made for one modal showing
// and freed however it ends: `setUp(form)` before the showing, `answer(form)` after it (by default
// its modal result).
template <class Form, class Owner, class SetUp = ui::NoSetUp, class Answer = ui::ModalResultOf>
  requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
decltype(auto) MostraUmaVez(Owner* owner, SetUp setUp = {}, Answer answer = {}) {
  return ui::ShowModalOnce(ui::CreateForm<Form>(owner), std::move(setUp), std::move(answer));
}
// The same for a form the screens reach through `variavel` while it lives (cleared when freed).
template <class Form, class Owner, class SetUp = ui::NoSetUp, class Answer = ui::ModalResultOf>
  requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
decltype(auto) MostraUmaVez(Form*& variavel, Owner* owner, SetUp setUp = {}, Answer answer = {}) {
  return ui::ShowModalOnce(variavel, ui::CreateForm<Form>(owner), std::move(setUp), std::move(answer));
}

// The root of the base forms: the protocols with this form as the owner.
class TF_Form5 : public ui::TForm {
 public:
  explicit TF_Form5(ui::TComponent* owner) : ui::TForm(owner) {}

 protected:
  template <class Form, class SetUp = ui::NoSetUp, class Answer = ui::ModalResultOf>
    requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
  decltype(auto) MostraUmaVez(SetUp setUp = {}, Answer answer = {}) {
    return framework::MostraUmaVez<Form>(this, std::move(setUp), std::move(answer));
  }
  template <class Form, class SetUp = ui::NoSetUp, class Answer = ui::ModalResultOf>
    requires std::invocable<SetUp&, Form&> && std::invocable<Answer&, Form&>
  decltype(auto) MostraUmaVez(Form*& variavel, SetUp setUp = {}, Answer answer = {}) {
    return framework::MostraUmaVez<Form>(variavel, this, std::move(setUp), std::move(answer));
  }
  // On the shared database.
  void EmTransacao(const std::function<void()>& work, const std::function<void()>& undo = {}) {
    framework::EmTransacao(BaseCompartilhada(), work, undo);
  }
  void EmTransacao(db::TDatabase& database, const std::function<void()>& work,
                   const std::function<void()>& undo = {}) {
    framework::EmTransacao(database, work, undo);
  }
};

}  // namespace framework
