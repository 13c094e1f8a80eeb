#include "erpdb/erpdb.h"

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <tuple>

#include "platform/core/atomic_file.h"
#include "platform/core/exceptions.h"
#include "platform/db/transaction.h"
#include "platform/oracle/sql_tokens.h"

namespace erpdb {

namespace generated {
const std::vector<std::pair<std::string, std::string>>& SchemaFiles();
void RegisterAll(oracle::RoutineRegistry& r);
void DemoAll(oracle::StandInSession& s, const DemoOptions& o);
}  // namespace generated

namespace {
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
}  // namespace

Settings DefaultSettings() {
  Settings s;
  // Values of the demo installation; a real one sets the environment.
  s.user = Env("ERPDB_USER", "VENDAS");
  s.password = Env("ERPDB_PASSWORD", "vendas.demo");
  s.rolePassword = Env("ERPDB_ROLE_PASSWORD", "velka.role.demo");
  return s;
}

std::shared_ptr<const oracle::RoutineRegistry> Routines() {
  static const std::shared_ptr<const oracle::RoutineRegistry> registry = [] {
    auto r = std::make_shared<oracle::RoutineRegistry>();
    generated::RegisterAll(*r);
    return r;
  }();
  return registry;
}

const std::vector<std::pair<std::string, std::string>>& SchemaFiles() { return generated::SchemaFiles(); }

std::vector<std::string> SchemaTables() {
  std::vector<std::string> tables;
  for (const auto& [name, text] : SchemaFiles()) {
    std::vector<oracle::sql::Token> sig;
    for (auto& t : oracle::sql::Tokenize(text))
      if (t.Significant()) sig.push_back(std::move(t));
    for (size_t i = 1; i + 3 < sig.size(); ++i)
      if (sig[i].Is("TABLE") && (sig[i - 1].Is("CREATE") || sig[i - 1].Is("TEMPORARY")) && sig[i + 2].IsOp("."))
        tables.push_back(sig[i + 1].upper + "." + sig[i + 3].upper);
  }
  return tables;
}

namespace {

// The schema and the base rows on a session whose transaction the caller holds: one write of the
// file at the end instead of a sync after every statement.
void InstallSchemaIn(oracle::StandInSession& s, const Settings& settings) {
  for (const auto& [name, text] : SchemaFiles()) {
    try {
      s.ExecuteScript(text);
    } catch (const core::EDatabaseError& e) {
      throw core::EDatabaseError(name + ": " + e.Message(), e.NativeCode(), e.Statement());
    }
  }
  s.Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, RAMO_ATIVIDADE) "
         "VALUES (:1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', 'FRIG')",
         {settings.company});
  s.Exec("INSERT INTO VELKA.CONFIG_VELKA (ESTOQUE_ON_LINE, CONTROLA_NUMERACAO_PEDIDO, CALCULO_FATURAMENTO) "
         "VALUES (0, 0, 0)");
  s.Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, PERMITE_CLIENTE_DEV_ROMANEIO, VISUALIZAR_PEDIDOS) "
         "VALUES (:1, 'Usuário de Vendas', 0, 1)",
         {core::Variant(settings.user)});
}

// The accounts live in the catalog, written through the database's own connection, so they go in
// before the session's transaction takes the file.
void CreateAccounts(oracle::StandInDatabase& db, const Settings& settings) {
  db.CreateUser(settings.user, settings.password);
  db.CreateRole("VELKA_USER", settings.rolePassword);
}

}  // namespace

void InstallSchema(oracle::StandInDatabase& db, const Settings& settings) {
  CreateAccounts(db, settings);
  auto s = db.ConnectForBuilding("SYS");
  // All of it or nothing: a failed build leaves no half of a schema behind.
  db::Transaction transaction(*s);
  InstallSchemaIn(*s, settings);
  transaction.Commit();
}

std::shared_ptr<oracle::StandInDatabase> CreateFreshDatabase(const Settings& settings) {
  // The schema is built once per process and each caller gets a copy of its own: building it
  // takes thousands of times longer than copying the file.
  static std::mutex lock;
  static std::map<std::tuple<std::string, std::string, std::string, int>, std::shared_ptr<oracle::StandInDatabase>>
      prepared;
  std::lock_guard<std::mutex> hold(lock);
  auto& base = prepared[{settings.user, settings.password, settings.rolePassword, settings.company}];
  if (!base) {
    auto db = oracle::StandInDatabase::Open(":temp:", Routines());
    InstallSchema(*db, settings);
    base = db;
  }
  return oracle::StandInDatabase::OpenCopy(*base);
}

namespace {

namespace fs = std::filesystem;

// The demo file's stamp: being built, then complete in the same transaction as the demo data.
constexpr int64_t kDemoBuilding = 1;
constexpr int64_t kDemoComplete = 2;

const char* const kBuildInfix = ".new-";

void RemoveDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// Builds left behind by a process that was killed take the disk's space and nothing else.
void RemoveAbandonedBuilds(const fs::path& target) {
  std::error_code ec;
  std::string prefix = target.filename().string() + kBuildInfix;
  for (const auto& entry : fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // the file and its log files alike: <name>.new-<pid>-<n>[-wal|-shm]
    pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

// The demo file holds the outside services' passwords: only its owner reads it. Set on the build
// file and its log files before anything is written to them; SQLite gives the log files it makes
// later the mode of the database file.
void KeepToTheOwner(const std::string& build) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string file = build + suffix;
    if (::chmod(file.c_str(), 0600) != 0 && !(errno == ENOENT && *suffix))
      throw core::EDatabaseError("cannot make the demo database " + file + " private: " + std::strerror(errno));
  }
}

// Made whole under a name of its own and moved into place only then, so the demo file is either
// missing or complete, whenever the process dies.
void BuildDemoDatabase(const std::string& path, const Settings& settings, const DemoOptions& demo) {
  RemoveAbandonedBuilds(path);
  std::string build = path + kBuildInfix + std::to_string(::getpid()) + "-" + std::to_string(std::random_device()());
  try {
    {
      auto db = oracle::StandInDatabase::Open(build, Routines());
      KeepToTheOwner(build);
      if (demo.clock) db->SetClock(demo.clock);
      auto s = db->ConnectForBuilding("SYS");
      s->SetFileStamp(kDemoBuilding);
      CreateAccounts(*db, settings);
      DemoOptions o = demo;
      o.settings = settings;
      db::Transaction transaction(*s);
      InstallSchemaIn(*s, settings);
      generated::DemoAll(*s, o);
      s->SetFileStamp(kDemoComplete);
      transaction.Commit();
    }
    // The last connection folded its log into the file; a log left over would be lost in the move.
    if (::access((build + "-wal").c_str(), F_OK) == 0)
      throw core::EDatabaseError("the demo database " + build + " could not be completed: its log was left open");
    bool moved = false;
    try {
      moved = core::MoveIntoPlace(build, path, /*replace=*/false);
    } catch (const core::Exception& e) {
      throw core::EDatabaseError("cannot move the demo database into place: " + e.Message());
    }
    if (!moved) RemoveDatabaseFiles(build);  // another process built it first
  } catch (...) {
    RemoveDatabaseFiles(build);
    throw;
  }
}

// Every table of the schema files and the demo user: what a file built before the stamp has
// when its building ran to the end.
bool CompleteWithoutStamp(oracle::StandInDatabase& db, const Settings& settings) {
  if (!db.UserExists(settings.user)) return false;
  for (const auto& table : SchemaTables())
    if (!db.HasTable(table)) return false;
  return true;
}

void CheckDemoComplete(oracle::StandInDatabase& db, const Settings& settings) {
  int64_t stamp = db.ConnectTrusted("SYS")->FileStamp();
  if (stamp == kDemoComplete || (stamp == 0 && CompleteWithoutStamp(db, settings))) return;
  throw core::EDatabaseError("ORA-01122: database file failed verification check: " + db.Path() +
                                 " is a half-made demo database (its creation was interrupted); remove it and it "
                                 "is built afresh",
                             1122);
}

}  // namespace

std::shared_ptr<oracle::StandInDatabase> OpenDemoDatabase(const std::string& path, const Settings& settings,
                                                          const DemoOptions& demo) {
  if (::access(path.c_str(), F_OK) != 0) BuildDemoDatabase(path, settings, demo);
  auto db = oracle::StandInDatabase::Open(path, Routines());
  if (demo.clock) db->SetClock(demo.clock);
  CheckDemoComplete(*db, settings);
  return db;
}

std::unique_ptr<oracle::StandInDriver> MakeDriver() { return std::make_unique<oracle::StandInDriver>(Routines()); }

}  // namespace erpdb
