#include "platform/oracle/stand_in.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/sql_tokens.h"

namespace oracle {

namespace {

const std::set<std::string>& KnownSchemas() {
  static const std::set<std::string> s = {"VELKA",     "VELKA_VEN", "VELKA_FIN", "VELKA_MAT", "VELKA_PCP",
                                          "VELKA_PEC", "VELKA_RH",  "VELKA_FIS", "VELKA_NFE", "SYS"};
  return s;
}

std::string Upper(const std::string& s) { return core::UpperCase(s); }

ColumnType TypeFromDecl(const char* decl, int& size) {
  size = 0;
  if (!decl) return ColumnType::String;
  const std::string d = Upper(decl);
  auto paren = d.find('(');
  if (paren != std::string::npos) size = std::atoi(d.c_str() + paren + 1);
  if (d.rfind("NUMBER", 0) == 0 || d.rfind("INTEGER", 0) == 0 || d.rfind("FLOAT", 0) == 0 ||
      d.rfind("NUMERIC", 0) == 0 || d.rfind("DECIMAL", 0) == 0 || d.rfind("REAL", 0) == 0 ||
      d.rfind("INT", 0) == 0) {
    size = 0;
    return ColumnType::Float;
  }
  if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) {
    size = 0;
    return ColumnType::DateTime;
  }
  if (d.rfind("BLOB", 0) == 0 || d.rfind("RAW", 0) == 0 || d.rfind("LONG RAW", 0) == 0) return ColumnType::Blob;
  if (d.rfind("CLOB", 0) == 0 || d == "LONG" || d.rfind("NCLOB", 0) == 0) return ColumnType::Memo;
  return ColumnType::String;
}

// The rows of one query: the first row is fetched at once, so errors surface at Execute.
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(std::shared_ptr<StandInSession::Impl> impl, sqlite3_stmt* stmt,
               std::shared_ptr<const sql::Translation> tr, const std::string& original)
      : impl_(std::move(impl)), stmt_(stmt), tr_(std::move(tr)), original_(original),
        changesBefore_(sqlite3_total_changes64(impl_->db)) {
    try {
      shape_ = impl_->ShapeOf(stmt_, tr_);
      undecided_ = shape_->undecided;
      // Only a column its values still have to type makes the cursor's columns its own.
      if (!undecided_.empty()) own_ = shape_->columns;
      Step();
    } catch (...) {
      impl_->Release(stmt_, tr_);
      throw;
    }
    DecideFromRow();
  }
  ~SqliteCursor() override {
    if (impl_->alive) impl_->Release(stmt_, tr_);
    else sqlite3_finalize(stmt_);
  }
  const std::vector<ColumnInfo>& Columns() const override {
    if (!undecided_.empty()) const_cast<SqliteCursor*>(this)->ReadAhead();
    return Cols();
  }
  const std::vector<ColumnInfo>& ColumnsSoFar() const override { return Cols(); }
  uint64_t DataVersion() const override {
    // Only while the statement stands on its first row is the read transaction still the one its
    // rows came from; the data version read in it is theirs. Its own writes count from before it ran.
    if (!first_ || !hasRow_ || !buffered_.empty()) return 0;
    return impl_->DataVersion(changesBefore_);
  }
  bool Next() override {
    if (first_) {
      first_ = false;
      if (!buffered_.empty()) {
        current_ = 0;
        return true;
      }
      return hasRow_;
    }
    if (current_ >= 0) {
      if (static_cast<size_t>(++current_) < BufferedRows()) return true;
      current_ = -1;
      buffered_.clear();
      buffered_.shrink_to_fit();
      return hasRow_;  // the statement already stands on the row after the buffered ones
    }
    if (!hasRow_) return false;
    Step();
    DecideFromRow();
    return hasRow_;
  }
  core::Variant Value(size_t column) const override {
    const std::vector<ColumnInfo>& cols = Cols();
    if (column >= cols.size()) return {};
    if (current_ >= 0) return buffered_[static_cast<size_t>(current_) * cols.size() + column];
    if (!hasRow_) return {};
    return ReadValue(sqlite3_column_value(stmt_, static_cast<int>(column)), cols[column].type);
  }
  void ReadRow(CellSink& out) const override {
    const std::vector<ColumnInfo>& cols = Cols();
    const size_t n = cols.size();
    if (current_ >= 0) {
      for (size_t i = 0; i < n; ++i) out.Value(buffered_[static_cast<size_t>(current_) * n + i]);
    } else if (!hasRow_) {
      for (size_t i = 0; i < n; ++i) out.Null();
    } else {
      for (size_t i = 0; i < n; ++i) ReadCell(sqlite3_column_value(stmt_, static_cast<int>(i)), cols[i].type, out);
    }
  }

 private:
  // An expression column has no declared type; Oracle types it by the expression, we by its first
  // non-null value (text when every row is null). Until that value comes the column reads as
  // Null, whatever its type turns out to be.
  void DecideFromRow() {
    if (undecided_.empty()) return;
    auto still = undecided_.begin();
    for (size_t i : undecided_) {
      int t = hasRow_ ? sqlite3_column_type(stmt_, static_cast<int>(i)) : SQLITE_NULL;
      if (t == SQLITE_NULL) {
        if (hasRow_) *still++ = i;
        else own_[i].type = ColumnType::String;
        continue;
      }
      own_[i].type = t == SQLITE_INTEGER || t == SQLITE_FLOAT ? ColumnType::Float
                      : t == SQLITE_BLOB                      ? ColumnType::Blob
                                                              : ColumnType::String;
    }
    undecided_.erase(still, undecided_.end());
  }
  // For a caller that wants every type before the rows: the rows up to the one that decides the
  // last open column are read and kept as the values the caller will get, and handed out first.
  void ReadAhead() {
    constexpr size_t kReadAhead = 10000;  // past this an all-null column stays text
    const bool onRow = !first_ && current_ < 0 && hasRow_;  // a row handed out already
    if (!first_ && !onRow) return;
    while (!undecided_.empty() && hasRow_ && BufferedRows() < kReadAhead) {
      for (size_t i = 0; i < own_.size(); ++i)
        buffered_.push_back(ReadValue(sqlite3_column_value(stmt_, static_cast<int>(i)), own_[i].type));
      Step();
      DecideFromRow();
    }
    for (size_t i : undecided_) own_[i].type = ColumnType::String;
    undecided_.clear();
    if (onRow) current_ = 0;  // the row being read is now the first one kept
  }
  size_t BufferedRows() const { return Cols().empty() ? 0 : buffered_.size() / Cols().size(); }
  // The statement's columns as its shape gives them, or the cursor's own once its rows type some.
  const std::vector<ColumnInfo>& Cols() const { return own_.empty() ? shape_->columns : own_; }
  void Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      hasRow_ = true;
    } else if (rc == SQLITE_DONE) {
      hasRow_ = false;
    } else {
      hasRow_ = false;
      std::string msg = sqlite3_errmsg(impl_->db);
      impl_->Rethrow();
      impl_->FailWith(original_, rc, msg);
    }
  }
  std::shared_ptr<StandInSession::Impl> impl_;
  sqlite3_stmt* stmt_;
  std::shared_ptr<const sql::Translation> tr_;
  std::string original_;  // the client's text, for errors
  int64_t changesBefore_;  // the connection's writes before the statement ran
  std::shared_ptr<const StandInSession::Impl::Shape> shape_;
  std::vector<ColumnInfo> own_;
  std::vector<size_t> undecided_;  // expression columns no row has typed yet
  std::vector<core::Variant> buffered_;  // rows read ahead, one after the other
  long current_ = -1;  // the buffered row being handed out
  bool hasRow_ = false, first_ = true;
};

}  // namespace

[[noreturn]] void ThrowOra(int code, const std::string& text, const std::string& statement) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "ORA-%05d", code);
  throw core::EDatabaseError(std::string(buf) + ": " + text, code, statement);
}

// ---- RoutineCall / registry --------------------------------------------------------------------

const core::Variant& RoutineCall::Arg(size_t i) const {
  static const core::Variant null;
  return i < args_.size() ? args_[i] : null;
}
void RoutineCall::SetArg(size_t i, core::Variant value) {
  if (i >= args_.size()) args_.resize(i + 1);
  args_[i] = std::move(value);
}
SessionState& RoutineCall::State() { return session_.State(); }

[[noreturn]] void RaiseApplicationError(int code, const std::string& text) {
  int c = code < 0 ? -code : code;
  ThrowOra(c, text);
}

// ---- Impl ---------------------------------------------------------------------------------------

size_t StatementTextHash::operator()(const std::string& text) const noexcept { return core::TextHash(text); }

StandInSession::Impl::~Impl() {
  alive = false;
  DismissWriter(*this);
  FinalizePrepared();
  sqlite3_finalize(dataVersion);
  if (db) sqlite3_close_v2(db);
}

bool StandInSession::Impl::IsSchema(const std::string& upper) const { return KnownSchemas().count(upper) > 0; }
const Routine* StandInSession::Impl::FindRoutine(const std::string& upper) const {
  return database->Routines().Find(upper);
}
bool StandInSession::Impl::IsPackage(const std::string& upper) const { return database->Routines().IsPackage(upper); }
bool StandInSession::Impl::IsDateColumn(const std::string& upper) const { return database->IsDateColumnName(upper); }
bool StandInSession::Impl::IsSessionTable(const std::string& upper) const {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, upper.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = s && sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return found;
}
const std::vector<TextEquivalent>* StandInSession::Impl::Equivalents() const {
  if (usableEquivalents) return &*usableEquivalents;
  usableEquivalents.emplace();
  // On the session's own connection: sessions of other threads translate too.
  for (const TextEquivalent& e : database->Routines().Equivalents())
    if (e.table.empty() || HoldsTable(db, Upper(e.table))) usableEquivalents->push_back(e);
  return &*usableEquivalents;
}

std::vector<std::vector<std::string>> StandInSession::Impl::UniqueKeys(const std::string& upper) const {
  // The engine's own unique indexes of the table, a row a column; Oracle keeps a primary key's
  // columns non-null, another unique index's only where they are declared so. An expression's
  // column has no name and makes its index no key.
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT l.name, i.name, l.origin = 'pk' OR COALESCE(t.\"notnull\", 0) "
                     "FROM pragma_index_list(?1) l, pragma_index_info(l.name) i "
                     "LEFT JOIN pragma_table_info(?1) t ON t.name = i.name COLLATE NOCASE "
                     "WHERE l.\"unique\" AND NOT l.partial ORDER BY l.seq, i.seqno",
                     -1, &q, nullptr);
  sqlite3_bind_text(q, 1, upper.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::vector<std::string>> keys;
  std::string index;   // the index keys.back() reads
  bool usable = true;  // whether each of its columns may be a key's
  auto close = [&] {
    if (!index.empty() && !usable) keys.pop_back();
  };
  while (q && sqlite3_step(q) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const unsigned char* column = sqlite3_column_text(q, 1);
    if (name != index) {
      close();
      index = name;
      keys.emplace_back();
      usable = true;
    }
    usable = usable && column && sqlite3_column_int(q, 2) != 0;
    if (column) keys.back().push_back(Upper(reinterpret_cast<const char*>(column)));
  }
  close();
  sqlite3_finalize(q);
  return keys;
}

std::shared_ptr<const sql::Translation> StandInSession::Impl::Translation(const std::string& text) {
  auto& cache = planRewrites ? translations : translationsAsWritten;
  auto it = cache.find(text);
  if (it != cache.end()) return it->second;
  const bool shared = !internal && planRewrites;
  // What another client session translated passed the same screen.
  std::shared_ptr<const sql::Translation> t = shared ? database->SharedTranslation(text) : nullptr;
  if (!t) {
    Screen(*this, text);  // once per text, as the translation is
    t = std::make_shared<sql::Translation>(
        sql::Translate(text, *this, planRewrites ? sql::Plan::Rewritten : sql::Plan::AsWritten));
    if (shared) database->ShareTranslation(text, t);
  }
  if (cache.size() > 4096) cache.clear();
  cache.emplace(text, t);
  return t;
}

void StandInSession::Impl::CaptureCurrent() { pending = std::current_exception(); }

void StandInSession::Impl::Rethrow() {
  if (pending) {
    auto p = pending;
    pending = nullptr;
    std::rethrow_exception(p);
  }
}

void StandInSession::Impl::FinalizePrepared() {
  for (auto& [t, p] : prepared)
    for (auto* s : p.idle) sqlite3_finalize(s);
  prepared.clear();
}

sqlite3_stmt* StandInSession::Impl::Prepare(const std::shared_ptr<const sql::Translation>& t,
                                            const std::string& original) {
  auto it = prepared.find(t.get());
  if (it != prepared.end() && !it->second.idle.empty()) {
    sqlite3_stmt* s = it->second.idle.back();
    it->second.idle.pop_back();
    return s;
  }
  const std::string& sqliteText = t->sql;
  sqlite3_stmt* s = nullptr;
  const char* tail = nullptr;
  const char* end = sqliteText.data() + sqliteText.size();
  int rc = sqlite3_prepare_v2(db, sqliteText.c_str(), static_cast<int>(sqliteText.size()), &s, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    Rethrow();
    Fail(original, rc);
  }
  // Nothing but a comment (or a NUL) leaves the engine with no statement at all.
  if (!s) ThrowOra(900, "invalid SQL statement", original);
  try {
    CheckTail(tail, end, original);
  } catch (...) {
    sqlite3_finalize(s);
    throw;
  }
  return s;
}

StandInSession::Impl::Prepared& StandInSession::Impl::Entry(const std::shared_ptr<const sql::Translation>& t) {
  auto it = prepared.find(t.get());
  if (it != prepared.end()) return it->second;
  if (prepared.size() >= 4096) FinalizePrepared();  // texts that never come again
  return prepared.emplace(t.get(), Prepared{t, {}, nullptr}).first->second;
}

void StandInSession::Impl::Release(sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& t) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto& list = Entry(t).idle;
  if (list.size() < 4) list.push_back(stmt);
  else sqlite3_finalize(stmt);
}

std::shared_ptr<const StandInSession::Impl::Shape> StandInSession::Impl::ShapeOf(
    sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& t) {
  std::shared_ptr<const Shape>& kept = Entry(t).shape;
  if (kept && kept->database == database.get() && kept->dateColumnsVersion == database->DateColumnsVersion())
    return kept;
  auto shape = std::make_shared<Shape>();
  shape->database = database.get();
  shape->dateColumnsVersion = database->DateColumnsVersion();
  const int n = sqlite3_column_count(stmt);
  shape->columns.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = shape->columns[static_cast<size_t>(i)];
    const char* name = sqlite3_column_name(stmt, i);
    c.name = name ? name : "";
    const char* decl = sqlite3_column_decltype(stmt, i);
    c.type = TypeFromDecl(decl, c.size);
    if (!decl) {
      if (t->dateColumns.count(c.name) ||
          (!t->valueColumns.count(c.name) && database->IsDateColumnName(Upper(c.name))))
        c.type = ColumnType::DateTime;
      else
        shape->undecided.push_back(static_cast<size_t>(i));
    }
  }
  kept = shape;
  return kept;
}

void StandInSession::Impl::ExecRaw(const std::string& sqliteText) {
  char* err = nullptr;
  busyHolder.clear();
  int rc = sqlite3_exec(db, sqliteText.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string m = err ? err : "error";
    sqlite3_free(err);
    Rethrow();
    FailWith(sqliteText, rc, m);
  }
}

void StandInSession::Impl::BindAll(sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& tr,
                                   const Binds& binds, const std::string& text) {
  const sql::Translation& t = *tr;
  for (size_t i = 0; i < t.binds.size(); ++i) {
    // Callers mostly give the names in the order they first appear, as the translation has them.
    const Bind* found = i < binds.size() && core::SameText(binds[i].name, t.binds[i]) ? &binds[i] : nullptr;
    for (size_t k = 0; !found && k < binds.size(); ++k)
      if (core::SameText(binds[k].name, t.binds[i])) found = &binds[k];  // the translation's names are upper-case
    if (!found) {
      Release(stmt, tr);
      ThrowOra(1008, "not all variables bound", text);
    }
    BindValue(stmt, static_cast<int>(i) + 1, found->value);
  }
}

int64_t StandInSession::Impl::StepDirect(const std::string& text, const Binds& binds) {
  pending = nullptr;
  busyHolder.clear();
  auto t = Translation(text);
  sqlite3_stmt* stmt = Prepare(t, text);
  BindAll(stmt, t, binds, text);
  int64_t rows = 0;
  int n = sqlite3_column_count(stmt);
  int rc;
  double sink = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++rows;
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: sink += sqlite3_column_double(stmt, i); break;
        case SQLITE_TEXT: sink += sqlite3_column_text(stmt, i) ? sqlite3_column_bytes(stmt, i) : 0; break;
        case SQLITE_BLOB: sink += sqlite3_column_blob(stmt, i) ? sqlite3_column_bytes(stmt, i) : 0; break;
        default: break;
      }
    }
  }
  volatile double keep = sink;
  (void)keep;
  if (rc != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(db);
    Release(stmt, t);
    Rethrow();
    FailWith(text, rc, msg);
  }
  Release(stmt, t);
  return rows;
}

std::unique_ptr<Cursor> StandInSession::Impl::Run(const std::string& text, Binds& binds) {
  pending = nullptr;
  busyHolder.clear();
  auto kind = sql::KindOf(text);
  if (kind == sql::Kind::Block) {
    RunBlock(*this, text, binds);
    return nullptr;
  }
  if (kind == sql::Kind::SetRole) {
    CheckSingleStatement(text);
    SetRole(text);
    rowsAffected = 0;
    return nullptr;
  }
  if (kind == sql::Kind::Commit || kind == sql::Kind::Rollback) {
    CheckSingleStatement(text);
    ServerCommit(kind == sql::Kind::Rollback);
    rowsAffected = 0;
    return nullptr;
  }
  if (kind == sql::Kind::Merge) {
    auto merge = sql::MergeStatements(text);
    if (!merge.empty()) {
      // One statement to the caller: all of it or nothing.
      ExecRaw("SAVEPOINT \"ora$merge\";");
      int64_t total = 0;
      try {
        for (const auto& part : merge) {
          Run(part, binds);
          total += rowsAffected;
        }
      } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO \"ora$merge\"; RELEASE \"ora$merge\";", nullptr, nullptr, nullptr);
        throw;
      }
      ExecRaw("RELEASE \"ora$merge\";");
      rowsAffected = total;
      return nullptr;
    }
  }
  auto t = Translation(text);
  if (!t->createdSequence.empty()) {  // sequences live in the catalog, not in the engine
    AfterDdl(*t);
    rowsAffected = 0;
    return nullptr;
  }
  sqlite3_stmt* stmt = Prepare(t, text);
  BindAll(stmt, t, binds, text);
  if (sqlite3_column_count(stmt) > 0) {
    rowsAffected = 0;
    std::shared_ptr<Impl> self(owner->impl_);
    try {
      return std::make_unique<SqliteCursor>(self, stmt, t, text);
    } catch (...) {
      // the cursor released the statement
      throw;
    }
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::string msg = sqlite3_errmsg(db);
    Release(stmt, t);
    Rethrow();
    FailWith(text, rc, msg);
  }
  rowsAffected = t->kind == sql::Kind::Ddl ? 0 : sqlite3_changes64(db);
  Release(stmt, t);
  if (t->kind == sql::Kind::Ddl) {
    // The schema changed; statements prepared before are stale.
    FinalizePrepared();
    AfterDdl(*t);
  }
  return nullptr;
}

void StandInSession::Impl::AfterDdl(const sql::Translation& t) {
  if (!t.createdTable.empty()) {
    std::string table = t.createdTable;
    // Remember the date columns for result typing.
    std::string pragma = std::string("PRAGMA ") + (t.temporary ? "temp." : "main.") + "table_info(\"" + table + "\")";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string type = Upper(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        if (type.rfind("DATE", 0) == 0)
          database->NoteDateColumn(Upper(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
      }
    }
    sqlite3_finalize(s);
    CreateConversionTriggers(table, t.temporary);
    if (t.temporary) {
      // Every session gets its own copy of the table, as a global temporary table's rows are private.
      sqlite3_stmt* ins = nullptr;
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO \"ORA$TEMP_TABLES\"(NAME, DDL) VALUES (?, ?)", -1, &ins, nullptr);
      sqlite3_bind_text(ins, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, t.sql.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_finalize(ins);
    } else {
      // Each table has its key sequence SQ_<table> in its schema.
      auto dot = table.find('.');
      if (dot != std::string::npos) {
        std::string seq = table.substr(0, dot) + ".SQ_" + table.substr(dot + 1);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO \"ORA$SEQUENCES\"(NAME, LAST_VALUE, INCREMENT) VALUES (?, 0, 1)",
                           -1, &ins, nullptr);
        sqlite3_bind_text(ins, 1, seq.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_finalize(ins);
      }
    }
  }
  if (!t.createdSequence.empty()) {
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO \"ORA$SEQUENCES\"(NAME, LAST_VALUE, INCREMENT) VALUES (?, ?, ?)",
                       -1, &ins, nullptr);
    sqlite3_bind_text(ins, 1, t.createdSequence.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 2, t.sequenceStart - t.sequenceIncrement);
    sqlite3_bind_double(ins, 3, t.sequenceIncrement);
    sqlite3_step(ins);
    sqlite3_finalize(ins);
  }
}

// Text written into a NUMBER or DATE column converts as the server would (NLS), or fails.
void StandInSession::Impl::CreateConversionTriggers(const std::string& table, bool temp) {
  std::string pragma = std::string("PRAGMA ") + (temp ? "temp." : "main.") + "table_info(\"" + table + "\")";
  sqlite3_stmt* s = nullptr;
  std::vector<std::pair<std::string, char>> cols;
  std::vector<SizedColumn> sized;
  if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      int size = 0;
      ColumnType type = TypeFromDecl(decl, size);
      if (type == ColumnType::Float) cols.push_back({name, 'N'});
      if (type == ColumnType::DateTime) cols.push_back({name, 'D'});
      int precision = 0, scale = 0;
      if (decl && NumberPrecision(decl, precision, scale)) sized.push_back({name, precision, scale, 0});
      else if (const int length = decl ? TextLength(decl) : 0) sized.push_back({name, 0, 0, length});
    }
  }
  sqlite3_finalize(s);
  CreatePrecisionTriggers(table, temp, sized);
  if (cols.empty()) return;
  std::string when, set;
  for (const auto& [name, k] : cols) {
    if (!when.empty()) {
      when += " OR ";
      set += ", ";
    }
    when += "typeof(NEW.\"" + name + "\")='text'";
    set += "\"" + name + "\" = ora_conv(NEW.\"" + name + "\", '" + k + "')";
  }
  std::string tmp = temp ? "TEMP " : "";
  for (const char* ev : {"INSERT", "UPDATE"}) {
    std::string trig = "\"" + table + "$conv_" + ev + "\"";
    ExecRaw("CREATE " + tmp + "TRIGGER IF NOT EXISTS " + trig + " AFTER " + ev + " ON \"" + table + "\" WHEN " + when +
            " BEGIN UPDATE \"" + table + "\" SET " + set + " WHERE rowid = NEW.rowid; END;");
  }
}

// ---- StandInSession -------------------------------------------------------------------------------

StandInSession::StandInSession(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
StandInSession::~StandInSession() {
  if (!impl_) return;
  if (InTransaction()) sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  impl_->NoteWriteState();
  // Held past the hand-back, which lets go of the database.
  std::shared_ptr<StandInDatabase> database = impl_->database;
  if (database && database->Repool(*this)) return;
  impl_->alive = false;
}

std::unique_ptr<Cursor> StandInSession::Execute(const std::string& sql, Binds& binds) {
  WriteStateNote note{*impl_};
  return impl_->Run(sql, binds);
}
int64_t StandInSession::StepDirect(const std::string& sql, const Binds& binds) { return impl_->StepDirect(sql, binds); }
void StandInSession::SetPlanRewrites(bool on) { impl_->planRewrites = on; }
int64_t StandInSession::RowsAffected() const { return impl_->rowsAffected; }

uint64_t StandInSession::DataVersion() { return impl_->DataVersion(sqlite3_total_changes64(impl_->db)); }

uint64_t StandInSession::Impl::DataVersion(int64_t ownChanges) {
  sqlite3_stmt*& st = dataVersion;
  if (!st && sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    st = nullptr;
    return 0;  // cannot tell
  }
  uint64_t others = 0;
  if (sqlite3_step(st) == SQLITE_ROW) others = static_cast<uint64_t>(sqlite3_column_int64(st, 0));
  sqlite3_reset(st);  // holds no read transaction past the call
  // Both counts only grow, so the sum weighted this way moves whenever either does.
  return others * 1000003u + static_cast<uint64_t>(ownChanges) + 1;
}
bool StandInSession::InTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }
// A client transaction holds the write lock from its start, so no other session can commit between
// its reads and its writes (which the engine could only answer with an error, at once).
void StandInSession::StartTransaction() {
  WriteStateNote note{*impl_};
  if (!InTransaction()) impl_->ExecRaw("BEGIN IMMEDIATE");
  impl_->clientTransaction = true;
}
void StandInSession::Commit() {
  WriteStateNote note{*impl_};
  impl_->clientTransaction = false;
  if (InTransaction()) impl_->ExecRaw("COMMIT");
}
void StandInSession::Rollback() {
  WriteStateNote note{*impl_};
  impl_->clientTransaction = false;
  if (InTransaction()) impl_->ExecRaw("ROLLBACK");
}

void StandInSession::Impl::ServerCommit(bool rollback) {
  if (sqlite3_get_autocommit(db) == 0) ExecRaw(rollback ? "ROLLBACK" : "COMMIT");
  if (clientTransaction) ExecRaw("BEGIN IMMEDIATE");
}
std::string StandInSession::UserName() const { return impl_->state.user; }
Driver* StandInSession::ServerDriver() { return &impl_->database->SameServerDriver(); }
SessionState& StandInSession::State() { return impl_->state; }
StandInDatabase& StandInSession::Database() { return *impl_->database; }

std::unique_ptr<Cursor> StandInSession::Query(const std::string& sql, const std::vector<core::Variant>& values) {
  Binds b(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    b[i].name = std::to_string(i + 1);
    b[i].value = values[i];
  }
  return Execute(sql, b);
}

core::Variant StandInSession::QueryValue(const std::string& sql, const std::vector<core::Variant>& values) {
  auto c = Query(sql, values);
  if (c && c->Next()) return c->Value(0);
  return {};
}

int64_t StandInSession::Exec(const std::string& sql, const std::vector<core::Variant>& values) {
  auto c = Query(sql, values);
  return RowsAffected();
}

namespace {
// CREATE [OR REPLACE] TRIGGER: its body holds statements, so it ends as a block does.
bool CreatesTrigger(const std::vector<sql::Token>& toks, size_t create) {
  std::vector<const sql::Token*> words;
  for (size_t i = create + 1; i < toks.size() && words.size() < 3; ++i)
    if (toks[i].Significant()) words.push_back(&toks[i]);
  if (words.size() >= 1 && words[0]->Is("TRIGGER")) return true;
  return words.size() >= 3 && words[0]->Is("OR") && words[1]->Is("REPLACE") && words[2]->Is("TRIGGER");
}
}  // namespace

void StandInSession::ExecuteScript(const std::string& script) {
  // Statements end at ';' outside literals; a block ends at a line holding only '/'. Comments
  // between statements are no statements; the script stops at the first statement that fails.
  auto toks = sql::Tokenize(script);
  std::string current;
  bool inBlock = false, started = false;
  auto flush = [&]() {
    std::string t = core::Trim(current);
    current.clear();
    bool statement = started;
    started = inBlock = false;
    if (!statement) return;
    Binds none;
    Execute(t, none);
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    const auto& t = toks[i];
    if (!started && t.Significant() && !t.IsOp(";")) {
      started = true;
      inBlock = t.Is("BEGIN") || t.Is("DECLARE") || (t.Is("CREATE") && CreatesTrigger(toks, i));
    }
    if (inBlock && t.IsOp("/")) {
      // a '/' alone on its line
      bool lineStart = i == 0 || (toks[i - 1].kind == sql::Tok::Space && toks[i - 1].text.find('\n') != std::string::npos);
      if (lineStart) {
        flush();
        continue;
      }
    }
    if (!inBlock && t.IsOp(";")) {
      flush();
      continue;
    }
    current += t.text;
  }
  flush();
}

}  // namespace oracle
