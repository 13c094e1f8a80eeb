#pragma once
// Statement parameters: the named binds of an SQL text (":name"), one parameter per distinct name
// (any letter case), in the order of their first appearance.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/types.h"

namespace db {

// Field and parameter names compare without letter case (accented letters too).
bool SameName(std::string_view a, std::string_view b);

class TParam {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return type_; }
  void SetDataType(TFieldType type) { type_ = type; }
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType type) { paramType_ = type; }
  // Set by code. A detail query takes its unbound parameters from its master's row.
  bool Bound() const { return bound_; }
  void SetBound(bool bound) { bound_ = bound; }

  bool IsNull() const { return value_.IsNull(); }
  const core::Variant& Value() const { return value_; }
  void SetValue(const core::Variant& value);  // the type follows the value when none is set
  std::string AsString() const { return value_.AsString(); }
  double AsFloat() const { return value_.AsFloat(); }
  int64_t AsInteger() const { return value_.AsInteger(); }
  core::TDateTime AsDateTime() const { return value_.AsDateTime(); }
  bool AsBoolean() const { return value_.AsBoolean(); }
  void SetAsString(std::string_view v);
  void SetAsFloat(double v);
  void SetAsInteger(int64_t v);
  void SetAsDateTime(core::TDateTime v);
  void SetAsDate(core::TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsCurrency(core::Currency v);
  void SetAsBlob(std::string bytes);
  void SetAsMemo(std::string text);
  void Clear() { value_ = core::Variant(); }  // Null, type and Bound kept
  // Value and type of a field (Bound is left as it was).
  void AssignField(const TField& field);

  // The value as the session receives it: converted to DataType, an empty text as NULL.
  core::Variant BindValue() const;

 private:
  friend class TParams;
  std::string name_;
  TFieldType type_ = ftUnknown;
  TParamType paramType_ = ptInput;
  bool bound_ = false;
  core::Variant value_;
};

class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int index) const { return *items_.at(index); }
  TParam& Items(int index) const { return (*this)[index]; }
  TParam* FindParam(std::string_view name) const;
  TParam& ParamByName(std::string_view name) const;  // raises "Parameter 'X' not found"
  TParam& Add(std::string name);
  void Clear() { items_.clear(); }
  // Makes the list hold exactly these names, in this order; a name that stays keeps its
  // parameter object with its value, type and Bound.
  void Rebuild(const std::vector<std::string>& names);
  // Copies value, type, direction and Bound from the same-named parameters of other.
  void AssignValues(const TParams& other);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// The text to send and the parameter names, first appearance first. Literals, quoted names and
// comments are skipped; "::" stands for a literal ":" (so a PL/SQL ":=" can be written "::=").
struct TParsedSql {
  std::string text;
  std::vector<std::string> names;
};
TParsedSql ParseSqlParams(std::string_view sql);
// The same, parsed once per text: the screens set the same few statements again and again. Texts
// are kept per thread, and all of them dropped when there are too many (texts built with values).
std::shared_ptr<const TParsedSql> SharedSqlParams(const std::string& sql);

}  // namespace db
