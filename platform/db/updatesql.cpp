#include "platform/db/updatesql.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/db/sql_shape.h"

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

namespace {

constexpr const char* kRowChanged =
    "Falha na gravação: nenhum registro foi alterado; o registro foi alterado ou excluído por outro usuário";

// A bind's value from the row: ":FIELD" its new value, ":OLD_FIELD" its original one, anything
// else a parameter of the query.
core::Variant BindValue(const std::string& name, const TRowValues& row, const TQuery& query) {
  core::Variant value;
  const TField* field = row.FindField(name);
  if (field) {
    value = row.NewValue(*field);
  } else if (name.size() > 4 && core::SameText(std::string_view(name).substr(0, 4), "OLD_") &&
             (field = row.FindField(std::string_view(name).substr(4)))) {
    value = row.OldValue(*field);
  } else if (const TParam* p = query.Params().FindParam(name)) {
    value = p->BindValue();
  }
  if (value.Type() == core::VarType::String && value.Bytes().empty()) value = core::Variant();
  return value;
}

oracle::Binds RowBinds(const TParsedSql& parsed, const TRowValues& row, const TQuery& query) {
  oracle::Binds binds;
  for (const std::string& name : parsed.names)
    binds.push_back({name, BindValue(name, row, query), oracle::BindDirection::In});
  return binds;
}

core::Variant NullForEmpty(core::Variant v) {
  if ((v.Type() == core::VarType::String || v.Type() == core::VarType::Blob) && v.Bytes().empty()) return {};
  return v;
}

// Equal as the database would store them: by value, else by text form (a number read into a
// text field, say).
bool SameStored(const core::Variant& a, const core::Variant& b) {
  core::Variant x = NullForEmpty(a), y = NullForEmpty(b);
  if (x.IsNull() || y.IsNull()) return x.IsNull() && y.IsNull();
  return x == y || x.AsString() == y.AsString();
}

}  // namespace

// A row this transaction inserted, the one a modify's key condition names. (A query may show a row
// of its own making for a record not stored yet, as blanks where the insert stores nothing: what it
// read is then no state of the table that anybody changed.)
bool TUpdateSQL::InsertedHere(const Statement& statement, const TRowValues& row) const {
  const std::vector<TDatabase::TInsertedRow>& inserted = dataSet_->ResolveDatabase().InsertedRows();
  if (inserted.empty() || !statement.key) return false;
  const std::string table = TableName(statement.shape->table);
  for (const TDatabase::TInsertedRow& r : inserted) {
    if (r.table != table) continue;
    auto sameKey = [&](const TUpdateShape::Assignment& k) {
      const auto stored = r.values.find(ColumnName(k.column));
      return stored != r.values.end() && !stored->second.IsNull() &&
             SameStored(stored->second, BindValue(k.bind, row, *dataSet_));
    };
    if (std::all_of(statement.key->begin(), statement.key->end(), sameKey)) return true;
  }
  return false;
}

void TUpdateSQL::NoteInserted(const Statement& statement, const oracle::Binds& binds) {
  if (!statement.insert) return;
  TDatabase::TInsertedRow inserted{TableName(statement.insert->table), {}};
  for (const TUpdateShape::Assignment& v : statement.insert->values) {
    if (v.bind.empty()) continue;
    const auto bind =
        std::find_if(binds.begin(), binds.end(), [&](const oracle::Bind& b) { return core::SameText(b.name, v.bind); });
    if (bind != binds.end()) inserted.values[ColumnName(v.column)] = bind->value;
  }
  dataSet_->ResolveDatabase().NoteInserted(std::move(inserted));
}

// Another user's save between this session's read and its write would be overwritten without a
// word, in every column the statement sets. So the row is read again by the statement's own
// condition: a column set from a field must still hold what this session read (or already what it
// is about to write, as when a save is applied again).
void TUpdateSQL::CheckRowUnchanged(const Statement& statement, const TRowValues& row, oracle::Session& session) {
  const std::optional<TUpdateShape>& shape = statement.shape;
  const std::string& text = statement.text;
  if (!shape || InsertedHere(statement, row)) return;
  struct Checked {
    std::string column;
    const TField* written;
    const TField* read;
  };
  std::vector<Checked> checked;
  for (const TUpdateShape::Assignment& a : shape->assignments) {
    const TField* field = a.bind.empty() ? nullptr : row.FindField(a.bind);
    if (!field) continue;
    const auto other = readAs_.find(core::UpperCase(a.column));
    const TField* read = other == readAs_.end() ? nullptr : row.FindField(other->second);
    checked.push_back({a.column, field, read ? read : field});
  }
  if (checked.empty()) return;
  std::string select = "SELECT ";
  for (size_t i = 0; i < checked.size(); ++i) select += (i ? ", " : "") + checked[i].column;
  select += " FROM " + shape->table;
  if (!shape->where.empty()) select += " WHERE " + shape->where;
  const std::shared_ptr<const TParsedSql> parsed = SharedSqlParams(select);
  oracle::Binds binds = RowBinds(*parsed, row, *dataSet_);
  std::unique_ptr<oracle::Cursor> cursor = session.Execute(parsed->text, binds);
  if (!cursor) return;  // a session that gives no rows back leaves nothing to compare
  bool found = false;
  while (cursor->Next()) {
    found = true;
    for (size_t i = 0; i < checked.size(); ++i) {
      core::Variant stored = cursor->Value(i);
      if (!SameStored(stored, row.OldValue(*checked[i].read)) && !SameStored(stored, row.NewValue(*checked[i].written)))
        throw core::EDatabaseError(kRowChanged, 0, text);
    }
  }
  if (!found) throw core::EDatabaseError(kRowChanged, 0, text);
}

void TUpdateSQL::CheckColumnAgainst(const std::string& column, std::string field) {
  readAs_[core::UpperCase(column)] = std::move(field);
}

const TUpdateSQL::Statement& TUpdateSQL::Prepared(TUpdateKind kind) {
  Statement& s = prepared_[kind];
  if (s.parsed && s.lines == sql_[kind].Lines()) return s;
  s.parsed = nullptr;  // nothing half read is kept when a parse fails
  s.lines = sql_[kind].Lines();
  s.text = sql_[kind].Text();
  s.has = HasStatement(s.text);
  s.shape = kind == ukModify && s.has ? ParseUpdateShape(s.text) : std::nullopt;
  s.key = s.shape && !s.shape->where.empty() ? ParseKeyCondition(s.shape->where) : std::nullopt;
  s.insert = kind == ukInsert && s.has ? ParseInsertShape(s.text) : std::nullopt;
  std::shared_ptr<const TParsedSql> parsed = SharedSqlParams(s.text);
  s.block = IsBlock(parsed->text);
  s.parsed = std::move(parsed);
  return s;
}

void TUpdateSQL::Apply(TUpdateKind kind, const TRowValues& row) {
  const Statement& statement = Prepared(kind);
  if (!statement.has) return;
  if (!dataSet_) throw core::EDatabaseError(name_ + ": nenhum conjunto de dados para aplicar as atualizações");
  const TParsedSql& parsed = *statement.parsed;
  oracle::Binds binds = RowBinds(parsed, row, *dataSet_);
  oracle::Session& session = dataSet_->ResolveDatabase().Session();
  if (kind == ukModify) CheckRowUnchanged(statement, row, session);
  session.Execute(parsed.text, binds);
  if (!statement.block && session.RowsAffected() == 0) throw core::EDatabaseError(kRowChanged, 0, parsed.text);
  if (kind == ukInsert) NoteInserted(statement, binds);
}

}  // namespace db
