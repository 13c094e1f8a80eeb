/*
 * Drives the page control, timer, tool buttons, spin edit, switch and progress bar as a user or
 * calling code would, and checks the resulting state and events. Where input or handler errors
 * matter, a TestDriver is declared before the controls; it sends clicks and keys and collects the
 * exceptions that handlers let out. Handlers capture local counters and logs by reference, so
 * those locals show what ran. Controls are owned by their form, and freeing the form at the end of
 * a test releases them.
 */
#include "platform/ui/extctrls.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

TEST(PageControl, OnlyTheActiveSheetShowsAndTheUserMayBeRefused) {
  TestDriver ui;
  auto* f = CreateForm<TForm>(nullptr);
  auto* pages = Make<TPageControl>(f, "Pages", f);
  auto* one = Make<TTabSheet>(f, "One");
  auto* two = Make<TTabSheet>(f, "Two");
  one->SetPageControl(pages);
  two->SetPageControl(pages);
  auto* e1 = Make<TEdit>(f, "E1", one);
  auto* e2 = Make<TEdit>(f, "E2", two);
  f->Show();
  EXPECT_EQ(pages->ActivePage(), one);
  EXPECT_TRUE(e1->Showing());
  EXPECT_FALSE(e2->CanFocus());
  EXPECT_EQ(ui.FocusedName(), "Pages") << "the page control is a tab stop itself";
  ui.Focus(*e1);
  bool allow = false;
  int changes = 0;
  // Reads allow at the moment of the call, so this one handler refuses the first SelectPage and
  // lets the second through. That changes ends at 1 shows that a refused switch raises no
  // OnChange.
  pages->OnChanging = [&](TComponent*, bool& a) { a = allow; };
  pages->OnChange = [&](TComponent*) { ++changes; };
  input::SelectPage(*pages, *two);
  EXPECT_EQ(pages->ActivePage(), one);
  allow = true;
  input::SelectPage(*pages, *two);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ui.FocusedName(), "Pages") << "a click on a tab focuses the page control";
  pages->SetActivePageIndex(0);  // from code: no events
  EXPECT_EQ(changes, 1);
  // Freed ahead of its owner: the page count drops from 2 to 1, and the form must let go of the
  // sheet too, or Free(f) would release it twice.
  TComponent::Free(two);
  EXPECT_EQ(pages->PageCount(), 1);
  TComponent::Free(f);
}

TEST(Timer, TicksOnlyWhileEnabledAndRoutesExceptions) {
  TestDriver ui;
  TTimer timer(nullptr);
  int ticks = 0;
  // Throws on the second tick. Tick gives true when the handler ends normally, false when it
  // threw, and true again for the disabled timer, whose handler is not run, so ticks stays at 2.
  timer.OnTimer = [&](TComponent*) {
    if (++ticks == 2) throw core::Exception("falhou");
  };
  EXPECT_TRUE(timer.Tick());
  EXPECT_FALSE(timer.Tick());
  timer.SetEnabled(false);
  EXPECT_TRUE(timer.Tick());
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{"falhou"});
}

TEST(ToolButton, SeparatorsDoNothingAndCheckButtonsToggle) {
  TestDriver ui;
  auto* f = CreateForm<TForm>(nullptr);
  auto* bar = Make<TToolBar>(f, "ToolBar1", f);
  auto* sep = Make<TToolButton>(f, "Sep", bar);
  auto* check = Make<TToolButton>(f, "Check", bar);
  sep->SetStyle(TToolButtonStyle::tbsSeparator);
  check->SetStyle(TToolButtonStyle::tbsCheck);
  int clicks = 0;
  // Both buttons share one counter, so a total of 1 after two clicks means that one of them did
  // nothing; Down() then tells that the check button was the one that acted.
  sep->OnClick = check->OnClick = [&](TComponent*) { ++clicks; };
  f->Show();
  ui.Click(*sep);
  ui.Click(*check);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(check->Down());
  TComponent::Free(f);
}

TEST(SpinEditAndSwitch, StepsStayInRangeAndTheSwitchTellsOnOrOff) {
  TestDriver ui;
  auto* f = CreateForm<TForm>(nullptr);
  auto* spin = Make<TSpinEdit>(f, "Limite", f);
  auto* sw = Make<TRxSwitch>(f, "B_LigaTimer", f);
  spin->SetMinValue(1);
  spin->SetMaxValue(31);
  spin->SetValue(30);
  f->Show();
  ui.Focus(*spin);
  // From 30 the first key press reaches the maximum of 31 and the second has no room left.
  ui.Key(VK_UP);
  ui.Key(VK_UP);
  EXPECT_EQ(spin->Value(), 31);
  // What is no whole number beeps, stays as typed and is refused naming the field, also when left.
  auto* label = Make<TLabel>(f, "lbLimite", f);
  // The error text below names the field by this caption without its ampersand: the label whose
  // focus control is the spin edit supplies the name.
  label->SetCaption("&Limitar ao máximo");
  label->SetFocusControl(spin);
  // Gives Tab another edit to go to, so that the focus staying on spin means the move was refused.
  Make<TEdit>(f, "Outro", f);
  for (const char* typed : {"7x", "1,5", "abc", "-", "5-5"}) {
    SCOPED_TRACE(typed);
    // The refused text of the previous round is still in the field; selecting it lets the typing
    // replace it.
    spin->SelectAll();
    ui.Type(typed);
    EXPECT_EQ(spin->Text(), typed);
    EXPECT_THROW(spin->Value(), core::EConvertError);
    // Counted after the direct Value() call, whose exception is caught by the test itself, so the
    // one added entry comes from leaving the field.
    const size_t before = ui.Exceptions().size();
    ui.Tab();
    EXPECT_EQ(f->ActiveControl(), spin);
    ASSERT_EQ(ui.Exceptions().size(), before + 1);
    EXPECT_EQ(ui.Exceptions().back(), "\"" + std::string(typed) +
                                          "\" não é um número inteiro válido para o campo Limitar ao máximo: digite só "
                                          "algarismos, sem vírgula (por exemplo 1234).");
  }
  EXPECT_GE(ui.Beeps(), 4);
  spin->SetText("");
  EXPECT_EQ(spin->Value(), 1) << "an empty text reads as the minimum";
  spin->SetText("500");
  ui.Tab();
  EXPECT_EQ(spin->Text(), "31") << "left beyond the range, it shows the number it reads as";

  std::vector<std::string> log;
  sw->OnOn = [&](TComponent*) { log.push_back("on"); };
  sw->OnOff = [&](TComponent*) { log.push_back("off"); };
  sw->OnClick = [&](TComponent*) { log.push_back("click"); };
  ui.Click(*sw);
  EXPECT_TRUE(sw->StateOn());
  // The first call turns the switch off and raises OnOff and then OnClick, even though it comes
  // from code. The second finds it off already and adds nothing, which leaves four entries.
  sw->SetStateOn(false);
  sw->SetStateOn(false);
  EXPECT_EQ(log, (std::vector<std::string>{"on", "click", "off", "click"}));
  TComponent::Free(f);
}

TEST(ProgressBar, ThePositionStaysWithinItsRange) {
  auto* f = CreateForm<TForm>(nullptr);
  auto* p = Make<TProgressBar>(f, "Barra", f);
  p->SetMax(3);
  // Two steps from the initial 0 give 2, still below the maximum of 3.
  p->StepIt();
  p->StepIt();
  EXPECT_EQ(p->Position(), 2);
  p->SetPosition(10);
  EXPECT_EQ(p->Position(), 3);
  p->SetMax(1);
  EXPECT_EQ(p->Position(), 1) << "a smaller range takes the position along";
  p->SetPosition(-4);
  EXPECT_EQ(p->Position(), 0);
  TComponent::Free(f);
}

}  // namespace
}  // namespace ui
