/*
 * Ties standard controls to the current row of a dataset through a field data link. Data events
 * arrive at each control's OnDataChange handler, which turns the field into text, a state or an
 * item index. User input goes the other way: Edit() must first win the dataset's edit state, then
 * Modified() marks the input pending and UpdateRecord() has OnUpdateData write it. Edits and memos
 * put off that write, while choices make it at once. Flags such as showing_ tell text coming from
 * the field from text being typed, and must be down again once the field has been shown.
 */
#include "platform/ui/dbctrls.h"

#include <cmath>

#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"

namespace ui {

// ---- the binding ---------------------------------------------------------------------------------
struct TDBBinding::Link : db::TFieldDataLink {
  // What FieldText last made, and from what: the edit text and the display text apart, as an
  // edit shows one while focused and the other after.
  struct Made {
    bool valid = false;
    db::TFieldType type = db::ftUnknown;
    core::Variant value;
    std::string format, mask;
    // Held as a copy, so a later change of the global separators or date patterns shows up as a
    // difference.
    core::FormatSettings settings;
    std::string text;
  } made[2];
};

namespace {
// The same value to the bit: 0 and -0 are equal numbers but not the same text.
bool Identical(const core::Variant& a, const core::Variant& b) {
  // Types must agree too: an integer and a float can compare equal and still be formatted
  // differently.
  if (a.Type() != b.Type() || a != b) return false;
  if (a.Type() == core::VarType::Float || a.Type() == core::VarType::DateTime)
    return std::signbit(a.AsFloat()) == std::signbit(b.AsFloat());
  return true;
}
// A setting that comes to influence a field's text must be added here, or FieldText goes on
// returning the text made under its old value.
bool SameSettings(const core::FormatSettings& a, const core::FormatSettings& b) {
  return a.DecimalSeparator == b.DecimalSeparator && a.ThousandSeparator == b.ThousandSeparator &&
         a.DateSeparator == b.DateSeparator && a.TimeSeparator == b.TimeSeparator &&
         a.ShortDateFormat == b.ShortDateFormat && a.LongTimeFormat == b.LongTimeFormat;
}
}  // namespace

// The reference returned points into the link's cache, or at a static empty string. The next call
// with the same flag may overwrite it, so a caller that alters the text takes a copy, as
// TDBEdit::ShowField does.
const std::string& TDBBinding::FieldText(bool display) {
  static const std::string none;
  db::TField* f = link_->Field();
  if (!f) return none;  // what was made stays: a dataset closed and opened again shows it again
  // The flag is the index: made[0] holds the edit text, made[1] the display text. Gaining or
  // losing focus therefore does not push one out with the other.
  Link::Made& m = link_->made[display];
  core::Variant value = f->Value();
  const core::FormatSettings& settings = core::DefaultFormatSettings();
  if (m.valid && m.type == f->DataType() && Identical(value, m.value) && m.format == f->DisplayFormat() &&
      m.mask == f->EditMask() && SameSettings(m.settings, settings))
    return m.text;
  m.valid = false;  // a text that fails to form keeps nothing
  m.text = display ? f->FormatValue(value) : f->Text();
  // A text field shows its edit mask, as on the original platform.
  if (display && !f->EditMask().empty() && (f->DataType() == db::ftString || f->DataType() == db::ftMemo))
    m.text = TEditMask(f->EditMask()).FormatText(m.text);
  m.mask = f->EditMask();
  m.type = f->DataType();
  m.value = std::move(value);
  m.format = f->DisplayFormat();
  m.settings = settings;
  // Set last, once text and key belong together. An exception before this point leaves the entry
  // invalid, and the next call forms the text anew.
  m.valid = true;
  return m.text;
}

// The handlers are tested when an event comes, not here, so a control can set them after the
// binding is built and clear them before it goes. The lambdas capture this, so a binding must stay
// at its address.
TDBBinding::TDBBinding() : link_(new Link) {
  link_->OnDataChange = [this] {
    if (OnDataChange) OnDataChange();
  };
  link_->OnUpdateData = [this] {
    if (OnUpdateData) OnUpdateData();
  };
  link_->OnActiveChange = [this] {
    if (OnActiveChange) OnActiveChange();
  };
}
TDBBinding::~TDBBinding() = default;

db::TDataSource* TDBBinding::DataSource() const { return link_->DataSource(); }
void TDBBinding::SetDataSource(db::TDataSource* source) {
  if (source == link_->DataSource()) return;
  link_->SetDataSource(source);
  link_->SetFieldName(link_->FieldName());  // shows the new source's value
}
const std::string& TDBBinding::DataField() const { return link_->FieldName(); }
void TDBBinding::SetDataField(std::string name) { link_->SetFieldName(std::move(name)); }
db::TField* TDBBinding::Field() const { return link_->Field(); }
db::TDataSet* TDBBinding::DataSet() const { return link_->DataSet(); }
bool TDBBinding::Active() const { return link_->Active() && link_->Field(); }
bool TDBBinding::Editing() const { return link_->Editing(); }
bool TDBBinding::CanModify() const { return link_->CanModify(); }
// A closed dataset, a missing field or a read-only field is refused before the link is asked.
// Success thus implies a field, which TDBLookupComboBox::UserSelect relies on when it uses Field()
// without a test.
bool TDBBinding::Edit() {
  if (!Active() || link_->Field()->ReadOnly()) return false;
  return link_->Edit();
}
void TDBBinding::Modified() { link_->Modified(); }
bool TDBBinding::IsModified() const { return link_->IsModified(); }
void TDBBinding::Reset() { link_->Reset(); }
void TDBBinding::UpdateRecord() { link_->UpdateRecord(); }

namespace {
// Characters that alter the text: space and above, Backspace (8), Ctrl+V (22) and Ctrl+X (24).
// Ctrl+C comes as 3 and is left out, so copying does not put the dataset into edit. Enter (13) is
// left out too; the memo tests for it itself.
bool EditingKey(TKeyChar key) { return key >= 32 || key == 8 || key == 22 || key == 24; }
// Delete, and Shift+Insert (paste), change the text without a character.
bool EditingKeyDown(Word key, TShiftState shift) {
  return key == VK_DELETE || (key == VK_INSERT && (shift & ssShift));
}
}  // namespace

// ---- edit ----------------------------------------------------------------------------------------
namespace {
// As the VCL's: unless the form gave one, a text field's size is what an edit or memo takes.
void TakeFieldSize(TCustomEdit& edit, const db::TField* f) {
  // A MaxLength of 0 means no limit was given. A text field of size 20 makes it 20, and from then
  // on this does nothing, as the limit is no longer 0.
  if (f && edit.MaxLength() == 0 && f->DataType() == db::ftString && f->Size() > 0) edit.SetMaxLength(f->Size());
}
}  // namespace

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  binding_.OnDataChange = [this] { ShowField(); };
  binding_.OnUpdateData = [this] {
    db::TField* f = binding_.Field();
    if (!f) return;
    try {
      f->SetText(UnmaskedText());
    } catch (const db::EFieldText& e) {
      // Named as the user reads it beside the edit, unless the form labelled the field itself.
      const std::string caption = f->HasDisplayLabel() ? std::string() : CaptionOf(*this);
      // With no caption to offer, the first exception goes on unchanged. One way or the other an
      // exception leaves here, which is what makes DoExit fail and keep the focus.
      if (caption.empty()) throw;
      throw e.For(caption);
    }
  };
}
// Cleared before the members and the base go, so a data event raised while the link is torn down
// cannot reach a half-destroyed control. The other bound controls do the same.
TDBEdit::~TDBEdit() { binding_.OnDataChange = nullptr; }

void TDBEdit::ShowField() {
  TakeFieldSize(*this, binding_.Field());
  const db::TField* field = binding_.Field();
  // The conditional makes a temporary string, which the const reference keeps alive to the end of
  // the method.
  const std::string& mask = field ? field->EditMask() : std::string();
  // A new mask may rewrite the text and so reach Change(), which must not take that for typing.
  // The flag is lowered on failure as well: left up, it would keep later typing from being marked
  // as pending.
  showing_ = true;
  try {
    SetEditMask(mask);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  // While focused the edit text, otherwise the formatted one; a mask lays out the edit text.
  bool focused = Focused() && !exiting_;
  // Three cases: focused gives the edit text, left without a mask gives the display text, left
  // with a mask gives the edit text again.
  std::string text = binding_.FieldText(!focused && !IsMasked());
  int caret = focused ? SelStart() : 0;
  Shape(text, caret);
  if (text == Text()) return;  // keeps the caret and the selection (entering edit re-shows the row)
  showing_ = true;
  try {
    SetTextKeepCaret(text, caret);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  SetModified(false);
}

// Text set while showing_ is up came from the field. Any other change counts as pending input, to
// be written by the next UpdateRecord().
void TDBEdit::Change() {
  if (!showing_) binding_.Modified();
  TCustomMaskEdit::Change();
}

void TDBEdit::DefaultKeyPress(TKeyChar key) {
  if (key == 27) {
    binding_.Reset();
    SelectAll();
    return;
  }
  // Edit() is asked before the base sees the key, since opening an edit can show the row again and
  // would otherwise overwrite the new character. On refusal the key is dropped and the text stays.
  // A read-only control skips the question, so a key there does not open an edit.
  if (EditingKey(key) && !ReadOnly() && !binding_.Edit()) return;
  TCustomMaskEdit::DefaultKeyPress(key);
}

void TDBEdit::DefaultKeyDown(Word key, TShiftState shift) {
  if (EditingKeyDown(key, shift) && !ReadOnly() && !binding_.Edit()) return;
  TCustomMaskEdit::DefaultKeyDown(key, shift);
}

void TDBEdit::DoEnter() {
  // Swaps the formatted text for the edit text on entry. Pending text is left alone, as replacing
  // it would lose what was typed.
  if (binding_.Field() && !binding_.IsModified()) {
    std::string text = binding_.Field()->Text();
    showing_ = true;
    SetTextKeepCaret(text, 0);
    showing_ = false;
  }
  TCustomMaskEdit::DoEnter();
}

bool TDBEdit::DoExit() {
  // The pending text goes into the field first: a refusal keeps the focus here.
  try {
    binding_.UpdateRecord();
  } catch (...) {
    // The refused text is selected, ready to be typed over, and the rethrow skips the base's
    // DoExit.
    SelectAll();
    throw;
  }
  // Focused() may still be true here, so this flag makes ShowField choose as if the focus were
  // gone. It is lowered on failure too, or an edit that kept the focus would go on showing its
  // display text.
  exiting_ = true;
  try {
    ShowField();
  } catch (...) {
    exiting_ = false;
    throw;
  }
  exiting_ = false;
  return TCustomMaskEdit::DoExit();
}

// ---- memo ----------------------------------------------------------------------------------------
TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner) {
  // The memo shows the edit text whether focused or not, so it needs no swap of texts on entering
  // or leaving.
  binding_.OnDataChange = [this] {
    TakeFieldSize(*this, binding_.Field());
    showing_ = true;
    SetText(binding_.FieldText(false));
    showing_ = false;
  };
  binding_.OnUpdateData = [this] {
    if (db::TField* f = binding_.Field()) f->SetAsString(Text());
  };
}
TDBMemo::~TDBMemo() { binding_.OnDataChange = nullptr; }

void TDBMemo::Change() {
  if (!showing_) binding_.Modified();
  TCustomMemo::Change();
}

void TDBMemo::DefaultKeyPress(TKeyChar key) {
  if (key == 27) {
    binding_.Reset();
    return;
  }
  // Enter counts as an editing key here because it starts a new line in a memo.
  if ((EditingKey(key) || key == U'\r') && !ReadOnly() && !binding_.Edit()) return;
  TCustomMemo::DefaultKeyPress(key);
}

void TDBMemo::DefaultKeyDown(Word key, TShiftState shift) {
  if (EditingKeyDown(key, shift) && !ReadOnly() && !binding_.Edit()) return;
  TCustomMemo::DefaultKeyDown(key, shift);
}

// An exception from the write passes straight through, so the base's DoExit does not run.
bool TDBMemo::DoExit() {
  binding_.UpdateRecord();
  return TCustomMemo::DoExit();
}

// ---- label ---------------------------------------------------------------------------------------
TDBText::TDBText(TComponent* owner) : TCustomLabel(owner) {
  SetAutoSize(false);
  SetShowAccelChar(false);  // it shows data
  binding_.OnDataChange = [this] {
    const std::string& text = binding_.FieldText(true);
    if (text != Caption()) SetCaption(text);
  };
}
TDBText::~TDBText() { binding_.OnDataChange = nullptr; }

// ---- check box -----------------------------------------------------------------------------------
namespace {
// Parts are compared whole: in "S;Yes" the text "yes" is found, "Ye" is not.
bool InList(const std::string& list, const std::string& text) {
  for (const std::string& v : core::Split(list, ';'))
    if (core::SameText(core::AnsiUpperCase(v), core::AnsiUpperCase(text))) return true;
  return false;
}
// Reading accepts each part, writing uses one: "S;Yes" gives "S". No parts give an empty text.
std::string FirstOf(const std::string& list) {
  auto parts = core::Split(list, ';');
  return parts.empty() ? std::string() : parts.front();
}
}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner) {
  binding_.OnDataChange = [this] {
    db::TField* f = binding_.Field();
    // Grayed unless something says otherwise: it stays for a null and for a text in neither list.
    // Without a field the box is unchecked. A text in both lists counts as checked.
    TCheckBoxState s = TCheckBoxState::cbGrayed;
    if (f && !f->IsNull()) {
      std::string text = f->Text();
      if (InList(ValueChecked, text)) s = TCheckBoxState::cbChecked;
      else if (InList(ValueUnchecked, text)) s = TCheckBoxState::cbUnchecked;
    } else if (!f) {
      s = TCheckBoxState::cbUnchecked;
    }
    SetState(s);
  };
  binding_.OnUpdateData = [this] {
    if (db::TField* f = binding_.Field()) f->SetAsString(FirstOf(Checked() ? ValueChecked : ValueUnchecked));
  };
}
TDBCheckBox::~TDBCheckBox() { binding_.OnDataChange = nullptr; }

void TDBCheckBox::Toggle() {
  // The order matters: a refused edit must leave the box as it was, and the state must have
  // changed before UpdateRecord() reads Checked().
  if (ReadOnly || !binding_.Edit()) return;
  TCustomCheckBox::Toggle();
  binding_.Modified();
  binding_.UpdateRecord();
}

// ---- combo box -----------------------------------------------------------------------------------
TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner) {
  binding_.OnDataChange = [this] {
    db::TField* f = binding_.Field();
    std::string text = f ? f->Text() : std::string();
    // The text is set after the index, so the field's own text stands even when it is not among
    // the items.
    SetItemIndex(IndexOf(text));
    SetText(text);
  };
  binding_.OnUpdateData = [this] {
    // A selected item goes before the edit's text; the text is written only when no item is
    // selected.
    if (db::TField* f = binding_.Field()) f->SetAsString(ItemIndex() >= 0 ? Items()[ItemIndex()] : Text());
  };
}
TDBComboBox::~TDBComboBox() { binding_.OnDataChange = nullptr; }

void TDBComboBox::UserSelect(int index) {
  if (ReadOnly() || !binding_.Edit()) return;
  // Set before UpdateRecord(), as OnUpdateData reads the choice from ItemIndex().
  SetItemIndex(index);
  binding_.Modified();
  binding_.UpdateRecord();  // the choice is in the field before the handlers run
  TCustomComboBox::UserSelect(index);
}

// ---- radio group ---------------------------------------------------------------------------------
TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {
  binding_.OnDataChange = [this] {
    db::TField* f = binding_.Field();
    int index = -1;
    if (f && !f->IsNull()) {
      std::string text = f->Text();
      // With Values "A", "B" and items "Open", "Closed", a field holding "B" selects index 1,
      // "Closed". Of equal keys the last one wins, as the loop runs on; a null or an unknown text
      // gives -1.
      const auto& keys = Values.empty() ? Items() : Values;
      for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == text) index = static_cast<int>(i);
    }
    showingField_ = true;
    SetItemIndex(index);
    showingField_ = false;
  };
  binding_.OnUpdateData = [this] {
    db::TField* f = binding_.Field();
    int i = ItemIndex();
    if (!f) return;
    // No selection is stored as null. An item beyond the end of Values is stored as its own text.
    if (i < 0) f->Clear();
    else f->SetAsString(i < static_cast<int>(Values.size()) ? Values[i] : Items()[i]);
  };
}
TDBRadioGroup::~TDBRadioGroup() { binding_.OnDataChange = nullptr; }

void TDBRadioGroup::Click() {
  if (!showingField_) TCustomRadioGroup::Click();
}

void TDBRadioGroup::UserSelect(int index) {
  if (!binding_.Edit()) return;
  // The base goes first because OnUpdateData takes the value from ItemIndex(). The combo box sets
  // its index itself and so can call its base last.
  TCustomRadioGroup::UserSelect(index);
  binding_.Modified();
  binding_.UpdateRecord();
}

// ---- lookup combo box ----------------------------------------------------------------------------
TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TWinControl(owner) {
  SetColor(clWindow);
  // No OnUpdateData is set: UserSelect writes the key into the field directly.
  binding_.OnDataChange = [this] {
    db::TField* f = binding_.Field();
    core::Variant v = f ? f->Value() : core::Variant();
    if (v != keyValue_) {
      keyValue_ = v;
      Changed(Change::Value);
    }
  };
}
TDBLookupComboBox::~TDBLookupComboBox() { binding_.OnDataChange = nullptr; }

void TDBLookupComboBox::SetListSource(db::TDataSource* s) {
  listSource_ = s;
  Changed(Change::Items);
}

void TDBLookupComboBox::SetKeyValue(const core::Variant& v) {
  // Null is tested apart from equality, so a null and a value that compares equal to it still
  // count as a change.
  if (v == keyValue_ && v.IsNull() == keyValue_.IsNull()) return;
  keyValue_ = v;
  Changed(Change::Value);
}

std::string TDBLookupComboBox::DisplayText() const {
  db::TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
  if (!ds || !ds->Active() || keyValue_.IsNull()) return {};
  db::TField* key = ds->FindField(KeyField);
  db::TField* list = ds->FindField(ListField);
  if (!key || !list) return {};
  // Reads by row number rather than moving the list's current row. The first match wins, and the
  // time taken grows with the list on each call.
  for (int r = 0; r < ds->RowCount(); ++r)
    if (ds->RowValue(r, *key) == keyValue_) return ds->RowDisplayText(r, *list);
  return {};
}

std::vector<std::string> TDBLookupComboBox::ListItems() const {
  std::vector<std::string> out;
  db::TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
  db::TField* list = ds && ds->Active() ? ds->FindField(ListField) : nullptr;
  if (!list) return out;
  // One text for each row in dataset order, so an index in the result is the row UserSelect
  // expects.
  for (int r = 0; r < ds->RowCount(); ++r) out.push_back(ds->RowDisplayText(r, *list));
  return out;
}

void TDBLookupComboBox::UserSelect(int row) {
  db::TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
  db::TField* key = ds && ds->Active() ? ds->FindField(KeyField) : nullptr;
  if (!key || row < 0 || row >= ds->RowCount()) return;
  core::Variant v = ds->RowValue(row, *key);
  // Either a source or a field name makes the control bound. If only one is set, Edit() fails and
  // nothing is chosen.
  if (!binding_.DataField().empty() || binding_.DataSource()) {
    if (!binding_.Edit()) return;
    binding_.Field()->SetValue(v);
  }
  // If writing the field has already brought the key here through OnDataChange, this finds it
  // equal and does nothing. Unbound, it is what stores the key.
  SetKeyValue(v);
  // The list is moved before the events run, so handlers find both the new key and its row.
  ds->Locate(KeyField, v);
  Click();
  if (OnCloseUp) OnCloseUp(this);
}

// ---- control grid --------------------------------------------------------------------------------
TDBCtrlGrid::TDBCtrlGrid(TComponent* owner) : TWinControl(owner) {
  binding_.OnDataChange = [this] { Changed(Change::Rows); };
}
TDBCtrlGrid::~TDBCtrlGrid() { binding_.OnDataChange = nullptr; }
void TDBCtrlGrid::SetRowCount(int n) {
  if (n < 1 || n == rowCount_) return;
  rowCount_ = n;
  Changed(Change::Layout);
}
void TDBCtrlGrid::UserClickRow(int row) {
  db::TDataSet* ds = binding_.DataSet();
  // Rows count from 0 and record numbers from 1: row 4 becomes record 5. A click in the current
  // row makes no move.
  if (ds && ds->Active() && row >= 0 && row < ds->RecordCount() && ds->CurrentRow() != row) ds->SetRecNo(row + 1);
}

// ---- navigator -----------------------------------------------------------------------------------
TDBNavigator::TDBNavigator(TComponent* owner) : TCustomControl(owner) {}
TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::BtnClick(TNavigateBtn button) {
  db::TDataSet* ds = binding_.DataSet();
  if (!ds || !ds->Active()) return;
  // Nothing this handler returns is looked at; it stops the action by throwing, which leaves
  // before the switch.
  if (BeforeAction) BeforeAction(this, button);
  switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
      // Returning, not breaking, keeps OnClickButton from reporting a delete that did not take
      // place.
      if (ds->IsEmpty()) return;
      if (ConfirmDelete && MessageDlg("Excluir registro?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk) return;
      ds->Delete();
      break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh:
      // The dataset is closed for a moment, so bound controls may see no active data between the
      // two calls.
      ds->Close();
      ds->Open();
      break;
  }
  if (OnClickButton) OnClickButton(this, button);
}

// ---- grid-library check boxes ---------------------------------------------------------------------
void TcxCheckBox::Toggle() {
  TCheckBoxState before = State();
  TCustomCheckBox::Toggle();
  if (State() != before && Properties.OnChange) Properties.OnChange(this);
}
void TcxDBCheckBox::Toggle() {
  // The inherited toggle may refuse and leave the state alone, in which case OnChange stays
  // silent. When it does run, the new value has already been passed to the field.
  TCheckBoxState before = State();
  TDBCheckBox::Toggle();
  if (State() != before && Properties.OnChange) Properties.OnChange(this);
}

// ---- grid-library date edits ---------------------------------------------------------------------
core::TDateTime TcxDateEdit::Date() const {
  // Zero stands for no date: an empty text and an unreadable one both give it, and SetDate(0)
  // empties the text.
  core::TDateTime d = 0;
  return core::TryStrToDate(core::Trim(Text()), d) ? d : 0;
}
void TcxDateEdit::SetDate(core::TDateTime d) { SetText(d == 0 ? std::string() : core::DateToStr(d)); }
bool TcxDateEdit::IsNull() const { return core::Trim(Text()).empty(); }
bool TcxDateEdit::DoExit() {
  std::string t = core::Trim(Text());
  core::TDateTime d = 0;
  // Empty text may be left as it is. Text that is no date throws before the base's DoExit, named
  // by the caption or, without one, by the component's name.
  if (!t.empty() && !core::TryStrToDate(t, d)) {
    const std::string caption = CaptionOf(*this);
    throw db::EFieldText(caption.empty() ? Name() : caption, t, db::EFieldText::Kind::Date);
  }
  return TCustomEdit::DoExit();
}
core::TDateTime TcxDBDateEdit::Date() const {
  // Takes the date from the field, not from the text as TcxDateEdit does, so typing not yet
  // written does not show here.
  db::TField* f = const_cast<TcxDBDateEdit*>(this)->Field();
  return f && !f->IsNull() ? f->AsDateTime() : 0;
}

}  // namespace ui
