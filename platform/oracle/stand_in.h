#pragma once
// The Oracle stand-in: one database file (SQLite underneath, never visible here) that speaks the
// Oracle SQL and PL/SQL the library sends.
//
// Usage for the other layers:
//   - A fresh database with the ERP schema, one company and a demo user (tests):
//       erpdb::Settings cfg = erpdb::DefaultSettings();      // erpdb/erpdb.h: demo user, passwords
//       auto db = erpdb::CreateFreshDatabase(cfg);            // temp file, removed with the object
//       auto s = db->Connect(cfg.user, cfg.password);         // oracle::StandInSession
//       oracle::Binds b{{"CODIGO", 1}};
//       auto cur = s->Execute("SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO", b);
//       while (cur->Next()) use(cur->Value(0));
//   - Through the Driver interface (what the dataset layer sees): erpdb::MakeDriver()->Connect(
//       {{"SERVER NAME", path}, {"USER NAME", user}, {"PASSWORD", password}}).
//   - Server routines: one file erpdb/routines/<stem>.cpp defining
//       void Register_<stem>(oracle::RoutineRegistry&);   (see routines.h); CMake finds it by glob.
//   - Tables: a file erpdb/schema/NN_<name>.sql with Oracle DDL (CREATE TABLE VELKA_VEN.X (...);),
//     loaded in file-name order; each table gets its sequence <schema>.SQ_<table>.
//   - The server clock (SYSDATE) is the database's: db->SetClock(std::make_shared<core::FixedClock>(t)).
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/session.h"

namespace oracle {

namespace sql {
struct Translation;
}

class StandInSession;

// One stand-in database file, shared by the sessions opened on it in this process.
class StandInDatabase : public std::enable_shared_from_this<StandInDatabase> {
 public:
  // Opens the file, creating it when missing. An existing file must be a stand-in database: any
  // other file is refused unchanged (ORA-01122 naming it). Opening writes nothing, so a file this
  // process may not write opens for reading. ":temp:" makes a temporary file removed with the
  // object. The registry gives the server routines; it must outlive the database.
  static std::shared_ptr<StandInDatabase> Open(const std::string& path,
                                               std::shared_ptr<const RoutineRegistry> routines);
  // A temporary database (as ":temp:") holding what `source` has committed, with its routines,
  // clock and busy timeout: a database prepared once and handed out as fresh copies.
  static std::shared_ptr<StandInDatabase> OpenCopy(const StandInDatabase& source);
  ~StandInDatabase();

  const std::string& Path() const { return path_; }
  bool ReadOnly() const { return readOnly_; }
  // How long a write waits for a writer of another process before ORA-00054 (10 s unless set).
  // It never waits for a session of this process: that fails at once, naming both sessions.
  void SetBusyTimeout(int milliseconds);
  int BusyTimeout() const { return busyTimeout_; }
  const RoutineRegistry& Routines() const { return *routines_; }

  // A session as the user, checked against the user's password (ORA-01017 when wrong).
  std::unique_ptr<StandInSession> Connect(const std::string& user, const std::string& password);
  // A session as the user without a password check: set-up and the command-line tool.
  std::unique_ptr<StandInSession> ConnectTrusted(const std::string& user);
  // A trusted session that builds a whole database in one transaction: its statement journals
  // stay in memory rather than being written to a temporary file, statement by statement.
  std::unique_ptr<StandInSession> ConnectForBuilding(const std::string& user);
  // A session as Connect gives it, whose close hands it back to this database instead of closing
  // it: the next pooled connect of the same user and password takes it up again with its prepared
  // statements, and with nothing else of its past (no transaction, package variables, roles, NLS,
  // sequence values or temporary rows). A session closed while one of its cursors lives is closed.
  std::unique_ptr<StandInSession> ConnectPooled(const std::string& user, const std::string& password);
  size_t PooledSessions() const;  // closed sessions waiting to be taken up

  // Catalog: users and roles with salted password hashes (creating or replacing).
  void CreateUser(const std::string& user, const std::string& password);
  void CreateRole(const std::string& role, const std::string& password);
  bool UserExists(const std::string& user);
  // A table ("VELKA_VEN.PEDIDO", also a global temporary one) exists in the file.
  bool HasTable(const std::string& name);
  // The engine's check of the whole file: "ok", or what is damaged, one finding a line.
  std::string CheckIntegrity();

  // The server clock that SYSDATE reads; nullptr goes back to the machine's clock.
  void SetClock(std::shared_ptr<core::Clock> clock);
  core::TDateTime Now() const;

  // Opens sessions on this database from connection parameters ("SERVER NAME" is its file).
  Driver& SameServerDriver();

  // Column names declared DATE in any table (upper case); result columns with these names are dates.
  bool IsDateColumnName(const std::string& upperName) const;
  void NoteDateColumn(const std::string& upperName);
  // Moves whenever a date column is noted, so that what was typed by the names known before can tell.
  uint64_t DateColumnsVersion() const { return dateColumnsVersion_.load(); }

  // A text's translation depends on the catalog alone, so the client sessions share them: a new
  // session does not translate again what another one already did (nullptr when none did).
  std::shared_ptr<const sql::Translation> SharedTranslation(const std::string& text) const;
  void ShareTranslation(const std::string& text, std::shared_ptr<const sql::Translation> translation);

 private:
  StandInDatabase();
  std::unique_ptr<StandInSession> OpenSession(const std::string& user, bool createCatalog, bool building = false);
  std::string PoolKey(const std::string& upperUser, const std::string& password) const;
  // Takes a closing session into the pool (true), or leaves it to be closed.
  bool Repool(StandInSession& closing);
  void EmptyPool();
  std::string path_;
  bool temporary_ = false;
  pid_t creator_ = 0;  // a temporary file is removed by the process that made it, not by a fork
  bool readOnly_ = false;
  std::atomic<int> busyTimeout_{10000};
  std::shared_ptr<const RoutineRegistry> routines_;
  std::shared_ptr<core::Clock> clock_;
  std::vector<std::string> dateColumns_;  // sorted
  std::atomic<uint64_t> dateColumnsVersion_{0};
  mutable std::mutex translationsLock_;
  std::unordered_map<std::string, std::shared_ptr<const sql::Translation>> translations_;
  std::unique_ptr<StandInSession> admin_;
  struct SessionPool;
  std::unique_ptr<SessionPool> pool_;
  std::unique_ptr<Driver> sameServer_;
  friend class StandInSession;
};

// A session on the stand-in: the Session interface plus what set-up, tools and server routines use.
class StandInSession : public Session {
 public:
  ~StandInSession() override;

  std::unique_ptr<Cursor> Execute(const std::string& sql, Binds& binds) override;
  int64_t RowsAffected() const override;
  bool InTransaction() const override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  std::string UserName() const override;
  Driver* ServerDriver() override;
  // The engine's count of the rows this session wrote, with its count of the commits of the others.
  uint64_t DataVersion() override;

  // For benchmarks: the query's translated text (cached) run straight on the engine, every row
  // stepped and every column read, with no cursor or values built. Returns the rows stepped.
  int64_t StepDirect(const std::string& sql, const Binds& binds);
  // For tests: off, the statements run as the translator's dialect alone writes them, without the
  // rewrites that change only how the engine runs them (on by default).
  void SetPlanRewrites(bool on);
  // Runs the statement with positional values bound as :1, :2... (what routines use).
  std::unique_ptr<Cursor> Query(const std::string& sql, const std::vector<core::Variant>& values = {});
  // The first column of the first row, Null when there is none.
  core::Variant QueryValue(const std::string& sql, const std::vector<core::Variant>& values = {});
  int64_t Exec(const std::string& sql, const std::vector<core::Variant>& values = {});
  // Runs a script of statements separated by ';' (blocks end with a line holding only '/'), in
  // order, stopping at the first that fails. Comments between statements are skipped.
  void ExecuteScript(const std::string& script);
  // A number the file's creator keeps in the file outside any table (0 on a new file); setting it
  // joins the session's transaction.
  int64_t FileStamp();
  void SetFileStamp(int64_t stamp);

  SessionState& State();
  StandInDatabase& Database();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  explicit StandInSession(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;  // shared with the cursors, which may outlive a statement's caller
  friend class StandInDatabase;
};

// Opens sessions from the driver's connection parameters; "SERVER NAME" is the database file.
class StandInDriver : public Driver {
 public:
  explicit StandInDriver(std::shared_ptr<const RoutineRegistry> routines);
  std::unique_ptr<Session> Connect(const std::map<std::string, std::string>& params) override;
  // The database behind a file, opened once per driver.
  std::shared_ptr<StandInDatabase> DatabaseFor(const std::string& path);

 private:
  std::shared_ptr<const RoutineRegistry> routines_;
  std::map<std::string, std::shared_ptr<StandInDatabase>> open_;
};

}  // namespace oracle
