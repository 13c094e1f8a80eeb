// The numeric edit on its model: typed keys against text, caret and selection; the parse of a
// text; the formatted and focused texts; the range check on leaving.
#include <gtest/gtest.h>

#include "framework/numedit.h"
#include "platform/ui/driver/driver.h"

namespace {

using framework::TNumEdit;

class NumEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ui::CreateForm<ui::TForm>(nullptr);
    edit = ui::Make<TNumEdit>(form, "NumEdit1", form);
    other = ui::Make<ui::TEdit>(form, "Other", form);
    form->Show();
    ASSERT_EQ(form->ActiveControl(), edit);
  }
  void TearDown() override { ui::TComponent::Free(form); }
  ui::testing::TestDriver ui;
  ui::TForm* form;
  TNumEdit* edit;
  ui::TEdit* other;
};

TEST_F(NumEdit, KeySequences) {
  struct Case {
    int decimals;
    std::string text;
    int selStart, selLength;
    std::string typed;
    std::string after;
    int caret;
    int beeps;
  } cases[] = {
      {2, "", 0, 0, "12,345", "12,34", 5, 1},
      {2, "12,34", 3, 0, "9", "12,93", 4, 0},   // full decimals: the last one makes room
      {2, "150", 1, 0, "-", "-150", 2, 0},      // the sign toggles, the caret stays before the 5
      {2, "-150", 2, 0, "-", "150", 1, 0},
      {2, "150", 0, 3, "-", "-", 1, 0},         // everything selected: the minus replaces it
      {2, "-150", 0, 0, "5", "-150", 0, 1},     // before a negative value only the minus goes
      {2, "-150", 0, 0, "-", "150", 0, 0},
      {2, "0", 1, 0, "-", "0", 1, 0},           // zero keeps no sign
      {0, "12", 2, 0, ",", "12", 2, 1},
      {2, "12,5", 1, 0, ",", "12,5", 3, 0},     // a second separator jumps over the first
      {2, "12345", 1, 0, ",", "1,23", 2, 0},    // inserting the separator keeps only the decimals
      {2, "12", 2, 0, ".", "12,", 3, 0},
      {2, "12", 2, 0, "a ", "12", 2, 2},
  };
  for (const Case& c : cases) {
    edit->SetDecimals(c.decimals);
    edit->SetText(c.text);
    edit->SetSelStart(c.selStart);
    edit->SetSelLength(c.selLength);
    int beeps = ui.Beeps();
    ui.Type(c.typed);
    EXPECT_EQ(edit->Text(), c.after) << c.text << " + " << c.typed;
    EXPECT_EQ(edit->SelStart(), c.caret) << c.text << " + " << c.typed;
    EXPECT_EQ(ui.Beeps() - beeps, c.beeps) << c.text << " + " << c.typed;
  }
}

TEST_F(NumEdit, ParsesDigitsAndTheFirstSeparatorOnly) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{" 1.234,5", 1234.5}, {"12-3", 123}, {"abc", 0}, {"-", 0}, {"1,2,3", 1.23}, {"-0,5", -0.5},
               {"-1.000", -1000}, {"", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TNumEdit::ParseText(c.text), c.value) << c.text;
  edit->SetText("NumEdit1");
  EXPECT_EQ(edit->Value(), 0) << "the control's own name reads as 0";
}

TEST_F(NumEdit, FormattedWhenUnfocusedPlainWhenFocused) {
  edit->SetValue(1234567.5);
  EXPECT_EQ(edit->Text(), "1234567,50");
  EXPECT_EQ(edit->SelLength(), edit->TextLength()) << "a value set while focused is selected";
  form->SetActiveControl(other);
  EXPECT_EQ(edit->DisplayText(), "1.234.567,50");
  edit->SetShowSeparator(false);
  EXPECT_EQ(edit->DisplayText(), "1234567,50");
  edit->SetDecimals(3);
  EXPECT_EQ(edit->Text(), "1234567,500");
  edit->SetText("12,3");
  ui.Focus(*edit);
  EXPECT_EQ(edit->Text(), "12,300") << "entering shows the fixed form, all selected";
  EXPECT_EQ(edit->SelLength(), 6);
  edit->SetEnabled(false);
  EXPECT_EQ(edit->PaintColor(), ui::clGrayText);
}

TEST_F(NumEdit, OutOfRangeKeepsTheFocus) {
  edit->MinValue = 1;
  edit->MaxValue = 10;
  edit->SetValue(0);
  int calls = 0;
  edit->OnOutOfRange = [&](ui::TObject* s) {
    EXPECT_EQ(s, edit);
    ++calls;
  };
  ui.Tab();
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(calls, 1);
  edit->OnOutOfRange = nullptr;
  int beeps = ui.Beeps();
  ui.Tab();
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(ui.Beeps() - beeps, 1) << "without a handler it beeps";
  edit->SetValue(10);
  ui.Tab();
  EXPECT_EQ(form->ActiveControl(), other);

  edit->MinValue = edit->MaxValue = 0;
  ui.Focus(*edit);
  edit->SetValue(-99);
  ui.Tab();
  EXPECT_EQ(form->ActiveControl(), other) << "no range: any value leaves";
}

}  // namespace
