#pragma once
// Forms: focus and the key chain, Show/ShowModal/Close with their events, Release; data modules;
// the screen (every form, the active and the modal ones, the mouse cursor).
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class TMainMenu;
class TCustomButton;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // Fires OnCreate; CreateForm<T> calls it once the descendant's constructor has built the form.
  virtual void AfterConstruction();
  void BeforeDestruction() override;  // fires OnDestroy

  // ---- focus -----------------------------------------------------------------------------------
  TWinControl* ActiveControl() const { return activeControl_; }
  // Moves the focus: the old control's exit handling runs first (an exception there keeps the
  // focus where it was and reaches the caller), then the new control's enter handling.
  // nullptr takes the focus away from every control. Before the form is shown, only records.
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Takes the focus off the active control (its exit handling runs), as when it is hidden.
  void DefocusControl() { SetActiveControl(nullptr); }
  // The next (or previous) control in tab order that can take the focus, wrapping; focuses it.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  void SelectFirst();
  // The screen's active form (the one the user works in).
  bool Active() const;
  // Focus events are delivered (from Show until Hide).
  bool Live() const { return live_; }
  // Forgets the active control when it (or a container of it) goes away; no events.
  void ControlDestroyed(TControl* control);

  // ---- keys ------------------------------------------------------------------------------------
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m);
  // One key press from the user: shortcuts of the focused control's context menu and its
  // parents' up to the form's, then the form's main menu; dialog keys (Tab, the default and
  // cancel buttons); key down, the typed character and key up, each seen first by the form
  // when KeyPreview is set. `ch` is the character the key types (0 for none).
  void DispatchKey(Word key, TShiftState shift, TKeyChar ch);
  bool IsShortCut(Word key, TShiftState shift);

  // ---- showing and closing ---------------------------------------------------------------------
  void Show();
  void Hide();
  // Shows the form modally through the application's modal runner and returns ModalResult.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r);
  // For a modal form: sets ModalResult to mrCancel; for another: OnCloseQuery, OnClose and the
  // close action (hide, free later, nothing).
  void Close();
  bool CloseQuery();
  // For the modal loop: when ModalResult is set, asks OnCloseQuery and OnClose; a veto clears it.
  // True when the modal showing is over.
  bool CheckModalResult();
  // Frees the form once the current event is done (the next ProcessMessages).
  void Release();

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnResize;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TCustomButton* FindDialogButton(bool wantDefault) const;
  // Alt+key: the control whose caption marks the key acts (accelerators.cpp); false when none.
  bool DialogChar(Word key);

  TWinControl* activeControl_ = nullptr;
  TWinControl* exiting_ = nullptr;
  bool live_ = false;
  bool modalDone_ = false;
  bool destroyFired_ = false;
  bool keyPreview_ = false;
  bool modal_ = false;
  bool created_ = false;
  bool freeAfterModal_ = false;
  TModalResult modalResult_ = mrNone;
  TMainMenu* menu_ = nullptr;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TPosition position_ = TPosition::poDesigned;
  unsigned focusGeneration_ = 0;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner);
};

// Builds a form (or data module) and fires its OnCreate: `auto* f = CreateForm<TF_X>(owner);`.
template <class T, class... A> T* CreateForm(A&&... args) {
  T* f = new T(std::forward<A>(args)...);
  f->AfterConstruction();
  return f;
}

// Form classes by name, as the original platform registers its classes: a unit offers its forms
// so that a tool (the host's scripts) can open one by its class name.
using TFormFactory = std::function<TCustomForm*(TComponent* owner)>;
void RegisterFormClass(const std::string& className, TFormFactory factory);
template <class T> void RegisterFormClass(const std::string& className) {
  RegisterFormClass(className, [](TComponent* owner) -> TCustomForm* { return CreateForm<T>(owner); });
}
// The registered class's form (any letter case); nullptr when no class has that name.
TCustomForm* CreateFormByClassName(const std::string& className, TComponent* owner);

// A non-visual container of components (queries, data sources, the translation dispatcher).
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
  virtual void AfterConstruction();
  void BeforeDestruction() override;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 private:
  bool created_ = false;
  bool destroyFired_ = false;
};

class TScreen {
 public:
  const std::vector<TCustomForm*>& Forms() const { return forms_; }
  TCustomForm* ActiveForm() const { return active_; }
  // The modal forms now showing, outermost first.
  const std::vector<TCustomForm*>& ModalForms() const { return modal_; }
  TCustomForm* TopModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
  // Whether the user can reach this form now (no modal form above it).
  bool Reachable(const TCustomForm* form) const;
  // The active form's active control.
  TWinControl* ActiveControl() const;

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  // Every cursor set, in order (tests and the view read it).
  const std::vector<TCursor>& CursorHistory() const { return cursorHistory_; }
  void ClearCursorHistory() { cursorHistory_.clear(); }

  // Makes the form the active one (OnDeactivate of the previous, OnActivate of this one).
  void Activate(TCustomForm* form);

 private:
  friend class TCustomForm;
  void ActivateNext(TCustomForm* leaving);
  void Forget(TCustomForm* form);
  std::vector<TCustomForm*> forms_;
  std::vector<TCustomForm*> order_;  // activation order, most recent last
  std::vector<TCustomForm*> modal_;
  TCustomForm* active_ = nullptr;
  TCursor cursor_ = crDefault;
  std::vector<TCursor> cursorHistory_;
};
TScreen& Screen();

// Sets the screen cursor and puts the previous one back on scope exit, also on failure.
class TCursorGuard {
 public:
  explicit TCursorGuard(TCursor c = crHourGlass) : saved_(Screen().Cursor()) { Screen().SetCursor(c); }
  ~TCursorGuard() { Screen().SetCursor(saved_); }
  TCursorGuard(const TCursorGuard&) = delete;
  TCursorGuard& operator=(const TCursorGuard&) = delete;

 private:
  TCursor saved_;
};

}  // namespace ui
