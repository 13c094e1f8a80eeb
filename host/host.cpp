#include "host/host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/oracle/session.h"
#include "spine/estoquevendas.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr const char* kLibraryFile = "libestoquevendas.so";

fs::path ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// The library as the host loads it: dlopen, the three entry points, dlclose.
class Library {
 public:
  Library() {
    std::string tried;
    for (const std::string& candidate : Candidates()) {
      handle_ = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle_) break;
      tried += "\n  " + candidate + ": " + ::dlerror();
    }
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + kLibraryFile + tried);
    DBSync = Entry<DBSyncProc>("DBSync");
    ConsultaEstoqueVendas = Entry<Ex_F_ConsultaEstoqueVendasProc>("Ex_F_ConsultaEstoqueVendas");
    LibExit = Entry<LibExitProc>("LibExit");
  }
  ~Library() {
    if (handle_) ::dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  DBSyncProc DBSync = nullptr;
  Ex_F_ConsultaEstoqueVendasProc ConsultaEstoqueVendas = nullptr;
  LibExitProc LibExit = nullptr;

 private:
  // Beside the program, as installed, or in the build tree's spine folder.
  static std::vector<std::string> Candidates() {
    fs::path dir = ProgramFolder();
    std::vector<std::string> out;
    for (const fs::path& p : {dir / kLibraryFile, dir / ".." / "spine" / kLibraryFile})
      if (fs::exists(p)) out.push_back(p.string());
    out.push_back(kLibraryFile);  // the loader's search path
    return out;
  }
  template <class F> F Entry(const char* name) {
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) throw std::runtime_error(std::string(kLibraryFile) + " has no entry point " + name);
    return reinterpret_cast<F>(symbol);
  }
  void* handle_ = nullptr;
};

// The connection parameters the ERP application hands to the library, in this order.
std::vector<std::pair<std::string, std::string>> SessionParameters(const std::string& database,
                                                                   const std::string& user,
                                                                   const std::string& password) {
  return {
      {"SERVER NAME", database}, {"USER NAME", user}, {"PASSWORD", password},
      {"LANGUAGE", "1"},         {"DEFAULT COMPANY", "1"},
  };
}

void WriteSessionRows(oracle::Session& session, const std::vector<std::pair<std::string, std::string>>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    oracle::Binds binds{{"NAME", core::Variant("*BDE*" + params[i].first)},
                        {"C_VALUE", core::Variant(params[i].second)},
                        {"N_VALUE", core::Variant(static_cast<int64_t>(i + 1))}};
    session.Execute("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
                    binds);
  }
}

// The ERP application prepares its own session (role, NLS, company); the library takes it as it is.
void PrepareSession(oracle::Session& session, const std::string& rolePassword, int company) {
  oracle::Binds none;
  if (!rolePassword.empty()) session.Execute("SET ROLE VELKA_USER IDENTIFIED BY \"" + rolePassword + "\"", none);
  session.Execute("BEGIN VELKA.SET_NLS_PARAMETERS; END;", none);
  oracle::Binds binds{{"empresa", core::Variant(static_cast<double>(company))}};
  session.Execute("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;", binds);
}

// A failed first run removes what it made, so that the next run builds the database afresh
// instead of tripping over a half-made one.
void CreateDemoDatabase(const fs::path& path, const erpdb::Settings& settings) {
  fs::create_directories(path.parent_path());
  try {
    erpdb::OpenDemoDatabase(path.string(), settings);
  } catch (...) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(path.string() + suffix), ec);
    throw;
  }
}

}  // namespace

// What the library's view reads when it starts, so it must be set before the library is loaded.
void SetViewEnvironment(const HostOptions& options) {
  if (options.offscreen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The host decides these; a value left in the environment by someone else does not count.
  if (options.screenshot.empty())
    ::unsetenv("ERP_VIEW_SCREENSHOT");
  else
    ::setenv("ERP_VIEW_SCREENSHOT", fs::absolute(options.screenshot).c_str(), 1);
  if (options.dumpText)
    ::setenv("ERP_VIEW_DUMP_TEXT", "1", 1);
  else
    ::unsetenv("ERP_VIEW_DUMP_TEXT");
}

std::string DefaultDemoDatabasePath() {
  fs::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    throw std::runtime_error("no HOME folder for the demo database; name one with --db FILE");
  }
  return (base / "estoquevendas" / "demo.db").string();
}

void RunHost(const HostOptions& options) {
  SetViewEnvironment(options);
  std::optional<core::TDateTime> serverClock;
  if (!options.clock.empty()) {
    serverClock = ParseServerClock(options.clock);
    if (!serverClock) throw std::runtime_error("invalid --clock value: " + options.clock);
  }

  erpdb::Settings demo = erpdb::DefaultSettings();
  std::string database = options.database;
  if (database.empty()) {
    database = DefaultDemoDatabasePath();
    if (!fs::exists(database)) CreateDemoDatabase(database, demo);
  } else if (!fs::exists(database)) {
    throw std::runtime_error("database file not found: " + database);
  }
  std::string user = options.user.empty() ? demo.user : options.user;
  std::string password = options.user.empty() && options.password.empty() ? demo.password : options.password;

  std::unique_ptr<oracle::StandInDriver> driver = erpdb::MakeDriver();
  // A clock that stands still, so that what the first screen shows can be checked from outside.
  if (serverClock) driver->DatabaseFor(database)->SetClock(std::make_shared<core::FixedClock>(*serverClock));
  std::unique_ptr<oracle::Session> session =
      driver->Connect({{"SERVER NAME", database}, {"USER NAME", user}, {"PASSWORD", password}});
  PrepareSession(*session, demo.rolePassword, 1);
  WriteSessionRows(*session, SessionParameters(database, user, password));

  Library library;
  library.DBSync(0, session.get(), 0);
  try {
    library.ConsultaEstoqueVendas(0, 1);
  } catch (...) {
    library.LibExit();  // the ERP application tears the library down before it unloads it
    throw;
  }
  library.LibExit();
}

}  // namespace host
