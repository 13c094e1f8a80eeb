// The database file and its catalog: opening, checking and creating it, users, roles, sequences.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/sql_tokens.h"

namespace oracle {

namespace {

const char* kCatalogTables[] = {"ORA$USERS", "ORA$ROLES", "ORA$SEQUENCES", "ORA$TEMP_TABLES", "DUAL"};

const char* kCatalogDdl =
    "CREATE TABLE \"ORA$USERS\"(USERNAME TEXT PRIMARY KEY, USER_ID INTEGER, SALT TEXT, HASH TEXT);"
    "CREATE TABLE \"ORA$ROLES\"(ROLE TEXT PRIMARY KEY, SALT TEXT, HASH TEXT);"
    "CREATE TABLE \"ORA$SEQUENCES\"(NAME TEXT PRIMARY KEY, LAST_VALUE REAL, INCREMENT REAL);"
    "CREATE TABLE \"ORA$TEMP_TABLES\"(NAME TEXT PRIMARY KEY, DDL TEXT);"
    "CREATE TABLE DUAL(DUMMY VARCHAR2(1));"
    "INSERT INTO DUAL VALUES ('X');";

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

[[noreturn]] void NotAStandIn(const std::string& path, const std::string& why) {
  ThrowOra(1122, "database file failed verification check: " + path + " is not a stand-in database (" + why + ")");
}

// Why a file that may well be a database cannot be opened: the disk is full, or it or its folder
// may not be written; else the engine's own words.
[[noreturn]] void FileUnusable(const std::string& path, const std::string& why) {
  const std::string reason = FileFaultReason(path);
  if (reason.empty()) ThrowOra(1115, "IO error reading or writing block of file " + path + " (" + why + ")");
  ThrowOra(reason == kDiskFull ? 1114 : 1157,
           std::string(reason == kDiskFull ? "IO error writing block to file " : "cannot identify/lock data file ") +
               path + ": " + reason + " (" + why + ")");
}

// An existing file is only ever used when it holds the catalog; anything else stays as it is.
// A file another process is opening or closing is busy for a moment: the check waits for it
// within the busy time-out, as every other connection does.
void Verify(const std::string& path, int busyTimeout) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ThrowOra(1157, "cannot identify/lock data file " + path);
  if (!S_ISREG(st.st_mode)) NotAStandIn(path, "not a regular file");
  if (st.st_size == 0) NotAStandIn(path, "the file is empty");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(db, busyTimeout);
  std::string why;
  int found = 0;
  if (rc == SQLITE_OK) {
    std::string sql = "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name IN (";
    for (const char* t : kCatalogTables) sql += std::string(t == kCatalogTables[0] ? "'" : ", '") + t + "'";
    sql += ")";
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) found = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  if (rc != SQLITE_ROW) why = db ? sqlite3_errmsg(db) : "cannot be read";
  const int engine = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
  sqlite3_close_v2(db);
  // Reading a file needs room and the right to write beside it (the engine's shared-memory file):
  // a full disk or a folder that may not be written is no fault of the file's.
  if (!why.empty() && (engine == SQLITE_IOERR || engine == SQLITE_FULL || engine == SQLITE_READONLY ||
                       engine == SQLITE_CANTOPEN || engine == SQLITE_PERM))
    FileUnusable(path, why);
  if (!why.empty()) NotAStandIn(path, why);
  if (found != static_cast<int>(std::size(kCatalogTables))) NotAStandIn(path, "it has no catalog");
}

}  // namespace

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

// A sequence is taken from inside a statement, whose read of the file is open: the engine cannot
// wait there for another process's write lock (it fails at once), and after that process commits
// the read is too old to write at all. A session that holds no write lock takes its numbers on a
// connection of the database's own, which waits its turn as any writer does; as in Oracle, a
// number taken is not given back by a rollback. Not inside a transaction of the session's: its
// read would then be older than that write, and could not write any more.
double StandInSession::Impl::NextVal(const std::string& name) {
  std::string n = Upper(name);
  const char* sql = "UPDATE \"ORA$SEQUENCES\" SET LAST_VALUE = LAST_VALUE + INCREMENT WHERE NAME = ? RETURNING LAST_VALUE";
  const bool apart = database && !database->readOnly_ && sqlite3_get_autocommit(db) &&
                     sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE;
  StandInDatabase::SessionPool* pool = apart ? database->pool_.get() : nullptr;
  std::unique_lock<std::mutex> hold;
  sqlite3* on = db;
  if (pool) {
    hold = std::unique_lock<std::mutex>(pool->sequencesLock);
    if (!pool->sequences) {
      if (sqlite3_open_v2(database->Path().c_str(), &pool->sequences, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(pool->sequences);
        pool->sequences = nullptr;
        ThrowOra(1157, "cannot identify/lock data file " + database->Path());
      }
      // A later commit of any session makes the number lasting, as the log is written in order.
      sqlite3_exec(pool->sequences, database->temporary_ ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL",
                   nullptr, nullptr, nullptr);
    }
    on = pool->sequences;
    sqlite3_busy_handler(on, WaitForWriteLock, this);
  }
  busyHolder.clear();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(on, sql, -1, &s, nullptr);
  sqlite3_bind_text(s, 1, n.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  bool found = rc == SQLITE_ROW;
  double v = found ? sqlite3_column_double(s, 0) : 0;
  if (found) rc = sqlite3_step(s);
  const std::string engine = sqlite3_errmsg(on);
  sqlite3_finalize(s);
  if (pool) sqlite3_busy_handler(on, nullptr, nullptr);
  hold = {};
  if (rc != SQLITE_DONE) FailWith("SELECT " + n + ".NEXTVAL FROM DUAL", rc, engine);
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

namespace {

std::string NewTemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/erpdb-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) throw core::EDatabaseError("cannot create a temporary database file in " + tmpl);
  close(fd);
  return tmpl;
}

void RemoveTemporaryFile(const std::string& path) {
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
}

// Unless told before it starts, the engine counts every allocation under one lock of the whole
// process: nothing reads that count, and each value a statement builds would pay for it. (Once
// started, the engine refuses the setting and keeps its count.)
void CountNoMemory() {
  static const bool once = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
  (void)once;
}

}  // namespace

std::shared_ptr<StandInDatabase> StandInDatabase::Open(const std::string& path,
                                                       std::shared_ptr<const RoutineRegistry> routines) {
  CountNoMemory();
  std::shared_ptr<StandInDatabase> d(new StandInDatabase());
  d->routines_ = routines ? std::move(routines) : std::make_shared<RoutineRegistry>();
  bool fresh = true;
  if (path == ":temp:") {
    d->path_ = NewTemporaryFile();
    d->temporary_ = true;
    d->creator_ = ::getpid();
  } else {
    d->path_ = path;
    fresh = ::access(path.c_str(), F_OK) != 0;
    if (!fresh) {
      Verify(path, d->BusyTimeout());
      d->readOnly_ = ::access(path.c_str(), W_OK) != 0;
    }
  }
  d->admin_ = d->OpenSession("SYS", fresh);
  auto& impl = d->admin_->impl();
  impl.internal = true;
  if (sqlite3_db_readonly(impl.db, "main") == 1) d->readOnly_ = true;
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

std::shared_ptr<StandInDatabase> StandInDatabase::OpenCopy(const StandInDatabase& source) {
  std::string path = NewTemporaryFile();
  try {
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr);
    std::string why;
    if (rc == SQLITE_OK) {
      // The copy reads through the source's own connection, so it sees what is committed there.
      sqlite3_backup* b = sqlite3_backup_init(target, "main", source.admin_->impl().db, "main");
      if (!b) {
        why = sqlite3_errmsg(target);
      } else {
        sqlite3_backup_step(b, -1);
        rc = sqlite3_backup_finish(b);
        if (rc != SQLITE_OK) why = sqlite3_errmsg(target);
      }
      // The copy behaves as the file it came from: readers beside a writer, as in WAL mode.
      if (why.empty()) sqlite3_exec(target, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);
    } else {
      why = target ? sqlite3_errmsg(target) : "cannot open";
    }
    sqlite3_close_v2(target);
    if (!why.empty()) throw core::EDatabaseError("cannot copy the database " + source.path_ + " into " + path + ": " + why);
    auto d = Open(path, source.routines_);
    d->temporary_ = true;
    d->creator_ = ::getpid();
    d->admin_->impl().ExecRaw("PRAGMA synchronous = OFF;");
    d->clock_ = source.clock_;
    d->SetBusyTimeout(source.BusyTimeout());
    return d;
  } catch (...) {
    RemoveTemporaryFile(path);
    throw;
  }
}

StandInDatabase::StandInDatabase() : pool_(std::make_unique<SessionPool>()) { pool_->salt = RandomSalt(); }

StandInDatabase::~StandInDatabase() {
  EmptyPool();
  admin_.reset();
  if (temporary_ && creator_ == ::getpid()) RemoveTemporaryFile(path_);
}

std::unique_ptr<StandInSession> StandInDatabase::ConnectTrusted(const std::string& user) {
  return OpenSession(user, false);
}

std::unique_ptr<StandInSession> StandInDatabase::ConnectForBuilding(const std::string& user) {
  return OpenSession(user, false, /*building=*/true);
}

std::unique_ptr<StandInSession> StandInDatabase::OpenSession(const std::string& user, bool createCatalog,
                                                             bool building) {
  auto impl = std::make_shared<StandInSession::Impl>();
  impl->database = admin_ ? shared_from_this() : nullptr;
  int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (createCatalog ? SQLITE_OPEN_CREATE : 0);
  // A session's state, binds and cursors serve one caller at a time, so its connection takes no
  // lock of its own on each call of the engine (each column read is one).
  flags |= SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &impl->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string m = impl->db ? sqlite3_errmsg(impl->db) : "cannot open";
    ThrowOra(12154, "TNS:could not resolve the connect identifier specified (" + path_ + ": " + m + ")");
  }
  EnlistWriter(*impl, path_);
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
  // Only a build keeps its temporary store in memory: sorts stay in memory below the page cache's
  // size either way, and with the store in memory SQLite's sorter allocates every row apart.
  if (building) impl->ExecRaw("PRAGMA temp_store = MEMORY;");
  // A temporary file does not outlive the process, so waiting for the disk buys nothing.
  if (temporary_) impl->ExecRaw("PRAGMA synchronous = OFF;");
  RegisterBuiltins(impl->db, impl.get());
  RegisterNumberFit(impl->db, impl.get());
  RegisterTableFunctions(impl->db, impl.get());
  // Only a new file is written here: opening one needs no write lock and works on a read-only file.
  if (createCatalog) {
    impl->ExecRaw("PRAGMA journal_mode = WAL;");
    impl->ExecRaw(std::string("BEGIN IMMEDIATE;") + kCatalogDdl + "COMMIT;");
  }
  impl->CreateTemporaryTables();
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
  EmptyPool();  // a new password must be checked again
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
  if (it != dateColumns_.end() && *it == upperName) return;
  dateColumns_.insert(it, upperName);
  ++dateColumnsVersion_;
  // A new date column may change how a text that names it translates.
  std::lock_guard<std::mutex> lock(translationsLock_);
  translations_.clear();
}

std::shared_ptr<const sql::Translation> StandInDatabase::SharedTranslation(const std::string& text) const {
  std::lock_guard<std::mutex> lock(translationsLock_);
  auto it = translations_.find(text);
  return it == translations_.end() ? nullptr : it->second;
}

void StandInDatabase::ShareTranslation(const std::string& text, std::shared_ptr<const sql::Translation> translation) {
  std::lock_guard<std::mutex> lock(translationsLock_);
  if (translations_.size() > 4096) translations_.clear();
  translations_.emplace(text, std::move(translation));
}

bool HoldsTable(sqlite3* db, const std::string& upperName) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                     "UNION ALL SELECT 1 FROM \"ORA$TEMP_TABLES\" WHERE NAME = ?1",
                     -1, &q, nullptr);
  sqlite3_bind_text(q, 1, upperName.c_str(), -1, SQLITE_TRANSIENT);
  bool found = sqlite3_step(q) == SQLITE_ROW;
  sqlite3_finalize(q);
  return found;
}

bool StandInDatabase::HasTable(const std::string& name) { return HoldsTable(admin_->impl().db, Upper(core::Trim(name))); }

std::string StandInDatabase::CheckIntegrity() {
  sqlite3_stmt* q = nullptr;
  std::string out;
  int rc = sqlite3_prepare_v2(admin_->impl().db, "PRAGMA integrity_check", -1, &q, nullptr);
  while (rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
    out += (out.empty() ? "" : "\n") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  if (rc != SQLITE_OK || out.empty()) out = sqlite3_errmsg(admin_->impl().db);
  sqlite3_finalize(q);
  return out;
}

void StandInDatabase::SetBusyTimeout(int milliseconds) { busyTimeout_ = milliseconds; }

int64_t StandInSession::FileStamp() {
  sqlite3_stmt* s = nullptr;
  int64_t stamp = 0;
  if (sqlite3_prepare_v2(impl_->db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    stamp = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return stamp;
}

void StandInSession::SetFileStamp(int64_t stamp) {
  WriteStateNote note{*impl_};
  impl_->ExecRaw("PRAGMA user_version = " + std::to_string(stamp));
}

// ---- Driver ---------------------------------------------------------------------------------------

namespace {

std::string ParamValue(const std::map<std::string, std::string>& params, const char* key) {
  for (const auto& [name, value] : params)
    if (core::SameText(name, key)) return value;
  return {};
}

// "POOLED" asks for a session that goes back to a pool on closing.
std::unique_ptr<Session> ConnectAs(StandInDatabase& database, const std::map<std::string, std::string>& params) {
  const std::string user = ParamValue(params, "USER NAME"), password = ParamValue(params, "PASSWORD");
  if (core::SameText(ParamValue(params, "POOLED"), "True")) return database.ConnectPooled(user, password);
  return database.Connect(user, password);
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
    return ConnectAs(database_, params);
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
  return ConnectAs(*DatabaseFor(path), params);
}

}  // namespace oracle
