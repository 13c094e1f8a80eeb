/*
 * Reads, converts and formats the value of one dataset column. The field stores no value itself:
 * reads go to the dataset's cell or, for lookup fields, to LookupValue, and the typed setters pass
 * through SetValue to SetCellValue. Convert brings an incoming value to the field's type and
 * refuses unusable typed text with EFieldText, which keeps that text so the message can be built
 * again under another label. FormatValue makes the text to show and Text the one to edit. Changes
 * to format, mask or visibility are announced through the dataset, but only while it is open.
 */
#include "platform/db/field.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/dataset.h"

namespace db {

const char* FieldTypeName(TFieldType t) {
  // Indexed by the enum's value, so the order must match TFieldType and a new type needs its entry
  // here.
  static const char* const names[] = {"Unknown", "String", "SmallInt", "Integer", "Word",
                                      "Boolean", "Float",  "Currency", "BCD",     "Date",
                                      "Time",    "DateTime", "LargeInt", "Blob",  "Memo",
                                      "Graphic"};
  return names[t];
}

TField::TField(TDataSet& owner, std::string name, TFieldType type, int size, TFieldKind kind)
    : dataSet_(&owner),
      name_(std::move(name)),
      type_(type),
      kind_(kind),
      size_(size) {}

bool TField::IsNumeric() const {
  switch (type_) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD: return true;
    default: return false;
  }
}

void TField::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (dataSet_->Active()) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetDisplayFormat(std::string format) {
  if (displayFormat_ == format) return;
  displayFormat_ = std::move(format);
  // What shows the field shows it again in its new form.
  if (dataSet_->Active()) dataSet_->DataEvent(deFieldChange, this);
}

void TField::SetEditMask(std::string mask) {
  if (editMask_ == mask) return;
  editMask_ = std::move(mask);
  if (dataSet_->Active()) dataSet_->DataEvent(deFieldChange, this);
}

core::Variant TField::Value() const {
  // A lookup field has no cell of its own in the row; its value is found through the current row's
  // key fields.
  if (kind_ == fkLookup) return dataSet_->LookupValue(*this, dataSet_->CurrentRow());
  return dataSet_->CellValue(*this);
}

std::string TField::AsString() const {
  const core::Variant v = Value();
  // The field's type picks the text form, because Convert stores dates, times and date-times alike
  // as a DateTime variant.
  if (type_ == ftTime && !v.IsNull()) return core::TimeToStr(v.AsDateTime());
  if (type_ == ftDate && !v.IsNull()) return core::DateToStr(v.AsDateTime());
  return v.AsString();
}

double TField::AsFloat() const {
  if (kind_ == fkLookup) return Value().AsFloat();
  double d;
  // CellNumber delivers the number without a Variant being built; when it answers false, the value
  // is read and converted the general way. Lookup fields have no cell and must not get here.
  if (dataSet_->CellNumber(*this, d)) return d;
  return dataSet_->CellValue(*this).AsFloat();
}
int64_t TField::AsInteger() const { return Value().AsInteger(); }
core::TDateTime TField::AsDateTime() const {
  double d;
  if (kind_ != fkLookup && dataSet_->CellNumber(*this, d)) return d;
  return Value().AsDateTime();
}
bool TField::AsBoolean() const { return Value().AsBoolean(); }

namespace {

// What was typed, which field, and the form the field's value takes.
std::string FieldTextMessage(const std::string& label, const std::string& typed, EFieldText::Kind kind) {
  switch (kind) {
    case EFieldText::Kind::Whole:
      return "\"" + typed + "\" não é um número válido para o campo " + label +
             ": digite só algarismos, sem pontos nem vírgula (por exemplo 1234).";
    case EFieldText::Kind::Number:
      return "\"" + typed + "\" não é um número válido para o campo " + label +
             ": digite os algarismos com vírgula antes dos decimais e sem pontos (por exemplo 1234,5).";
    // Leaves the switch for the date message below, which also gives the function a return on
    // every path.
    case EFieldText::Kind::Date: break;
  }
  return "\"" + typed + "\" não é uma data válida para o campo " + label +
         ": digite dia, mês e ano como dd/mm/aaaa (por exemplo 10/03/2026).";
}

}  // namespace

EFieldText::EFieldText(std::string label, std::string typed, Kind kind)
    : core::EConvertError(FieldTextMessage(label, typed, kind)), typed_(std::move(typed)), kind_(kind) {}

namespace {

// A number typed in a form that is none.
[[noreturn]] void NotANumber(const TField& field, const std::string& text, bool whole) {
  throw EFieldText(field.DisplayLabel(), core::Trim(text), whole ? EFieldText::Kind::Whole : EFieldText::Kind::Number);
}

double TypedNumber(const TField& field, const std::string& text, bool whole) {
  double d = 0;
  // Besides text that does not parse, this refuses infinities and NaN and, for whole-number
  // fields, any fraction: 12.5 differs from its truncation 12.
  if (!core::TryStrToFloat(text, d) || !std::isfinite(d) || (whole && d != std::trunc(d))) NotANumber(field, text, whole);
  return d;
}

}  // namespace

core::Variant TField::Convert(const core::Variant& v) const {
  if (v.IsNull()) return v;
  // Text for a numeric field is parsed here so that a failure names the field and quotes what was
  // typed. Null has already returned, and blank text falls through to the second switch.
  if (v.Type() == core::VarType::String && IsNumeric() && !core::Trim(v.Bytes()).empty()) {
    switch (type_) {
      case ftFloat: case ftBCD: return core::Variant(TypedNumber(*this, v.Bytes(), false));
      // TypedNumber is called only for its check; the stored value comes from AsCurrency and not
      // from the double.
      case ftCurrency: TypedNumber(*this, v.Bytes(), false); return core::Variant(v.AsCurrency());
      default: {
        const double d = TypedNumber(*this, v.Bytes(), true);
        // Casting a double outside the int64_t range is undefined behaviour. The type ends near
        // 9.22e18, so this bound stops just short of it.
        if (std::fabs(d) >= 9.2e18) NotANumber(*this, v.Bytes(), true);
        return core::Variant(static_cast<int64_t>(d));
      }
    }
  }
  switch (type_) {
    case ftUnknown: return v;
    case ftString:
    case ftMemo: {
      std::string s = v.AsString();
      // Empty text becomes Null, so a cleared control and a field that was never filled compare
      // alike.
      if (s.empty()) return core::Variant();
      return core::Variant(std::move(s));
    }
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint:
      if (v.Type() == core::VarType::String && v.Bytes().empty()) return core::Variant();
      return core::Variant(v.AsInteger());
    case ftFloat:
    case ftBCD:
      if (v.Type() == core::VarType::String && core::Trim(v.Bytes()).empty()) return core::Variant();
      return core::Variant(v.AsFloat());
    case ftCurrency:
      if (v.Type() == core::VarType::String && core::Trim(v.Bytes()).empty()) return core::Variant();
      return core::Variant(v.AsCurrency());
    case ftDate: case ftTime: case ftDateTime: {
      // Values that are not text, and everything for a time field, go through the variant's own
      // AsDateTime. Only text for date and date-time fields is parsed below, where a failure
      // throws EFieldText with the field's label.
      if (v.Type() != core::VarType::String || type_ == ftTime) {
        if (v.Type() == core::VarType::String && core::Trim(v.Bytes()).empty()) return core::Variant();
        return core::Variant::DateTime(v.AsDateTime());
      }
      const std::string text = core::Trim(v.Bytes());
      if (text.empty()) return core::Variant();
      core::TDateTime d = 0;
      if (!core::TryStrToDateTime(text, d)) throw EFieldText(DisplayLabel(), text, EFieldText::Kind::Date);
      return core::Variant::DateTime(d);
    }
    case ftBoolean: return core::Variant(v.AsBoolean());
    case ftBlob:
    case ftGraphic:
      // Strings and blobs keep their bytes as they are; a value of another type is stored as its
      // text form.
      if (v.Type() == core::VarType::String || v.Type() == core::VarType::Blob)
        return core::Variant::Blob(v.Bytes());
      return core::Variant::Blob(v.AsString());
  }
  return v;
}

void TField::SetValue(const core::Variant& value) { dataSet_->SetCellValue(*this, value); }
void TField::SetAsString(std::string_view text) { SetValue(core::Variant(std::string(text))); }
void TField::SetAsFloat(double value) { SetValue(core::Variant(value)); }
void TField::SetAsInteger(int64_t value) { SetValue(core::Variant(value)); }
void TField::SetAsDateTime(core::TDateTime value) { SetValue(core::Variant::DateTime(value)); }
void TField::SetAsBoolean(bool value) { SetValue(core::Variant(value)); }
void TField::SetAsCurrency(core::Currency value) { SetValue(core::Variant(value)); }

core::Variant TField::OldValue() const {
  // A lookup field has no stored cell and therefore no original value to return.
  if (kind_ == fkLookup) return core::Variant();
  return dataSet_->OriginalValue(*this);
}

std::string TField::FormatValue(const core::Variant& v) const {
  // Null gives an empty text before any pattern applies, so it does not show up as a formatted
  // zero.
  if (v.IsNull()) return {};
  // The pattern of a numeric field is applied before the switch, so numbers reach the default
  // branch only when they have no pattern. Fields that are neither numbers nor dates ignore
  // displayFormat_.
  if (IsNumeric() && !displayFormat_.empty()) return core::FormatFloat(displayFormat_, v.AsFloat());
  switch (type_) {
    case ftDate:
      return displayFormat_.empty() ? core::DateToStr(v.AsDateTime())
                                    : core::FormatDateTime(displayFormat_, v.AsDateTime());
    case ftTime:
      return displayFormat_.empty() ? core::TimeToStr(v.AsDateTime())
                                    : core::FormatDateTime(displayFormat_, v.AsDateTime());
    case ftDateTime:
      return displayFormat_.empty() ? core::DateTimeToStr(v.AsDateTime())
                                    : core::FormatDateTime(displayFormat_, v.AsDateTime());
    default: return v.AsString();
  }
}

std::string TField::DisplayText() const { return FormatValue(Value()); }
// As on the original platform, a number without an edit format of its own is edited with the
// decimals it is shown with ("40,000", not "40"); without the thousands separators, so that the
// text typed over stays a number.
std::string TField::Text() const {
  // Only a pattern made up of #, 0, comma and point can be reused for editing. Any other
  // character, such as a literal, a percent sign or a section separator, could put text into the
  // control that no longer parses as a number, so the plain form is used.
  if (!IsNumeric() || displayFormat_.empty() || displayFormat_.find_first_not_of("#0,.") != std::string::npos)
    return AsString();
  const core::Variant v = Value();
  if (v.IsNull()) return {};
  // Dropping the commas turns "#,##0.000" into "###0.000": 1234.5 is then edited with three
  // decimals and no thousands separator.
  std::string pattern;
  for (char c : displayFormat_)
    if (c != ',') pattern += c;
  return core::FormatFloat(pattern, v.AsFloat());
}

}  // namespace db
