/*
 * Runs the life of forms: creation, showing, focus, keys, modal loops and closing. A single screen
 * object records the existing forms, the stack of modal ones and the order of activation, and from
 * these decides which form is active or can be reached. Show makes a form live, and only then do
 * focus changes run the controls' exit and enter handling. ShowModal pushes the form on the stack
 * and hands control to the installed modal runner; setting a modal result merely records a wish to
 * close, which CheckModalResult then confirms or withdraws. Forms can also be created from a
 * registry of class names.
 */
#include "platform/ui/forms.h"

#include <algorithm>
#include <map>

#include "platform/core/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui {

TScreen& Screen() {
  // Allocated once and never deleted, so a form destroyed while the program exits can still call
  // Forget on it.
  static TScreen* screen = new TScreen();
  return *screen;
}

namespace {
// Removes the pointer wherever it occurs and does not delete the object; an absent item changes
// nothing.
template <class V, class T> void Erase(V& v, T* item) { v.erase(std::remove(v.begin(), v.end(), item), v.end()); }

// A form's or data module's OnCreate/OnDestroy: at most once, its exception goes to the application.
void FireOnce(bool& fired, const TNotifyEvent& event, TComponent* sender) {
  if (fired) return;
  // Set before the event runs, so a handler that leads back here does not fire it a second time.
  fired = true;
  if (event) Application().Run(sender, [&] { event(sender); });
}
}  // namespace

bool TScreen::Reachable(const TCustomForm* form) const {
  if (!form || !form->Visible()) return false;
  if (modal_.empty()) return true;
  // While modal forms are open only the newest one can be reached, however many others are
  // visible.
  return modal_.back() == form;
}

TWinControl* TScreen::ActiveControl() const { return active_ ? active_->ActiveControl() : nullptr; }

void TScreen::SetCursor(TCursor c) {
  // Each request is recorded, even one equal to the current cursor; only a real change is
  // notified.
  cursorHistory_.push_back(c);
  if (c == cursor_) return;
  cursor_ = c;
  Application().NotifyChanged(Change::Cursor);
}

void TScreen::Activate(TCustomForm* form) {
  if (form == active_) return;
  TCustomForm* old = active_;
  // The new form is recorded before any handler runs, so OnDeactivate of the old form already sees
  // its successor as active. order_ keeps the most recently activated form last.
  active_ = form;
  if (form) {
    Erase(order_, form);
    order_.push_back(form);
  }
  if (old) {
    old->Changed(Change::Active);
    if (old->OnDeactivate) old->OnDeactivate(old);
  }
  if (form) {
    form->Changed(Change::Active);
    if (form->OnActivate) form->OnActivate(form);
  }
}

// Picks the successor of a form that goes away: the top modal form first, otherwise the visible
// form activated most recently. With order A, B, C, where C leaves and B is hidden, A is chosen.
// With no candidate, no form is active.
void TScreen::ActivateNext(TCustomForm* leaving) {
  if (active_ != leaving) return;
  TCustomForm* next = nullptr;
  if (!modal_.empty() && modal_.back() != leaving) next = modal_.back();
  for (auto it = order_.rbegin(); !next && it != order_.rend(); ++it)
    if (*it != leaving && (*it)->Visible()) next = *it;
  Activate(next);
}

void TScreen::Forget(TCustomForm* form) {
  Erase(forms_, form);
  Erase(modal_, form);
  Erase(order_, form);
  // No successor is activated and no event fires here, because the form is already in its
  // destructor.
  if (active_ == form) active_ = nullptr;
}

// ---- TCustomForm ---------------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  isForm_ = true;
  TControl::SetVisible(false);
  SetTabStop(false);
  Screen().forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  // From here on a focus change is only remembered, so destroying the controls runs no exit or
  // enter handling through SetActiveControl.
  live_ = false;
  activeControl_ = nullptr;
  Screen().Forget(this);
  // While this is still a form, so that the controls can find it on their way out.
  DestroyComponents();
  isForm_ = false;
}

void TCustomForm::AfterConstruction() { FireOnce(created_, OnCreate, this); }

void TCustomForm::BeforeDestruction() { FireOnce(destroyFired_, OnDestroy, this); }

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Together with the FreeNotification calls in SetMenu this keeps menu_ from dangling when the
  // menu is destroyed before the form.
  if (operation == TOperation::opRemove && component == menu_) menu_ = nullptr;
}

void TCustomForm::ControlDestroyed(TControl* control) {
  // Walks up from the focused control, so destroying a container around it clears the focus as
  // well. No exit handling runs.
  for (TControl* c = activeControl_; c; c = c->Parent())
    if (c == control) {
      activeControl_ = nullptr;
      return;
    }
}

void TCustomForm::SetMenu(TMainMenu* m) {
  if (m == menu_) return;
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = m;
  if (menu_) menu_->FreeNotification(this);
  Changed(Change::Menu);
}

// ---- focus ---------------------------------------------------------------------------------------
void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  if (control) {
    if (control->ParentForm() != this || !control->CanFocus())
      throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  if (!live_) {  // not showing: only remembered, entered when the form is shown
    activeControl_ = control;
    Changed(Change::Focus);
    return;
  }
  // Each focus change takes a new number so that an outer call can tell it was overtaken. If this
  // call holds 5 and the exit handler focuses another control, the number has moved on when DoExit
  // returns; this call then gives up and the handler's choice stands.
  unsigned generation = ++focusGeneration_;
  TWinControl* old = activeControl_;
  // A control already in its exit handling is not asked again, so a handler that moves the focus
  // does not start DoExit on the same control recursively.
  if (old && old != exiting_) {
    exiting_ = old;
    bool letGo;
    try {
      letGo = old->DoExit();
    } catch (...) {
      exiting_ = nullptr;
      throw;  // the focus stays where it was
    }
    exiting_ = nullptr;
    if (generation != focusGeneration_) return;  // the exit handling moved the focus itself
    if (!letGo) return;
    if (control && !control->CanFocus()) return;  // the exit handling took the target away
  }
  activeControl_ = control;
  ++focusGeneration_;
  if (old) old->Changed(Change::Focus);
  Changed(Change::Focus);
  if (control) {
    control->Changed(Change::Focus);
    // Entering comes last, when activeControl_ already names the new control, so an enter handler
    // may move the focus again.
    control->DoEnter();
  }
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Stricter than SetActiveControl, which accepts a hidden form and remembers the control for the
  // next Show.
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetActiveControl(control);
}

TWinControl* TCustomForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  auto list = TabOrderList(*this);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  // A control not in the list starts just outside it: with three entries, forward starts at 2 and
  // wraps to 0, backward starts at 0 and wraps to 2. The loop takes n steps, so the current
  // control itself is tried last.
  int start = it == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) SetActiveControl(next);
}

void TCustomForm::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
}

// ---- keys ----------------------------------------------------------------------------------------
bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
  TShortCut sc = ShortCut(key, shift);
  TControl* target = activeControl_ ? static_cast<TControl*>(activeControl_) : this;
  // Popup menus are tried from the focused control outwards to the form, so the innermost match
  // wins and the main menu comes last.
  for (TControl* c = target; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(sc)) return true;
  return menu_ && menu_->IsShortCut(sc);
}

namespace {
// The first default (or cancel) button in tab order that can take the focus.
TCustomButton* DialogButtonIn(const TWinControl& container, bool wantDefault) {
  for (TControl* c : container.ControlList()) {
    // Only windowed controls are searched, which the cast below relies on. A container's contents
    // are searched before its later siblings.
    if (!c->Windowed()) continue;
    if (auto* b = dynamic_cast<TCustomButton*>(c))
      if ((wantDefault ? b->Default() : b->Cancel()) && b->CanFocus()) return b;
    if (TCustomButton* b = DialogButtonIn(*static_cast<TWinControl*>(c), wantDefault)) return b;
  }
  return nullptr;
}
}  // namespace

TCustomButton* TCustomForm::FindDialogButton(bool wantDefault) const { return DialogButtonIn(*this, wantDefault); }

// Offers a key in a fixed order: menu shortcuts, Alt accelerators, dialog keys, then key-down,
// character and key-up. The first three end the dispatch when they take the key, and only the
// key-up still follows.
void TCustomForm::DispatchKey(Word key, TShiftState shift, TKeyChar ch) {
  auto deliverKeyUp = [&] {
    if (!Visible()) return;
    Word up = key;
    // Looked up afresh, because the key may have moved the focus: after Tab the key-up goes to the
    // newly focused control. A form closed by the key gets none.
    TWinControl* t = activeControl_ ? activeControl_ : this;
    if (keyPreview_ && t != this) KeyUp(up, shift);
    if (up) t->KeyUp(up, shift);
  };
  TWinControl* target = activeControl_ ? activeControl_ : this;
  if (IsShortCut(key, shift)) return deliverKeyUp();
  if ((shift & ssAlt) && !(shift & ssCtrl)) {
    if (DialogChar(key)) return deliverKeyUp();
    ch = 0;  // a letter with Alt is a command, never text
  }

  // Dialog keys, unless the focused control keeps the key for itself.
  if (!target->WantsKey(key) && !(shift & ssAlt)) {
    if (key == VK_TAB && !(shift & ssCtrl)) {
      SelectNext(activeControl_, !(shift & ssShift), true);
      return deliverKeyUp();
    }
    if (key == VK_RETURN || key == VK_ESCAPE) {
      TCustomButton* b = nullptr;
      // Enter on a focused button clicks that button in preference to the default one. If no
      // button is found the key goes on as an ordinary key.
      if (key == VK_RETURN) b = dynamic_cast<TCustomButton*>(activeControl_);
      if (!b) b = FindDialogButton(key == VK_RETURN);
      if (b) {
        b->Click();
        return deliverKeyUp();
      }
    }
  }

  // Handlers get this copy by reference and may zero it to swallow the key: first the form with
  // key preview, then the control, then its default handling. Zeroing it does not hold back the
  // character below, which has its own copy.
  Word down = key;
  if (keyPreview_ && target != this) KeyDown(down, shift);
  if (down) {
    target->KeyDown(down, shift);
    if (down) target->DefaultKeyDown(down, shift);
  }
  if (ch) {
    TKeyChar c = ch;
    if (keyPreview_ && target != this) KeyPress(c);
    if (c) {
      target->KeyPress(c);
      if (c) target->DefaultKeyPress(c);
    }
  }
  deliverKeyUp();
}

// ---- showing and closing -------------------------------------------------------------------------
void TCustomForm::Show() {
  if (Visible()) {
    Screen().Activate(this);
    return;
  }
  TControl::SetVisible(true);
  Changed(Change::Shown);
  if (OnShow) OnShow(this);
  if (!Visible()) return;  // the show handler hid or closed it
  // Only set after OnShow, so a control focused in that handler is remembered and properly entered
  // below.
  live_ = true;
  Screen().Activate(this);
  TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : FindNextControl(nullptr, true, true);
  // Cleared so that SetActiveControl does not take the remembered control for the current one and
  // return without entering it.
  activeControl_ = nullptr;
  if (target) SetActiveControl(target);
}

void TCustomForm::Hide() {
  if (!Visible()) return;
  // The focused control is not asked to exit and activeControl_ is kept, so the next Show returns
  // to it if it can still take the focus.
  TControl::SetVisible(false);
  live_ = false;
  Changed(Change::Shown);
  if (OnHide) OnHide(this);
  Screen().ActivateNext(this);
}

void TCustomForm::SetModalResult(TModalResult r) {
  if (r == modalResult_) return;
  modalResult_ = r;
  Changed(Change::Other);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  IModalRunner* runner = Application().ModalRunner();
  if (!runner) throw EInvalidOperation("No modal runner is installed");
  modal_ = true;
  modalDone_ = false;
  freeAfterModal_ = false;
  modalResult_ = mrNone;
  // Pushed before Show, so the form already counts as the reachable one while its show handlers
  // run.
  Screen().modal_.push_back(this);
  auto finish = [this] {
    // Must precede Hide, so that ActivateNext finds the modal form below at the top of the stack.
    Erase(Screen().modal_, this);
    modal_ = false;
    Hide();
  };
  try {
    Show();
    // A show handler may have closed the form already (a choice made at once).
    if (!CheckModalResult()) runner->RunModal(*this);
  } catch (...) {
    finish();
    throw;
  }
  // Read before finish, whose OnHide handler could still change the result.
  TModalResult result = modalResult_;
  finish();
  if (freeAfterModal_) {
    freeAfterModal_ = false;
    Release();
  }
  return result;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

bool TCustomForm::CheckModalResult() {
  // Once closing is confirmed, later calls return at once and do not repeat OnCloseQuery and
  // OnClose.
  if (modalDone_) return true;
  if (!modal_ || modalResult_ == mrNone) return false;
  try {
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      if (OnClose) OnClose(this, action);
    }
    // A refusal resets the result, so the form stays open and waits for another choice. An
    // exception in a handler counts as a refusal and is reported to the application. Actions other
    // than caNone let the form close, and caFree also has ShowModal release it afterwards.
    if (action == TCloseAction::caNone) modalResult_ = mrNone;
    else if (action == TCloseAction::caFree) freeAfterModal_ = true;
  } catch (...) {
    modalResult_ = mrNone;
    Application().HandleException(this);
  }
  modalDone_ = modalResult_ != mrNone;
  return modalDone_;
}

void TCustomForm::Close() {
  if (modal_) {
    // A modal form is only marked for closing; its handlers run later in CheckModalResult. A
    // result set earlier but not yet confirmed is replaced by mrCancel.
    if (!modalDone_) modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caNone: break;
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    case TCloseAction::caFree: Release(); break;
  }
}

// Deletion is left to the application, since Close may have been called from one of this form's
// own handlers.
void TCustomForm::Release() { Application().ReleaseLater(this); }

void TCustomForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  Changed(Change::Bounds);
}

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

// ---- form classes by name ------------------------------------------------------------------------
namespace {
// Built on first use: units register while the program or library loads.
std::map<std::string, TFormFactory>& FormClasses() {
  static std::map<std::string, TFormFactory> classes;
  return classes;
}
}  // namespace

void RegisterFormClass(const std::string& className, TFormFactory factory) {
  // Names are stored in upper case, so lookup ignores case. Registering a name again replaces its
  // factory.
  FormClasses()[core::UpperCase(className)] = std::move(factory);
}

TCustomForm* CreateFormByClassName(const std::string& className, TComponent* owner) {
  auto it = FormClasses().find(core::UpperCase(className));
  // An unknown name gives null, so callers have to check the result.
  return it == FormClasses().end() ? nullptr : it->second(owner);
}

// ---- TDataModule ---------------------------------------------------------------------------------
void TDataModule::AfterConstruction() { FireOnce(created_, OnCreate, this); }

void TDataModule::BeforeDestruction() { FireOnce(destroyFired_, OnDestroy, this); }

}  // namespace ui

namespace ui {
// Asks the screen instead of keeping a flag, so at most one form can answer true.
bool TCustomForm::Active() const { return Screen().ActiveForm() == this; }
}  // namespace ui
