#pragma once
// Standard controls: labels, buttons, speed buttons, edits, memos, check boxes, radio buttons and
// groups, combo and list boxes. Class names and hierarchy follow the original platform, so that
// "is a plain edit" and "exactly a speed button" mean what they meant there.
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/mask.h"

namespace ui {

// A control the user clicks (a button, a check box): what a user's click does beyond OnClick.
class IUserClickable {
 public:
  virtual ~IUserClickable() = default;
  virtual void UserClick() = 0;
};

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t) { transparent_ = t; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a) { autoSize_ = a; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c) { focusControl_ = c; }
  // Whether "&" in the caption marks the next letter as the accelerator ("&&" a plain "&"); off,
  // the caption shows as it is, as a label of data must ("Boi & Cia").
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool s);

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool transparent_ = false, autoSize_ = true, wordWrap_ = false, showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};
class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
};

// The caption that names a control's field in messages: its CaptionOf, else the control's name.
std::string FieldCaptionOf(const TWinControl& control);

class TButtonControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

// Push buttons: Click sets the form's ModalResult to the button's, then runs OnClick.
class TCustomButton : public TButtonControl, public IUserClickable {
 public:
  explicit TCustomButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  void Click() override;
  void UserClick() override { Click(); }
  // The space bar clicks; Enter on a focused button is a dialog key of the form.
  void DefaultKeyPress(TKeyChar key) override;

 private:
  bool default_ = false, cancel_ = false;
  TModalResult modalResult_ = mrNone;
};
class TButton : public TCustomButton {
 public:
  using TCustomButton::TCustomButton;
};
enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  TBitBtnKind Kind() const { return kind_; }
  // Sets the modal result (and Default/Cancel) that goes with the kind.
  void SetKind(TBitBtnKind k);
  std::string Glyph;  // a picture resource name; pictures are the view's business
  void Click() override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

class TSpeedButton : public TGraphicControl, public IUserClickable {
 public:
  explicit TSpeedButton(TComponent* owner) : TGraphicControl(owner) {}
  bool Flat() const { return flat_; }
  void SetFlat(bool f) { flat_ = f; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int g) { groupIndex_ = g; }
  bool Down() const { return down_; }
  void SetDown(bool d);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool a) { allowAllUp_ = a; }
  std::string Glyph;
  void UserClick() override;

 private:
  bool flat_ = false, down_ = false, allowAllUp_ = false;
  int groupIndex_ = 0;
};

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Single-line text editing with a caret and a selection counted in characters.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  // Programmatic changes fire OnChange too, as on the original platform; the caret goes to 0.
  void SetText(std::string s) override;

  int SelStart() const { return selStart_; }
  void SetSelStart(int p);
  int SelLength() const { return selLength_; }
  void SetSelLength(int n);
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret); the caret follows the new text.
  void SetSelText(const std::string& s);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  int TextLength() const;  // in characters

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int m) { maxLength_ = m; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  TKeyChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(TKeyChar c);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool a) { autoSelect_ = a; }
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }

  // The text a view shows while the control does not have the focus (a numeric edit formats it).
  virtual std::string DisplayText() const { return Text(); }

  TNotifyEvent OnChange;
  virtual void Change();

  void DefaultKeyPress(TKeyChar key) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DoEnter() override;

 protected:
  // Applies the char case and the maximum length to typed text.
  std::u32string Filter(std::u32string s) const;
  void SetTextKeepCaret(std::string s, int caret);
  // Every new text passes here first, with the caret meant for it (a masked edit lays it out).
  virtual void Shape(std::string& text, int& caret) const;
  // No more characters may be typed.
  virtual bool Full() const;

 private:
  int selStart_ = 0, selLength_ = 0;
  bool readOnly_ = false, autoSelect_ = true, modified_ = false;
  int maxLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  TKeyChar passwordChar_ = 0;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};
class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};
// With an edit mask the text is laid out in it as the user types (the literals in their places,
// the mask's blank in the places still empty), and UnmaskedText is what a field takes of it.
class TCustomMaskEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  const std::string& EditMask() const { return editMask_; }
  // The text is laid out again in the new mask, keeping what was typed.
  void SetEditMask(std::string m);
  bool IsMasked() const { return !mask_.Empty(); }
  // The characters typed, with the literals when the mask keeps them; the text without a mask.
  std::string UnmaskedText() const;
  // Nothing typed shows nothing while the edit does not have the focus.
  std::string DisplayText() const override;

 protected:
  void Shape(std::string& text, int& caret) const override;
  bool Full() const override;

 private:
  std::string editMask_;
  TEditMask mask_;
};
class TMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Multi-line text; lines are separated by "\r\n" in Text.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner);
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void AddLine(const std::string& line);
  void Clear() { SetText(""); }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool w) { wantReturns_ = w; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool w) { wantTabs_ = w; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w) { wordWrap_ = w; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s) { scrollBars_ = s; }

  void DefaultKeyPress(TKeyChar key) override;
  bool WantsKey(Word key) const override;

 private:
  bool wantReturns_ = true, wantTabs_ = false, wordWrap_ = true;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};
class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};
// Rich text kept as runs of one colour each, appended line by line.
class TRichEdit : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  struct Run {
    std::string text;
    TColor color;
    TFontStyles style;
  };
  // Appends a line in the given colour (the text also grows by the line).
  void AddColoredLine(const std::string& line, TColor color, TFontStyles style = 0);
  const std::vector<Run>& Runs() const { return runs_; }
  void SetText(std::string s) override;

 private:
  std::vector<Run> runs_;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Setting Checked (from code too) fires OnClick when the state changes.
class TCustomCheckBox : public TButtonControl, public IUserClickable {
 public:
  using TButtonControl::TButtonControl;
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool c) { SetState(c ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState s);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool a) { allowGrayed_ = a; }
  // The user's click: unchecked → (grayed when allowed →) checked → unchecked; grayed → checked.
  virtual void Toggle();
  void UserClick() override { Toggle(); }
  void DefaultKeyPress(TKeyChar key) override;

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
};
class TCheckBox : public TCustomCheckBox {
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

// Checking a radio button unchecks its siblings; OnClick fires when it becomes checked.
class TRadioButton : public TButtonControl, public IUserClickable {
 public:
  using TButtonControl::TButtonControl;
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  void UserClick() override { SetChecked(true); }

 private:
  bool checked_ = false;
};

class TCustomGroupBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};
class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
};

// Setting ItemIndex (from code too) fires OnClick when it changes.
class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(TComponent* owner);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int c) { columns_ = c; }
  // The user picks an item.
  virtual void UserSelect(int index) { SetItemIndex(index); }
  // The arrows move the choice to the item before (Up, Left) or after (Down, Right), as the user's
  // pick; at either end it stays; with nothing chosen they pick the first item.
  void DefaultKeyDown(Word key, TShiftState shift) override;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};
class TRadioGroup : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// Items with a selection. Setting ItemIndex from code fires nothing; the user's choice fires
// OnClick, then OnSelect (OnChange when OnSelect is unset), then OnCloseUp.
class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* owner);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  // Removing the chosen item clears the choice; removing one before it keeps the same item chosen.
  void DeleteItem(int index);
  void ClearItems();
  int IndexOf(const std::string& item) const;
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s) { style_ = s; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n) { dropDownCount_ = n; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  // The user picks an item from the list.
  virtual void UserSelect(int index);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  virtual void Change();

  void DefaultKeyPress(TKeyChar key) override;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int dropDownCount_ = 8;
  bool readOnly_ = false;
};
class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool m) { multiSelect_ = m; }
  bool Selected(int index) const;
  void SetSelected(int index, bool s);

 private:
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
};
class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};

// The caption a user reads for a control: the label whose FocusControl it is, else the label
// closest before it on its line or just above it in the same parent, without its accelerator
// mark and closing colon; "" when none is there.
std::string CaptionOf(const TControl& control);

}  // namespace ui
