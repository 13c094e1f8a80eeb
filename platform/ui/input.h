#pragma once
// What the user does, fed into the model: the Qt view and the test driver both come through here.
// Each call runs as one event from the user: an exception reaches the application's handler
// (EAbort silently), then the modal form on top looks at its ModalResult and posted work runs.
// A call on a control the user cannot reach (hidden, disabled, under a modal form) does nothing
// and answers false.
#include <string_view>

#include "platform/ui/types.h"

namespace ui {
class TControl;
class TWinControl;
class TCustomForm;
class TMenuItem;
class TCustomComboBox;
class TCustomRadioGroup;
class TcxGridTableView;
class TcxGridColumn;
class TCustomDBGrid;
class TColumn;
class TPageControl;
class TTabSheet;
class TDBLookupComboBox;
class TDBNavigator;
}  // namespace ui

namespace ui::input {

// Whether the user can reach the control now.
bool Reachable(const TControl& control);

// A click: a focusable control takes the focus first (the old control's exit handling runs, and
// when it refuses, the click does not happen); then the control's click (a check box toggles,
// a radio button checks, a button clicks).
bool Click(TControl& control);
bool DblClick(TControl& control);
// The user moves the focus into the control.
bool Focus(TWinControl& control);
// One key on the form the user works in (the screen's active form when none is given).
// `ch` is the character the key types; by default Enter, Esc, Backspace, Tab, Space, digits and
// letters type theirs.
bool Key(TCustomForm& form, Word key, TShiftState shift = ssNone, TKeyChar ch = 0xFFFFFFFF);
bool Key(Word key, TShiftState shift = ssNone, TKeyChar ch = 0xFFFFFFFF);
// Types the text into the focused control, one key per character.
bool Type(TCustomForm& form, std::string_view utf8);
bool Type(std::string_view utf8);
// Picks an item of a combo box or radio group.
bool Select(TCustomComboBox& combo, int index);
bool Select(TCustomRadioGroup& group, int index);
bool Select(TDBLookupComboBox& combo, int row);
// Grids of the grid library: the grid control takes the focus first (as for any click); rows
// are indexes into the view's current row list.
bool ClickRow(TcxGridTableView& view, int rowIndex);
bool ClickCell(TcxGridTableView& view, int rowIndex, TcxGridColumn* column);
bool DblClickRow(TcxGridTableView& view, int rowIndex);
bool ToggleGroup(TcxGridTableView& view, int rowIndex);
bool ClickColumnHeader(TcxGridTableView& view, TcxGridColumn& column);
// Types a value into a cell and leaves it (see TcxGridTableView::UserEditCell).
bool EditCell(TcxGridTableView& view, int rowIndex, TcxGridColumn& column, std::string_view text);
bool ClickCellButton(TcxGridTableView& view, int rowIndex, TcxGridColumn& column);
bool AppendRow(TcxGridTableView& view);
// The mouse over the view (in the view's geometry, see TcxGridHitTest) and leaving it.
bool MouseMove(TcxGridTableView& view, int x, int y);
bool MouseLeave(TcxGridTableView& view);
// The standard data grid: rows are dataset rows.
bool ClickCell(TCustomDBGrid& grid, int row, TColumn* column);
// The same with Ctrl held: the row's selection turns over (dgMultiSelect).
bool CtrlClickCell(TCustomDBGrid& grid, int row, TColumn* column);
bool ClickTitle(TCustomDBGrid& grid, TColumn& column);
// Clicks a tab of a page control.
bool SelectPage(TPageControl& pages, TTabSheet& page);
// A button of a data navigator (a TNavigateBtn).
bool ClickButton(TDBNavigator& navigator, int button);
// Chooses an item of an opened context menu (enabled and visible only).
bool ChooseMenuItem(TMenuItem& item);
// The window's close box.
bool CloseBox(TCustomForm& form);

// The character a key types by default (0 for none).
TKeyChar KeyChar(Word key, TShiftState shift);

}  // namespace ui::input
