#pragma once
// A single-line edit for numbers with a fixed number of decimals. Focused, it holds the plain
// number being typed; unfocused it shows the value formatted. It lets only a valid number be
// typed, toggles the sign wherever the caret is, limits the decimals and can keep the focus while
// the value is out of its range.
#include <functional>
#include <string>

#include "platform/ui/stdctrls.h"

namespace framework {

class TNumEdit : public ui::TCustomEdit {
 public:
  explicit TNumEdit(ui::TComponent* owner);

  double Value() const;
  void SetValue(double value);
  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool show);
  double MinValue = 0;
  double MaxValue = 0;
  ui::TNotifyEvent OnOutOfRange;

  // The number a text reads as: the digits and the first decimal separator, negated when the
  // text starts with "-".
  static double ParseText(const std::string& text);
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

  int decimals_ = 2;
  bool showSeparator_ = true;
};

}  // namespace framework
