#pragma once
// A column of a dataset as the screens and data-aware controls see it: its value in the current
// row (or the row being edited), its text forms, its original value and its display properties.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/exceptions.h"
#include "platform/core/variant.h"
#include "platform/db/types.h"

namespace db {

// A typed text that a number or date field cannot take. The message names the field by its label;
// a control that shows the field under a caption of its own re-words it with that caption (For).
class EFieldText : public core::EConvertError {
 public:
  enum class Kind { Number, Whole, Date };
  EFieldText(std::string label, std::string typed, Kind kind);
  EFieldText For(const std::string& label) const { return EFieldText(label, typed_, kind_); }
  const std::string& Typed() const { return typed_; }

 private:
  std::string typed_;
  Kind kind_;
};

class TField {
 public:
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet& DataSet() const { return *dataSet_; }
  const std::string& FieldName() const { return name_; }
  int Index() const { return index_; }  // position among the dataset's fields
  TFieldType DataType() const { return type_; }
  TFieldKind FieldKind() const { return kind_; }
  int Size() const { return size_; }  // characters of a string field, 0 otherwise
  void SetSize(int size) { size_ = size; }

  // The caption of grid columns and report headers; the field name until one is set.
  const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
  const std::string& DisplayName() const { return DisplayLabel(); }
  void SetDisplayLabel(std::string label) { label_ = std::move(label); }
  bool HasDisplayLabel() const { return !label_.empty(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // FormatFloat pattern for numbers, FormatDateTime pattern for dates; "" is the plain text form.
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string format);
  // Kept for the edit controls and labels that apply it; the field's own texts do not use it.
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(std::string mask);

  bool IsBlob() const { return type_ == ftBlob || type_ == ftMemo || type_ == ftGraphic; }
  bool IsNumeric() const;
  bool Calculated() const { return kind_ == fkCalculated; }
  bool Lookup() const { return kind_ == fkLookup; }

  // The value in the current row, or in the row being edited or inserted.
  bool IsNull() const { return Value().IsNull(); }
  core::Variant Value() const;
  std::string AsString() const;
  double AsFloat() const;
  int64_t AsInteger() const;
  core::TDateTime AsDateTime() const;
  bool AsBoolean() const;
  core::Currency AsCurrency() const { return Value().AsCurrency(); }

  // Writing needs the dataset in edit or insert state (calculated fields: inside OnCalcFields).
  // The value is converted to the field's type; an empty text stores Null.
  void SetValue(const core::Variant& value);
  void SetAsString(std::string_view text);
  void SetAsFloat(double value);
  void SetAsInteger(int64_t value);
  void SetAsDateTime(core::TDateTime value);
  void SetAsBoolean(bool value);
  void SetAsCurrency(core::Currency value);
  void Clear() { SetValue(core::Variant()); }

  // The value as it was read from the database (before any cached change); Null while inserting.
  core::Variant OldValue() const;
  // The value being edited (the current value outside editing).
  core::Variant NewValue() const { return Value(); }
  // Blob and memo fields: written since the row was read, edited or inserted.
  bool Modified() const { return modified_; }

  // The text a grid shows (DisplayFormat applied) and the text an edit control edits.
  std::string DisplayText() const;
  std::string Text() const;
  void SetText(std::string_view text) { SetAsString(text); }
  // DisplayText for a value that is not the current one (a grid row, a report line).
  std::string FormatValue(const core::Variant& value) const;

  // Lookup fields: the value of LookupResultField in the LookupDataSet row whose LookupKeyFields
  // equal this dataset's KeyFields (lists separated by ';').
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* ds) { lookupDataSet_ = ds; }
  const std::string& KeyFields() const { return keyFields_; }
  void SetKeyFields(std::string v) { keyFields_ = std::move(v); }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(std::string v) { lookupKeyFields_ = std::move(v); }
  const std::string& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(std::string v) { lookupResultField_ = std::move(v); }

  // OnValidate runs before a value is stored (raise to refuse it), OnChange after.
  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;

 private:
  friend class TDataSet;
  TField(TDataSet& owner, std::string name, TFieldType type, int size, TFieldKind kind);
  core::Variant Convert(const core::Variant& value) const;

  TDataSet* dataSet_;
  std::string name_;
  TFieldType type_;
  TFieldKind kind_;
  int size_;
  int index_ = -1;
  int slot_ = -1;          // cell of the row that holds the value; -1 for lookup fields
  bool persistent_ = false;  // created by code, survives Close
  std::string label_;
  std::string displayFormat_;
  std::string editMask_;
  bool visible_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
  TDataSet* lookupDataSet_ = nullptr;
  std::string keyFields_, lookupKeyFields_, lookupResultField_;
};

}  // namespace db
