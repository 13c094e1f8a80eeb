/*
 * Follows forms through creation, showing, modal runs, closing and destruction, and checks the
 * handlers called on the way. A modal test registers a script with ExpectModal before calling
 * ShowModal, which runs that script while the form is up and then returns the modal result. A form
 * that no script claims is closed as by its close box and listed in Unscripted(). Screen() and
 * Application() are shared by all forms and give the active form, the list of forms and the
 * message turn.
 */
#include "platform/ui/forms.h"

#include <gtest/gtest.h>

#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

// A small plain form: two edits, a memo, a close button and a context menu with Esc.
class TF_Plain : public TForm {
 public:
  explicit TF_Plain(TComponent* owner) : TForm(owner) {
    SetName("F_Plain");
    Edit1 = Make<TEdit>(this, "Edit1", this);
    Edit2 = Make<TEdit>(this, "Edit2", this);
    Memo1 = Make<TMemo>(this, "Memo1", this);
    B_Sair = Make<TSpeedButton>(this, "B_Sair", this);
    PopupMenu3 = Make<TPopupMenu>(this, "PopupMenu3");
    Sair1 = PopupMenu3->AddItem(this, "Sair1", "&Sair", TextToShortCut("Esc"));
    // Attaching the menu to the form is what lets Esc find Sair1 while one of the edits has the
    // focus.
    SetPopupMenu(PopupMenu3);
    SetKeyPreview(true);
    B_Sair->OnClick = [this](TComponent*) { log.push_back("B_Sair"); Close(); };
    // Presses the button instead of calling Close, so key and mouse share one path and both leave
    // "B_Sair" in the log.
    Sair1->OnClick = [this](TComponent*) { B_Sair->Click(); };
  }
  TEdit* Edit1;
  TEdit* Edit2;
  TMemo* Memo1;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;
  std::vector<std::string> log;
};

TEST(Form, ShowModalRunsTheScriptAndReturnsItsResult) {
  TestDriver ui;
  auto* f = CreateForm<TF_Plain>(nullptr);
  ui.ExpectModal<TF_Plain>([&](TF_Plain& form) {
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(Screen().ActiveForm(), &form);
    EXPECT_EQ(form.ActiveControl(), form.Edit1);  // the first control in tab order has the focus
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  // ShowModal hides the form but does not destroy it, so the caller still has to free it.
  EXPECT_FALSE(f->Visible());
  // The log holds the class name; the component's own name is F_Plain.
  EXPECT_EQ(ui.ModalLog(), std::vector<std::string>{"TF_Plain"});
  TComponent::Free(f);
}

TEST(Form, EscClosesAPlainFormThroughItsCloseButton) {
  TestDriver ui;
  auto* f = CreateForm<TF_Plain>(nullptr);
  ui.ExpectModal<TF_Plain>([&](TF_Plain& form) { ui.Escape(); });
  // The form sets no result of its own: closing it while modal is what yields mrCancel.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->log, std::vector<std::string>{"B_Sair"});
  EXPECT_TRUE(ui.Unscripted().empty());
  TComponent::Free(f);
}

TEST(Form, OnCloseQueryVetoesAndOnCloseCanRefuse) {
  TestDriver ui;
  auto* f = CreateForm<TF_Plain>(nullptr);
  int asked = 0;
  // At the first close asked becomes 1, and 1 > 1 is false, so the form stays. At the second, 2 >
  // 1 lets it go.
  f->OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = ++asked > 1; };
  ui.ExpectModal<TF_Plain>([&](TF_Plain& form) {
    ui.Click(*form.B_Sair);
    EXPECT_TRUE(form.Visible()) << "the first close is vetoed";
    EXPECT_EQ(form.ModalResult(), mrNone);
    ui.Click(*form.B_Sair);
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);

  // Non-modal: OnClose with caNone keeps the form; caFree releases it at the next message turn.
  f->OnCloseQuery = nullptr;
  f->Show();
  TCloseAction next = TCloseAction::caNone;
  // Reads next when the form closes, so changing that variable switches the answer from caNone to
  // caFree without a new handler.
  f->OnClose = [&](TComponent*, TCloseAction& a) { a = next; };
  f->Close();
  EXPECT_TRUE(f->Visible());
  next = TCloseAction::caFree;
  bool destroyed = false;
  f->OnDestroy = [&](TComponent*) { destroyed = true; };
  f->Close();
  EXPECT_FALSE(destroyed);
  // The form is destroyed here and not inside Close, so code still running in one of its handlers
  // keeps a live object. After this line f is dangling, which is why the test has no Free.
  Application().ProcessMessages();
  EXPECT_TRUE(destroyed);
}

TEST(Form, ModalResultSetByTheShowHandlerClosesAtOnce) {
  TestDriver ui;
  auto* f = CreateForm<TF_Plain>(nullptr);
  // The result is already set when the modal run would begin, so ShowModal returns it and the
  // registered script is left unrun.
  f->OnShow = [&](TComponent*) { f->SetModalResult(mrOk); };
  bool ran = false;
  ui.ExpectModal<TF_Plain>([&](TF_Plain&) { ran = true; });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_FALSE(ran);
  TComponent::Free(f);
}

TEST(Form, NestedModalsAndAnUnscriptedFormClosedAsByTheCloseBox) {
  TestDriver ui;
  auto* outer = CreateForm<TF_Plain>(nullptr);
  // Owned by outer, so the single Free at the end releases both forms.
  auto* inner = CreateForm<TForm>(outer);
  inner->SetName("F_Inner");
  // Starts with a value other than mrCancel, so the later check proves that the inner ShowModal
  // returned it.
  TModalResult innerResult = -1;
  ui.ExpectModal<TF_Plain>([&](TF_Plain& form) {
    innerResult = inner->ShowModal();
    EXPECT_EQ(Screen().ActiveForm(), &form) << "the outer form is active again";
    form.SetModalResult(mrYes);
  });
  EXPECT_EQ(outer->ShowModal(), mrYes);
  EXPECT_EQ(innerResult, mrCancel);
  EXPECT_EQ(ui.Unscripted(), std::vector<std::string>{"TForm"});
  TComponent::Free(outer);
}

TEST(Form, InputToAFormUnderAModalFormIsRefused) {
  TestDriver ui;
  auto* below = CreateForm<TF_Plain>(nullptr);
  below->Show();
  auto* top = CreateForm<TF_Plain>(nullptr);
  top->SetName("F_Top");
  // Chosen by component name, since both forms are of class TF_Plain and the class would not tell
  // them apart.
  ui.ExpectModal("F_Top", [&](TCustomForm&) {
    EXPECT_FALSE(ui.Click(*below->B_Sair));
    EXPECT_TRUE(below->log.empty());
  });
  top->ShowModal();
  TComponent::Free(top);
  TComponent::Free(below);
}

TEST(Form, CreateAndDestroyHandlersRunAndTheirErrorsGoToTheApplication) {
  TestDriver ui;
  struct TF_Failing : TForm {
    explicit TF_Failing(TComponent* o) : TForm(o) {
      // Set in the constructor so that the handler is in place when CreateForm calls it. Its
      // exception goes to the application, and CreateForm still returns a form that can be freed.
      OnCreate = [](TComponent*) { throw core::Exception("no create"); };
      OnDestroy = [](TComponent*) { throw core::Exception("no destroy"); };
    }
  };
  auto* f = CreateForm<TF_Failing>(nullptr);
  TComponent::Free(f);
  EXPECT_EQ(ui.Exceptions(), (std::vector<std::string>{"no create", "no destroy"}));
}

TEST(Form, OwnerFreesOwnedFormsWithTheirDestroyHandler) {
  auto* owner = new TComponent(nullptr);
  auto* f = CreateForm<TF_Plain>(owner);
  bool destroyed = false;
  f->OnDestroy = [&](TComponent*) { destroyed = true; };
  delete owner;
  EXPECT_TRUE(destroyed);
  // The form is gone by now, so f serves as a bare address to look for in the list and must not be
  // dereferenced.
  EXPECT_TRUE(std::find(Screen().Forms().begin(), Screen().Forms().end(), f) == Screen().Forms().end());
}

}  // namespace
}  // namespace ui
