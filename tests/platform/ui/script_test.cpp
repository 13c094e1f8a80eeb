// Scripts of user actions on a small form and the dialog it opens modally.
#include "platform/ui/driver/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/exceptions.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/services.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/table.h"

namespace ui {
namespace {

using testing::ScriptFailure;
using testing::ScriptRunner;

// The dialog that the main form opens and the scripts open by name. B_OK closes it with any text,
// B_Grava after a check, and its close query can refuse.
class TChild : public TForm {
 public:
  explicit TChild(TComponent* owner) : TForm(owner) {
    SetName("Child");
    SetCaption("Filho");
    EditC = Make<TEdit>(this, "EditC", this);
    B_OK = Make<TButton>(this, "B_OK", this);
    B_OK->SetModalResult(mrOk);
    // Saves only a number; otherwise warns and aborts, as the screens refuse a save.
    B_Grava = Make<TButton>(this, "B_Grava", this);
    B_Grava->OnClick = [this](TObject*) {
      // The empty test is needed on its own: searching an empty text for a non-digit finds
      // nothing, so it would pass as a number.
      if (EditC->Text().empty() || EditC->Text().find_first_not_of("0123456789") != std::string::npos) {
        MessageDlg("Valor inválido: " + EditC->Text(), TMsgDlgType::mtWarning, mbOK);
        // Abort leaves the handler before the modal result is set, which is what keeps the form
        // open with its text.
        core::Abort();
      }
      SetModalResult(mrOk);
    };
    // Changed text asks before closing; the cautious answer keeps the form open.
    OnCloseQuery = [this](TObject*, bool& canClose) {
      // For any other text canClose keeps the value it came with. Here an answer other than yes,
      // such as the one an unanswered question gets, refuses the close.
      if (EditC->Text() == "pendente")
        canClose = MessageDlg("Descartar?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
    };
  }
  TEdit* EditC;
  TButton *B_OK, *B_Grava;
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
      // The dialog lives until the handler returns, so its edit can still be read after ShowModal
      // has closed it. A result other than mrOk leaves Result as it was.
      TChild child(nullptr);
      if (child.ShowModal() == mrOk) Result->SetCaption(child.EditC->Text());
    };
    B_Ask = Make<TButton>(this, "B_Ask", this);
    B_Ask->OnClick = [this](TObject*) {
      Result->SetCaption(MessageDlg("Continuar?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes ? "sim" : "não");
    };
    B_Refuse = Make<TButton>(this, "B_Refuse", this);
    // Warns, then throws out of the click handler: the shape of a refused action, with nothing
    // changed on the form.
    B_Refuse->OnClick = [](TObject*) {
      MessageDlg("Recusado.", TMsgDlgType::mtError, mbOK);
      core::Abort();
    };
  }
  TEdit* Edit1;
  TCheckBox* Check1;
  TRadioGroup* Radio1;
  TLabel* Result;
  TButton *B_Dialog, *B_Ask, *B_Refuse;
};

// A grouped grid, a timer and a context menu.
class TGridForm : public TForm {
 public:
  explicit TGridForm(TComponent* owner) : TForm(owner) {
    SetName("Grade");
    Grid = Make<TcxGrid>(this, "Grid", this);
    View = Make<TcxGridDBTableView>(this, "View");
    Grid->AddLevel("Level")->SetGridView(View);
    // The first entry names its type and the rest are plain braces converted to it, so each entry
    // must keep the same three texts in order.
    for (auto [name, field, caption] : {std::tuple{"ViewGrupo", "GRUPO", "Grupo"}, {"ViewCodigo", "CODIGO", "Código"},
                                        {"ViewPeso", "PESO", "Quantidade"}, {"ViewAtivo", "ATIVO", "Ativo"}}) {
      TcxGridDBColumn* c = View->CreateColumn(name);
      c->SetFieldName(field);
      c->SetCaption(caption);
    }
    // Grouping puts codes 1 and 2 under "Grupo: A" and code 3 under "Grupo: B". The groups start
    // closed, so a row must have its group toggled before a script can pick it.
    View->FindColumnByFieldName("GRUPO")->SetGroupIndex(0);
    View->FindColumnByFieldName("ATIVO")->Properties().Kind = TcxPropertiesKind::pkCheckBox;
    // Lets a tick reach the data at once, with no later step to post the cell. The field is text,
    // so a tick turns "0" into "1".
    View->FindColumnByFieldName("ATIVO")->Properties().ImmediatePost = true;
    data.columns = {{"GRUPO", db::ftString, 5}, {"CODIGO", db::ftInteger}, {"PESO", db::ftFloat}, {"ATIVO", db::ftString, 1}};
    data.rows = {{"A", 1, 1.0, "0"}, {"A", 2, 2.0, "0"}, {"B", 3, 3.0, "0"}};
    source.SetDataSet(&data);
    View->DataController().SetDataSource(&source);
    data.Open();
    Timer1 = Make<TTimer>(this, "Timer1");
    Timer1->OnTimer = [this](TObject*) { ++ticks; };
    Popup = Make<TPopupMenu>(this, "Popup");
    // Both handlers append to the same text, so its order tells whether the menu popped up before
    // its item was clicked.
    Popup->OnPopup = [this](TObject*) { events += "popup "; };
    Popup->AddItem(this, "Marcar1", "Marcar")->OnClick = [this](TObject*) { events += "marcar"; };
    Grid->SetPopupMenu(Popup);
  }
  uitest::Table data;
  db::TDataSource source;
  TcxGrid* Grid;
  TcxGridDBTableView* View;
  TTimer* Timer1;
  TPopupMenu* Popup;
  int ticks = 0;
  std::string events;
};

// The dump of a form in short: its name and the texts of its edits and labels.
std::string Shown(const TCustomForm& form) {
  std::string out = "form " + form.Name();
  // Components come in the order they were made, and other kinds are passed over: a fresh main
  // form gives "form Main Edit1= Result=".
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (auto* e = dynamic_cast<TCustomEdit*>(form.Components(i))) out += " " + e->Name() + "=" + e->Text();
    if (auto* l = dynamic_cast<TLabel*>(form.Components(i))) out += " " + l->Name() + "=" + l->Caption();
  }
  return out + "\n";
}

// Blank lines inside the text are kept, so the line numbers in failures match the script as
// written. A final line break adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

// Each test gets a new main form and an output stream that collects both dumps and dialog records.
// Run ties them to a runner and turns a failure into text to compare.
class Script : public ::testing::Test {
 protected:
  // Makes the class known by name, which "open TChild" needs; once is enough for all the tests.
  static void SetUpTestSuite() { RegisterFormClass<TChild>("TChild"); }
  void SetUp() override { main = CreateForm<TMain>(nullptr); }
  void TearDown() override { TComponent::Free(main); }
  // Runs the script on the form shown modally (the main one by default); the failure's text,
  // empty when none.
  std::string Run(const std::string& text, TCustomForm* form = nullptr) {
    if (!form) form = main;
    // The runner has to exist before ShowModal, which does not return until the form closes: the
    // lines are carried out from within that call.
    ScriptRunner runner(Lines(text), out, Shown);
    try {
      form->ShowModal();
    } catch (const ScriptFailure& e) {
      // The failure passes out through ShowModal, so this checks that the unwinding also closed
      // the form, and main can be shown again by a later Run.
      EXPECT_FALSE(form->Visible()) << "every form closed";
      return e.what();
    }
    // Reached when the form closed without a failure; no line may be left over then.
    EXPECT_TRUE(runner.Done());
    return {};
  }
  TMain* main = nullptr;
  std::ostringstream out;
};

TEST_F(Script, LinesActOnTheTopmostFormUntilItCloses) {
  // Names are looked up on the form on top: EditC is found once B_Dialog has opened the child, and
  // after B_OK the second dump shows the main form again. The answer stands before the click whose
  // question takes it.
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
  // Tabs part a dialog's caption, text and answer. The last line has an empty EditC because "open"
  // made a new child rather than showing the earlier one.
  EXPECT_EQ(out.str(),
            "form Child EditC=dentro\n"
            "form Main Edit1=ab c Result=dentro\n"
            "dialog\tConfirmação\tContinuar?\tyes\n"
            "form Child EditC=\n");
  EXPECT_EQ(main->Edit1->Text(), "ab c");
  EXPECT_TRUE(main->Check1->Checked());
  // The script said "um" and the item is "&Um": neither letter case nor the accelerator mark
  // counts in the match.
  EXPECT_EQ(main->Radio1->ItemIndex(), 0);
  EXPECT_EQ(main->Result->Caption(), "sim");
}

TEST_F(Script, AClickThatARefusalStopsIsStillDoneAndTheScriptGoesOn) {
  // B_Refuse ends in Abort, yet the line after it still types into Edit1, so an abort is not taken
  // for a script failure.
  EXPECT_EQ(Run("answer ok\nclick B_Refuse\ntype Edit1 depois\n"), "");
  EXPECT_EQ(out.str(), "dialog\tErro\tRecusado.\tok\n");
  EXPECT_EQ(main->Edit1->Text(), "depois");
}

TEST_F(Script, SetReplacesWhatTheControlHeld) {
  main->Edit1->SetText("antigo");
  main->Check1->SetChecked(true);
  // The doubled backslash reaches the script as a backslash and an n, while the single one ends
  // the line. The last line then replaces that text: inside quotes a doubled quote stands for one,
  // so "a ""b""" becomes a "b".
  EXPECT_EQ(Run("set Edit1 novo\\n\nset Check1 unchecked\nset Edit1 \"a \"\"b\"\"\"\n"), "");
  EXPECT_EQ(main->Edit1->Text(), "a \"b\"");
  EXPECT_FALSE(main->Check1->Checked());
}

TEST_F(Script, GridsTimersAndContextMenus) {
  TGridForm grid(nullptr);
  // Opening group B brings code 3 into view for the lines after it. "7,5" is read with a decimal
  // comma as 7.5, the column goes by its caption, and clicking Marcar1 pops up the grid's menu
  // first.
  EXPECT_EQ(Run("toggle \"Grupo: B\"\n"
                "pick Código 3\n"
                "edit Código 3 Quantidade 7,5\n"
                "pick View Código 3 tick\n"
                "timer Timer1\n"
                "click Marcar1\n",
                &grid),
            "");
  // The index counts data records from 0 and leaves out group rows: code 3 is the third record, so
  // 2.
  EXPECT_EQ(grid.View->Controller().FocusedRecordIndex(), 2);
  EXPECT_DOUBLE_EQ(grid.data.RowValue(2, grid.data.FieldByName("PESO")).AsFloat(), 7.5);
  EXPECT_EQ(grid.data.RowValue(2, grid.data.FieldByName("ATIVO")).AsString(), "1");
  EXPECT_EQ(grid.ticks, 1);
  EXPECT_EQ(grid.events, "popup marcar");

  out.str("");
  // A stopped timer must be refused rather than fired, which the first failing script checks.
  grid.Timer1->SetEnabled(false);
  // These run on the same grid after the script above, so B is still open and A still closed. Code
  // 9 is in no record, while code 1 exists but is hidden in A, and both give the same kind of
  // error.
  const std::pair<const char*, const char*> failing[] = {
      {"timer Timer1", "Timer1 is not running"},       {"toggle \"Grupo: C\"", "no group row begins with Grupo: C"},
      {"pick Código 9", "no row shows 9"},             {"pick Nada 1", "no column Nada"},
      {"edit Código 3 Nada 2", "no column Nada"},      {"pick Código 1", "no row shows 1"},  // in a closed group
      {"pick Grid Código 3", "Grid is no grid view"},
  };
  for (const auto& [script, error] : failing) {
    std::string failure = Run(script, &grid);
    EXPECT_NE(failure.find(error), std::string::npos) << script << ": " << failure;
  }
}

TEST_F(Script, TheFirstActionThatCannotBeDoneStopsEverything) {
  // Each failure is a part of the message, so a case may leave out the line prefix. An answer that
  // nothing took is blamed on its own line, and a line left after the form closed is blamed
  // itself, not the "close" before it.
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
    // The stream is shared by all the cases, so what an earlier one dumped must be dropped before
    // comparing.
    out.str("");
    std::string failure = Run(c.script);
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    EXPECT_EQ(out.str(), c.shown) << "nothing ran after the failing line";
  }
}

TEST_F(Script, AMessageBeforeAnyFormEndsTheScript) {
  // No form is shown here, so the pending "dump" can never run. The message box is where the
  // runner finds this out, and the program's text goes into the failure.
  ScriptRunner runner({"dump"}, out, Shown);
  try {
    ShowMessage("Sem acesso.");
    FAIL() << "the script could not run";
  } catch (const ScriptFailure& e) {
    EXPECT_STREQ(e.what(), "script line 1 (dump): no form opened; the program said: Sem acesso.");
  }
  // The dialog is recorded before the failure is thrown, with the application's title as its
  // caption.
  EXPECT_EQ(out.str(), "dialog\t" + Application().Title + "\tSem acesso.\tok\n");
}

// A message box keeps the caption it was asked with, an empty one too.
TEST_F(Script, AMessageBoxShowsTheCaptionItWasGivenEvenAnEmptyOne) {
  // With no lines to run, a message box without a form is no failure. The unanswered question gets
  // "no", and the two tabs in a row in the output are its empty caption.
  ScriptRunner runner({}, out, Shown);
  MessageBox("Continuar?", "", MB_YESNO | MB_ICONQUESTION);
  MessageBox("Gravado.", "Atenção", MB_OK);
  EXPECT_EQ(out.str(), "dialog\t\tContinuar?\tno\ndialog\tAtenção\tGravado.\tok\n");
}


// A refused save is what the user sees, not a failure of the script: the lines go on on the form
// still shown, with what was typed, and a corrected value saves.
TEST_F(Script, ARefusedSaveIsAnOutcomeAndTheRunGoesOn) {
  // "12x" has a character that is no digit, so B_Grava warns and aborts, and the first dump still
  // finds the child. "12" passes, the child closes with mrOk, and the main form copies the text to
  // Result.
  EXPECT_EQ(Run("click B_Dialog\n"
                "set EditC 12x\n"
                "click B_Grava\n"
                "dump\n"
                "set EditC 12\n"
                "click B_Grava\n"
                "dump\n"),
            "");
  EXPECT_EQ(out.str(),
            "dialog\tAviso\tValor inválido: 12x\tok\n"
            "form Child EditC=12x\n"
            "form Main Edit1= Result=12\n");
  EXPECT_EQ(main->Result->Caption(), "12");
}

// A form left open at the end that refuses its close box names the line that opened it; a control
// that cannot be reached still fails its own line.
TEST_F(Script, AFormLeftOpenNamesItsLineAndAnUnreachableControlFailsItsOwn) {
  std::string failure = Run("type Edit1 x\nclick B_Dialog\nset EditC pendente\n");
  EXPECT_EQ(failure,
            "script line 2 (click B_Dialog): the form Child (Filho) was still open when the script ended, and closing "
            "it was refused (this line opened it)");
  main->B_Ask->SetEnabled(false);
  failure = Run("type Edit1 x\nclick B_Ask\n");
  EXPECT_EQ(failure, "script line 2 (click B_Ask): cannot reach B_Ask: it is hidden, disabled or under another form");
}

}  // namespace
}  // namespace ui
