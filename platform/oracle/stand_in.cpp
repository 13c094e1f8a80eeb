#include "platform/oracle/stand_in.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/sql_tokens.h"

namespace oracle {

namespace {

const char* kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS \"ORA$USERS\"(USERNAME TEXT PRIMARY KEY, USER_ID INTEGER, SALT TEXT, HASH TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$ROLES\"(ROLE TEXT PRIMARY KEY, SALT TEXT, HASH TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\"(NAME TEXT PRIMARY KEY, LAST_VALUE REAL, INCREMENT REAL);"
    "CREATE TABLE IF NOT EXISTS \"ORA$TEMP_TABLES\"(NAME TEXT PRIMARY KEY, DDL TEXT);"
    "CREATE TABLE IF NOT EXISTS DUAL(DUMMY VARCHAR2(1));"
    "INSERT INTO DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);";

const std::set<std::string>& KnownSchemas() {
  static const std::set<std::string> s = {"VELKA",     "VELKA_VEN", "VELKA_FIN", "VELKA_MAT", "VELKA_PCP",
                                          "VELKA_PEC", "VELKA_RH",  "VELKA_FIS", "VELKA_NFE", "SYS"};
  return s;
}

std::string Upper(const std::string& s) { return core::UpperCase(s); }

std::string RandomSalt() {
  std::random_device rd;
  std::string out;
  static const char* hex = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) out += hex[rd() % 16];
  return out;
}

// Salted and stretched, so the catalog never holds a password or a plain digest of one.
std::string PasswordHash(const std::string& salt, const std::string& password) {
  std::string h = Sha256Hex(salt + ":" + password);
  for (int i = 0; i < 2000; ++i) h = Sha256Hex(salt + h);
  return h;
}

ColumnType TypeFromDecl(const char* decl, int& size) {
  size = 0;
  if (!decl) return ColumnType::String;
  std::string d = Upper(decl);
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

// The rows of one query: the first row is fetched at once, so errors surface at Execute and the
// types of expression columns are known before the caller reads.
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(std::shared_ptr<StandInSession::Impl> impl, sqlite3_stmt* stmt, std::string key,
               std::shared_ptr<const sql::Translation> tr, const std::string& original)
      : impl_(std::move(impl)), stmt_(stmt), key_(std::move(key)) {
    int n = sqlite3_column_count(stmt_);
    cols_.resize(static_cast<size_t>(n));
    std::vector<bool> known(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
      auto& c = cols_[static_cast<size_t>(i)];
      const char* name = sqlite3_column_name(stmt_, i);
      c.name = name ? name : "";
      const char* decl = sqlite3_column_decltype(stmt_, i);
      c.type = TypeFromDecl(decl, c.size);
      if (!decl) {
        if (tr->dateColumns.count(c.name) ||
            (!tr->valueColumns.count(c.name) && impl_->database->IsDateColumnName(Upper(c.name))))
          c.type = ColumnType::DateTime;
        else
          known[static_cast<size_t>(i)] = false;
      }
    }
    try {
      Step(original);
      DecideExpressionTypes(known, original);
    } catch (...) {
      FreeBuffered();
      impl_->Release(stmt_, key_);
      throw;
    }
    first_ = true;
  }
  ~SqliteCursor() override {
    FreeBuffered();
    if (impl_->alive) impl_->Release(stmt_, key_);
    else sqlite3_finalize(stmt_);
  }
  const std::vector<ColumnInfo>& Columns() const override { return cols_; }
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
      if (static_cast<size_t>(++current_) < buffered_.size()) return true;
      current_ = -1;
      FreeBuffered();
      return hasRow_;  // the statement already stands on the row after the buffered ones
    }
    if (!hasRow_) return false;
    Step(std::string());
    return hasRow_;
  }
  core::Variant Value(size_t column) const override {
    if (column >= cols_.size()) return {};
    if (current_ >= 0) return ReadValue(buffered_[static_cast<size_t>(current_)][column], cols_[column].type);
    if (!hasRow_) return {};
    return ReadValue(sqlite3_column_value(stmt_, static_cast<int>(column)), cols_[column].type);
  }

 private:
  // An expression column has no declared type; Oracle types it by the expression, we by its first
  // non-null value. Rows read ahead to find it are kept and handed out first.
  void DecideExpressionTypes(std::vector<bool>& known, const std::string& original) {
    constexpr size_t kReadAhead = 10000;  // past this an all-null column stays text
    auto stillUndecided = [&] {  // decides what the current row can tell
      bool any = false;
      for (size_t i = 0; i < cols_.size(); ++i) {
        if (known[i]) continue;
        int t = hasRow_ ? sqlite3_column_type(stmt_, static_cast<int>(i)) : SQLITE_NULL;
        if (t == SQLITE_NULL) {
          any = true;
          continue;
        }
        cols_[i].type = t == SQLITE_INTEGER || t == SQLITE_FLOAT ? ColumnType::Float
                        : t == SQLITE_BLOB                      ? ColumnType::Blob
                                                                : ColumnType::String;
        known[i] = true;
      }
      return any;
    };
    while (stillUndecided() && hasRow_ && buffered_.size() < kReadAhead) {
      std::vector<sqlite3_value*> row(cols_.size());
      for (size_t i = 0; i < cols_.size(); ++i)
        row[i] = sqlite3_value_dup(sqlite3_column_value(stmt_, static_cast<int>(i)));
      buffered_.push_back(std::move(row));
      Step(original);
    }
    for (size_t i = 0; i < cols_.size(); ++i)
      if (!known[i]) cols_[i].type = ColumnType::String;
  }
  void FreeBuffered() {
    for (auto& row : buffered_)
      for (auto* v : row) sqlite3_value_free(v);
    buffered_.clear();
  }
  void Step(const std::string& original) {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      hasRow_ = true;
    } else if (rc == SQLITE_DONE) {
      hasRow_ = false;
    } else {
      hasRow_ = false;
      std::string msg = sqlite3_errmsg(impl_->db);
      impl_->Rethrow();
      impl_->FailWith(original, msg);
    }
  }
  std::shared_ptr<StandInSession::Impl> impl_;
  sqlite3_stmt* stmt_;
  std::string key_;
  std::vector<ColumnInfo> cols_;
  std::vector<std::vector<sqlite3_value*>> buffered_;
  long current_ = -1;  // index into buffered_ while handing those rows out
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

StandInSession::Impl::~Impl() {
  alive = false;
  for (auto& [k, list] : idle)
    for (auto* s : list) sqlite3_finalize(s);
  idle.clear();
  if (db) sqlite3_close_v2(db);
}

bool StandInSession::Impl::IsSchema(const std::string& upper) const { return KnownSchemas().count(upper) > 0; }
const Routine* StandInSession::Impl::FindRoutine(const std::string& upper) const {
  return database->Routines().Find(upper);
}
bool StandInSession::Impl::IsPackage(const std::string& upper) const { return database->Routines().IsPackage(upper); }
bool StandInSession::Impl::IsDateColumn(const std::string& upper) const { return database->IsDateColumnName(upper); }

std::shared_ptr<const sql::Translation> StandInSession::Impl::Translation(const std::string& text) {
  auto it = translations.find(text);
  if (it != translations.end()) return it->second;
  auto t = std::make_shared<sql::Translation>(sql::Translate(text, *this));
  if (translations.size() > 4096) translations.clear();
  translations.emplace(text, t);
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

[[noreturn]] void StandInSession::Impl::Fail(const std::string& original, int rc) {
  (void)rc;
  FailWith(original, sqlite3_errmsg(db));
}

[[noreturn]] void StandInSession::Impl::FailWith(const std::string& original, const std::string& msg) {
  auto starts = [&](const char* p) { return msg.rfind(p, 0) == 0; };
  auto rest = [&](const char* p) { return msg.substr(std::strlen(p)); };
  if (starts("no such table: ")) ThrowOra(942, "table or view does not exist", original);
  if (starts("no such column: ")) {
    std::string col = rest("no such column: ");
    ThrowOra(904, "\"" + Upper(col) + "\": invalid identifier", original);
  }
  if (starts("no such function: ")) ThrowOra(904, "\"" + Upper(rest("no such function: ")) + "\": invalid identifier", original);
  if (starts("UNIQUE constraint failed: ")) ThrowOra(1, "unique constraint (" + rest("UNIQUE constraint failed: ") + ") violated", original);
  if (starts("NOT NULL constraint failed: ")) ThrowOra(1400, "cannot insert NULL into (" + rest("NOT NULL constraint failed: ") + ")", original);
  if (starts("FOREIGN KEY constraint failed")) ThrowOra(2291, "integrity constraint violated - parent key not found", original);
  if (starts("database is locked")) ThrowOra(54, "resource busy and acquire with NOWAIT specified or timeout expired", original);
  // Anything else is the engine's own text, with the statement that caused it.
  throw core::EDatabaseError(msg, 0, original);
}

sqlite3_stmt* StandInSession::Impl::Prepare(const std::string& sqliteText, const std::string& original) {
  auto it = idle.find(sqliteText);
  if (it != idle.end() && !it->second.empty()) {
    sqlite3_stmt* s = it->second.back();
    it->second.pop_back();
    return s;
  }
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sqliteText.c_str(), static_cast<int>(sqliteText.size()), &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    Rethrow();
    Fail(original, rc);
  }
  return s;
}

void StandInSession::Impl::Release(sqlite3_stmt* stmt, const std::string& sqliteText) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto& list = idle[sqliteText];
  if (list.size() < 4) list.push_back(stmt);
  else sqlite3_finalize(stmt);
}

void StandInSession::Impl::ExecRaw(const std::string& sqliteText) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sqliteText.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string m = err ? err : "error";
    sqlite3_free(err);
    Rethrow();
    throw core::EDatabaseError(m, 0, sqliteText);
  }
}

void StandInSession::Impl::BindAll(sqlite3_stmt* stmt, const sql::Translation& t, const Binds& binds,
                                   const std::string& text) {
  for (size_t i = 0; i < t.binds.size(); ++i) {
    const Bind* found = nullptr;
    for (const auto& b : binds)
      if (Upper(b.name) == t.binds[i]) {
        found = &b;
        break;
      }
    if (!found) {
      Release(stmt, t.sql);
      ThrowOra(1008, "not all variables bound", text);
    }
    BindValue(stmt, static_cast<int>(i) + 1, found->value);
  }
}

int64_t StandInSession::Impl::StepDirect(const std::string& text, const Binds& binds) {
  pending = nullptr;
  auto t = Translation(text);
  sqlite3_stmt* stmt = Prepare(t->sql, text);
  BindAll(stmt, *t, binds, text);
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
    Release(stmt, t->sql);
    Rethrow();
    FailWith(text, msg);
  }
  Release(stmt, t->sql);
  return rows;
}

std::unique_ptr<Cursor> StandInSession::Impl::Run(const std::string& text, Binds& binds) {
  pending = nullptr;
  auto kind = sql::KindOf(text);
  if (kind == sql::Kind::Block) {
    RunBlock(*this, text, binds);
    return nullptr;
  }
  if (kind == sql::Kind::SetRole) {
    SetRole(text);
    rowsAffected = 0;
    return nullptr;
  }
  if (kind == sql::Kind::Commit || kind == sql::Kind::Rollback) {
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
  sqlite3_stmt* stmt = Prepare(t->sql, text);
  BindAll(stmt, *t, binds, text);
  if (sqlite3_column_count(stmt) > 0) {
    rowsAffected = 0;
    std::shared_ptr<Impl> self(owner->impl_);
    try {
      return std::make_unique<SqliteCursor>(self, stmt, t->sql, t, text);
    } catch (...) {
      // the cursor released the statement
      throw;
    }
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::string msg = sqlite3_errmsg(db);
    Release(stmt, t->sql);
    Rethrow();
    FailWith(text, msg);
  }
  rowsAffected = t->kind == sql::Kind::Ddl ? 0 : sqlite3_changes64(db);
  Release(stmt, t->sql);
  if (t->kind == sql::Kind::Ddl) {
    // The schema changed; statements prepared before are stale.
    for (auto& [k, list] : idle)
      for (auto* st : list) sqlite3_finalize(st);
    idle.clear();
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
  if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      int size = 0;
      ColumnType type = TypeFromDecl(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), size);
      if (type == ColumnType::Float) cols.push_back({name, 'N'});
      if (type == ColumnType::DateTime) cols.push_back({name, 'D'});
    }
  }
  sqlite3_finalize(s);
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

void StandInSession::Impl::SetRole(const std::string& text) {
  auto toks = sql::Tokenize(text);
  std::vector<sql::Token> s;
  for (auto& t : toks)
    if (t.Significant() && !t.IsOp(";")) s.push_back(t);
  if (s.size() < 3 || !s[1].Is("ROLE")) throw core::EDatabaseError("ORA-00900: invalid SQL statement", 900, text);
  std::string role = s[2].kind == sql::Tok::QIdent ? s[2].upper : s[2].upper;
  if (role == "NONE" || role == "ALL") {
    state.roles.clear();
    return;
  }
  std::string password;
  bool given = false;
  if (s.size() >= 5 && s[3].Is("IDENTIFIED") && s[4].Is("BY")) {
    given = s.size() >= 6;
    if (given) password = s[5].kind == sql::Tok::QIdent ? s[5].upper : s[5].text;
  }
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT SALT, HASH FROM \"ORA$ROLES\" WHERE ROLE = ?", -1, &q, nullptr);
  sqlite3_bind_text(q, 1, role.c_str(), -1, SQLITE_TRANSIENT);
  bool exists = sqlite3_step(q) == SQLITE_ROW;
  std::string salt, hash;
  if (exists) {
    salt = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    hash = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
  }
  sqlite3_finalize(q);
  if (!exists) ThrowOra(1924, "role '" + role + "' not granted or does not exist", text);
  if (!given || PasswordHash(salt, password) != hash)
    ThrowOra(1979, "missing or invalid password for role '" + role + "'", text);
  state.roles.insert(role);
}

double StandInSession::Impl::NextVal(const std::string& name) {
  std::string n = Upper(name);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "UPDATE \"ORA$SEQUENCES\" SET LAST_VALUE = LAST_VALUE + INCREMENT WHERE NAME = ? "
                     "RETURNING LAST_VALUE",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, n.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  bool found = rc == SQLITE_ROW;
  double v = found ? sqlite3_column_double(s, 0) : 0;
  sqlite3_finalize(s);
  if (!found) ThrowOra(2289, "sequence does not exist");
  currval[n] = v;
  return v;
}

double StandInSession::Impl::CurrVal(const std::string& name) {
  auto it = currval.find(Upper(name));
  if (it == currval.end()) ThrowOra(8002, "sequence " + Upper(name) + ".CURRVAL is not yet defined in this session");
  return it->second;
}

// ---- StandInDatabase ------------------------------------------------------------------------------

std::shared_ptr<StandInDatabase> StandInDatabase::Open(const std::string& path,
                                                       std::shared_ptr<const RoutineRegistry> routines) {
  std::shared_ptr<StandInDatabase> d(new StandInDatabase());
  d->routines_ = routines ? std::move(routines) : std::make_shared<RoutineRegistry>();
  if (path == ":temp:") {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/erpdb-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw core::EDatabaseError("cannot create a temporary database file in " + tmpl);
    close(fd);
    d->path_ = tmpl;
    d->temporary_ = true;
  } else {
    d->path_ = path;
  }
  d->admin_ = d->ConnectTrusted("SYS");
  auto& impl = d->admin_->impl();
  // Date columns of the tables already there.
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(impl.db,
                     "SELECT p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
                     "WHERE m.type = 'table' AND upper(p.type) LIKE 'DATE%'",
                     -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW)
    d->NoteDateColumn(Upper(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
  sqlite3_finalize(s);
  return d;
}

StandInDatabase::~StandInDatabase() {
  admin_.reset();
  if (temporary_) {
    std::remove(path_.c_str());
    std::remove((path_ + "-wal").c_str());
    std::remove((path_ + "-shm").c_str());
  }
}

std::unique_ptr<StandInSession> StandInDatabase::ConnectTrusted(const std::string& user) {
  auto impl = std::make_shared<StandInSession::Impl>();
  impl->database = admin_ ? shared_from_this() : nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string m = impl->db ? sqlite3_errmsg(impl->db) : "cannot open";
    ThrowOra(12154, "TNS:could not resolve the connect identifier specified (" + path_ + ": " + m + ")");
  }
  sqlite3_busy_timeout(impl->db, 10000);
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_extended_result_codes(impl->db, 0);
  std::unique_ptr<StandInSession> session(new StandInSession(impl));
  impl->owner = session.get();
  if (!impl->database) {
    // The first connection of the process sets the file up.
    struct NoDelete {
      void operator()(StandInDatabase*) const {}
    };
    impl->database = std::shared_ptr<StandInDatabase>(this, NoDelete{});
  }
  // A page cache large enough for the demo company's working set (allocated as pages are read).
  impl->ExecRaw("PRAGMA case_sensitive_like = ON; PRAGMA foreign_keys = OFF; PRAGMA cache_size = -65536;");
  RegisterBuiltins(impl->db, impl.get());
  RegisterTableFunctions(impl->db, impl.get());
  if (!admin_) {
    impl->ExecRaw("PRAGMA journal_mode = WAL;");
    impl->ExecRaw(std::string("BEGIN IMMEDIATE;") + kCatalogDdl + "COMMIT;");
  }
  // Session-private tables.
  {
    std::vector<std::pair<std::string, std::string>> temps;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(impl->db, "SELECT NAME, DDL FROM \"ORA$TEMP_TABLES\"", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      temps.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1))});
    sqlite3_finalize(s);
    for (auto& [name, ddl] : temps) {
      impl->ExecRaw(ddl);
      impl->CreateConversionTriggers(name, true);
    }
  }
  impl->state.user = Upper(user);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(impl->db, "SELECT USER_ID FROM \"ORA$USERS\" WHERE USERNAME = ?", -1, &q, nullptr);
  sqlite3_bind_text(q, 1, impl->state.user.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(q) == SQLITE_ROW) impl->state.userId = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  return session;
}

std::unique_ptr<StandInSession> StandInDatabase::Connect(const std::string& user, const std::string& password) {
  std::string u = Upper(core::Trim(user));
  sqlite3_stmt* q = nullptr;
  auto& a = admin_->impl();
  sqlite3_prepare_v2(a.db, "SELECT SALT, HASH FROM \"ORA$USERS\" WHERE USERNAME = ?", -1, &q, nullptr);
  sqlite3_bind_text(q, 1, u.c_str(), -1, SQLITE_TRANSIENT);
  bool ok = false;
  if (sqlite3_step(q) == SQLITE_ROW) {
    std::string salt = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    ok = PasswordHash(salt, password) == hash;
  }
  sqlite3_finalize(q);
  if (!ok) ThrowOra(1017, "invalid username/password; logon denied");
  return ConnectTrusted(u);
}

void StandInDatabase::CreateUser(const std::string& user, const std::string& password) {
  std::string u = Upper(core::Trim(user));
  std::string salt = RandomSalt();
  admin_->Exec(
      "INSERT OR REPLACE INTO \"ORA$USERS\"(USERNAME, USER_ID, SALT, HASH) VALUES (:1, "
      "COALESCE((SELECT USER_ID FROM \"ORA$USERS\" WHERE USERNAME = :1), "
      "(SELECT COALESCE(MAX(USER_ID), 100) + 1 FROM \"ORA$USERS\")), :2, :3)",
      {u, salt, PasswordHash(salt, password)});
}

void StandInDatabase::CreateRole(const std::string& role, const std::string& password) {
  std::string salt = RandomSalt();
  admin_->Exec("INSERT OR REPLACE INTO \"ORA$ROLES\"(ROLE, SALT, HASH) VALUES (:1, :2, :3)",
               {Upper(core::Trim(role)), salt, PasswordHash(salt, password)});
}

bool StandInDatabase::UserExists(const std::string& user) {
  return !admin_->QueryValue("SELECT USERNAME FROM \"ORA$USERS\" WHERE USERNAME = :1", {Upper(core::Trim(user))})
              .IsNull();
}

void StandInDatabase::SetClock(std::shared_ptr<core::Clock> clock) { clock_ = std::move(clock); }
core::TDateTime StandInDatabase::Now() const { return clock_ ? clock_->Now() : core::SystemClock().Now(); }

bool StandInDatabase::IsDateColumnName(const std::string& upperName) const {
  return std::binary_search(dateColumns_.begin(), dateColumns_.end(), upperName);
}
void StandInDatabase::NoteDateColumn(const std::string& upperName) {
  auto it = std::lower_bound(dateColumns_.begin(), dateColumns_.end(), upperName);
  if (it == dateColumns_.end() || *it != upperName) dateColumns_.insert(it, upperName);
}

// ---- StandInSession -------------------------------------------------------------------------------

StandInSession::StandInSession(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
StandInSession::~StandInSession() {
  if (impl_) {
    if (InTransaction()) sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    impl_->alive = false;
  }
}

std::unique_ptr<Cursor> StandInSession::Execute(const std::string& sql, Binds& binds) { return impl_->Run(sql, binds); }
int64_t StandInSession::StepDirect(const std::string& sql, const Binds& binds) { return impl_->StepDirect(sql, binds); }
int64_t StandInSession::RowsAffected() const { return impl_->rowsAffected; }
bool StandInSession::InTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }
void StandInSession::StartTransaction() {
  if (!InTransaction()) impl_->ExecRaw("BEGIN");
  impl_->clientTransaction = true;
}
void StandInSession::Commit() {
  impl_->clientTransaction = false;
  if (InTransaction()) impl_->ExecRaw("COMMIT");
}
void StandInSession::Rollback() {
  impl_->clientTransaction = false;
  if (InTransaction()) impl_->ExecRaw("ROLLBACK");
}

void StandInSession::Impl::ServerCommit(bool rollback) {
  if (sqlite3_get_autocommit(db) == 0) ExecRaw(rollback ? "ROLLBACK" : "COMMIT");
  if (clientTransaction) ExecRaw("BEGIN");
}
std::string StandInSession::UserName() const { return impl_->state.user; }
Driver* StandInSession::ServerDriver() { return &impl_->database->SameServerDriver(); }
SessionState& StandInSession::State() { return impl_->state; }
StandInDatabase& StandInSession::Database() { return *impl_->database; }

std::unique_ptr<Cursor> StandInSession::Query(const std::string& sql, const std::vector<core::Variant>& values) {
  Binds b;
  for (size_t i = 0; i < values.size(); ++i) b.push_back({std::to_string(i + 1), values[i]});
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

void StandInSession::ExecuteScript(const std::string& script) {
  // Statements end at ';' outside literals; a block ends at a line holding only '/'.
  auto toks = sql::Tokenize(script);
  std::string current;
  bool inBlock = false, started = false;
  auto flush = [&]() {
    std::string t = core::Trim(current);
    current.clear();
    started = inBlock = false;
    if (t.empty()) return;
    Binds none;
    Execute(t, none);
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    const auto& t = toks[i];
    if (!started && t.Significant()) {
      started = true;
      inBlock = t.Is("BEGIN") || t.Is("DECLARE");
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

// ---- Driver ---------------------------------------------------------------------------------------

namespace {

std::string ParamValue(const std::map<std::string, std::string>& params, const char* key) {
  for (const auto& [name, value] : params)
    if (core::SameText(name, key)) return value;
  return {};
}

// The sessions a client opens on the server of a session it was handed: they share the database
// object, so that the server sees them as one process's connections.
class ServerConnector : public Driver {
 public:
  explicit ServerConnector(StandInDatabase& database) : database_(database) {}
  std::unique_ptr<Session> Connect(const std::map<std::string, std::string>& params) override {
    std::string path = ParamValue(params, "SERVER NAME");
    if (path.empty()) ThrowOra(12162, "TNS:net service name is incorrectly specified");
    if (path != database_.Path()) ThrowOra(12154, "TNS:could not resolve the connect identifier specified");
    return database_.Connect(ParamValue(params, "USER NAME"), ParamValue(params, "PASSWORD"));
  }

 private:
  StandInDatabase& database_;
};

}  // namespace

Driver& StandInDatabase::SameServerDriver() {
  if (!sameServer_) sameServer_ = std::make_unique<ServerConnector>(*this);
  return *sameServer_;
}

StandInDriver::StandInDriver(std::shared_ptr<const RoutineRegistry> routines) : routines_(std::move(routines)) {}

std::shared_ptr<StandInDatabase> StandInDriver::DatabaseFor(const std::string& path) {
  auto it = open_.find(path);
  if (it != open_.end()) return it->second;
  auto d = StandInDatabase::Open(path, routines_);
  open_[path] = d;
  return d;
}

std::unique_ptr<Session> StandInDriver::Connect(const std::map<std::string, std::string>& params) {
  auto get = [&](const char* k) { return ParamValue(params, k); };
  std::string path = get("SERVER NAME");
  if (path.empty()) ThrowOra(12162, "TNS:net service name is incorrectly specified");
  if (path != ":temp:" && access(path.c_str(), F_OK) != 0)
    ThrowOra(12154, "TNS:could not resolve the connect identifier specified");
  return DatabaseFor(path)->Connect(get("USER NAME"), get("PASSWORD"));
}

}  // namespace oracle
