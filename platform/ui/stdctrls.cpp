/*
 * Implements the behaviour of the standard controls: state, selection, keyboard input and the
 * events they raise, without drawing anything. A setter returns early when nothing changes, and
 * otherwise stores the value and reports it through Changed. Edits send their text through
 * SetTextKeepCaret, where Shape applies letter case and mask before the text is compared and
 * stored; typing and pasting reach it through SetSelText. Check boxes, radio buttons and radio
 * groups call Click when set from code too, while a combo box raises its selection events only in
 * UserSelect. CaptionOf finds the label that names a control.
 */
#include "platform/ui/stdctrls.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/strings.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/utf.h"

namespace ui {

// ---- labels --------------------------------------------------------------------------------------
TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) { SetColor(clBtnFace); }
void TCustomLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(Change::Layout);
}
void TCustomLabel::SetWordWrap(bool w) {
  if (w == wordWrap_) return;
  wordWrap_ = w;
  Changed(Change::Layout);
}
void TCustomLabel::SetShowAccelChar(bool s) {
  if (s == showAccelChar_) return;
  showAccelChar_ = s;
  Changed(Change::Caption);  // what the label shows
}

// ---- buttons -------------------------------------------------------------------------------------
TCustomButton::TCustomButton(TComponent* owner) : TButtonControl(owner) {}

void TCustomButton::Click() {
  // The result is set before the base Click, so whatever that runs finds it on the form and can
  // still replace it.
  if (modalResult_ != mrNone)
    if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TCustomButton::DefaultKeyPress(TKeyChar key) {
  if (key == U' ') Click();
}

// The kind presets the modal result and, for some kinds, the default or cancel role. bkClose sets
// none of these: Click closes the form for it.
void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  switch (k) {
    case TBitBtnKind::bkOK: SetModalResult(mrOk); SetDefault(true); break;
    case TBitBtnKind::bkCancel: SetModalResult(mrCancel); SetCancel(true); break;
    case TBitBtnKind::bkYes: SetModalResult(mrYes); SetDefault(true); break;
    case TBitBtnKind::bkNo: SetModalResult(mrNo); break;
    case TBitBtnKind::bkAbort: SetModalResult(mrAbort); break;
    case TBitBtnKind::bkRetry: SetModalResult(mrRetry); break;
    case TBitBtnKind::bkIgnore: SetModalResult(mrIgnore); break;
    case TBitBtnKind::bkAll: SetModalResult(mrAll); break;
    default: break;
  }
}

void TBitBtn::Click() {
  TButton::Click();
  if (kind_ == TBitBtnKind::bkClose)
    if (TCustomForm* form = ParentForm()) form->Close();
}

void TSpeedButton::SetDown(bool d) {
  if (d == down_) return;
  down_ = d;
  // Group 0 means independent. In any other group, the buttons under the same parent are released
  // through down_ directly, since only the pressed one has to search for siblings.
  if (down_ && groupIndex_ != 0 && Parent()) {
    for (TControl* c : Parent()->ControlList())
      if (auto* sb = dynamic_cast<TSpeedButton*>(c); sb && sb != this && sb->groupIndex_ == groupIndex_) {
        sb->down_ = false;
        sb->Changed(Change::Checked);
      }
  }
  Changed(Change::Checked);
}

// A grouped button that is already down stays down unless allowAllUp_ is set. The state changes
// before Click, so a handler sees the new one.
void TSpeedButton::UserClick() {
  if (groupIndex_ != 0) {
    if (!down_) SetDown(true);
    else if (allowAllUp_) SetDown(false);
  }
  Click();
}

// ---- edits ---------------------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) { SetColor(clWindow); }

// Counts characters, not bytes: "São" is 3 although it takes 4 bytes in UTF-8. selStart_,
// selLength_ and maxLength_ use the same unit.
int TCustomEdit::TextLength() const { return static_cast<int>(utf::Decode(Text()).size()); }

std::u32string TCustomEdit::Filter(std::u32string s) const {
  if (charCase_ != TEditCharCase::ecNormal) {
    std::string t = utf::Encode(s);
    t = charCase_ == TEditCharCase::ecUpperCase ? core::AnsiUpperCase(t) : core::AnsiLowerCase(t);
    s = utf::Decode(t);
  }
  return s;
}

void TCustomEdit::SetText(std::string s) { SetTextKeepCaret(std::move(s), 0); }

void TCustomEdit::Shape(std::string& text, int&) const {
  if (charCase_ != TEditCharCase::ecNormal) text = utf::Encode(Filter(utf::Decode(text)));
}

// Selected characters don't count because typing replaces them: with a limit of 5, five characters
// and two selected, 5 - 2 = 3 leaves room. A maxLength_ of 0 means no limit.
bool TCustomEdit::Full() const { return maxLength_ > 0 && TextLength() - selLength_ >= maxLength_; }

// The one path by which a new text also raises OnChange. The shaped text is what gets compared, so
// input that the case or mask turns into the present text moves only the caret. Caret and
// selection are settled before Change(), because a handler may read them.
void TCustomEdit::SetTextKeepCaret(std::string s, int caret) {
  Shape(s, caret);
  if (s == Text()) {
    if (caret != selStart_ || selLength_) {
      selStart_ = std::clamp(caret, 0, TextLength());
      selLength_ = 0;
      Changed(Change::Selection);
    }
    return;
  }
  TWinControl::SetText(std::move(s));
  selStart_ = std::clamp(caret, 0, TextLength());
  selLength_ = 0;
  Changed(Change::Selection);
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// Moving the start drops the selection, so code that selects a range must set the start first and
// the length after it.
void TCustomEdit::SetSelStart(int p) {
  p = std::clamp(p, 0, TextLength());
  if (p == selStart_ && selLength_ == 0) return;
  selStart_ = p;
  selLength_ = 0;
  Changed(Change::Selection);
}

void TCustomEdit::SetSelLength(int n) {
  // Limited to what follows the start: with 10 characters and a start of 7, a length of 5 becomes
  // 3.
  n = std::clamp(n, 0, TextLength() - selStart_);
  if (n == selLength_) return;
  selLength_ = n;
  Changed(Change::Selection);
}

std::string TCustomEdit::SelText() const {
  auto t = utf::Decode(Text());
  // substr throws when its start lies past the end, hence the limit on selStart_.
  return utf::Encode(t.substr(std::min<size_t>(selStart_, t.size()), selLength_));
}

// Replaces the selection, or inserts at the caret when there is none, and leaves the caret behind
// the new text: "abcd" with start 1 and length 2 given "X" becomes "aXd" with the caret at 2.
// Read-only state and maximum length are not looked at here; DefaultKeyPress checks them before
// calling.
void TCustomEdit::SetSelText(const std::string& s) {
  auto t = utf::Decode(Text());
  auto ins = Filter(utf::Decode(s));
  size_t start = std::min<size_t>(selStart_, t.size());
  t.replace(start, std::min<size_t>(selLength_, t.size() - start), ins);
  SetTextKeepCaret(utf::Encode(t), static_cast<int>(start + ins.size()));
}

void TCustomEdit::SelectAll() {
  int n = TextLength();
  if (selStart_ == 0 && selLength_ == n) return;
  selStart_ = 0;
  selLength_ = n;
  Changed(Change::Selection);
}

void TCustomEdit::SetReadOnly(bool r) {
  if (r == readOnly_) return;
  readOnly_ = r;
  Changed(Change::ReadOnly);
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
  if (c == charCase_) return;
  charCase_ = c;
  // The window is re-created with the new case: the text converts without an OnChange.
  if (c != TEditCharCase::ecNormal) {
    // Uses the base SetText, because SetTextKeepCaret would raise OnChange. Going back to ecNormal
    // leaves the converted text as it is.
    std::string converted = utf::Encode(Filter(utf::Decode(Text())));
    if (converted != Text()) {
      int caret = selStart_;
      TWinControl::SetText(std::move(converted));
      selStart_ = std::clamp(caret, 0, TextLength());
      selLength_ = 0;
    }
  }
  Changed(Change::Layout);
}

void TCustomEdit::SetPasswordChar(TKeyChar c) {
  if (c == passwordChar_) return;
  passwordChar_ = c;
  Changed(Change::Layout);
}

void TCustomEdit::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(Change::Layout);
}

void TCustomEdit::DoEnter() {
  // Selects before the base class handles the entry, so anything that runs there can still change
  // the selection.
  if (autoSelect_) SelectAll();
  TWinControl::DoEnter();
}

// Handles control characters first and drops the remaining codes below 32, so only printable ones
// are inserted. modified_ is set here and in DefaultKeyDown, for what the user does, and not by
// SetText.
void TCustomEdit::DefaultKeyPress(TKeyChar key) {
  switch (key) {
    case 3:  // Ctrl+C
      // With a password character set, neither copy nor cut puts the text on the clipboard.
      if (selLength_ && passwordChar_ == 0) Clipboard().SetText(SelText());
      return;
    case 24:  // Ctrl+X
      if (selLength_ && passwordChar_ == 0 && !readOnly_) {
        Clipboard().SetText(SelText());
        ClearSelection();
        modified_ = true;
      }
      return;
    case 22:  // Ctrl+V
      if (!readOnly_) {
        // A limited edit takes what room is left of the pasted text.
        std::u32string pasted = utf::Decode(Clipboard().Text());
        // The selection counts as room because the paste replaces it: limit 10, length 8 and 3
        // selected leave 10 - (8 - 3) = 5 characters. SetText doesn't enforce the limit, so the
        // room can come out negative; without the max it would turn into a huge size_t and nothing
        // would be cut.
        if (maxLength_ > 0) pasted.resize(std::min<size_t>(pasted.size(), std::max(0, maxLength_ - (TextLength() - selLength_))));
        SetSelText(utf::Encode(pasted));
        modified_ = true;
      }
      return;
    case 1:  // Ctrl+A
      SelectAll();
      return;
    case 8: {  // Backspace
      if (readOnly_) return;
      // Without a selection, the character before the caret is selected first, so that one
      // deletion path serves both cases. At the start of the text there is nothing to delete.
      if (selLength_ == 0) {
        if (selStart_ == 0) return;
        --selStart_;
        selLength_ = 1;
      }
      ClearSelection();
      modified_ = true;
      return;
    }
    default: break;
  }
  if (key < 32 || readOnly_ || Full()) return;
  SetSelText(utf::Encode(key));
  modified_ = true;
}

void TCustomEdit::DefaultKeyDown(Word key, TShiftState shift) {
  int n = TextLength();
  int caret = selStart_ + selLength_;
  auto moveTo = [&](int p) {
    p = std::clamp(p, 0, n);
    if (shift & ssShift) {
      int anchor = selStart_;
      selStart_ = std::min(anchor, p);
      selLength_ = std::abs(p - anchor);
    } else {
      selStart_ = p;
      selLength_ = 0;
    }
    Changed(Change::Selection);
  };
  switch (key) {
    // Left without Shift first collapses a selection to its start; with no selection it moves one
    // character back.
    case VK_LEFT: moveTo((selLength_ && !(shift & ssShift)) ? selStart_ : caret - 1); break;
    case VK_RIGHT: moveTo(caret + 1); break;
    case VK_HOME: moveTo(0); break;
    case VK_END: moveTo(n); break;
    case VK_DELETE:
      if (readOnly_) return;
      // The mirror of Backspace: the character after the caret becomes the selection to clear, and
      // at the end of the text nothing happens.
      if (selLength_ == 0) {
        if (selStart_ >= n) return;
        selLength_ = 1;
      }
      ClearSelection();
      modified_ = true;
      break;
    default: break;
  }
}

// Falls back to the component's name, so a control without a label still has something to be
// called by.
std::string FieldCaptionOf(const TWinControl& control) {
  std::string caption = CaptionOf(control);
  return caption.empty() ? control.Name() : caption;
}

// ---- masked edits --------------------------------------------------------------------------------
void TCustomMaskEdit::SetEditMask(std::string m) {
  if (m == editMask_) return;
  // Must be read before mask_ is replaced: only the mask that laid out the text can tell what was
  // typed in it. The call at the end then lays the result out under the new mask.
  const std::string typed = UnmaskedText();
  editMask_ = std::move(m);
  mask_ = TEditMask(editMask_);
  SetTextKeepCaret(typed, 0);
}

std::string TCustomMaskEdit::UnmaskedText() const { return IsMasked() ? mask_.Value(Text()) : Text(); }

std::string TCustomMaskEdit::DisplayText() const {
  // A mask with no place filled shows as empty instead of as a row of blanks and literals; Text()
  // still holds the layout.
  return IsMasked() && mask_.Filled(Text()) == 0 ? std::string() : TCustomEdit::DisplayText();
}

void TCustomMaskEdit::Shape(std::string& text, int& caret) const {
  // Letter case comes first, then the mask, which may add or pass over characters and therefore
  // also moves the caret.
  TCustomEdit::Shape(text, caret);
  if (IsMasked()) text = mask_.EditText(text, &caret);
}

// The mask holds as many characters as it has places.
bool TCustomMaskEdit::Full() const { return !IsMasked() && TCustomEdit::Full(); }

// ---- memos ---------------------------------------------------------------------------------------
TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) { SetAutoSelect(false); }

// Splits at "\n" and accepts "\r\n" as well. A break at the very end opens no further line:
// "a\r\nb\n" gives "a" and "b", and "\n" alone gives one empty line.
std::vector<std::string> TCustomMemo::Lines() const {
  std::vector<std::string> lines;
  const std::string& t = Text();
  if (t.empty()) return lines;
  size_t start = 0;
  while (start <= t.size()) {
    size_t nl = t.find('\n', start);
    if (nl == std::string::npos) {
      if (start < t.size()) lines.push_back(t.substr(start));
      break;
    }
    // nl > start keeps the look back inside this line; for a break at position 0 it would
    // otherwise read before the text.
    size_t end = nl > start && t[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back(t.substr(start, end - start));
    start = nl + 1;
  }
  return lines;
}

void TCustomMemo::SetLines(const std::vector<std::string>& lines) { SetText(core::Join(lines, "\r\n")); }

void TCustomMemo::AddLine(const std::string& line) {
  const std::string& t = Text();
  // The break goes in front of the added line and only where the text doesn't already end in one,
  // so "a" plus "b" is "a\r\nb" and the first line gets none.
  bool needBreak = !t.empty() && t.back() != '\n';
  SetText(t + (needBreak ? "\r\n" : "") + line);
}

void TCustomMemo::DefaultKeyPress(TKeyChar key) {
  // Return and Tab are below 32 and the base class would drop them, so they are dealt with here,
  // and swallowed when the memo doesn't want them.
  if (key == U'\r') {
    if (wantReturns_ && !ReadOnly()) SetSelText("\r\n");
    return;
  }
  if (key == U'\t') {
    if (wantTabs_ && !ReadOnly()) SetSelText("\t");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

bool TCustomMemo::WantsKey(Word key) const {
  return (key == VK_RETURN && wantReturns_) || (key == VK_TAB && wantTabs_);
}

void TRichEdit::AddColoredLine(const std::string& line, TColor color, TFontStyles style) {
  // AddLine ends in SetText, which clears runs_. The copy carries the earlier runs across that,
  // and they are put back with the new one added.
  auto runs = runs_;
  AddLine(line);
  runs.push_back({line, color, style});
  runs_ = std::move(runs);
  Changed(Change::Style);
}

void TRichEdit::SetText(std::string s) {
  // The runs describe lines of the old text, so replacing the text discards them.
  runs_.clear();
  TCustomMemo::SetText(std::move(s));
}

// ---- check boxes and radio buttons ---------------------------------------------------------------
void TCustomCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  Changed(Change::Checked);
  // Runs for changes from code as well as from Toggle. The early return above means that setting
  // the present state again runs no Click.
  Click();
}

// The original platform's cycle: unchecked -> (grayed when allowed) -> checked -> unchecked; a
// grayed box (a data-aware box on a null field) becomes checked.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
  }
}

void TCustomCheckBox::DefaultKeyPress(TKeyChar key) {
  if (key == U' ') Toggle();
}

void TRadioButton::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  if (c && Parent()) {
    // The parent is the group: its other radio buttons are unchecked directly, without a Click of
    // their own. This comes before the Click below, so a handler finds only this button checked
    // among them.
    for (TControl* sib : Parent()->ControlList())
      if (auto* rb = dynamic_cast<TRadioButton*>(sib); rb && rb != this && rb->checked_) {
        rb->checked_ = false;
        rb->Changed(Change::Checked);
      }
  }
  Changed(Change::Checked);
  if (c) Click();
}

// ---- radio groups --------------------------------------------------------------------------------
TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) { SetTabStop(true); }

void TCustomRadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The selection is kept by position, not by text, and is lost only when the new list is too
  // short for it.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  Changed(Change::Items);
}

void TCustomRadioGroup::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed(Change::Items);
}

void TCustomRadioGroup::SetItemIndex(int index) {
  // An index out of range means no selection instead of an error.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Change::ItemIndex);
  Click();
}

void TCustomRadioGroup::DefaultKeyDown(Word key, TShiftState shift) {
  int step = 0;
  if (key == VK_UP || key == VK_LEFT) step = -1;
  if (key == VK_DOWN || key == VK_RIGHT) step = 1;
  const int count = static_cast<int>(items_.size());
  // Ctrl and Alt combinations are left alone. An empty list must stop here, since std::clamp needs
  // a low bound that isn't above the high one.
  if (step == 0 || (shift & (ssCtrl | ssAlt)) || count == 0) return;
  // The first arrow key selects item 0 whichever its direction. After that the ends hold without
  // wrapping: at index 2 of 3 items, Down gives clamp(3, 0, 2) = 2 and nothing is selected anew.
  const int next = itemIndex_ < 0 ? 0 : std::clamp(itemIndex_ + step, 0, count - 1);
  if (next != itemIndex_) UserSelect(next);
}

// ---- combo and list boxes ------------------------------------------------------------------------
TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) { SetColor(clWindow); }

void TCustomComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An index still in range is kept together with the present text, even if the item at that
  // position is now another.
  if (itemIndex_ >= static_cast<int>(items_.size())) {
    itemIndex_ = -1;
    TWinControl::SetText("");
  }
  Changed(Change::Items);
}

void TCustomComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed(Change::Items);
}

void TCustomComboBox::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_.erase(items_.begin() + index);
  if (index == itemIndex_) {
    itemIndex_ = -1;
    // In a drop-down list the text can only be an item's, so it goes with the item; in the other
    // styles it stays as text.
    if (style_ == TComboBoxStyle::csDropDownList) TWinControl::SetText("");
    Changed(Change::ItemIndex);
  } else if (index < itemIndex_) {
    // The same item stays selected as the list closes up: with index 4, deleting item 1 makes it
    // 3.
    --itemIndex_;
    Changed(Change::ItemIndex);
  }
  Changed(Change::Items);
}

void TCustomComboBox::ClearItems() {
  items_.clear();
  itemIndex_ = -1;
  TWinControl::SetText("");
  Changed(Change::Items);
}

int TCustomComboBox::IndexOf(const std::string& item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (core::SameText(items_[i], item)) return static_cast<int>(i);
  return -1;
}

void TCustomComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  // The text follows the index, and -1 empties it. No Click or OnChange is raised here; UserSelect
  // adds those for the user's choices.
  TWinControl::SetText(index >= 0 ? items_[index] : "");
  Changed(Change::ItemIndex);
}

void TCustomComboBox::SetReadOnly(bool r) {
  if (r == readOnly_) return;
  readOnly_ = r;
  Changed(Change::ReadOnly);
}

// Goes through the events of opening, choosing and closing the list in that order. OnDropDown
// comes first, so a handler may fill the list before the index is checked against it. OnSelect,
// when set, takes the place of Change, and the events come even if the index stays the same.
void TCustomComboBox::UserSelect(int index) {
  if (readOnly_) return;
  if (OnDropDown) OnDropDown(this);
  SetItemIndex(index);
  Click();
  if (OnSelect) OnSelect(this);
  else Change();
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::DefaultKeyPress(TKeyChar key) {
  if (readOnly_ || key < 32) return;
  if (style_ == TComboBoxStyle::csDropDownList) {
    // Typing picks the next item that starts with the letter.
    std::string letter = utf::Encode(key);
    const int n = static_cast<int>(items_.size());
    for (int step = 1; step <= n; ++step) {
      // Starts after the current item and wraps: with 3 items and index 2, the first step gives (2
      // + 1 + 3) % 3 = 0. The last step comes back to the current item, and with no selection the
      // search starts at 0.
      int i = (itemIndex_ + step + n) % n;
      if (core::StartsText(letter, items_[i])) {
        UserSelect(i);
        return;
      }
    }
    return;
  }
  TWinControl::SetText(Text() + utf::Encode(key));
  // Typing an item's whole text selects that item; any text not in the list gives -1.
  itemIndex_ = IndexOf(Text());
  Change();
}

void TCustomListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // selected_ must stay as long as items_: SetSelected checks the index against items_ and then
  // writes into selected_.
  selected_.assign(items_.size(), false);
  itemIndex_ = -1;
  Changed(Change::Items);
}

void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Change::ItemIndex);
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= static_cast<int>(selected_.size())) return false;
  // With multiple selection each item has its own flag; otherwise the item index is the selection
  // and the flags aren't consulted.
  return multiSelect_ ? static_cast<bool>(selected_[index]) : index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool s) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  if (!multiSelect_) {
    SetItemIndex(s ? index : -1);
    return;
  }
  selected_[index] = s;
  Changed(Change::Selection);
}

namespace {
// Reduces a caption to the bare name: "&Nome:" becomes "Nome". A "&" at the very end marks nothing
// and is kept.
std::string LabelText(const TCustomLabel& label) {
  std::string text;
  const std::string& c = label.Caption();
  for (size_t i = 0; i < c.size(); ++i) {
    if (label.ShowAccelChar() && c[i] == '&' && i + 1 < c.size()) ++i;  // "&x" is x, "&&" is &
    text += c[i];
  }
  text = core::Trim(text);
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}
}  // namespace

// A visible label whose FocusControl is this control wins at once, wherever it stands. Failing
// that, the nearest plain label before or above the control is taken, and an empty string comes
// back when none is close enough or there is no parent.
std::string CaptionOf(const TControl& control) {
  const TWinControl* parent = control.Parent();
  if (!parent) return {};
  const TCustomLabel* best = nullptr;
  long bestDistance = 0;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const auto* label = dynamic_cast<const TCustomLabel*>(parent->Controls(i));
    if (!label || !label->Visible() || label->Caption().empty()) continue;
    if (label->FocusControl() == &control) return LabelText(*label);
    if (label->FocusControl() || typeid(*label) != typeid(TLabel)) continue;  // another's, or a label of data
    // Before it on its line, or above it overlapping its width, close by.
    const int midLabel = label->Top() + label->Height() / 2, midControl = control.Top() + control.Height() / 2;
    // The label may reach 4 into the control, and their middles must nearly agree. A label at left
    // 10, top 23, size 50 x 13, and a control at left 68, top 20, height 21 have middles 29 and
    // 30, within the allowed 12.
    const bool before = label->Left() + label->Width() <= control.Left() + 4 && std::abs(midLabel - midControl) <= control.Height() / 2 + 2;
    const bool above = label->Top() + label->Height() <= control.Top() + 4 && control.Top() - label->Top() <= 40 &&
                       label->Left() < control.Left() + control.Width() && label->Left() + label->Width() > control.Left() - 4;
    if (!before && !above) continue;
    // A label before the control is measured by the gap, one above it by the height between the
    // tops plus the shift between the left edges. A gap of 8 thus beats a label 16 higher with the
    // same left edge; on a tie the earlier label in the parent's order stays.
    const long distance = before ? control.Left() - (label->Left() + label->Width()) : (control.Top() - label->Top()) + std::abs(label->Left() - control.Left());
    if (distance > 200) continue;
    if (!best || distance < bestDistance) {
      best = label;
      bestDistance = distance;
    }
  }
  return best ? LabelText(*best) : std::string();
}

}  // namespace ui
