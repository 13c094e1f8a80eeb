// What the stand-in refuses, how engine faults read, and how sessions of one process share the
// file's single write lock.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/sql_tokens.h"

namespace oracle {

namespace {

// Engine statements with file powers or engine state that no Oracle statement has.
bool EngineOnlyStatement(const std::string& upperWord) {
  // Screen compares only a statement's first word with these, so CREATE OR REPLACE or an END that
  // closes a CASE is not caught here. The comparison is exact and needs the word in upper case.
  static const char* words[] = {"ATTACH", "DETACH", "VACUUM", "PRAGMA", "REINDEX", "END", "RELEASE", "REPLACE"};
  return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return upperWord == w; });
}

// The catalog's and the engine's own tables: users and their hashes, sequences, the schema, and the
// engine's settings read as tables (pragma_table_info(...), pragma_database_list).
bool CatalogName(const sql::Token& t) {
  if (t.kind != sql::Tok::Ident && t.kind != sql::Tok::QIdent) return false;
  // The engine reads a quoted name in any case as its own.
  const std::string u = core::UpperCase(t.upper);
  // rfind from position 0 can match only at the start, so this is a prefix test: ORA$X counts,
  // MYORA$X does not. The token's place is not looked at, so a column or alias with such a prefix
  // counts too.
  return u.rfind("ORA$", 0) == 0 || u.rfind("SQLITE_", 0) == 0 || u.rfind("PRAGMA_", 0) == 0;
}

// Needs significant tokens only and the table name in upper case, and looks just at the word after
// a target word. DELETE DUAL matches at i = 0 and DELETE FROM DUAL at i = 1, while the FROM of
// SELECT * FROM DUAL fails because the statement does not begin with DELETE. UPDATE counts only as
// the first word, which leaves SELECT ... FOR UPDATE alone.
bool WritesTo(const std::vector<sql::Token>& sig, const char* table) {
  // INSERT INTO t, UPDATE t, DELETE [FROM] t, and DDL on t.
  for (size_t i = 0; i + 1 < sig.size(); ++i) {
    bool target = (sig[i].Is("INTO") && i > 0 && sig[i - 1].Is("INSERT")) || (sig[i].Is("UPDATE") && i == 0) ||
                  (sig[i].Is("DELETE") && i == 0 && !sig[i + 1].Is("FROM")) ||
                  (sig[i].Is("FROM") && i == 1 && sig[0].Is("DELETE")) || (sig[i].Is("TABLE") && i > 0);
    if (target && sig[i + 1].upper == table) return true;
  }
  return false;
}

[[noreturn]] void FileFault(int code, const std::string& text, const std::string& path, const std::string& engine,
                            const std::string& statement) {
  ThrowOra(code, text + " (database file " + path + ": " + engine + ")", statement);
}

}  // namespace

// FailWith recognises a full disk by comparing FileFaultReason's answer with this text, so both
// have to use the same constant.
const char* const kDiskFull = "the disk is full";

// Asks the file system at the moment of the call, not the engine. The lack of room is tested
// before the permissions, and an empty answer means that none of the known reasons applies.
std::string FileFaultReason(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "x.db" gives ".", "/x.db" gives "/" and "/data/x.db" gives "/data". The root needs its own
  // case because the text before its slash is empty.
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // Less room than the engine's shared-memory file takes is no room.
  struct statvfs v {};
  // The product is taken in double so that a huge volume cannot overflow it. With 4096-byte
  // blocks, 15 free ones (61440 bytes) count as full and 16 (65536) do not. If statvfs fails, the
  // permission tests still run.
  if (::statvfs(dir.c_str(), &v) == 0 && static_cast<double>(v.f_bavail) * v.f_frsize < 64 * 1024.0) return kDiskFull;
  // A file that does not exist is not called unwritable; whether it can be created depends on the
  // folder.
  const bool file = ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
  // The folder matters even for a writable file, since the engine creates its journal files beside
  // the database.
  const bool folder = ::access(dir.c_str(), W_OK) != 0;
  if (file && folder) return "neither the file nor its folder " + dir + " may be written by this user";
  if (folder) return "its folder " + dir + " may not be written by this user";
  if (file) return "the file may not be written by this user";
  return {};
}

// Returns quietly when the statement may run and throws otherwise. With impl.internal set nothing
// is examined, so statements on the ORA$ tables go through.
void Screen(const StandInSession::Impl& impl, const std::string& text) {
  if (impl.internal) return;
  auto toks = sql::Tokenize(text);
  std::vector<sql::Token> sig;
  for (auto& t : toks)
    if (t.Significant()) sig.push_back(std::move(t));
  if (sig.empty()) ThrowOra(900, "invalid SQL statement", text);
  if (sig[0].kind == sql::Tok::Ident && EngineOnlyStatement(sig[0].upper)) ThrowOra(900, "invalid SQL statement", text);
  bool catalog = std::any_of(sig.begin(), sig.end(), CatalogName);
  if (catalog || WritesTo(sig, "DUAL")) ThrowOra(1031, "insufficient privileges", text);
}

// Both pointers must lie in the same buffer, tail not past end. Semicolons, white space and
// comments may follow a statement: "; -- done" passes and "; SELECT 1" raises 933.
void CheckTail(const char* tail, const char* end, const std::string& original) {
  std::string_view rest(tail, static_cast<size_t>(end - tail));
  size_t i = 0;
  while (i < rest.size()) {
    char c = rest[i];
    if (c == ';' || (c != '\0' && std::isspace(static_cast<unsigned char>(c)))) {
      ++i;
    } else if (rest.compare(i, 2, "--") == 0) {
      // The scan stops on the line break, which the next pass skips as white space. A comment on
      // the last line has none, so find gives npos and min turns that into the end of the text.
      i = std::min(rest.find('\n', i), rest.size());
    } else if (rest.compare(i, 2, "/*") == 0 && rest.find("*/", i + 2) != std::string_view::npos) {
      i = rest.find("*/", i + 2) + 2;
    } else {
      ThrowOra(933, "SQL command not properly ended", original);
    }
  }
}

// Several semicolons at the end pass, but a significant token after the first one raises 933. A
// block with semicolons in its body would be refused too, so this suits plain statements only.
void CheckSingleStatement(const std::string& text) {
  auto toks = sql::Tokenize(text);
  bool ended = false;
  for (const auto& t : toks) {
    if (!t.Significant()) continue;
    if (t.IsOp(";")) ended = true;
    else if (ended) ThrowOra(933, "SQL command not properly ended", text);
  }
}

// ---- Errors -------------------------------------------------------------------------------------

[[noreturn]] void StandInSession::Impl::Fail(const std::string& original, int rc) {
  // sqlite3_errmsg describes the latest call on the connection, so no other engine call on db may
  // come between the failure and this one.
  FailWith(original, rc, sqlite3_errmsg(db));
}

// Reads the message first, because it says more than the code, then the result code, and leaves
// the remainder to EngineFault. "no such column: foo" becomes 904 with "FOO": invalid identifier.
[[noreturn]] void StandInSession::Impl::FailWith(const std::string& original, int rc, const std::string& msg) {
  auto starts = [&](const char* p) { return msg.rfind(p, 0) == 0; };
  auto rest = [&](const char* p) { return msg.substr(std::strlen(p)); };
  if (starts("no such table: ")) ThrowOra(942, "table or view does not exist", original);
  if (starts("no such column: ")) ThrowOra(904, "\"" + core::UpperCase(rest("no such column: ")) + "\": invalid identifier", original);
  if (starts("no such function: ")) ThrowOra(904, "\"" + core::UpperCase(rest("no such function: ")) + "\": invalid identifier", original);
  if (starts("wrong number of arguments to function ")) ThrowOra(909, "invalid number of arguments", original);
  if (starts("UNIQUE constraint failed: ")) ThrowOra(1, "unique constraint (" + rest("UNIQUE constraint failed: ") + ") violated", original);
  if (starts("NOT NULL constraint failed: ")) ThrowOra(1400, "cannot insert NULL into (" + rest("NOT NULL constraint failed: ") + ")", original);
  if (starts("FOREIGN KEY constraint failed")) ThrowOra(2291, "integrity constraint violated - parent key not found", original);
  const std::string& path = database ? database->Path() : std::string();
  // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives
  // 5, which is SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      // BusyHandler fills busyHolder when it gives up because a session of this process is
      // writing; the message can then name that session.
      if (!busyHolder.empty())
        ThrowOra(core::EDatabaseError::kResourceBusy, "resource busy: session " + std::to_string(sid) + " (" + state.user + ") cannot write to " + path +
                         " while " + busyHolder + " of this process holds an open write transaction on it",
                 original);
      FileFault(core::EDatabaseError::kResourceBusy, "resource busy and acquire with NOWAIT specified or timeout expired", path, msg, original);
    case SQLITE_READONLY: FileFault(16000, "database open for read-only access", path, msg, original);
    case SQLITE_CORRUPT: FileFault(1578, "ORACLE data block corrupted", path, msg, original);
    case SQLITE_NOTADB: FileFault(1122, "database file failed verification check", path, msg, original);
    case SQLITE_IOERR:
    case SQLITE_FULL:
      // Lack of room may also surface as an I/O error, so both codes are checked against the disk
      // before they are told apart.
      if (FileFaultReason(path) == kDiskFull)
        FileFault(1114, "IO error writing block to file", path, std::string(kDiskFull) + ": " + msg, original);
      if ((rc & 0xff) == SQLITE_FULL) FileFault(1114, "IO error writing block to file", path, msg, original);
      FileFault(1115, "IO error reading or writing block of file", path, msg, original);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: FileFault(1157, "cannot identify/lock data file", path, msg, original);
    case SQLITE_NOMEM: ThrowOra(4030, "out of process memory (" + msg + ")", original);
    default: break;
  }
  EngineFault(msg, original);
}

// The engine's other refusals as Oracle words them; what Oracle has no word for keeps the engine's
// text under an internal error, so every failure of a statement carries an ORA code.
[[noreturn]] void EngineFault(const std::string& msg, const std::string& original) {
  auto has = [&](const char* p) { return msg.find(p) != std::string::npos; };
  // A message that already has an ORA code keeps its text and number: "ORA-00942: ..." is read
  // from its fifth character and gives 942. Table functions' errors arrive as such text. Without a
  // positive number the tests below decide.
  if (msg.rfind("ORA-", 0) == 0 && msg.size() > 9) {
    const int code = std::atoi(msg.c_str() + 4);
    if (code > 0) throw core::EDatabaseError(msg, code, original);
  }
  if (has("syntax error")) {
    // Where the engine stops at the first word, there is no statement at all.
    const std::vector<sql::Token> toks = sql::Tokenize(original);
    auto first = std::find_if(toks.begin(), toks.end(), [](const sql::Token& t) { return t.Significant(); });
    const std::string word = first == toks.end() ? std::string() : core::UpperCase(first->text);
    if (has(("near \"" + word + "\"").c_str()) || msg.find("near \"") == std::string::npos)
      ThrowOra(900, "invalid SQL statement", original);
    // SELECT FROM T stops near "FROM", which is not the first word, so the statement was
    // recognised and something within it is missing.
    ThrowOra(936, "missing expression", original);
  }
  if (has("incomplete input") || has("unrecognized token")) ThrowOra(936, "missing expression", original);
  if (has("ambiguous column name")) ThrowOra(918, "column ambiguously defined", original);
  if (has("misuse of aggregate") || has("aggregate functions are not allowed"))
    ThrowOra(934, "group function is not allowed here", original);
  // Two wordings give the counts in opposite order. "3 values for 2 columns" ends in 913; "table T
  // has 3 columns but 2 values were supplied" is read from behind " has " and ends in 947.
  int values = 0, columns = 0;
  const bool counted = std::sscanf(msg.c_str(), "%d values for %d columns", &values, &columns) == 2 ||
                       (has(" has ") && has(" columns but ") && has(" values were supplied") &&
                        std::sscanf(msg.c_str() + msg.find(" has ") + 5, "%d columns but %d", &columns, &values) == 2);
  if (counted && values < columns) ThrowOra(947, "not enough values", original);
  if (counted) ThrowOra(913, "too many values", original);
  if (has("sub-select returns")) ThrowOra(913, "too many values", original);
  if (has("do not have the same number of result columns"))
    ThrowOra(1789, "query block has incorrect number of result columns", original);
  if (has("ORDER BY term out of range") || has("GROUP BY term out of range"))
    ThrowOra(1785, "ORDER BY item must be the number of a SELECT-list expression", original);
  if (has("string or blob too big")) ThrowOra(1489, "result of string concatenation is too long", original);
  if (has("integer overflow")) ThrowOra(1426, "numeric overflow", original);
  if (has("no such ")) ThrowOra(904, "invalid identifier (" + msg + ")", original);
  ThrowOra(600, "internal error code, arguments: [" + msg + "]", original);
}

// ---- One write lock per file ----------------------------------------------------------------------
// The engine lets one writer at a time. A writer of another process ends its transaction by itself,
// so waiting for it makes sense; one of this process ends only when this process goes on, so a
// wait for it could only end in the timeout.

namespace {

// Device and inode name the file itself, so sessions that opened it through different paths or
// links still match.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};

// The mutex guards both the list and lastSid. The pointers are not owned, so a session must leave
// through DismissWriter before it is destroyed.
struct Writers {
  std::mutex mutex;
  std::vector<std::pair<FileId, StandInSession::Impl*>> sessions;
  int lastSid = 0;
};

Writers& TheWriters() {
  static Writers* w = new Writers();  // outlives sessions destroyed at exit
  return *w;
}

// The caller must already hold the writers' mutex; it is not recursive, so locking it here again
// would deadlock.
FileId IdOf(StandInSession::Impl* impl) {
  Writers& w = TheWriters();
  for (const auto& [id, s] : w.sessions)
    if (s == impl) return id;
  return {};
}

// The engine calls this with the number of earlier attempts for the same lock. Returning 0 gives
// up and lets the statement fail as busy; 1 makes the engine try again.
int BusyHandler(void* arg, int attempt) {
  auto* impl = static_cast<StandInSession::Impl*>(arg);
  {
    Writers& w = TheWriters();
    // Held for the look-up only. Keeping it through the sleep below would block other sessions
    // from enlisting, leaving or checking.
    std::lock_guard<std::mutex> lock(w.mutex);
    FileId id = IdOf(impl);
    for (const auto& [other, s] : w.sessions)
      if (s != impl && other == id && s->writing.load()) {
        impl->busyHolder = "session " + std::to_string(s->sid) + " (" + s->state.user + ")";
        return 0;
      }
  }
  // The engine's own schedule: short waits first, then a tenth of a second at a time.
  static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kSteps = sizeof delays / sizeof delays[0];
  // The time waited is worked out from the attempt number, not measured. The twelve steps add up
  // to 328 ms, so with a timeout of 400 attempt 12 sleeps the remaining 72 ms and attempt 13 gives
  // up. A timeout of 0 never sleeps.
  int waited = 0;
  for (int i = 0; i < std::min(attempt, kSteps); ++i) waited += delays[i];
  if (attempt >= kSteps) waited += (attempt - kSteps) * 100;
  int timeout = impl->database ? impl->database->BusyTimeout() : 0;
  if (waited >= timeout) return 0;
  int delay = std::min(attempt < kSteps ? delays[attempt] : 100, timeout - waited);
  std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  return 1;
}

}  // namespace

int WaitForWriteLock(void* impl, int attempt) { return BusyHandler(impl, attempt); }

// The engine keeps the address of impl as the handler's argument, so impl must not move while its
// connection is in use. A connection has one busy handler; setting another, or a busy timeout,
// would replace this one.
void EnlistWriter(StandInSession::Impl& impl, const std::string& path) {
  struct stat st {};
  FileId id;
  if (::stat(path.c_str(), &st) == 0) id = {st.st_dev, st.st_ino};
  Writers& w = TheWriters();
  std::lock_guard<std::mutex> lock(w.mutex);
  impl.sid = ++w.lastSid;
  w.sessions.push_back({id, &impl});
  sqlite3_busy_handler(impl.db, BusyHandler, &impl);
}

void DismissWriter(StandInSession::Impl& impl) {
  Writers& w = TheWriters();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.sessions.erase(std::remove_if(w.sessions.begin(), w.sessions.end(), [&](const auto& e) { return e.second == &impl; }),
                   w.sessions.end());
}

void StandInSession::Impl::NoteWriteState() {
  // Other sessions read this flag in BusyHandler, so it has to be refreshed after whatever may
  // begin or end a transaction. Only "main" is asked: writes to temporary tables do not take the
  // file's lock.
  writing.store(db && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE);
}

}  // namespace oracle
