// The numeric edit on its model: typed keys against text, caret and selection; the parse of a
// text; the formatted and focused texts; the range check on leaving.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/numedit.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/driver/script.h"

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
      {0, "12", 2, 0, ",", "12,", 3, 1},       // no separator here: it beeps and stays, to be refused
      {2, "12,5", 1, 0, ",", "12,5", 3, 0},     // a second separator jumps over the first
      {2, "12345", 1, 0, ",", "1,23", 2, 0},    // inserting the separator keeps only the decimals
      {2, "12", 2, 0, ".", "12,", 3, 0},
      {2, "12", 2, 0, "a ", "12a ", 4, 2},
      {2, "80003", 5, 0, "\x01" "80004", "80004", 5, 0},  // Ctrl+A, then typing over everything
      {2, "-150", 0, 0, "\x01" "7", "7", 1, 0},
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

// What the user typed is the number read, or it is refused naming the field: never another
// number made of its digits.
TEST_F(NumEdit, ATextThatIsNoNumberInTheEditsFormatIsRefusedNamingTheField) {
  edit->FieldCaption = "Quantidade à Cortar";
  struct Case {
    int decimals;
    const char* typed;
    double value;  // read when `refusal` is empty
    const char* refusal;
  } cases[] = {
      {0, "15", 15, ""},
      {3, "1,5", 1.5, ""},
      {3, "0.5", 0.5, ""},  // the point typed is the decimal separator
      {2, "-3,25", -3.25, ""},
      {0, "", 0, ""},
      {0, "1,5", 0, "\"1,5\" não é um número inteiro válido para o campo Quantidade à Cortar: digite só algarismos"},
      {0, "0,5", 0, "\"0,5\" não é um número inteiro válido"},
      {0, "31/02/2026", 0, "\"31/02/2026\" não é um número inteiro válido"},
      {0, "12a", 0, "\"12a\" não é um número inteiro válido"},
      {0, "1'; DELETE FROM PEDIDO", 0, "\"1'; DELETE FROM PEDIDO\" não é um número inteiro"},
      {3, "1,5kg", 0, "\"1,5kg\" não é um número válido para o campo Quantidade à Cortar: digite os algarismos com "
                      "vírgula antes dos decimais, até 3 casas decimais"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->SetDecimals(c.decimals);
    ui.Focus(*edit);
    edit->SetText("");
    ui.Type(c.typed);
    EXPECT_EQ(edit->Text(), core::StringReplace(c.typed, ".", ",", core::rfReplaceAll)) << "the text is what was typed";
    EXPECT_EQ(edit->HoldsNumber(), std::string(c.refusal).empty());
    if (std::string(c.refusal).empty()) {
      EXPECT_DOUBLE_EQ(edit->Value(), c.value);
      continue;
    }
    try {
      edit->Value();
      ADD_FAILURE() << "read as " << TNumEdit::ParseText(edit->Text());
    } catch (const core::EConvertError& e) {
      EXPECT_EQ(std::string(e.what()).find(c.refusal), 0u) << e.what();
    }
    // Leaving says it once and keeps the focus, the text selected for typing over.
    const size_t before = ui.Exceptions().size();
    ui.Tab();
    EXPECT_EQ(form->ActiveControl(), edit);
    ASSERT_EQ(ui.Exceptions().size(), before + 1);
    EXPECT_EQ(ui.Exceptions().back().find(c.refusal), 0u) << ui.Exceptions().back();
    EXPECT_EQ(edit->SelLength(), edit->TextLength());
    const std::string typed = edit->Text();
    edit->SetText("");
    form->SetActiveControl(other);
    edit->SetText(typed);
    EXPECT_EQ(edit->DisplayText(), typed) << "unfocused, a refused text shows as typed";
  }
}

// Texts that come whole (pasted or set): the plain and the thousands-grouped forms the edit shows
// are numbers; anything else is not.
TEST_F(NumEdit, StrictParseTakesThePlainAndTheGroupedForms) {
  struct Case {
    const char* text;
    int decimals;
    bool number;
    double value;
  } cases[] = {
      {"1.234,5", 2, true, 1234.5}, {" 1234,50 ", 2, true, 1234.5}, {"1.234.567", 0, true, 1234567},
      {",5", 1, true, 0.5},         {"12,", 2, true, 12},           {"-0,25", 2, true, -0.25},
      {"1.23,5", 2, false, 0},      {"12.34", 0, false, 0},          {"1,234", 2, false, 0},
      {"1,2,3", 2, false, 0},       {"-", 2, false, 0},              {",", 2, false, 0},
      {"--5", 0, false, 0},         {"5-", 0, false, 0},             {"1e5", 0, false, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(TNumEdit::ParseStrict(c.text, c.decimals, v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(NumEdit, TheFieldIsNamedByTheLabelThatFocusesIt) {
  auto* label = ui::Make<ui::TLabel>(form, "Label1", form);
  label->SetCaption("&Romaneio");
  label->SetFocusControl(edit);
  edit->SetDecimals(0);
  edit->SetText("8,5");
  try {
    edit->Value();
    ADD_FAILURE();
  } catch (const core::EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("para o campo Romaneio:"), std::string::npos) << e.what();
  }
}

// The script's `set` replaces the text of a focused numeric edit, as Ctrl+A and typing do.
TEST_F(NumEdit, AScriptSetReplacesTheText) {
  std::ostringstream out;
  std::vector<std::string> seen;
  form->Hide();
  {
    ui::testing::ScriptRunner runner({"type NumEdit1 5", "set NumEdit1 -2", "dump", "set NumEdit1 80004", "dump",
                                      "close"},
                                     out, [&](const ui::TCustomForm&) {
                                       seen.push_back(edit->Text());
                                       return std::string();
                                     });
    form->ShowModal();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"-2", "80004"})) << out.str();
}

}  // namespace
