#pragma once
// Menus: items with captions, shortcuts and enabling; context (popup) menus attached to controls
// and the form's main menu. A popup menu attached to no control answers no shortcut.
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/events.h"

namespace ui {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut s);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string h) { hint_ = std::move(h); }

  TMenuItem* ParentItem() const { return parent_; }
  const std::vector<TMenuItem*>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  // The item with that shortcut here or below (visible or not, as on the original platform).
  TMenuItem* FindShortCut(TShortCut sc);

  // Runs OnClick (from code also when disabled).
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  std::string caption_, hint_;
  TShortCut shortCut_ = scNone;
  bool enabled_ = true, visible_ = true, checked_ = false;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  // The root item whose children are the menu's items.
  TMenuItem* Items() const { return items_; }
  // Adds a new item owned by the menu's owner: `Menu->AddItem(this, "Sair1", "&Sair", TextToShortCut("Esc"))`.
  TMenuItem* AddItem(TComponent* owner, std::string name, std::string caption, TShortCut sc = scNone);
  // Finds the item for the shortcut; when found it is consumed (true), and clicked when it and
  // its parents are enabled.
  bool IsShortCut(TShortCut sc);

 private:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
 public:
  using TMenu::TMenu;
  TNotifyEvent OnPopup;
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
};

}  // namespace ui
