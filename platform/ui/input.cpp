/*
 * Turns what a user does into calls on the forms and controls. An entry point first tests that its
 * target can be reached, then hands the action to RunEvent, which runs it through the application
 * and lets Settle finish the modal check and the posted work before the caller continues. Clicks
 * that need the focus move it first and go on only if the form then names the target as its active
 * control. A refused focus move can therefore still answer true: the result says that the event
 * ran, not that the target acted.
 */
#include "platform/ui/input.h"

#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/utf.h"

namespace ui::input {

namespace {

// After every user event: the modal loop's check and the posted work.
void Settle() {
  // The check comes before ProcessMessages because that call frees released forms; the modal form
  // must still exist when its result is read.
  if (TCustomForm* top = Screen().TopModalForm()) top->CheckModalResult();
  Application().ProcessMessages();
}

// The result is taken before Settle, so it speaks for the action alone. Settle follows a failed
// action too.
bool RunEvent(TComponent* sender, const std::function<void()>& action) {
  bool ok = Application().Run(sender, action);
  Settle();
  return ok;
}

// A null form answers false, so callers may pass ParentForm() unchecked.
bool FormReachable(const TCustomForm* form) { return form && Screen().Reachable(form) && form->Enabled(); }

}  // namespace

// The form is tested first; only then must the control itself be showing and enabled together with
// what contains it.
bool Reachable(const TControl& control) {
  return FormReachable(control.ParentForm()) && control.Showing() && control.EffectivelyEnabled();
}

namespace {
// The user picks an item of a list control: it takes the focus first, and picks only while it has it.
template <class C> bool SelectItem(C& control, int index) {
  if (!Reachable(control)) return false;
  return RunEvent(&control, [&] {
    TCustomForm* form = control.ParentForm();
    // If the old control's exit handling throws, the exception leaves the lambda here and nothing
    // is picked. The next test covers a focus that ended up elsewhere, and a control that cannot
    // take the focus and does not already have it.
    if (control.CanFocus()) form->SetActiveControl(&control);
    if (form->ActiveControl() == &control) control.UserSelect(index);
  });
}
}  // namespace

bool Click(TControl& control) {
  if (!Reachable(control)) return false;
  return RunEvent(&control, [&] {
    auto* win = dynamic_cast<TWinControl*>(&control);
    // A control that is no tab stop is clicked without moving the focus, so the active control's
    // exit handling does not run. A form is left out because it would otherwise be made its own
    // active control.
    if (win && win->TabStop() && win->CanFocus() && !win->Is<TCustomForm>()) {
      TCustomForm* form = win->ParentForm();
      form->SetActiveControl(win);
      if (form->ActiveControl() != win) return;  // the old control kept the focus
    }
    // Controls with their own reaction to a user's click get UserClick; for the others the plain
    // Click is the whole action.
    if (auto* c = dynamic_cast<IUserClickable*>(&control)) c->UserClick();
    else control.Click();
  });
}

bool DblClick(TControl& control) {
  if (!Reachable(control)) return false;
  return RunEvent(&control, [&] { control.DblClick(); });
}

bool Focus(TWinControl& control) {
  if (!Reachable(control) || !control.CanFocus()) return false;
  return RunEvent(&control, [&] { control.ParentForm()->SetActiveControl(&control); });
}

TKeyChar KeyChar(Word key, TShiftState shift) {
  // Ctrl is tested before giving up, so Ctrl+Z gives 26 while Alt+Z gives 0.
  if (shift & (ssCtrl | ssAlt)) {
    if ((shift & ssCtrl) && key >= 'A' && key <= 'Z') return key - 'A' + 1;  // Ctrl+C is 3...
    return 0;
  }
  switch (key) {
    case VK_RETURN: return U'\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return U'\t';
    case VK_SPACE: return U' ';
    default: break;
  }
  if (key >= '0' && key <= '9') return key;
  // Letter keys carry their uppercase code: key 67 gives 99 ('c') without Shift and stays 67 with
  // it.
  if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? key : key - 'A' + 'a';
  return 0;
}

bool Key(TCustomForm& form, Word key, TShiftState shift, TKeyChar ch) {
  if (!FormReachable(&form)) return false;
  // This value is the default argument and means that no character was given. Zero cannot serve
  // for that, since it already means a key that types nothing.
  if (ch == 0xFFFFFFFF) ch = KeyChar(key, shift);
  return RunEvent(&form, [&] { form.DispatchKey(key, shift, ch); });
}

bool Key(Word key, TShiftState shift, TKeyChar ch) {
  TCustomForm* form = Screen().ActiveForm();
  return form && Key(*form, key, shift, ch);
}

namespace {
// The reverse of KeyChar, for typed text. A character such as 'é' gives key 0, and Type still
// passes the character itself along. The shift state is written on every path, so the caller may
// leave it unset.
Word KeyOf(char32_t c, TShiftState& shift) {
  shift = ssNone;
  if (c >= 'a' && c <= 'z') return static_cast<Word>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') {
    shift = ssShift;
    return static_cast<Word>(c);
  }
  if (c >= '0' && c <= '9') return static_cast<Word>(c);
  if (c == ' ') return VK_SPACE;
  if (c == '\r' || c == '\n') return VK_RETURN;
  if (c == '\t') return VK_TAB;
  return 0;  // other characters have no key of their own here
}
}  // namespace

bool Type(TCustomForm& form, std::string_view utf8) {
  bool ok = true;
  for (char32_t c : utf::Decode(utf8)) {
    TShiftState shift;
    Word key = KeyOf(c, shift);
    // A line break is sent as the character that KeyChar gives for Enter.
    if (c == '\n') c = '\r';
    // Key stands before ok so that it is called for every character; the other way round, the
    // first refusal would stop the typing.
    ok = Key(form, key, shift, c) && ok;
  }
  return ok;
}

bool Type(std::string_view utf8) {
  // The form is looked up once, so the whole text goes to it even when a key makes another form
  // active.
  TCustomForm* form = Screen().ActiveForm();
  return form && Type(*form, utf8);
}

bool Select(TCustomComboBox& combo, int index) { return SelectItem(combo, index); }

bool Select(TCustomRadioGroup& group, int index) { return SelectItem(group, index); }

namespace {
// A click into a grid (or a page control's tab): it takes the focus first; when the old control keeps it, nothing.
bool IntoGrid(TWinControl* grid, const std::function<void()>& action) {
  if (!grid || !Reachable(*grid)) return false;
  return RunEvent(grid, [&] {
    // Unlike SelectItem, a grid that cannot take the focus still gets the action; only a focus
    // move that was tried and failed stops it.
    if (grid->CanFocus()) {
      TCustomForm* form = grid->ParentForm();
      form->SetActiveControl(grid);
      if (form->ActiveControl() != grid) return;
    }
    action();
  });
}
}  // namespace

bool ClickRow(TcxGridTableView& view, int rowIndex) {
  // The null column means that the row is clicked without naming a cell.
  return IntoGrid(view.Control(), [&] { view.UserClickCell(rowIndex, nullptr); });
}
bool ClickCell(TcxGridTableView& view, int rowIndex, TcxGridColumn* column) {
  return IntoGrid(view.Control(), [&] { view.UserClickCell(rowIndex, column); });
}
bool DblClickRow(TcxGridTableView& view, int rowIndex) {
  return IntoGrid(view.Control(), [&] { view.UserDblClickRow(rowIndex); });
}
bool ToggleGroup(TcxGridTableView& view, int rowIndex) {
  return IntoGrid(view.Control(), [&] { view.UserToggleGroup(rowIndex); });
}
bool ClickColumnHeader(TcxGridTableView& view, TcxGridColumn& column) {
  return IntoGrid(view.Control(), [&] { view.UserClickHeader(&column); });
}
bool EditCell(TcxGridTableView& view, int rowIndex, TcxGridColumn& column, std::string_view text) {
  return IntoGrid(view.Control(), [&] { view.UserEditCell(rowIndex, &column, std::string(text)); });
}
bool ClickCellButton(TcxGridTableView& view, int rowIndex, TcxGridColumn& column) {
  return IntoGrid(view.Control(), [&] { view.UserClickCellButton(rowIndex, &column); });
}
bool AppendRow(TcxGridTableView& view) {
  return IntoGrid(view.Control(), [&] { view.UserAppendRow(); });
}
// Hovering must not move the focus, so this and MouseLeave make the reachability test themselves
// instead of going through IntoGrid.
bool MouseMove(TcxGridTableView& view, int x, int y) {
  TcxGrid* grid = view.Control();
  if (!grid || !Reachable(*grid)) return false;
  return RunEvent(&view, [&] { view.UserMouseMove(x, y); });
}
bool MouseLeave(TcxGridTableView& view) {
  TcxGrid* grid = view.Control();
  if (!grid || !Reachable(*grid)) return false;
  return RunEvent(&view, [&] { view.UserMouseLeave(); });
}
bool ClickCell(TCustomDBGrid& grid, int row, TColumn* column) {
  return IntoGrid(&grid, [&] { grid.UserClickCell(row, column); });
}
bool CtrlClickCell(TCustomDBGrid& grid, int row, TColumn* column) {
  return IntoGrid(&grid, [&] { grid.UserCtrlClickCell(row, column); });
}
bool ClickTitle(TCustomDBGrid& grid, TColumn& column) {
  return IntoGrid(&grid, [&] { grid.UserClickTitle(&column); });
}
bool SelectPage(TPageControl& pages, TTabSheet& page) {
  // Taking the focus first lets the control being left finish its exit handling, or refuse, before
  // the page changes.
  return IntoGrid(&pages, [&] { pages.UserSelectPage(&page); });
}
bool Select(TDBLookupComboBox& combo, int row) { return SelectItem(combo, row); }

bool ClickButton(TDBNavigator& navigator, int button) {
  if (!Reachable(navigator)) return false;
  // The number is cast as it is, so the caller must pass a value of TNavigateBtn. The focus stays
  // where it was.
  return RunEvent(&navigator, [&] { navigator.BtnClick(static_cast<TNavigateBtn>(button)); });
}

bool ChooseMenuItem(TMenuItem& item) {
  // The whole chain of parents counts: an enabled item inside a disabled or hidden submenu cannot
  // be chosen.
  for (TMenuItem* p = &item; p; p = p->ParentItem())
    if (!p->Enabled() || !p->Visible()) return false;
  return RunEvent(&item, [&] { item.Click(); });
}

bool CloseBox(TCustomForm& form) {
  if (!FormReachable(&form)) return false;
  // On a modal form Close only sets ModalResult; the close events are then asked by
  // CheckModalResult, which Settle calls on the topmost modal form.
  return RunEvent(&form, [&] { form.Close(); });
}

}  // namespace ui::input
