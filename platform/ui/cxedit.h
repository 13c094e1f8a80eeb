#pragma once
// The grid library's editors used on the screens outside grids: check boxes, radio groups and date
// edits, plain and data-aware. They are classes of their own (not the standard ones), so a walk
// that looks for standard check boxes skips them.
#include <string>

#include "platform/core/datetime.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// Properties.OnChange runs when the user changed the box (not when code or the data set it).
struct TcxEditProperties {
  TNotifyEvent OnChange;
};

class TcxCheckBox : public TCustomCheckBox {
 public:
  using TCustomCheckBox::TCustomCheckBox;
  TcxEditProperties Properties;
  void Toggle() override;
};
class TcxDBCheckBox : public TDBCheckBox {
 public:
  using TDBCheckBox::TDBCheckBox;
  TcxEditProperties Properties;
  void Toggle() override;
};

// The grid library's push button: a push button as far as the screens are concerned.
class TcxButton : public TButton {
 public:
  using TButton::TButton;
};

class TcxRadioGroup : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
};
class TcxDBRadioGroup : public TDBRadioGroup {
 public:
  using TDBRadioGroup::TDBRadioGroup;
};

// A date typed or shown as "dd/mm/yyyy"; an empty text is no date (Date() 0, IsNull()).
// Leaving it with a text that is no date raises (the focus stays).
class TcxDateEdit : public TCustomEdit {
 public:
  explicit TcxDateEdit(TComponent* owner) : TCustomEdit(owner) {}
  core::TDateTime Date() const;
  void SetDate(core::TDateTime d);  // 0 clears
  bool IsNull() const;
  bool DoExit() override;
};
class TcxDBDateEdit : public TDBEdit {
 public:
  using TDBEdit::TDBEdit;
  core::TDateTime Date() const;
};

}  // namespace ui
