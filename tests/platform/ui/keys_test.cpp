/*
 * Checks who acts on a key: the form with key preview, a menu shortcut, the focused control, a
 * default or cancel button, or the control whose caption marks an Alt letter. KeyForm and
 * AccelForm set up the controls, and the fixture has them shown before a test body runs. Handlers
 * append to logs, so the tests can compare what ran and in which order. Key handlers receive the
 * key by reference; setting it to 0 keeps it from the handlers that come after.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/ui/shown_form.h"

namespace ui {
namespace {

using testing::TestDriver;

// Enter as Tab as the base forms bind it: an edit moves on, a memo keeps its line break unless
// the form says otherwise.
struct KeyForm : TForm {
  explicit KeyForm(TComponent* o) : TForm(o) {
    // Without key preview the form's OnKeyPress would not see Enter ahead of the focused control.
    SetKeyPreview(true);
    Edit1 = Make<TEdit>(this, "Edit1", this);
    Memo1 = Make<TMemo>(this, "Memo1", this);
    Panel1 = Make<TGroupBox>(this, "Panel1", this);
    Edit2 = Make<TEdit>(this, "Edit2", Panel1);
    OnKeyPress = [this](TComponent*, TKeyChar& key) {
      if (key != U'\r') return;
      // Returning with the key untouched passes Enter on to the memo, which breaks the line.
      if (ActiveControl() && ActiveControl()->Is<TCustomMemo>() && !memoMovesOn) return;
      // Clears the key so that the control being left does not handle Enter as well.
      key = 0;
      SelectNext(ActiveControl(), true, true);
    };
    FormMenu = Make<TPopupMenu>(this, "FormMenu");
    PanelMenu = Make<TPopupMenu>(this, "PanelMenu");
    EditMenu = Make<TPopupMenu>(this, "EditMenu");
    Loose = Make<TPopupMenu>(this, "Loose");  // attached to no control
    // The one string becomes component name, caption and log entry. The handler keeps the pointer
    // and not a copy, so callers must pass text that outlives the form, as the literals below do.
    auto item = [this](TPopupMenu* m, const char* name, const char* sc) {
      auto* i = m->AddItem(this, name, name, TextToShortCut(sc));
      i->OnClick = [this, name](TComponent*) { log.push_back(name); };
      return i;
    };
    item(FormMenu, "FormIns", "Ins");
    item(FormMenu, "FormCtrlF", "Ctrl+F");
    item(FormMenu, "FormF3", "F3");
    item(PanelMenu, "PanelIns", "Ins");
    item(PanelMenu, "PanelF3", "F3");
    item(EditMenu, "EditIns", "Ins");
    DisabledItem = item(EditMenu, "EditCtrlF", "Ctrl+F");
    item(Loose, "LooseF9", "F9");
    SetPopupMenu(FormMenu);
    Panel1->SetPopupMenu(PanelMenu);
    Edit2->SetPopupMenu(EditMenu);
    // Makes unclaimed keys visible: if no menu took a key pressed in Edit2, this entry would
    // appear in the log. The empty log expected for Ctrl+F therefore proves that the disabled item
    // used the key up.
    Edit2->OnKeyDown = [this](TComponent*, Word& k, TShiftState) { log.push_back("keydown " + std::to_string(k)); };
  }
  TEdit *Edit1, *Edit2;
  TMemo* Memo1;
  TGroupBox* Panel1;
  TPopupMenu *FormMenu, *PanelMenu, *EditMenu, *Loose;
  TMenuItem* DisabledItem;
  // Read at each Enter, so a test can switch the behaviour while the form is shown.
  bool memoMovesOn = false;
  std::vector<std::string> log;
};

using Keys = uitest::ShownForm<KeyForm>;

TEST_F(Keys, EnterMovesOnFromAnEditAndBreaksTheLineInAMemo) {
  // The first control in tab order, Edit1, has the focus at the start and receives the typing.
  ui.Type("ab");
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "Memo1");
  EXPECT_EQ(f->Edit1->Text(), "ab");
  ui.Type("x");
  ui.Enter();
  ui.Type("y");
  EXPECT_EQ(ui.FocusedName(), "Memo1");
  EXPECT_EQ(f->Memo1->Lines(), (std::vector<std::string>{"x", "y"}));
  f->memoMovesOn = true;  // the list form: Enter leaves the memo too
  // The next stop after the memo lies inside Panel1, so SelectNext has to step into the container
  // to reach Edit2.
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "Edit2");
}

TEST_F(Keys, ShortcutsResolveFromTheFocusedControlsMenuOutwards) {
  struct Case {
    const char* focus;
    Word key;
    TShiftState shift;
    const char* ran;  // "" when nothing of the menus ran
  } cases[] = {
      {"Edit2", VK_INSERT, ssNone, "EditIns"},      // the control's own menu wins
      {"Edit2", VK_F3, ssNone, "PanelF3"},          // then its parent's
      {"Edit1", VK_INSERT, ssNone, "FormIns"},      // then the form's
      {"Edit1", VK_F3, ssNone, "FormF3"},
      {"Edit2", 'F', ssCtrl, ""},                   // a disabled item still takes its key
      {"Edit1", 'F', ssCtrl, "FormCtrlF"},
      {"Edit1", VK_F9, ssNone, ""},                 // a menu attached to no control is inactive
  };
  f->DisabledItem->SetEnabled(false);
  for (const Case& c : cases) {
    f->log.clear();
    // Tells just two controls apart: any name other than Edit1 puts the focus in Edit2. A case for
    // a third control needs this line extended.
    f->FindComponent(c.focus) == f->Edit1 ? f->Edit1->SetFocus() : f->Edit2->SetFocus();
    ui.Key(c.key, c.shift);
    std::vector<std::string> want;
    // For an empty string want stays an empty list, so the comparison then demands that nothing at
    // all was logged.
    if (*c.ran) want.push_back(c.ran);
    EXPECT_EQ(f->log, want) << c.focus << " key " << c.key;
  }
}

TEST_F(Keys, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
  std::vector<std::string> order;
  f->OnKeyDown = [&](TComponent*, Word& k, TShiftState) {
    order.push_back("form");
    // With the key cleared, the edit's own OnKeyDown is skipped: 'A' logs "form" and "edit", 'Q'
    // just "form". The character is delivered separately from the key down, so the text still
    // becomes "aq".
    if (k == 'Q') k = 0;
  };
  f->Edit1->OnKeyDown = [&](TComponent*, Word&, TShiftState) { order.push_back("edit"); };
  ui.Key('A');
  ui.Key('Q');
  EXPECT_EQ(order, (std::vector<std::string>{"form", "edit", "form"}));
  EXPECT_EQ(f->Edit1->Text(), "aq") << "the typed character still arrives, as on the original platform";
  f->SetKeyPreview(false);
  order.clear();
  ui.Key('B');
  EXPECT_EQ(order, std::vector<std::string>{"edit"});
}

TEST_F(Keys, DefaultAndCancelButtonsAndAFocusedButtonTakeEnterAndEsc) {
  auto* ok = Make<TButton>(f, "OK", f);
  auto* cancel = Make<TButton>(f, "Cancel", f);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> clicks;
  ok->OnClick = [&](TComponent*) { clicks.push_back("OK"); };
  cancel->OnClick = [&](TComponent*) { clicks.push_back("Cancel"); };
  // The form's handler would turn Enter into a focus move before the default button got it.
  f->OnKeyPress = nullptr;
  ui.Enter();
  ui.Escape();
  // While an edit has the focus, Enter presses OK, the default button. Once Cancel has the focus,
  // the same key presses Cancel, which accounts for the third entry.
  cancel->SetFocus();
  ui.Enter();
  EXPECT_EQ(clicks, (std::vector<std::string>{"OK", "Cancel", "Cancel"}));
}

// Enter as Tab around grids: a standard data grid moves to its next column (wrapping) and keeps
// the focus; a grid of the grid library is left like an edit.
TEST(EnterAsTab, StandardDataGridMovesItsColumnAndTheGridLibrarysGridIsLeft) {
  TestDriver ui;
  // The data set and its source are locals used by the grid; freeing the form at the end, before
  // they go out of scope, keeps the grid from outliving them.
  db::TClientDataSet data;
  data.FieldDefs().Add("A", db::ftString, 5);
  data.FieldDefs().Add("B", db::ftString, 5);
  data.CreateDataSet();
  db::TDataSource source;
  source.SetDataSet(&data);
  auto* f = CreateForm<TForm>(nullptr);
  f->SetKeyPreview(true);
  auto* grid = Make<TDBGrid>(f, "DBGrid1", f);
  auto* cx = Make<TcxGrid>(f, "cxGrid1", f);
  auto* edit = Make<TEdit>(f, "Edit1", f);
  grid->SetDataSource(&source);
  std::vector<int> gridKeys;
  // Records the characters that still reach the grid after the form has seen them.
  grid->OnKeyPress = [&](TComponent*, TKeyChar& k) { gridKeys.push_back(static_cast<int>(k)); };
  f->OnKeyPress = [f](TComponent*, TKeyChar& key) {
    if (key != U'\r') return;
    if (auto* g = dynamic_cast<TCustomDBGrid*>(f->ActiveControl())) {
      // With two columns, index 0 gives 1 < 2 and moves to 1; index 1 gives 2 < 2, which is false,
      // and goes back to 0.
      g->SetSelectedIndex(g->SelectedIndex() + 1 < g->ColumnCount() ? g->SelectedIndex() + 1 : 0);
      // The key is not cleared here, so the grid receives both Enters and gridKeys holds 13 twice.
      return;  // the key goes on to the grid
    }
    key = 0;
    f->SelectNext(f->ActiveControl(), true, true);
  };
  f->Show();
  ASSERT_EQ(ui.FocusedName(), "DBGrid1");
  ui.Enter();
  EXPECT_EQ(grid->SelectedIndex(), 1);
  ui.Enter();
  EXPECT_EQ(grid->SelectedIndex(), 0) << "wraps from the last column";
  EXPECT_EQ(ui.FocusedName(), "DBGrid1");
  EXPECT_EQ(gridKeys, (std::vector<int>{13, 13}));
  ui.Tab();
  EXPECT_EQ(ui.FocusedName(), "DBGrid1") << "with dgTabs the grid keeps Tab for its columns";
  EXPECT_EQ(grid->SelectedIndex(), 1);
  ui.Focus(*cx);
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "Edit1");
  // The form's handler depends on this: for a control that is no TCustomDBGrid the cast gives
  // null, and Enter moves the focus on.
  EXPECT_FALSE(edit->Is<TCustomDBGrid>() || cx->Is<TCustomDBGrid>());
  TComponent::Free(f);
}


// Alt with a letter: the control whose caption marks it acts from wherever the focus is, and the
// letter is never typed (a view sends Alt+L with the character "l").
template <class T> T* Put(TComponent* owner, const char* name, TWinControl* parent, const char* caption = "") {
  T* c = Make<T>(owner, name);
  c->SetParent(parent);
  // An empty caption argument skips the call and leaves the control's caption as it was.
  if (*caption) c->SetCaption(caption);
  return c;
}

struct AccelForm : TForm {
  explicit AccelForm(TComponent* o) : TForm(o) {
    Edit1 = Put<TEdit>(this, "Edit1", this);
    Memo1 = Put<TMemo>(this, "Memo1", this);
    Panel1 = Put<TPanel>(this, "Panel1", this);
    Edit2 = Put<TEdit>(this, "Edit2", Panel1);
    Localiza = Put<TSpeedButton>(this, "Localiza", Panel1, "&Localizar");
    Grava = Put<TSpeedButton>(this, "Grava", this, "&Grava");
    // Disabled to show that Alt+G is still used up: it neither clicks the button nor types a
    // letter.
    Grava->SetEnabled(false);
    Imprime = Put<TButton>(this, "Imprime", this, "&Imprime");
    Marca = Put<TCheckBox>(this, "Marca", this, "&Marca");
    Pages = Put<TPageControl>(this, "Pages", this);
    Produtos = Put<TTabSheet>(this, "Produtos", Pages, "&Produtos");
    // Added first, Produtos is the active page when the form is shown, so whatever lies on Fretes
    // stays hidden until that sheet is chosen.
    Produtos->SetPageControl(Pages);
    Fretes = Put<TTabSheet>(this, "Fretes", Pages, "&Fretes");
    Fretes->SetPageControl(Pages);
    EditFretes = Put<TEdit>(this, "EditFretes", Fretes);
    Escondido = Put<TSpeedButton>(this, "Escondido", EditFretes->Parent(), "&Novo");  // on the sheet not shown
    Edit1->OnKeyDown = [this](TComponent*, Word&, TShiftState) { log.push_back("keydown Edit1"); };
    // Each handler copies its own c, so it logs the name of the control it was set on and not that
    // of the last one in the list.
    for (TControl* c : std::initializer_list<TControl*>{Localiza, Grava, Imprime, Escondido})
      c->OnClick = [this, c](TComponent*) { log.push_back(c->Name()); };
  }
  TEdit *Edit1, *Edit2, *EditFretes;
  TMemo* Memo1;
  TPanel* Panel1;
  TSpeedButton *Localiza, *Grava, *Escondido;
  TButton* Imprime;
  TCheckBox* Marca;
  TPageControl* Pages;
  TTabSheet *Produtos, *Fretes;
  std::vector<std::string> log;
};

using Accelerators = uitest::ShownForm<AccelForm>;

TEST_F(Accelerators, AltLetterReachesItsControlFromAnyControlAndTypesNothing) {
  struct Case {
    const char* focus;
    char letter;
    std::vector<std::string> log;
  } cases[] = {
      {"Edit1", 'L', {"Localiza"}},  {"Memo1", 'L', {"Localiza"}}, {"Edit2", 'L', {"Localiza"}},
      {"Edit1", 'I', {"Imprime"}},   {"Memo1", 'G', {}},           // disabled: nothing, and no "g" typed
      {"Edit2", 'N', {}},            // on the sheet not shown
      {"Edit1", 'X', {"keydown Edit1"}},  // no control marks it: the control sees the key, types nothing
  };
  for (const Case& c : cases) {
    f->log.clear();
    // Each case has to name a windowed control of this form, because the result of the lookup and
    // cast is dereferenced at once.
    ui.Focus(*dynamic_cast<TWinControl*>(f->FindComponent(c.focus)));
    // Sends key and character separately, 'L' together with 'l', so a letter that slipped through
    // would turn up in one of the texts.
    ui::input::Key(*f, static_cast<Word>(c.letter), ssAlt, static_cast<TKeyChar>(std::tolower(c.letter)));
    EXPECT_EQ(f->log, c.log) << c.focus << " Alt+" << c.letter;
    // Joins the three texts to cover them in one check. They are not reset between cases, so a
    // stray letter would fail the later cases too.
    EXPECT_EQ(f->Edit1->Text() + f->Edit2->Text() + f->Memo1->Text(), "") << c.focus << " Alt+" << c.letter;
  }
}

TEST_F(Accelerators, ACheckBoxTakesTheFocusAndTogglesAndATabIsChosen) {
  ui.Focus(*f->Memo1);
  ui.Key('M', ssAlt);
  EXPECT_TRUE(f->Marca->Checked());
  EXPECT_EQ(ui.FocusedName(), "Marca");
  // Pressed while the check box has the focus. The letter belongs to a sheet's caption, so the
  // page control switches pages.
  ui.Key('F', ssAlt);
  EXPECT_EQ(f->Pages->ActivePage(), f->Fretes);
  f->log.clear();
  // The same key did nothing while Fretes was hidden; with its sheet active, the button Escondido
  // is reachable and is clicked.
  ui.Key('N', ssAlt);  // now shown
  EXPECT_EQ(f->log, std::vector<std::string>{"Escondido"});
}

}  // namespace
}  // namespace ui
