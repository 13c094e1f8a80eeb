#pragma once
// A value as the database and the controls carry it: Null or one typed value.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/currency.h"
#include "platform/core/datetime.h"

namespace core {

enum class VarType { Null, Integer, Float, Currency, String, Boolean, DateTime, Blob };

class Variant {
 public:
  Variant() = default;
  Variant(int v) : type_(VarType::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(int64_t v) : type_(VarType::Integer), value_(v) {}
  Variant(double v) : type_(VarType::Float), value_(v) {}
  Variant(bool v) : type_(VarType::Boolean), value_(v) {}
  Variant(const char* v) : type_(VarType::String), value_(std::string(v)) {}
  Variant(std::string v) : type_(VarType::String), value_(std::move(v)) {}
  Variant(core::Currency v) : type_(VarType::Currency), value_(v) {}

  static Variant Null() { return Variant(); }
  static Variant Currency(core::Currency v) { return Variant(v); }
  static Variant DateTime(TDateTime v);
  static Variant Blob(std::string bytes);

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsNumeric() const {
    return type_ == VarType::Integer || type_ == VarType::Float || type_ == VarType::Currency;
  }

  // Conversions follow the pt-BR text forms. Null reads as 0, "" or false.
  // A text that is not a number raises EConvertError.
  int64_t AsInteger() const;
  double AsFloat() const;
  std::string AsString() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // Exact for a currency; any other number is rounded to four places.
  core::Currency AsCurrency() const;
  // The raw bytes of a blob (or the text of a string).
  const std::string& Bytes() const;

  // Same kind of value and equal; numbers compare by value across their kinds; Null equals Null.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

 private:
  VarType type_ = VarType::Null;
  std::variant<std::monostate, int64_t, double, bool, std::string, core::Currency> value_;
};

const char* VarTypeName(VarType t);

}  // namespace core
