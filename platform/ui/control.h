#pragma once
// Controls: the parent/child tree, visibility, enabling, texts, colours, tab order and focus.
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/events.h"

namespace ui {

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControl;

class TFont {
 public:
  explicit TFont(TControl* owner) : owner_(owner) {}
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles s);
  const std::string& FontName() const { return name_; }
  void SetName(std::string n);
  int Size() const { return size_; }
  void SetSize(int s);

 private:
  TControl* owner_;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  std::string name_ = "Tahoma";
  int size_ = 8;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form that holds this control (itself for a form), nullptr when none.
  TCustomForm* ParentForm() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to the form (the form itself not counted).
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool e);
  // Enabled here and in every parent.
  bool EffectivelyEnabled() const;

  // Caption and Text are one value, as on the original platform.
  const std::string& Caption() const { return text_; }
  void SetCaption(std::string s) { SetText(std::move(s)); }
  const std::string& Text() const { return text_; }
  virtual void SetText(std::string s);

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string h);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool s) { showHint_ = s; }

  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // The control's click action: OnClick (and what the class adds, e.g. a button's ModalResult).
  // Called from code it runs even when the control is disabled, as on the original platform;
  // the user's click (ui::input) is refused for a disabled or hidden control.
  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Whether this control may take the focus at all (windowed, not a panel-like container).
  virtual bool IsFocusable() const { return false; }
  // A TWinControl: it can hold children and has a place in the tab order.
  bool Windowed() const { return isWin_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  friend class TFont;
  friend class TWinControl;
  friend class TCustomForm;

 private:
  // What the control is, for the walks up and down the tree (a cast at every step costs):
  // set by the classes' constructors and cleared as their destructors finish.
  bool isWin_ = false;
  bool isForm_ = false;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  std::string hint_;
  bool showHint_ = false;
  TColor color_ = clBtnFace;
  TFont font_{this};
  TCursor cursor_ = crDefault;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TPopupMenu* popupMenu_ = nullptr;
};

// A control that can hold children and take the focus.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  const std::vector<TControl*>& ControlList() const { return controls_; }
  // This control or one of its children at any depth.
  bool ContainsControl(const TControl* control) const;

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool t) { tabStop_ = t; }

  // Visible and enabled here and up to the form, and focusable.
  bool CanFocus() const;
  bool Focused() const;
  // Makes this the form's active control (raises when it cannot take the focus).
  void SetFocus();

  void SetVisible(bool v) override;
  void SetEnabled(bool e) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // The key chain, overridable as on the original platform. Each fires its event first; then,
  // unless the key was cleared, the Default* step does the control's own work (an edit inserts
  // the character, a memo breaks the line, a check box toggles on the space bar...).
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyPress(TKeyChar& key);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void DefaultKeyDown(Word key, TShiftState shift) {}
  virtual void DefaultKeyPress(TKeyChar key) {}
  // Whether the control keeps Tab, Enter or Esc for itself instead of the form's dialog keys.
  virtual bool WantsKey(Word key) const { return false; }

  // Focus arriving and leaving. DoExit may refuse to let the focus go by raising (the exception
  // reaches the caller and the focus stays) or by returning false (the focus stays silently).
  // A data-aware edit writes its pending text into its field here before OnExit runs.
  virtual void DoEnter();
  virtual bool DoExit();

  bool IsFocusable() const override { return true; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  std::vector<TControl*> controls_;
  bool tabStop_ = true;
};

// A control without a window of its own (label, speed button, bevel, image): never focused.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// A windowed control that only groups others (panel, group box, tab sheet): not a tab stop.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) { SetTabStop(false); }
};

template <class T> T* Make(TComponent* owner, std::string name, TWinControl* parent) {
  T* c = Make<T>(owner, std::move(name));
  c->SetParent(parent);
  return c;
}

// A control made as a form definition makes it: with its caption when the control has one.
template <class T> T* Ctl(TComponent* owner, const char* name, TWinControl* parent, const char* caption = nullptr) {
  T* c = Make<T>(owner, name, parent);
  if constexpr (requires { c->SetCaption(std::string()); })
    if (caption) c->SetCaption(caption);
  return c;
}

// A data-aware control made bound to its field.
template <class T, class Source>
T* Bound(TComponent* owner, const char* name, TWinControl* parent, Source* source, const char* field) {
  T* c = Make<T>(owner, name, parent);
  c->SetDataSource(source);
  c->SetDataField(field);
  return c;
}

// The focusable controls of a container in tab order (depth first, each level by TabOrder).
std::vector<TWinControl*> TabOrderList(const TWinControl& container);

}  // namespace ui
