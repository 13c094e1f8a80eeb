// A form made for one modal showing: set up before it, read after it, and freed (its variable
// cleared) however the showing ends.
#include "platform/ui/modal_form.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

// The caller sets asked and reads answered; the scripted user writes answered in between, so the
// text shows that both steps met the same live form.
class TF_Question : public TForm {
 public:
  explicit TF_Question(TComponent* owner) : TForm(owner) { SetName("F_Question"); }
  std::string asked;
  std::string answered;
};

// Passed to ShowModalOnce, which fills it for the showing and must leave it null, so each case
// starts from a null variable.
TF_Question* F_Question = nullptr;

enum class FailsIn { nothing, setUp, showing, answer };

struct ModalForm : ::testing::Test {
  TestDriver ui;
  bool destroyed = false;
  // OnDestroy raises a flag in the fixture, so a test can tell the form was freed without touching
  // its pointer. With showFails the error comes from OnShow, inside the showing itself.
  TF_Question* Made(bool showFails = false) {
    auto* f = CreateForm<TF_Question>(nullptr);
    f->OnDestroy = [this](TComponent*) { destroyed = true; };
    if (showFails) f->OnShow = [](TComponent*) { throw std::runtime_error("showing"); };
    return f;
  }
  // Must run before the form is shown. Pass false when the form goes in a local pointer, as
  // F_Question is then not set.
  void Script(bool shared = true) {
    ui.ExpectModal<TF_Question>([shared](TF_Question& f) {
      if (shared) {
        EXPECT_EQ(F_Question, &f) << "the shared variable holds the form while it is shown";
      }
      f.answered = "answer to " + f.asked;
      f.SetModalResult(mrOk);
    });
  }
};

TEST_F(ModalForm, IsFreedAndItsVariableClearedHoweverTheShowingEnds) {
  const struct {
    FailsIn fails;
    const char* error;
  } cases[] = {{FailsIn::nothing, ""}, {FailsIn::setUp, "setUp"}, {FailsIn::showing, "showing"}, {FailsIn::answer, "answer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    destroyed = false;
    // When setUp or showing fails, the form never reaches the scripted user, so no script is
    // queued for those cases.
    if (c.fails == FailsIn::nothing || c.fails == FailsIn::answer) Script();
    std::string got, error;
    try {
      got = ShowModalOnce(
          F_Question, Made(c.fails == FailsIn::showing),
          [&](TF_Question& f) {
            if (c.fails == FailsIn::setUp) throw std::runtime_error("setUp");
            f.asked = "question";
          },
          [&](TF_Question& f) {
            if (c.fails == FailsIn::answer) throw std::runtime_error("answer");
            return f.answered;
          });
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << "the step's own error goes on";
    // A throw skips the assignment, so got stays empty even in the answer case, where the user had
    // already answered.
    EXPECT_EQ(got, c.fails == FailsIn::nothing ? "answer to question" : "");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(F_Question, nullptr);
  }
  EXPECT_TRUE(ui.Unscripted().empty());
}

TEST_F(ModalForm, WithoutSetUpOrAnswerReturnsTheModalResult) {
  Script(false);
  auto* local = Made();
  EXPECT_EQ(ShowModalOnce(local), mrOk);
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace ui
