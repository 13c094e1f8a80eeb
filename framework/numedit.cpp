/*
 * The text of the edit is the only place the number is kept: SetValue writes it in fixed notation,
 * and Value parses it again at each read. While the user types, KeyPress moves the sign and limits
 * the decimals with the lenient ParseText, whereas reading and leaving go through ParseStrict.
 * Value throws on a text that is no number, so code here that must not throw asks HoldsNumber
 * first. The grouped form is produced just for drawing, in DisplayText.
 */
#include "framework/numedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"

namespace framework {

namespace {
char DecimalSeparator() { return core::DefaultFormatSettings().DecimalSeparator; }

// With 2 decimals this gives "#,##0.00" grouped and "0.00" plain; with 0 decimals the point is
// left out too.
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
  // The leading zero gives a text without digits, or one such as ",5", something to convert.
  // Characters that do not fit are skipped: with a comma as separator, "1,2,3" becomes "01,23".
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
  // A lone "-" adds nothing to the leading zero, so it reads as 0 and not as a negative zero.
  if (number != "0" && !text.empty() && text[0] == '-') value = -value;
  return value;
}

std::string TNumEdit::FixedText(double value) const { return core::FormatFloat(Pattern(decimals_, false), value); }

namespace {
bool Digits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// With "." for thousands, "," for decimals and 2 decimals, "-1.234,5" loses its sign, splits into
// "1.234" and "5", passes the group check and is converted as "1234,5", then negated. The result
// is to be used only after true: a lone sign sets value to 0 and still answers false.
bool TNumEdit::ParseStrict(const std::string& text, int decimals, double& value) {
  const core::FormatSettings& fs = core::DefaultFormatSettings();
  std::string t = core::Trim(text);
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  const size_t sep = t.find(fs.DecimalSeparator);
  std::string whole = t.substr(0, sep);
  const std::string fraction = sep == std::string::npos ? std::string() : t.substr(sep + 1);
  // A separator with nothing after it is accepted where decimals are allowed, so "12," reads as 12
  // while the user is halfway through.
  if (sep != std::string::npos && (decimals == 0 || static_cast<int>(fraction.size()) > decimals || !Digits(fraction)))
    return false;
  // The whole part plain, or grouped by thousands as the edit shows it unfocused.
  if (whole.find(fs.ThousandSeparator) != std::string::npos) {
    const std::vector<std::string> groups = core::Split(whole, fs.ThousandSeparator);
    // The first group has one to three digits and the others exactly three: "1.234" passes,
    // "1234.567" and ".123" do not.
    if (groups[0].empty() || groups[0].size() > 3) return false;
    for (size_t g = 1; g < groups.size(); ++g)
      if (groups[g].size() != 3) return false;
    whole = core::StringReplace(whole, std::string(1, fs.ThousandSeparator), "", core::rfReplaceAll);
  }
  if (!Digits(whole)) return false;
  if (whole.empty() && fraction.empty()) {
    value = 0;
    return !negative && sep == std::string::npos;  // empty reads as 0; a sign or a separator alone is no number
  }
  double v = 0;
  const std::string plain = (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : fs.DecimalSeparator + fraction);
  // The finite check refuses a run of digits too long for a double, which could otherwise come out
  // as infinity.
  if (!core::TryStrToFloat(plain, v, fs) || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

// A text equal to the control's own name counts as a number, and Value answers 0 for it. Both
// methods must keep this exception, or Value could throw right after HoldsNumber said true.
bool TNumEdit::HoldsNumber() const {
  double v;
  return (!Name().empty() && Text() == Name()) || ParseStrict(Text(), decimals_, v);
}

std::string TNumEdit::Caption() const { return FieldCaption.empty() ? ui::FieldCaptionOf(*this) : FieldCaption; }

void TNumEdit::NotANumber() const {
  std::string typed = core::Trim(Text());
  if (typed.size() > 40) typed = typed.substr(0, 40) + "...";
  const std::string how =
      decimals_ == 0 ? "digite só algarismos, sem vírgula (por exemplo 1234)."
                     : "digite os algarismos com vírgula antes dos decimais, até " + std::to_string(decimals_) +
                           (decimals_ == 1 ? " casa decimal" : " casas decimais") + " (por exemplo 1234,5).";
  throw core::EConvertError("\"" + typed + "\" não é " + (decimals_ == 0 ? "um número inteiro" : "um número") +
                            " válido para o campo " + Caption() + ": " + how);
}

double TNumEdit::Value() const {
  if (!Name().empty() && Text() == Name()) return 0;
  double v = 0;
  if (!ParseStrict(Text(), decimals_, v)) NotANumber();
  return v;
}

// The range is not checked here, only on leaving. In a focused edit the new text is selected, so
// the next digit replaces it.
void TNumEdit::SetValue(double value) {
  SetText(FixedText(value));
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(int decimals) {
  if (decimals < 0) decimals = 0;
  // The value is read under the old format before decimals_ changes: going from 2 decimals to 0,
  // "1,50" would no longer be a number and could not be converted. A text that is no number is
  // left as typed.
  const bool number = HoldsNumber();
  const double v = number ? Value() : 0;
  decimals_ = decimals;
  if (number) SetValue(v);
}

void TNumEdit::SetShowSeparator(bool show) {
  if (show == showSeparator_) return;
  showSeparator_ = show;
  Changed(ui::Change::Layout);
}

std::string TNumEdit::DisplayText() const {
  // Text that is no number is drawn as it stands; calling Value for it would throw in the middle
  // of painting.
  if (Focused() || !HoldsNumber()) return Text();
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
  // Either key gives the separator in use, and this must come before the tests below, which
  // compare with that separator alone.
  if (key == U',' || key == U'.') key = static_cast<ui::TKeyChar>(sep);

  const bool digit = key >= U'0' && key <= U'9';
  const bool isSep = key == static_cast<ui::TKeyChar>(sep);
  const bool editingKey = key == 1 || key == 3 || key == 22 || key == 24 || key == 8;  // Ctrl+A, C, V, X, Backspace
  // What is no part of a number here beeps and stays in the text, so that the text is what was
  // typed and is refused as a whole (dropped, "1,5" would read as 15).
  if (!(digit || isSep || key == U'-' || editingKey) || (isSep && decimals_ == 0)) {
    if (key >= 32) ui::Beep();
    return;
  }
  // With the caret before the minus, a digit would land in front of it and turn "-5" into "1-5".
  // Paste, cut and Backspace are refused there as well; the minus key, Ctrl+A and Ctrl+C go on.
  if (ParseText(Text()) < 0 && SelStart() == 0 && SelLength() == 0 && key != U'-' && key != 1 && key != 3)
    return Refuse(key);
  if (editingKey) return;

  std::string text = Text();
  const int n = static_cast<int>(text.size());
  const int caret = SelStart();
  // Also true for an empty text, which lets a minus be typed first.
  const bool allSelected = SelLength() == n;

  if (key == U'-') {
    if (allSelected) return;  // the minus replaces the text
    // The sign is toggled in the text and the caret moves with its digit: "12,5" with the caret at
    // 2 becomes "-12,5" with the caret at 3. A zero value keeps its text, and the key is swallowed
    // in each case.
    double v = ParseText(text);
    if (v > 0) SetTextKeepCaret("-" + text, caret + 1);
    else if (v < 0) SetTextKeepCaret(text.substr(1), caret > 0 ? caret - 1 : 0);
    key = 0;
    return;
  }

  const size_t sepPos = text.find(sep);
  if (isSep) {
    // A second separator is not inserted; the caret jumps behind the existing one.
    if (sepPos != std::string::npos && !allSelected) {
      SetSelStart(static_cast<int>(sepPos) + 1);
      key = 0;
      return;
    }
    // Digits that would exceed the decimals are cut before the separator goes in: with 2 decimals,
    // "12345" and the caret at 2 becomes "1234", then "12,34".
    if (SelLength() == 0 && n - caret > decimals_) SetTextKeepCaret(text.substr(0, caret + decimals_), caret);
    return;
  }

  if (digit && decimals_ > 0 && sepPos != std::string::npos && caret > static_cast<int>(sepPos) && SelLength() == 0 &&
      n - static_cast<int>(sepPos) - 1 >= decimals_) {
    // With the decimals full, a digit typed among them pushes out the last one: "1,25" with the
    // caret at 2 is cut to "1,2", and a 7 makes it "1,72". At the end of the text there is no
    // room, so the key is refused.
    if (caret < n) SetTextKeepCaret(text.substr(0, n - 1), caret);
    else Refuse(key);
  }
}

void TNumEdit::DoEnter() {
  // Grouped text set from code turns into plain digits for editing; a refused text stays for the
  // user to correct.
  if (HoldsNumber()) SetText(FixedText(Value()));
  SelectAll();
  ui::TCustomEdit::DoEnter();
}

bool TNumEdit::InRange(double value) const {
  // Both limits at 0 mean no limit. Setting just MaxValue to 100 leaves 0 as the lower limit, so
  // negatives are then out of range.
  if (MaxValue == 0 && MinValue == 0) return true;
  return MinValue <= value && value <= MaxValue;
}

bool TNumEdit::DoExit() {
  // This test must precede Value below, which would throw before the text is selected.
  if (!HoldsNumber()) {
    SelectAll();
    NotANumber();  // the message names the field, and the focus stays
  }
  if (!InRange(Value())) {
    // A handler replaces the beep, but the answer is false either way. The value change is
    // announced only for a number within range.
    if (OnOutOfRange) OnOutOfRange(this);
    else ui::Beep();
    SelectAll();
    return false;
  }
  Changed(ui::Change::Value);
  return ui::TCustomEdit::DoExit();
}

}  // namespace framework
