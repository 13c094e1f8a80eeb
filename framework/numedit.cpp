#include "framework/numedit.h"

#include "platform/core/textforms.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"

namespace framework {

namespace {
char DecimalSeparator() { return core::DefaultFormatSettings().DecimalSeparator; }

std::string Pattern(int decimals, bool grouped) {
  std::string p = grouped ? "#,##0" : "0";
  if (decimals > 0) p += "." + std::string(static_cast<size_t>(decimals), '0');
  return p;
}
}  // namespace

TNumEdit::TNumEdit(ui::TComponent* owner) : ui::TCustomEdit(owner) {
  SetAlignment(ui::TAlignment::taRightJustify);
  SetValue(0);
}

double TNumEdit::ParseText(const std::string& text) {
  const char sep = DecimalSeparator();
  std::string number = "0";
  bool separator = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == sep && !separator) {
      number += c;
      separator = true;
    }
  }
  double value = 0;
  if (!core::TryStrToFloat(number, value)) value = 0;
  if (number != "0" && !text.empty() && text[0] == '-') value = -value;
  return value;
}

std::string TNumEdit::FixedText(double value) const { return core::FormatFloat(Pattern(decimals_, false), value); }

double TNumEdit::Value() const {
  if (!Name().empty() && Text() == Name()) return 0;
  return ParseText(Text());
}

void TNumEdit::SetValue(double value) {
  SetText(FixedText(value));
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(int decimals) {
  if (decimals < 0) decimals = 0;
  double v = Value();
  decimals_ = decimals;
  SetValue(v);
}

void TNumEdit::SetShowSeparator(bool show) {
  if (show == showSeparator_) return;
  showSeparator_ = show;
  Changed(ui::Change::Layout);
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return Text();
  return core::FormatFloat(Pattern(decimals_, showSeparator_), Value());
}

ui::TColor TNumEdit::PaintColor() const { return EffectivelyEnabled() ? Font()->Color() : ui::clGrayText; }

void TNumEdit::Refuse(ui::TKeyChar& key) {
  ui::Beep();
  key = 0;
}

void TNumEdit::KeyPress(ui::TKeyChar& key) {
  ui::TWinControl::KeyPress(key);
  if (key == 0) return;
  const char sep = DecimalSeparator();
  if (key == U',' || key == U'.') key = static_cast<ui::TKeyChar>(sep);

  const bool digit = key >= U'0' && key <= U'9';
  const bool isSep = key == static_cast<ui::TKeyChar>(sep);
  const bool clipboardKey = key == 3 || key == 22 || key == 24;
  if (!(digit || isSep || key == U'-' || key == 8 || clipboardKey)) return Refuse(key);
  if (Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != U'-') return Refuse(key);
  if (isSep && decimals_ == 0) return Refuse(key);

  std::string text = Text();
  const int n = static_cast<int>(text.size());
  const int caret = SelStart();
  const bool allSelected = SelLength() == n;

  if (key == U'-') {
    if (allSelected) return;  // the minus replaces the text
    double v = Value();
    if (v > 0) SetTextKeepCaret("-" + text, caret + 1);
    else if (v < 0) SetTextKeepCaret(text.substr(1), caret > 0 ? caret - 1 : 0);
    key = 0;
    return;
  }

  const size_t sepPos = text.find(sep);
  if (isSep) {
    if (sepPos != std::string::npos && !allSelected) {
      SetSelStart(static_cast<int>(sepPos) + 1);
      key = 0;
      return;
    }
    if (SelLength() == 0 && n - caret > decimals_) SetTextKeepCaret(text.substr(0, caret + decimals_), caret);
    return;
  }

  if (digit && sepPos != std::string::npos && caret > static_cast<int>(sepPos) && SelLength() == 0 &&
      n - static_cast<int>(sepPos) - 1 >= decimals_) {
    if (caret < n) SetTextKeepCaret(text.substr(0, n - 1), caret);
    else Refuse(key);
  }
}

void TNumEdit::DoEnter() {
  SetText(FixedText(Value()));
  SelectAll();
  ui::TCustomEdit::DoEnter();
}

bool TNumEdit::InRange(double value) const {
  if (MaxValue == 0 && MinValue == 0) return true;
  return MinValue <= value && value <= MaxValue;
}

bool TNumEdit::DoExit() {
  if (!InRange(Value())) {
    if (OnOutOfRange) OnOutOfRange(this);
    else ui::Beep();
    SelectAll();
    return false;
  }
  Changed(ui::Change::Value);
  return ui::TCustomEdit::DoExit();
}

}  // namespace framework
