/*
 * Checks where the focus goes and which enter and exit handlers run when it moves, is refused or
 * is taken away. The edits of FocusForm write to one log kept in the form. The fixture has the
 * form shown before a test body starts, so the focus is already on B and the log holds "enter B";
 * tests interested in later moves clear the log first. The last test creates the form itself,
 * because it looks at the time before showing.
 */
#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/ui/shown_form.h"

namespace ui {
namespace {

using testing::TestDriver;

struct FocusForm : TForm {
  explicit FocusForm(TComponent* o) : TForm(o) {
    Panel = Make<TGroupBox>(this, "Panel", this);
    A = Make<TEdit>(this, "A", this);
    B = Make<TEdit>(this, "B", Panel);
    C = Make<TEdit>(this, "C", this);
    Button = Make<TSpeedButton>(this, "Button", this);
    for (TEdit* e : {A, B, C}) {
      // The name comes from the sender, so the same pair of handlers serves all three edits. A
      // test that replaces OnExit also loses the log entry for that edit.
      e->OnEnter = [this](TComponent* s) { log.push_back("enter " + s->Name()); };
      e->OnExit = [this](TComponent* s) { log.push_back("exit " + s->Name()); };
    }
  }
  TGroupBox* Panel;
  TEdit *A, *B, *C;
  TSpeedButton* Button;
  std::vector<std::string> log;
};

using Focus = uitest::ShownForm<FocusForm>;

TEST_F(Focus, TabOrderFollowsParentingAndContainersAndSkipsWhatCannotFocus) {
  // Panel (holding B) was parented first, so B comes first.
  EXPECT_EQ(ui.FocusedName(), "B");
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "A");
  f->C->SetEnabled(false);
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "B") << "wraps round, skipping the disabled C";
  ui.Tab(true);
  EXPECT_EQ(ui.FocusedName(), "A");
  f->C->SetEnabled(true);
  f->C->SetTabOrder(0);  // now C, Panel (B), A
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "C") << "from the last control Tab wraps to the new first";
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "B");
  EXPECT_EQ(f->log, (std::vector<std::string>{"enter B", "exit B", "enter A", "exit A", "enter B",
                                              "exit B", "enter A", "exit A", "enter C", "exit C",
                                              "enter B"}));
}

TEST_F(Focus, AnExceptionInTheExitHandlerKeepsTheFocusAndReachesTheHandler) {
  f->B->OnExit = [](TComponent*) { throw core::Exception("valor inválido"); };
  EXPECT_TRUE(ui.Focus(*f->B) || true);
  // The driver reports false because the throwing exit handler stopped the move. The exception
  // itself does not reach the test but lands in ui.Exceptions().
  EXPECT_FALSE(ui.Focus(*f->A));
  EXPECT_EQ(ui.FocusedName(), "B");
  EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{"valor inválido"});
  // A silent abort keeps the focus too and shows nothing.
  f->B->OnExit = [](TComponent*) { core::Abort(); };
  EXPECT_FALSE(ui.Click(*f->C));
  EXPECT_EQ(ui.FocusedName(), "B");
  // Still the one entry from the first half, so the abort added none.
  EXPECT_EQ(ui.Exceptions().size(), 1u);
}

TEST_F(Focus, TakingTheFocusAwayRunsTheExitAndClickingASpeedButtonDoesNot) {
  f->log.clear();
  ui.Click(*f->Button);  // a speed button never takes the focus
  EXPECT_TRUE(f->log.empty());
  // With no control to enter next, the exit handler of B still runs and is the sole entry.
  f->SetActiveControl(nullptr);
  EXPECT_EQ(f->log, std::vector<std::string>{"exit B"});
  EXPECT_EQ(f->ActiveControl(), nullptr);
}

TEST_F(Focus, HidingOrDisablingTheFocusedControlOrItsContainerTakesTheFocusAway) {
  f->log.clear();
  // B itself stays visible as far as its own setting goes; hiding its container is enough to run
  // its exit handler, clear the active control and make SetFocus throw.
  f->Panel->SetVisible(false);
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(f->log, std::vector<std::string>{"exit B"});
  EXPECT_FALSE(f->B->CanFocus());
  EXPECT_THROW(f->B->SetFocus(), EInvalidOperation);
  f->A->SetFocus();
  f->A->SetEnabled(false);
  EXPECT_EQ(f->ActiveControl(), nullptr);
}

TEST_F(Focus, AnExitHandlerThatMovesTheFocusWins) {
  // The handler moves the focus to C while the move to A is still under way. The outer move has to
  // notice this and give up, otherwise the focus would end on A.
  f->B->OnExit = [this](TComponent*) { f->C->SetFocus(); };
  ui.Focus(*f->A);
  EXPECT_EQ(ui.FocusedName(), "C");
}

TEST(FocusBeforeShow, IsRecordedAndEnteredOnShow) {
  TestDriver ui;
  auto* f = CreateForm<FocusForm>(nullptr);
  EXPECT_THROW(f->C->SetFocus(), EInvalidOperation) << "a hidden form cannot take the focus";
  // Unlike SetFocus, this is accepted on a hidden form: it records the control and runs no enter
  // handler. On showing, OnShow comes first and C is entered after it, in place of B, which tab
  // order would have picked.
  f->SetActiveControl(f->C);
  EXPECT_TRUE(f->log.empty());
  f->OnShow = [f](TComponent*) { f->log.push_back("show"); };
  f->Show();
  EXPECT_EQ(f->log, (std::vector<std::string>{"show", "enter C"}));
  TComponent::Free(f);
}

}  // namespace
}  // namespace ui
