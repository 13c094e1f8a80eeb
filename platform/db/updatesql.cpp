#include "platform/db/updatesql.h"

#include <cctype>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/db/params.h"
#include "platform/db/query.h"

namespace db {
namespace {

// Position of the first character that is neither blank nor inside a comment; npos when none.
size_t FirstToken(std::string_view sql) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    if (std::isspace(static_cast<unsigned char>(sql[i]))) {
      ++i;
    } else if (sql.compare(i, 2, "/*") == 0) {
      size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) return std::string_view::npos;
      i = end + 2;
    } else if (sql.compare(i, 2, "--") == 0) {
      size_t end = sql.find('\n', i);
      if (end == std::string_view::npos) return std::string_view::npos;
      i = end + 1;
    } else {
      return i;
    }
  }
  return std::string_view::npos;
}

// An anonymous block reports no row count of its own, so it cannot be held to one.
bool IsBlock(std::string_view sql) {
  size_t i = FirstToken(sql);
  if (i == std::string_view::npos) return false;
  std::string word;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) word += sql[i++];
  word = core::UpperCase(word);
  return word == "BEGIN" || word == "DECLARE";
}

}  // namespace

TUpdateSQL::TUpdateSQL(std::string name) : name_(std::move(name)) {}

TUpdateSQL::~TUpdateSQL() {
  if (dataSet_ && dataSet_->updateObject_ == this) dataSet_->updateObject_ = nullptr;
}

bool TUpdateSQL::HasStatement(const std::string& sql) { return FirstToken(sql) != std::string::npos; }

void TUpdateSQL::Apply(TUpdateKind kind, const TRowValues& row) {
  const std::string text = sql_[kind].Text();
  if (!HasStatement(text)) return;
  if (!dataSet_) throw core::EDatabaseError(name_ + ": no dataset to apply the updates of");
  TParsedSql parsed = ParseSqlParams(text);
  oracle::Binds binds;
  for (const std::string& name : parsed.names) {
    core::Variant value;
    const TField* field = row.FindField(name);
    if (field) {
      value = row.NewValue(*field);
    } else if (name.size() > 4 && core::SameText(name.substr(0, 4), "OLD_") &&
               (field = row.FindField(name.substr(4)))) {
      value = row.OldValue(*field);
    } else if (const TParam* p = dataSet_->Params().FindParam(name)) {
      value = p->BindValue();
    }
    if (value.Type() == core::VarType::String && value.Bytes().empty()) value = core::Variant();
    binds.push_back({name, std::move(value), oracle::BindDirection::In});
  }
  oracle::Session& session = dataSet_->ResolveDatabase().Session();
  session.Execute(parsed.text, binds);
  if (!IsBlock(parsed.text) && session.RowsAffected() == 0)
    throw core::EDatabaseError(
        "Update failed: no row was changed; the record was changed or deleted by another user", 0,
        parsed.text);
}

}  // namespace db
