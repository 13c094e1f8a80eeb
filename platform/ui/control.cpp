/*
 * Keeps the parent/child tree of controls and the state a view displays, and reports changes
 * through Changed. A setter compares first and returns when nothing differs, so observers are told
 * only of real changes. Parent links run both ways, parent_ upwards and controls_ downwards, and
 * SetParent and the destructors keep the two in step. The order of controls_ doubles as the tab
 * order. Focus is held by the form found by walking up parent_, so code that hides, disables or
 * moves a control must settle the focus while the old links and flags still stand.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace ui {

// ---- TFont ---------------------------------------------------------------------------------------
void TFont::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  // A font is not a component itself, so the change is reported as one of the control that holds
  // it.
  owner_->Changed(Change::Font);
}
void TFont::SetStyle(TFontStyles s) {
  if (s == style_) return;
  style_ = s;
  owner_->Changed(Change::Font);
}
void TFont::SetName(std::string n) {
  if (n == name_) return;
  name_ = std::move(n);
  owner_->Changed(Change::Font);
}
void TFont::SetSize(int s) {
  if (s == size_) return;
  size_ = s;
  owner_->Changed(Change::Font);
}

// ---- TControl ------------------------------------------------------------------------------------
TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // The form must hear of this while parent_ is still set, because ParentForm finds it by walking
  // up that link.
  if (TCustomForm* form = ParentForm(); form && form != this) form->ControlDestroyed(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (parent_) {
    // Moving a control out of a form takes the focus away from it first.
    if (TCustomForm* form = ParentForm(); form && form->ActiveControl() &&
                                          (form->ActiveControl() == this ||
                                           (isWin_ &&
                                            static_cast<TWinControl*>(this)->ContainsControl(form->ActiveControl()))))
      form->DefocusControl();
    parent_->RemoveControl(this);
  }
  // Observers are told only after both links are made, so they see a consistent tree. The control
  // joins at the end of the new parent's list and so comes last in its tab order.
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
  Changed(Change::Parent);
}

// Starts at the control itself, so a form returns itself, and a form placed inside another returns
// the inner one.
TCustomForm* TControl::ParentForm() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->isForm_) return static_cast<TCustomForm*>(const_cast<TControl*>(c));
  return nullptr;
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Change::Visible);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    // Tested before the visible flag, so a control on a hidden form still counts as showing, while
    // one in a hidden panel does not.
    if (c->isForm_) return true;
    if (!c->visible_) return false;
  }
  return true;
}

void TControl::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Changed(Change::Enabled);
}

// Unlike Showing, this walk does not stop at the form: a disabled form disables what it holds.
bool TControl::EffectivelyEnabled() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetText(std::string s) {
  if (s == text_) return;
  text_ = std::move(s);
  Changed(Change::Caption);
}

void TControl::SetHint(std::string h) {
  if (h == hint_) return;
  hint_ = std::move(h);
  Changed(Change::Hint);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed(Change::Color);
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  Changed(Change::Cursor);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Change::Bounds);
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  // Only the setting is stored here; no coordinates move. Observers get it as a Bounds change.
  Changed(Change::Bounds);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  // The subscription follows the pointer, so that Notification can clear popupMenu_ if the menu is
  // destroyed before the control.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (popupMenu_) popupMenu_->FreeNotification(this);
  Changed(Change::Menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// ---- TWinControl ---------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* owner) : TControl(owner) { isWin_ = true; }

// Deleting a child also takes it off its owner's list, so the owner does not delete it a second
// time.
TWinControl::~TWinControl() {
  // As on the original platform, children still parented here go with their parent.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    c->BeforeDestruction();
    delete c;  // unlinks itself from controls_ and from its owner
  }
  isWin_ = false;
}

void TWinControl::InsertControl(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
  // Children go last first: looked for from the end.
  if (auto it = std::find(controls_.rbegin(), controls_.rend(), c); it != controls_.rend())
    controls_.erase(std::next(it).base());
}

// A null control gives false, which lets callers pass ActiveControl() unchecked; the control
// itself gives true.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

namespace {
std::vector<TWinControl*> WinChildren(const TWinControl& w) {
  std::vector<TWinControl*> out;
  for (TControl* c : w.ControlList())
    if (c->Windowed()) out.push_back(static_cast<TWinControl*>(c));
  return out;
}
}  // namespace

// Tab order is the position among the windowed siblings; children keep the order they were
// parented in until SetTabOrder moves one.
int TWinControl::TabOrder() const {
  if (!Parent()) return 0;
  int order = 0;
  for (const TControl* c : Parent()->controls_) {
    if (c == this) break;
    // Graphic controls take no number: with a label, an edit and a button in the list, the
    // button's order is 1.
    if (c->Windowed()) ++order;
  }
  return order;
}

void TWinControl::SetTabOrder(int order) {
  TWinControl* p = Parent();
  if (!p) return;
  auto& list = p->controls_;
  auto sib = WinChildren(*p);
  if (order < 0) order = 0;
  // The control is in sib itself, so the size is at least 1 and the clamped order cannot go
  // negative.
  if (order >= static_cast<int>(sib.size())) order = static_cast<int>(sib.size()) - 1;
  if (order == TabOrder()) return;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // With A, label, B, C, moving A to 1 leaves B, C here; sib[1] is C, so the list becomes label,
  // B, A, C and A has order 1.
  sib.erase(std::remove(sib.begin(), sib.end(), static_cast<TWinControl*>(this)), sib.end());
  // Insert before the sibling that now holds the wanted position (or at the end).
  auto pos = order < static_cast<int>(sib.size()) ? std::find(list.begin(), list.end(), sib[order]) : list.end();
  list.insert(pos, this);
  Changed(Change::TabOrder);
}

bool TWinControl::CanFocus() const {
  if (!IsFocusable()) return false;
  TCustomForm* form = ParentForm();
  if (!form) return false;
  // The form's own flags are left out, so a control can qualify before its form is shown.
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* form = ParentForm();
  return form && form->ActiveControl() == this && form->Active();
}

void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (!form) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->FocusControl(this);
}

void TWinControl::SetVisible(bool v) {
  if (!v && Visible()) {
    // Done before the flag changes, so the focus leaves while the control is still visible. A form
    // hiding itself is skipped and keeps its active control.
    if (TCustomForm* form = ParentForm(); form && form != this && ContainsControl(form->ActiveControl()))
      form->DefocusControl();
  }
  TControl::SetVisible(v);
}

void TWinControl::SetEnabled(bool e) {
  if (!e && Enabled()) {
    if (TCustomForm* form = ParentForm(); form && form != this && ContainsControl(form->ActiveControl()))
      form->DefocusControl();
  }
  TControl::SetEnabled(e);
}

// The key is passed by reference, so a handler that clears or replaces it changes what the caller
// sees next.
void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyPress(TKeyChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

bool TWinControl::DoExit() {
  if (OnExit) OnExit(this);
  return true;
}

void TWinControl::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
}

namespace {
// Parents come before their children: a panel holding A and B, followed by C, gives panel, A, B,
// C. Hidden, disabled and non-tab-stop controls are included, so callers must filter them.
void AddInTabOrder(const TWinControl& container, std::vector<TWinControl*>& out) {
  for (TControl* c : container.ControlList())
    if (c->Windowed()) {
      auto* w = static_cast<TWinControl*>(c);
      out.push_back(w);
      AddInTabOrder(*w, out);
    }
}
}  // namespace

std::vector<TWinControl*> TabOrderList(const TWinControl& container) {
  std::vector<TWinControl*> out;
  AddInTabOrder(container, out);
  return out;
}

}  // namespace ui
