/*
 * Finds the bind names in an SQL text and holds the typed values that go with them. ParseSqlParams
 * lists each name once, in order of first appearance; TParams::Rebuild turns such a list into
 * parameters and carries over those whose names remain. A value is stored as given and converted
 * to the parameter's type only in BindValue. Parser and parameter list both match names through
 * FindByName, so they agree on which spellings are the same name.
 */
#include "platform/db/params.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/field.h"

namespace db {
namespace {

bool NameChar(unsigned char c) {
  // Bytes from 0x80 up count as name characters, which keeps accented letters inside a name. The
  // argument is unsigned because a plain char may be negative there.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c >= 0x80;
}

bool HasNonAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// The first item of that name: an ASCII letter-case match first, and only when there is none the
// slower comparison of accented letters.
template <typename Items, typename NameOf>
auto FindByName(Items& items, std::string_view name, NameOf nameOf) {
  auto it = std::find_if(items.begin(), items.end(), [&](auto& p) { return core::SameText(nameOf(p), name); });
  if (it == items.end())
    it = std::find_if(items.begin(), items.end(), [&](auto& p) { return SameName(nameOf(p), name); });
  return it;
}

// Entries are null while Rebuild is moving parameters out of the old list; they then go by an
// empty name.
std::string_view ParamName(const std::unique_ptr<TParam>& p) { return p ? std::string_view(p->Name()) : std::string_view(); }

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (core::SameText(a, b)) return true;
  // Two pure ASCII names that SameText tells apart cannot be equal after folding accented letters,
  // so the upper-case copies are made only when one name has other characters.
  return (HasNonAscii(a) || HasNonAscii(b)) && core::AnsiUpperCase(a) == core::AnsiUpperCase(b);
}

void TParam::SetValue(const core::Variant& value) {
  value_ = value;
  bound_ = true;
  // The first value that is not Null settles an unknown type; later ones keep it. After an
  // Integer, a Float given here is still bound through AsInteger. The SetAs methods below set the
  // type each time instead.
  if (type_ != ftUnknown) return;
  switch (value.Type()) {
    case core::VarType::Null: break;
    case core::VarType::Integer: type_ = ftInteger; break;
    case core::VarType::Float: type_ = ftFloat; break;
    case core::VarType::Currency: type_ = ftCurrency; break;
    case core::VarType::String: type_ = ftString; break;
    case core::VarType::Boolean: type_ = ftBoolean; break;
    case core::VarType::DateTime: type_ = ftDateTime; break;
    case core::VarType::Blob: type_ = ftBlob; break;
  }
}

void TParam::SetAsString(std::string_view v) {
  type_ = ftString;
  value_ = core::Variant(std::string(v));
  bound_ = true;
}
void TParam::SetAsFloat(double v) {
  type_ = ftFloat;
  value_ = core::Variant(v);
  bound_ = true;
}
void TParam::SetAsInteger(int64_t v) {
  type_ = ftInteger;
  value_ = core::Variant(v);
  bound_ = true;
}
void TParam::SetAsDateTime(core::TDateTime v) {
  type_ = ftDateTime;
  value_ = core::Variant::DateTime(v);
  bound_ = true;
}
void TParam::SetAsDate(core::TDateTime v) {
  type_ = ftDate;
  // The time of day is cut off, so the parameter compares as a plain date.
  value_ = core::Variant::DateTime(core::DateOf(v));
  bound_ = true;
}
void TParam::SetAsBoolean(bool v) {
  type_ = ftBoolean;
  value_ = core::Variant(v);
  bound_ = true;
}
void TParam::SetAsCurrency(core::Currency v) {
  type_ = ftCurrency;
  value_ = core::Variant(v);
  bound_ = true;
}
void TParam::SetAsBlob(std::string bytes) {
  type_ = ftBlob;
  value_ = core::Variant::Blob(std::move(bytes));
  bound_ = true;
}
void TParam::SetAsMemo(std::string text) {
  type_ = ftMemo;
  value_ = core::Variant(std::move(text));
  bound_ = true;
}

void TParam::AssignField(const TField& field) {
  type_ = field.DataType();
  value_ = field.Value();
}

core::Variant TParam::BindValue() const {
  // Null is returned whatever the type, before a conversion could turn it into zero or an empty
  // text.
  if (value_.IsNull()) return value_;
  switch (type_) {
    case ftUnknown:
      if (value_.Type() == core::VarType::String && value_.Bytes().empty()) return core::Variant();
      return value_;
    case ftString:
    case ftMemo: {
      std::string s = value_.AsString();
      if (s.empty()) return core::Variant();  // Oracle keeps no empty texts
      return core::Variant(std::move(s));
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint: return core::Variant(value_.AsInteger());
    case ftFloat:
    case ftBCD: return core::Variant(value_.AsFloat());
    case ftCurrency: return core::Variant(value_.AsCurrency());
    case ftDate:
    case ftTime:
    case ftDateTime: return core::Variant::DateTime(value_.AsDateTime());
    case ftBoolean: return core::Variant(value_.AsBoolean());
    case ftBlob:
    case ftGraphic:
      // Bytes pass through unchanged; other kinds of value are bound as the bytes of their text
      // form.
      if (value_.Type() == core::VarType::String || value_.Type() == core::VarType::Blob)
        return core::Variant::Blob(value_.Bytes());
      return core::Variant::Blob(value_.AsString());
  }
  return value_;
}

TParam* TParams::FindParam(std::string_view name) const {
  auto it = FindByName(items_, name, ParamName);
  return it == items_.end() ? nullptr : it->get();
}

TParam& TParams::ParamByName(std::string_view name) const {
  if (TParam* p = FindParam(name)) return *p;
  throw core::EDatabaseError("Parâmetro '" + std::string(name) + "' não encontrado");
}

TParam& TParams::Add(std::string name) {
  // No check for duplicates: lookups by name find the first one. Each parameter is allocated on
  // its own, so the returned reference stays valid when the list grows.
  items_.push_back(std::make_unique<TParam>(std::move(name)));
  return *items_.back();
}

void TParams::Rebuild(const std::vector<std::string>& names) {
  // Compares the exact spelling, so a change of letter case alone still goes through the rebuild
  // and is taken over.
  if (std::equal(names.begin(), names.end(), items_.begin(), items_.end(),
                 [](const std::string& name, const std::unique_ptr<TParam>& p) { return p->Name() == name; }))
    return;  // the same text set again
  std::vector<std::unique_ptr<TParam>> next;
  next.reserve(names.size());
  for (const std::string& name : names) {
    auto it = FindByName(items_, name, ParamName);
    if (it != items_.end() && *it) {
      // Moves the pointer and not the object, so references to a kept parameter stay valid along
      // with its type and value. With A and B in the list and the names B and C, B is kept, C
      // starts empty and A is destroyed when items_ is replaced.
      next.push_back(std::move(*it));
      next.back()->name_ = name;
    } else {
      next.push_back(std::make_unique<TParam>(name));
    }
  }
  items_ = std::move(next);
}

void TParams::AssignValues(const TParams& other) {
  for (auto& p : items_) {
    if (const TParam* o = other.FindParam(p->Name())) {
      // Copied member by member so that the parameter keeps its own spelling of the name.
      // Parameters without a counterpart in the other list keep what they have.
      p->type_ = o->type_;
      p->paramType_ = o->paramType_;
      p->bound_ = o->bound_;
      p->value_ = o->value_;
    }
  }
}

TParsedSql ParseSqlParams(std::string_view sql) {
  TParsedSql out;
  out.text.reserve(sql.size());
  size_t i = 0, n = sql.size();
  // Copies the text from i up to end and moves i there. Each branch must pass an end beyond i, or
  // the loop would not advance.
  auto copyUntil = [&](size_t end) {
    out.text.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted name; a doubled quote stays inside
      size_t j = i + 1;
      // Colons inside quotes are no binds: 'it''s :x' is copied whole. A literal that is never
      // closed runs to the end of the text.
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      copyUntil(j);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      // The line break is left for the next round, which copies it as plain text.
      copyUntil(j == std::string_view::npos ? n : j);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      copyUntil(j == std::string_view::npos ? n : j + 2);
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // A doubled colon is an escape: "a::b" comes out as "a:b" and yields no parameter.
      out.text += ':';
      i += 2;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == '"') {
      // A quoted name binds a field whose name is no plain word (:"Preço Liberado").
      size_t j = i + 2;
      std::string name;
      // Stops at a quote that is not doubled; a doubled one adds a single quote to the name, so
      // :"a""b" is the name a"b. The output text keeps the original spelling.
      while (j < n && !(sql[j] == '"' && !(j + 1 < n && sql[j + 1] == '"'))) {
        name += sql[j];
        j += sql[j] == '"' ? 2 : 1;
      }
      if (j < n) ++j;
      if (FindByName(out.names, name, [](const std::string& n) { return std::string_view(n); }) == out.names.end())
        out.names.push_back(name);
      copyUntil(j);
    } else if (c == ':' && i + 1 < n && NameChar(static_cast<unsigned char>(sql[i + 1]))) {
      size_t j = i + 1;
      while (j < n && NameChar(static_cast<unsigned char>(sql[j]))) ++j;
      const std::string_view name = sql.substr(i + 1, j - i - 1);
      // A name used again is not listed twice, so :Id and :ID share one parameter. A colon
      // followed by no name character, as in ":=", does not get here.
      if (FindByName(out.names, name, [](const std::string& n) { return std::string_view(n); }) == out.names.end())
        out.names.emplace_back(name);
      copyUntil(j);
    } else {  // plain text up to the next character that may start a literal, a comment or a bind
      // Starts at i + 1 because the current character may itself be a lone quote-free '-', '/' or
      // ':' that opened nothing; it is copied, and the loop moves on.
      const size_t j = sql.find_first_of("'\"-/:", i + 1);
      copyUntil(j == std::string_view::npos ? n : j);
    }
  }
  return out;
}

std::shared_ptr<const TParsedSql> SharedSqlParams(const std::string& sql) {
  constexpr size_t kKept = 256;
  // One cache per thread, so no lock is needed. The key is the complete SQL text.
  thread_local std::unordered_map<std::string, std::shared_ptr<const TParsedSql>> parsed;
  auto it = parsed.find(sql);
  if (it != parsed.end()) return it->second;
  // A full cache is emptied as a whole. Results already handed out survive, as their holders share
  // ownership.
  if (parsed.size() >= kKept) parsed.clear();
  auto fresh = std::make_shared<const TParsedSql>(ParseSqlParams(sql));
  parsed.emplace(sql, fresh);
  return fresh;
}

}  // namespace db
