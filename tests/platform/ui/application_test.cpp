/*
 * Exercises how the application object deals with failures and deferred work, using a test driver
 * in place of a user for clicks and dialogs. Exceptions that escape an event go to the shared
 * `OnException` handler, or to an error dialog when none is set. That handler outlives a single
 * test, so tests that depend on it set or clear it first. The remaining cases cover work run at
 * the end of a scope, work queued for the next message turn, and the hourglass cursor.
 */
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include "platform/ui/afterwards.h"

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

TEST(Application, EveryEscapingExceptionReachesTheHandlerButEAbort) {
  TestDriver ui;
  TForm form(nullptr);
  auto* b = Make<TButton>(&form, "B", &form);
  form.Show();
  std::vector<std::string> seen;
  Application().OnException = [&](TComponent* sender, const std::exception& e) {
    seen.push_back(sender->Name() + ": " + e.what());
  };
  int step = 0;
  b->OnClick = [&](TComponent*) {
    // The counter advances before the throw, so each click takes the next case. The fourth matches
    // none and returns normally, which is why only that `Click` is true; the abort also makes
    // `Click` false but never reaches `seen`.
    switch (step++) {
      case 0: throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
      case 1: core::Abort();
      case 2: throw std::runtime_error("plain");
    }
  };
  EXPECT_FALSE(ui.Click(*b));
  EXPECT_FALSE(ui.Click(*b));
  EXPECT_FALSE(ui.Click(*b));
  EXPECT_TRUE(ui.Click(*b));
  EXPECT_EQ(seen, (std::vector<std::string>{"B: ORA-00942: table or view does not exist", "B: plain"}));
}

TEST(Application, WithoutAHandlerTheMessageIsShownAsAnError) {
  TestDriver ui;
  Application().OnException = nullptr;
  // There is no sender here, so the dialog text is the bare message.
  Application().Run(nullptr, [] { throw core::Exception("Falhou"); });
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Falhou");
  EXPECT_EQ(ui.Dialogs()[0].request.kind, TMsgDlgType::mtError);
}

// Work after a scope: its failure reaches the handler when the scope ended normally, and is
// dropped while another exception is on its way out (that one reaches the caller unchanged).
TEST(Application, WorkAfterAScopeReportsItsFailureUnlessSomethingElseIsFailing) {
  TestDriver ui;
  TForm form(nullptr);
  std::vector<std::string> seen;
  Application().OnException = [&](TComponent* sender, const std::exception& e) {
    seen.push_back((sender ? sender->Name() : std::string("-")) + ": " + e.what());
  };
  auto falha = [] { throw core::EDatabaseError("ORA-00942: table or view does not exist", 942); };
  struct Case {
    const char* name;
    std::function<void()> depois;
    std::function<void()> corpo;
    std::vector<std::string> seen;
    std::string escaped;
  } cases[] = {
      {"succeeds", [] {}, [] {}, {}, ""},
      {"fails after a normal end", falha, [] {}, {"F: ORA-00942: table or view does not exist"}, ""},
      {"fails while the body fails", falha, [] { throw core::Exception("o corpo"); }, {}, "o corpo"},
      {"fails while the body aborts", falha, [] { core::Abort(); }, {}, "Operation aborted"},
      {"aborts after a normal end", [] { core::Abort(); }, [] {}, {}, ""},
  };
  // The name has to be set before the loop, since the expected "F: " prefix comes from the guard's
  // sender.
  form.SetName("F");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    std::string escaped;
    try {
      // The guard is destroyed before the catch block is entered. If `corpo` threw, the deferred
      // work therefore runs during unwinding, where letting a second exception out would terminate
      // the program.
      Afterwards depois(c.depois, &form);
      c.corpo();
    } catch (const std::exception& e) {
      escaped = e.what();
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(escaped, c.escaped);
  }
  int ran = 0;
  {
    Afterwards depois([&] { ++ran; });
    // Releasing cancels the work, so the guard's end leaves `ran` at 0.
    depois.Release();
  }
  EXPECT_EQ(ran, 0) << "released work ran";
  // A guard that ends inside a destructor run by unwinding stays quiet too.
  seen.clear();
  // This guard is created and destroyed while the exception is already in flight. Comparing the
  // number of uncaught exceptions at its start and end would show no change and look like a normal
  // end, so the guard must also stay quiet in that case.
  struct Desfaz {
    std::function<void()> f;
    ~Desfaz() { Afterwards depois(f); }
  };
  try {
    Desfaz d{falha};
    throw core::Exception("fora");
  } catch (const core::Exception&) {
  }
  EXPECT_TRUE(seen.empty()) << ::testing::PrintToString(seen);
  // The handler captures the local `seen` by reference and must not outlive it.
  Application().OnException = nullptr;
}

TEST(Application, PostedWorkAndReleasesRunAtTheNextMessageTurnUnlessGone) {
  int ran = 0;
  Application().Post([&] { ++ran; });
  // `a` lives until its queued release runs; `b` is freed directly while its release is still
  // pending.
  auto* a = CreateForm<TForm>(nullptr);
  auto* b = CreateForm<TForm>(nullptr);
  a->Release();
  b->Release();
  TComponent::Free(b);  // freed before its turn: nothing is freed twice
  EXPECT_EQ(ran, 0);
  Application().ProcessMessages();
  EXPECT_EQ(ran, 1);
  auto& forms = Screen().Forms();
  // Only the pointer's value is compared, because the form is expected to be gone by now.
  EXPECT_TRUE(std::find(forms.begin(), forms.end(), a) == forms.end());
}

TEST(Application, CursorGuardRestoresTheCursorAlsoOnFailure) {
  // Clears what earlier cursor changes recorded, so the history holds just the guard's set and
  // restore.
  Screen().ClearCursorHistory();
  try {
    TCursorGuard hourglass;
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    throw core::Exception("x");
  } catch (const core::Exception&) {
  }
  EXPECT_EQ(Screen().Cursor(), crDefault);
  EXPECT_EQ(Screen().CursorHistory(), (std::vector<TCursor>{crHourGlass, crDefault}));
}

}  // namespace
}  // namespace ui
