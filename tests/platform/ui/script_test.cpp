// Scripts of user actions on a small form and the dialog it opens modally.
#include "platform/ui/testing/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/stdctrls.h"

namespace ui {
namespace {

using testing::ScriptFailure;
using testing::ScriptRunner;

class TChild : public TForm {
 public:
  explicit TChild(TComponent* owner) : TForm(owner) {
    SetName("Child");
    SetCaption("Filho");
    EditC = Make<TEdit>(this, "EditC", this);
    B_OK = Make<TButton>(this, "B_OK", this);
    B_OK->SetModalResult(mrOk);
  }
  TEdit* EditC;
  TButton* B_OK;
};

class TMain : public TForm {
 public:
  explicit TMain(TComponent* owner) : TForm(owner) {
    SetName("Main");
    SetCaption("Principal");
    Edit1 = Make<TEdit>(this, "Edit1", this);
    Check1 = Make<TCheckBox>(this, "Check1", this);
    Radio1 = Make<TRadioGroup>(this, "Radio1", this);
    Radio1->SetItems({"&Um", "Dois"});
    Result = Make<TLabel>(this, "Result", this);
    B_Dialog = Make<TButton>(this, "B_Dialog", this);
    B_Dialog->OnClick = [this](TObject*) {
      TChild child(nullptr);
      if (child.ShowModal() == mrOk) Result->SetCaption(child.EditC->Text());
    };
    B_Ask = Make<TButton>(this, "B_Ask", this);
    B_Ask->OnClick = [this](TObject*) {
      Result->SetCaption(MessageDlg("Continuar?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes ? "sim" : "não");
    };
  }
  TEdit* Edit1;
  TCheckBox* Check1;
  TRadioGroup* Radio1;
  TLabel* Result;
  TButton *B_Dialog, *B_Ask;
};

// The dump of a form in short: its name and the texts of its edits and labels.
std::string Shown(const TCustomForm& form) {
  std::string out = "form " + form.Name();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (auto* e = dynamic_cast<TCustomEdit*>(form.Components(i))) out += " " + e->Name() + "=" + e->Text();
    if (auto* l = dynamic_cast<TLabel*>(form.Components(i))) out += " " + l->Name() + "=" + l->Caption();
  }
  return out + "\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

class Script : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterFormClass<TChild>("TChild"); }
  void SetUp() override { main = CreateForm<TMain>(nullptr); }
  void TearDown() override { TComponent::Free(main); }
  // Runs the script on the main form shown modally; the failure's text, empty when none.
  std::string Run(const std::string& text) {
    ScriptRunner runner(Lines(text), out, Shown);
    try {
      main->ShowModal();
    } catch (const ScriptFailure& e) {
      EXPECT_FALSE(main->Visible()) << "every form closed";
      return e.what();
    }
    EXPECT_TRUE(runner.Done());
    return {};
  }
  TMain* main = nullptr;
  std::ostringstream out;
};

TEST_F(Script, LinesActOnTheTopmostFormUntilItCloses) {
  EXPECT_EQ(Run("# the main form first\n"
                "type Edit1 ab c\n"
                "set Check1 checked\n"
                "set Radio1 um\n"
                "\n"
                "click B_Dialog\n"
                "set EditC \"dentro\"\n"
                "dump\n"
                "click B_OK\n"
                "dump\n"
                "answer yes\n"
                "click B_Ask\n"
                "open TChild\n"
                "dump\n"),
            "");
  EXPECT_EQ(out.str(),
            "form Child EditC=dentro\n"
            "form Main Edit1=ab c Result=dentro\n"
            "dialog\tConfirmação\tContinuar?\tyes\n"
            "form Child EditC=\n");
  EXPECT_EQ(main->Edit1->Text(), "ab c");
  EXPECT_TRUE(main->Check1->Checked());
  EXPECT_EQ(main->Radio1->ItemIndex(), 0);
  EXPECT_EQ(main->Result->Caption(), "sim");
}

TEST_F(Script, SetReplacesWhatTheControlHeld) {
  main->Edit1->SetText("antigo");
  main->Check1->SetChecked(true);
  EXPECT_EQ(Run("set Edit1 novo\\n\nset Check1 unchecked\nset Edit1 \"a \"\"b\"\"\"\n"), "");
  EXPECT_EQ(main->Edit1->Text(), "a \"b\"");
  EXPECT_FALSE(main->Check1->Checked());
}

TEST_F(Script, TheFirstActionThatCannotBeDoneStopsEverything) {
  struct Case {
    const char* script;
    const char* failure;
    const char* shown = "";  // what ran before the failure
  } cases[] = {
      {"click Nada\ndump\n", "script line 1 (click Nada): no control Nada on the form Main (Principal)"},
      {"click B_Dialog\ndump\nclick Edit1\ndump\n", "script line 3 (click Edit1): no control Edit1 on the form Child (Filho)",
       "form Child EditC=\n"},
      {"answer yes\ntype Edit1 x\n", "script line 1 (answer yes): no message or question came to take this answer"},
      {"close\ndump\n", "script line 2 (dump): the form Main (Principal) was closed before this line"},
      {"open TNada\n", "script line 1 (open TNada): no form class or hidden form named TNada"},
      {"set Check1 talvez\n", "a check box is checked or unchecked, not talvez"},
      {"set Radio1 Tres\n", "Radio1 has no item Tres (&Um, Dois)"},
      {"key Ctrl+Banana\n", "unknown key Ctrl+Banana"},
      {"answer talvez\n", "unknown answer talvez"},
      {"sql SELECT 1 FROM DUAL\n", "no database is connected"},
      {"pick Codigo 1\n", "no grid is shown on Main (Principal)"},
      {"type \"Edit1 x\n", "a quote is not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    out.str("");
    std::string failure = Run(c.script);
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    EXPECT_EQ(out.str(), c.shown) << "nothing ran after the failing line";
  }
}

TEST_F(Script, AMessageBeforeAnyFormEndsTheScript) {
  ScriptRunner runner({"dump"}, out, Shown);
  try {
    ShowMessage("Sem acesso.");
    FAIL() << "the script could not run";
  } catch (const ScriptFailure& e) {
    EXPECT_STREQ(e.what(), "script line 1 (dump): no form opened; the program said: Sem acesso.");
  }
  EXPECT_EQ(out.str(), "dialog\t" + Application().Title + "\tSem acesso.\tok\n");
}

}  // namespace
}  // namespace ui
