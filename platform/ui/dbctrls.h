#pragma once
// Data-aware controls: each is bound to one field (DataField) of a data source's dataset and shows
// the current row's value. Typing puts a browsing dataset into edit (the source's AutoEdit); the
// pending text is written into the field when the control is left (before its OnExit runs; a
// refused value keeps the focus), when the dataset posts, or at once for choices (check boxes,
// combo and radio choices). Esc in an edit puts the field's value back.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class TDataSource;
class TDataSet;
class TField;
}  // namespace db

namespace ui {

// The binding every data-aware control holds.
class TDBBinding {
 public:
  TDBBinding();
  ~TDBBinding();
  TDBBinding(const TDBBinding&) = delete;
  TDBBinding& operator=(const TDBBinding&) = delete;

  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* source);
  const std::string& DataField() const;
  void SetDataField(std::string name);
  db::TField* Field() const;
  db::TDataSet* DataSet() const;
  bool Active() const;    // the dataset is open and the field is there
  bool Editing() const;   // the dataset is in edit or insert
  bool CanModify() const;
  // Puts the dataset into edit for the control; false when it cannot (then the key is refused).
  bool Edit();
  void Modified();
  bool IsModified() const;
  void Reset();         // shows the field's value again, dropping the pending text
  void UpdateRecord();  // writes the pending text now
  // The field's text as a control shows it (`display`: its DisplayFormat applied) or edits it;
  // "" without a field. Formatted again only when the value, or what its text is made from,
  // changed since the last call: data events re-show every control though most show the same.
  const std::string& FieldText(bool display);

  std::function<void()> OnDataChange;  // show the field
  std::function<void()> OnUpdateData;  // write the control into the field
  std::function<void()> OnActiveChange;

 private:
  struct Link;
  std::unique_ptr<Link> link_;
};

class TDBEdit : public TCustomMaskEdit {
 public:
  explicit TDBEdit(TComponent* owner);
  ~TDBEdit() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  db::TField* Field() const { return binding_.Field(); }
  TDBBinding& Binding() { return binding_; }

  void DefaultKeyPress(TKeyChar key) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DoEnter() override;
  bool DoExit() override;
  void Change() override;

 protected:
  TDBBinding binding_;
  void ShowField();

 private:
  bool showing_ = false, exiting_ = false;
};

class TDBMemo : public TCustomMemo {
 public:
  explicit TDBMemo(TComponent* owner);
  ~TDBMemo() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  db::TField* Field() const { return binding_.Field(); }

  void DefaultKeyPress(TKeyChar key) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  bool DoExit() override;
  void Change() override;

 private:
  TDBBinding binding_;
  bool showing_ = false;
};

// A label that shows the field's display text.
class TDBText : public TCustomLabel {
 public:
  explicit TDBText(TComponent* owner);
  ~TDBText() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }

 private:
  TDBBinding binding_;
};

// Checked when the field's text is one of ValueChecked's (";"-separated, letter case ignored);
// toggling writes the first of ValueChecked or ValueUnchecked. Null shows grayed.
class TDBCheckBox : public TCustomCheckBox {
 public:
  explicit TDBCheckBox(TComponent* owner);
  ~TDBCheckBox() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  db::TField* Field() const { return binding_.Field(); }
  std::string ValueChecked = "True";
  std::string ValueUnchecked = "False";
  bool ReadOnly = false;
  void Toggle() override;

 private:
  TDBBinding binding_;
};

// The field's text among the items; a choice writes the item's text.
class TDBComboBox : public TCustomComboBox {
 public:
  explicit TDBComboBox(TComponent* owner);
  ~TDBComboBox() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  db::TField* Field() const { return binding_.Field(); }
  void UserSelect(int index) override;

 private:
  TDBBinding binding_;
};

// Items with their stored values (Values, else the items' texts); a choice writes the value. Only
// the user's choice is a click: the item the field's value selects fires nothing.
class TDBRadioGroup : public TCustomRadioGroup {
 public:
  explicit TDBRadioGroup(TComponent* owner);
  ~TDBRadioGroup() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  std::vector<std::string> Values;
  void UserSelect(int index) override;
  void Click() override;

 private:
  TDBBinding binding_;
  bool showingField_ = false;
};

// A choice among the rows of a list dataset: KeyField is stored, ListField shown. Bound to a
// field (DataSource/DataField) it shows and writes that field; unbound it only keeps KeyValue.
class TDBLookupComboBox : public TWinControl {
 public:
  explicit TDBLookupComboBox(TComponent* owner);
  ~TDBLookupComboBox() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(std::string f) { binding_.SetDataField(std::move(f)); }
  db::TDataSource* ListSource() const { return listSource_; }
  void SetListSource(db::TDataSource* s);
  std::string KeyField, ListField;

  const core::Variant& KeyValue() const { return keyValue_; }
  // From code: shows the matching row's ListField (empty when none); fires nothing.
  void SetKeyValue(const core::Variant& v);
  // The ListField text of the chosen row.
  std::string DisplayText() const;
  // The list rows' shown texts, for the view's drop-down.
  std::vector<std::string> ListItems() const;
  // The user picks the list row (0-based): KeyValue, the bound field, then OnClick and OnCloseUp.
  void UserSelect(int row);
  TNotifyEvent OnCloseUp;

 private:
  TDBBinding binding_;
  db::TDataSource* listSource_ = nullptr;
  core::Variant keyValue_;
};

// A panel repeated once per record (RowCount of them shown); the controls placed on it are bound
// to the same data source and show the current record. The view draws the other records' panels.
class TDBCtrlGrid : public TWinControl {
 public:
  explicit TDBCtrlGrid(TComponent* owner);
  ~TDBCtrlGrid() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n);
  bool AllowInsert = true;
  bool AllowDelete = true;
  // Moves the dataset to the record of a row (0-based, in dataset order).
  void UserClickRow(int row);

 private:
  TDBBinding binding_;
  int rowCount_ = 3;
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TNavButtonSet = unsigned;  // bit (1 << TNavigateBtn)
using TNavClickEvent = std::function<void(TComponent* Sender, TNavigateBtn Button)>;

class TDBNavigator : public TCustomControl {
 public:
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;
  db::TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(db::TDataSource* s) { binding_.SetDataSource(s); }
  TNavButtonSet VisibleButtons = 0x3FF;
  // Delete asks "Excluir registro?" first (OK/Cancel) when set.
  bool ConfirmDelete = true;
  // Runs the button's action on the dataset, then OnClick(button). BeforeAction may abort.
  void BtnClick(TNavigateBtn button);
  TNavClickEvent BeforeAction;
  TNavClickEvent OnClickButton;

 private:
  TDBBinding binding_;
};

}  // namespace ui
