/*
 * Keeps the tree of menu items and turns a pressed shortcut into a click on the matching item. A
 * menu hangs its items under one root item; IsShortCut searches below that root, checks the item
 * and its parents, and clicks. The tree links items without deleting them, so Add, Remove and the
 * destructor keep parent_ and items_ in agreement on both sides.
 */
#include "platform/ui/menus.h"

#include <algorithm>

namespace ui {

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  // The children live on without a parent; a stale parent_ would make their own destructors call
  // Remove on a destroyed item.
  for (TMenuItem* child : items_) child->parent_ = nullptr;
}

void TMenuItem::SetCaption(std::string c) {
  if (c == caption_) return;
  caption_ = std::move(c);
  Changed(Change::Caption);
}
void TMenuItem::SetShortCut(TShortCut s) {
  if (s == shortCut_) return;
  shortCut_ = s;
  Changed(Change::Menu);
}
void TMenuItem::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Changed(Change::Enabled);
}
void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Change::Visible);
}
void TMenuItem::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  Changed(Change::Checked);
}

void TMenuItem::Add(TMenuItem* item) {
  if (item->parent_) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
  Changed(Change::Items);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Changed(Change::Items);
}

TMenuItem* TMenuItem::FindShortCut(TShortCut sc) {
  for (TMenuItem* i : items_) {
    if (i->shortCut_ == sc) return i;
    if (TMenuItem* found = i->FindShortCut(sc)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

TMenuItem* TMenu::AddItem(TComponent* owner, std::string name, std::string caption, TShortCut sc) {
  auto* item = new TMenuItem(owner ? owner : this);
  item->SetName(std::move(name));
  item->SetCaption(std::move(caption));
  item->SetShortCut(sc);
  items_->Add(item);
  return item;
}

bool TMenu::IsShortCut(TShortCut sc) {
  // An item without a shortcut holds scNone, so searching for it would match the first such item.
  if (sc == scNone) return false;
  TMenuItem* item = items_->FindShortCut(sc);
  if (!item) return false;
  for (TMenuItem* p = item; p && p != items_; p = p->ParentItem())
    if (!p->Enabled()) return true;  // a disabled item still takes its key
  item->Click();
  return true;
}

}  // namespace ui
