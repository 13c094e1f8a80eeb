/*
 * Turns one stored value into whichever type the caller asks for, and compares two values. type_
 * selects the branch and value_ holds the data; the two must agree, because std::get throws when
 * the alternative is not the one named. DateTime shares the double alternative with Float, and
 * Blob shares std::string with String, so only type_ tells them apart. AsFloat is the common
 * route: booleans, dates, currency and equality fall back on it.
 */
#include "platform/core/variant.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"

namespace core {

Variant Variant::DateTime(TDateTime v) {
  // The double constructor tags the value Float, so the tag must be changed afterwards.
  Variant r(v);
  r.type_ = VarType::DateTime;
  return r;
}

Variant Variant::Blob(std::string bytes) {
  Variant r(std::move(bytes));
  r.type_ = VarType::Blob;
  return r;
}

int64_t Variant::AsInteger() const {
  switch (type_) {
    case VarType::Null: return 0;
    case VarType::Integer: return std::get<int64_t>(value_);
    case VarType::Boolean: return std::get<bool>(value_) ? 1 : 0;
    // RoundTo(0) leaves a whole number of kScale units, so the integer division drops nothing.
    case VarType::Currency: return std::get<core::Currency>(value_).RoundTo(0).Units() / core::Currency::kScale;
    case VarType::Float:
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case VarType::DateTime: return static_cast<int64_t>(std::llround(std::get<double>(value_)));
    case VarType::String:
    case VarType::Blob: {
      const std::string& s = std::get<std::string>(value_);
      int64_t i;
      // Whole numbers are read as int64 first, since a double cannot hold every integer above
      // 2^53. Text such as "2,5" fails here, is read as 2.5 and gives 3.
      if (TryStrToInt64(s, i)) return i;
      return static_cast<int64_t>(std::llround(StrToFloat(s)));
    }
  }
  return 0;
}

double Variant::AsFloat() const {
  switch (type_) {
    case VarType::Null: return 0;
    case VarType::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case VarType::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case VarType::Currency: return std::get<core::Currency>(value_).AsDouble();
    case VarType::Float:
    case VarType::DateTime: return std::get<double>(value_);
    case VarType::String:
    case VarType::Blob: return StrToFloat(std::get<std::string>(value_));
  }
  return 0;
}

std::string Variant::AsString() const {
  switch (type_) {
    case VarType::Null: return {};
    case VarType::Integer: return std::to_string(std::get<int64_t>(value_));
    case VarType::Boolean: return std::get<bool>(value_) ? "True" : "False";
    // At most 15 significant digits are written, so reading the text back may not give the
    // identical double.
    case VarType::Float: return FloatToStr(std::get<double>(value_));
    case VarType::Currency: return CurrToStr(std::get<core::Currency>(value_));
    case VarType::DateTime: return DateTimeToStr(std::get<double>(value_));
    case VarType::String:
    case VarType::Blob: return std::get<std::string>(value_);
  }
  return {};
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case VarType::Null: return false;
    case VarType::Boolean: return std::get<bool>(value_);
    case VarType::String:
    case VarType::Blob: {
      const std::string& s = std::get<std::string>(value_);
      if (SameText(s, "true")) return true;
      // Empty text must be caught here, before AsFloat tries to read it as a number. Other text
      // goes by its number: "0" is false, "2" is true, and a word such as "yes" raises
      // EConvertError.
      if (SameText(s, "false") || s.empty()) return false;
      return AsFloat() != 0;
    }
    default: return AsFloat() != 0;
  }
}

TDateTime Variant::AsDateTime() const {
  // Only String is parsed as a date; a Blob is read as a plain number through AsFloat.
  if (type_ == VarType::String) return StrToDateTime(std::get<std::string>(value_));
  return AsFloat();
}

core::Currency Variant::AsCurrency() const {
  if (type_ == VarType::Currency) return std::get<core::Currency>(value_);
  if (type_ == VarType::String) {
    core::Currency c;
    // Parsing straight to currency avoids a detour through double. Text it rejects gets a second
    // chance in AsFloat, which raises if that fails too.
    if (TryStrToCurr(std::get<std::string>(value_), c)) return c;
  }
  return core::Currency(AsFloat());
}

const std::string& Variant::Bytes() const {
  // Static, so the returned reference stays valid for values that hold no string.
  static const std::string kEmpty;
  if (auto* s = std::get_if<std::string>(&value_)) return *s;
  return kEmpty;
}

bool Variant::operator==(const Variant& other) const {
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  if (IsNumeric() && other.IsNumeric()) {
    // Two integers are compared as int64, because as doubles 9007199254740993 and 9007199254740992
    // would come out equal.
    if (type_ == VarType::Integer && other.type_ == VarType::Integer)
      return std::get<int64_t>(value_) == std::get<int64_t>(other.value_);
    if (type_ == VarType::Currency && other.type_ == VarType::Currency)
      return std::get<core::Currency>(value_) == std::get<core::Currency>(other.value_);
    return AsFloat() == other.AsFloat();
  }
  if (type_ != other.type_) {
    // String and Blob with the same bytes are equal. Other mixed kinds are not: Boolean true
    // differs from Integer 1, and a DateTime differs from a Float holding the same double.
    bool textual = (type_ == VarType::String || type_ == VarType::Blob) &&
                   (other.type_ == VarType::String || other.type_ == VarType::Blob);
    if (!textual) return false;
  }
  return value_ == other.value_;
}

const char* VarTypeName(VarType t) {
  switch (t) {
    case VarType::Null: return "Null";
    case VarType::Integer: return "Integer";
    case VarType::Float: return "Float";
    case VarType::Currency: return "Currency";
    case VarType::String: return "String";
    case VarType::Boolean: return "Boolean";
    case VarType::DateTime: return "DateTime";
    case VarType::Blob: return "Blob";
  }
  return "?";
}

}  // namespace core
