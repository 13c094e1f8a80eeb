/*
 * Drives edits, check boxes, radio groups, combos and memos as a user would and from code, and
 * checks which events each way fires. The fixture shows one form with a control of each kind but
 * the memo, and the driver sends keys and clicks to it. Handlers log or count their calls, so a
 * test sees events that are missing or doubled as well as the final state.
 */
#include "platform/ui/stdctrls.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    f = CreateForm<TForm>(nullptr);
    edit = Make<TEdit>(f, "Edit1", f);
    check = Make<TCheckBox>(f, "Check1", f);
    radio = Make<TRadioGroup>(f, "Radio1", f);
    combo = Make<TComboBox>(f, "Combo1", f);
    f->Show();
  }
  void TearDown() override { TComponent::Free(f); }
  TestDriver ui;
  TForm* f;
  TEdit* edit;
  TCheckBox* check;
  TRadioGroup* radio;
  TComboBox* combo;
};

TEST_F(Controls, EditTypingHonoursCaretSelectionCaseLengthAndReadOnly) {
  int changes = 0;
  edit->OnChange = [&](TComponent*) { ++changes; };
  // Nothing is focused by the test: the edit, made first, has the focus once the form is shown.
  ui.Type("abc");
  edit->SetSelStart(1);
  ui.Type("X");
  EXPECT_EQ(edit->Text(), "aXbc");
  // The caret stands after the typed X: backspace takes the X, and delete takes the b to its
  // right, leaving "ac".
  ui.Key(VK_BACK);
  ui.Key(VK_DELETE);
  EXPECT_EQ(edit->Text(), "ac");
  edit->SetCharCase(TEditCharCase::ecUpperCase);
  EXPECT_EQ(edit->Text(), "AC");
  edit->SelectAll();
  ui.Type("ção");
  EXPECT_EQ(edit->Text(), "ÇÃO");
  edit->SetMaxLength(4);
  ui.Type("zz");
  // The limit counts characters, not bytes: "ÇÃO" is three, so one z fits and the second is
  // dropped.
  EXPECT_EQ(edit->Text(), "ÇÃOZ");
  edit->SetReadOnly(true);
  ui.Type("w");
  ui.Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "ÇÃOZ");
  // Three for "abc", one for X, two for the deletions, three for "ção" and one for the z that
  // fitted. Changing the letter case, and keys that were refused, add none.
  EXPECT_EQ(changes, 10);
  edit->SetText("novo");  // from code: OnChange too
  EXPECT_EQ(changes, 11);
}

TEST_F(Controls, ClipboardKeysCopyCutAndPaste) {
  // Selecting two characters from position 1 takes "23"; the cut leaves "145", and pasting at its
  // end gives "14523".
  edit->SetText("12345");
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  ui.Key('X', ssCtrl);
  EXPECT_EQ(edit->Text(), "145");
  EXPECT_EQ(ui.ClipboardText(), "23");
  edit->SetSelStart(3);
  ui.Key('V', ssCtrl);
  EXPECT_EQ(edit->Text(), "14523");
}

TEST_F(Controls, CheckBoxAndRadioGroupFireOnClickAlsoWhenSetFromCode) {
  std::vector<std::string> log;
  check->OnClick = [&](TComponent*) { log.push_back(check->Checked() ? "on" : "off"); };
  radio->SetItems({"Estoque Físico", "Cota de Estoque"});
  radio->OnClick = [&](TComponent*) { log.push_back("item " + std::to_string(radio->ItemIndex())); };
  check->SetChecked(true);
  check->SetChecked(true);  // no change, no click
  ui.Click(*check);
  radio->SetItemIndex(1);
  input::Select(*radio, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"on", "off", "item 1", "item 0"}));
  check->SetEnabled(false);
  // Click reports whether the control could be reached, so a disabled box returns false and keeps
  // its state.
  EXPECT_FALSE(ui.Click(*check));
  EXPECT_FALSE(check->Checked());
}

// The print dialog's layout and format and the stock query's basis are chosen from the keyboard.
TEST_F(Controls, ArrowsMoveARadioGroupsChoiceAsTheUsersPickStoppingAtEitherEnd) {
  radio->SetItems({"Contínuo", "Um por Página", "Dois por Página"});
  std::vector<int> clicks;
  radio->OnClick = [&](TComponent*) { clicks.push_back(radio->ItemIndex()); };
  ASSERT_TRUE(ui.Focus(*radio));
  struct Case {
    Word key;
    TShiftState shift;
    int chosen;
  };
  // No item is chosen at first, so the first Up picks item 0 and counts as a click. Left and Right
  // move like Up and Down, and Down with Ctrl does nothing.
  for (auto [key, shift, chosen] : {Case{VK_UP, ssNone, 0}, {VK_DOWN, ssNone, 1}, {VK_RIGHT, ssNone, 2},
                                    {VK_DOWN, ssNone, 2}, {VK_DOWN, ssCtrl, 2}, {VK_LEFT, ssNone, 1},
                                    {VK_UP, ssNone, 0}, {VK_UP, ssNone, 0}}) {
    ui.Key(key, shift);
    EXPECT_EQ(radio->ItemIndex(), chosen) << "key " << key;
  }
  EXPECT_EQ(clicks, (std::vector<int>{0, 1, 2, 1, 0})) << "a click for each move, none at an end";
  EXPECT_EQ(ui.FocusedName(), "Radio1") << "the arrows never move the focus on";
}

TEST_F(Controls, ComboChoiceFiresSelectOrChangeAndDeletingItemsKeepsTheChosenOne) {
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItems({"CODIGO", "ROWID", "NOME"});
  std::vector<std::string> log;
  combo->OnChange = [&](TComponent*) { log.push_back("change"); };
  combo->OnCloseUp = [&](TComponent*) { log.push_back("closeup"); };
  combo->SetItemIndex(2);  // from code: no event
  EXPECT_TRUE(log.empty());
  // The name is found in any letter case. "ROWID" stood before the chosen "NOME", so the index
  // drops from 2 to 1 while the text stays.
  combo->DeleteItem(combo->IndexOf("rowid"));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "NOME");
  input::Select(*combo, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"change", "closeup"}));
  // Once OnSelect has a handler it is called in place of OnChange, and OnCloseUp still follows.
  combo->OnSelect = [&](TComponent*) { log.push_back("select"); };
  log.clear();
  input::Select(*combo, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "closeup"}));
  // Deleting the chosen item itself leaves no choice: the index goes to -1 and the text is
  // emptied.
  combo->DeleteItem(1);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
}

TEST(Memo, LinesAndText) {
  TForm f(nullptr);
  auto* m = Make<TMemo>(&f, "Memo1", &f);
  m->SetLines({"1", "", "3"});
  EXPECT_EQ(m->Text(), "1\r\n\r\n3");
  EXPECT_EQ(m->Lines(), (std::vector<std::string>{"1", "", "3"}));
  m->AddLine("4");
  EXPECT_EQ(m->Lines().back(), "4");
  // A line break at the end closes the last line and starts no new one, so this gives two lines,
  // not three.
  m->SetText("a\r\nb\r\n");
  EXPECT_EQ(m->Lines(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace ui
