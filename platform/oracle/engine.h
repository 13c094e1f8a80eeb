#pragma once
// Internal to platform/oracle: the session's engine state. Never included from other layers.
#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/oracle/stand_in.h"
#include "platform/oracle/translator.h"

namespace oracle {

// A statement text's hash read eight bytes at a time: every statement run looks its text up, and
// texts run to a thousand characters and more.
struct StatementTextHash {
  size_t operator()(const std::string& text) const noexcept;
};

struct StandInSession::Impl : sql::Catalog {
  sqlite3* db = nullptr;
  std::shared_ptr<StandInDatabase> database;
  StandInSession* owner = nullptr;
  SessionState state;
  int64_t rowsAffected = 0;
  std::exception_ptr pending;  // raised inside an engine callback, rethrown after the step
  using Translations = std::unordered_map<std::string, std::shared_ptr<const sql::Translation>, StatementTextHash>;
  Translations translations;
  // Off for tests that compare a statement's rows with and without the plan rewrites; what is
  // translated then stays in a cache of its own, never shared with the other sessions.
  bool planRewrites = true;
  Translations translationsAsWritten;
  // A statement's result columns as the engine declares them, typed once for every cursor of it.
  struct Shape {
    std::vector<ColumnInfo> columns;
    std::vector<size_t> undecided;  // expression columns typed by their values
    const StandInDatabase* database = nullptr;
    uint64_t dateColumnsVersion = 0;
  };
  // Prepared statements ready for reuse, by the translation they run (kept alive here, so that no
  // other translation can come to stand at its address).
  struct Prepared {
    std::shared_ptr<const sql::Translation> translation;
    std::vector<sqlite3_stmt*> idle;
    std::shared_ptr<const Shape> shape;
  };
  std::unordered_map<const sql::Translation*, Prepared> prepared;
  Prepared& Entry(const std::shared_ptr<const sql::Translation>& t);  // made when there is none
  void FinalizePrepared();
  std::map<std::string, double> currval;
  // PRAGMA data_version, kept prepared: a dataset asks it at every open.
  sqlite3_stmt* dataVersion = nullptr;
  // The session's data version with the engine's count of this connection's writes given (0 when
  // it cannot tell): the other connections' commits as the current read transaction sees them.
  uint64_t DataVersion(int64_t ownChanges);
  bool alive = true;
  // The stand-in's own catalog session: the only one that may touch the catalog's tables.
  bool internal = false;
  int sid = 0;  // names the session in errors, as Oracle's SID does
  std::atomic<bool> writing{false};  // holds the file's write lock between calls
  std::string busyHolder;  // the session of this process that a write could not wait for
  // The client opened a transaction (StartTransaction) and has not ended it. A COMMIT or ROLLBACK
  // the server runs (a block's, or the statement) ends the work so far but not the client's
  // transaction: what follows stays undoable, as on a server that always has one open.
  bool clientTransaction = false;
  void ServerCommit(bool rollback);
  // Set on a pooled session: who may take it up again once it is closed.
  std::string poolKey;
  // The session's copies of the global temporary tables that it does not have yet.
  void CreateTemporaryTables();
  // Back to the state of a session just opened, prepared statements aside; false when it cannot be.
  bool ResetForPool();

  ~Impl() override;

  // sql::Catalog
  bool IsSchema(const std::string& upper) const override;
  const Routine* FindRoutine(const std::string& upper) const override;
  bool IsPackage(const std::string& upper) const override;
  bool IsDateColumn(const std::string& upper) const override;
  bool IsSessionTable(const std::string& upper) const override;
  const std::vector<TextEquivalent>* Equivalents() const override;
  std::vector<std::vector<std::string>> UniqueKeys(const std::string& upper) const override;
  // The registry's equivalents whose kept table this file holds, found at the first translation.
  mutable std::optional<std::vector<TextEquivalent>> usableEquivalents;

  std::shared_ptr<const sql::Translation> Translation(const std::string& text);
  sqlite3_stmt* Prepare(const std::shared_ptr<const sql::Translation>& t, const std::string& original);
  void Release(sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& t);
  std::shared_ptr<const Shape> ShapeOf(sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& t);
  void ExecRaw(const std::string& sqliteText);  // engine statements of our own
  [[noreturn]] void Fail(const std::string& original, int rc);
  [[noreturn]] void FailWith(const std::string& original, int rc, const std::string& engineMessage);
  // The file's write lock as this connection holds it now, for the other sessions of the process.
  void NoteWriteState();
  void Rethrow();  // the pending exception of a callback, when there is one
  void CaptureCurrent();  // keeps the exception being handled for Rethrow

  std::unique_ptr<Cursor> Run(const std::string& text, Binds& binds);
  void BindAll(sqlite3_stmt* stmt, const std::shared_ptr<const sql::Translation>& t, const Binds& binds,
               const std::string& text);
  int64_t StepDirect(const std::string& text, const Binds& binds);
  void AfterDdl(const sql::Translation& t);
  void CreateConversionTriggers(const std::string& table, bool temp);
  struct SizedColumn {
    std::string name;
    int precision = 0, scale = 0;
    int length = 0;  // a text column's; then no precision
  };
  // Refuses with ORA-01438 what the columns' precision cannot hold, with ORA-12899 a text longer
  // than its column.
  void CreatePrecisionTriggers(const std::string& table, bool temp, const std::vector<SizedColumn>& columns);
  // The tables' column lists of those checks, read once per connection (a trigger's call keeps
  // nothing from one row to the next).
  struct FitTable;
  std::vector<std::shared_ptr<FitTable>> fitTables;
  size_t lastFitTable = 0;
  void SetRole(const std::string& text);
  double NextVal(const std::string& name);
  double CurrVal(const std::string& name);
};

// Closed sessions kept for the next pooled connect of the same credentials.
struct StandInDatabase::SessionPool {
  std::string salt;  // keys are digests, so the pool holds no password
  std::mutex lock;
  std::vector<std::shared_ptr<StandInSession::Impl>> idle;  // oldest first
  // A connection of its own for the sequences of sessions that hold no write lock (see NextVal).
  std::mutex sequencesLock;
  sqlite3* sequences = nullptr;
  ~SessionPool() {
    if (sequences) sqlite3_close_v2(sequences);
  }
};

// Whatever a call did, the other sessions of the process see whether this one holds the write lock.
struct WriteStateNote {
  StandInSession::Impl& impl;
  ~WriteStateNote() { impl.NoteWriteState(); }
};

// What a client may send: refuses what Oracle has no statement for and the catalog's own tables.
void Screen(const StandInSession::Impl& impl, const std::string& text);
// The text after the statement the engine read (nothing but blanks, comments and ';' may follow).
void CheckTail(const char* tail, const char* end, const std::string& original);
// Refuses a second statement after ';' in a text that the engine never sees.
void CheckSingleStatement(const std::string& text);
// What keeps a file from being read or written that is no fault of the file's: the disk under it
// full (kDiskFull), or the file or its folder not writable by this process; "" when neither holds.
extern const char* const kDiskFull;
std::string FileFaultReason(const std::string& path);
// A refusal of the engine's own, as an Oracle error.
[[noreturn]] void EngineFault(const std::string& engineMessage, const std::string& statement);
// Joins the sessions of this process that share a file, so a write never waits on one of them.
void EnlistWriter(StandInSession::Impl& impl, const std::string& path);
// The wait for the file's write lock on behalf of `impl` (a busy handler's).
int WaitForWriteLock(void* impl, int attempt);
void DismissWriter(StandInSession::Impl& impl);

// Whether the file on `db` holds the table (a global temporary one included); the name upper case.
bool HoldsTable(sqlite3* db, const std::string& upperName);

// Binding and reading values.
void BindValue(sqlite3_stmt* stmt, int index, const core::Variant& v);
core::Variant ReadValue(sqlite3_value* v, ColumnType type);
// The same value handed to `out`, with no Variant made for it.
void ReadCell(sqlite3_value* v, ColumnType type, CellSink& out);
void ResultValue(sqlite3_context* ctx, const core::Variant& v);

// Oracle built-in functions and the helpers the translator's rewrites call.
void RegisterBuiltins(sqlite3* db, StandInSession::Impl* impl);
// The precision check of NUMBER(p,s) columns (ora_fit, ora_fitted).
void RegisterNumberFit(sqlite3* db, StandInSession::Impl* impl);
// The precision and scale of a column declared NUMBER(p) or NUMBER(p,s).
bool NumberPrecision(const std::string& declared, int& precision, int& scale);
// The length of a column declared VARCHAR2(n), CHAR(n) and the like; 0 for any other.
int TextLength(const std::string& declared);
// Table functions of the registry as eponymous virtual tables ora_tf_<id>.
void RegisterTableFunctions(sqlite3* db, StandInSession::Impl* impl);

// PL/SQL anonymous blocks.
void RunBlock(StandInSession::Impl& impl, const std::string& text, Binds& binds);

// Text conversions under the session's NLS settings (also used by implicit conversion).
bool ParseNumber(const std::string& text, const SessionState& nls, double& out);
bool ParseDate(const std::string& text, const std::string& format, core::TDateTime& out);
std::string FormatNumberText(double v, const SessionState& nls);  // TO_CHAR without a mask

std::string Sha256Hex(const std::string& data);

[[noreturn]] void ThrowOra(int code, const std::string& text, const std::string& statement = {});

}  // namespace oracle
