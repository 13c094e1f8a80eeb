#pragma once
// A single-line edit for numbers with a fixed number of decimals. Focused, it holds the plain
// number being typed; unfocused it shows the value formatted. It toggles the sign wherever the
// caret is, limits the decimals and can keep the focus while the value is out of its range.
// What is not a number in its format (letters, a decimal separator where it takes whole numbers)
// stays in the text as typed, and is refused, naming the field, when it is left or read: it is
// never read as some other number.
#include <functional>
#include <string>

#include "platform/ui/stdctrls.h"

namespace framework {

class TNumEdit : public ui::TCustomEdit {
 public:
  explicit TNumEdit(ui::TComponent* owner);

  // The number typed; a text that is no number in the edit's format throws EConvertError
  // naming the field.
  double Value() const;
  void SetValue(double value);
  // Whether the text is a number in the edit's format (an empty text reads as 0).
  bool HoldsNumber() const;
  // The field's caption in messages (by default the caption of a label that focuses it).
  std::string FieldCaption;
  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool show);
  double MinValue = 0;
  double MaxValue = 0;
  ui::TNotifyEvent OnOutOfRange;

  // The number a text reads as, leniently: the digits and the first decimal separator, negated
  // when the text starts with "-". For the sign and caret rules while typing.
  static double ParseText(const std::string& text);
  // The number a text is in a format of `decimals` decimals: an optional "-", digits (grouped by
  // thousands or not), then the decimal separator and at most `decimals` digits.
  static bool ParseStrict(const std::string& text, int decimals, double& value);
  // The value in fixed notation with the decimals (no thousands separators).
  std::string FixedText(double value) const;

  // What is drawn while the control has no focus, and in which colour.
  std::string DisplayText() const override;
  ui::TColor PaintColor() const;

  void KeyPress(ui::TKeyChar& key) override;
  void DoEnter() override;
  bool DoExit() override;

 private:
  bool InRange(double value) const;
  void Refuse(ui::TKeyChar& key);
  [[noreturn]] void NotANumber() const;
  std::string Caption() const;

  int decimals_ = 2;
  bool showSeparator_ = true;
};

}  // namespace framework
