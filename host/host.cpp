#include "host/host.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "erpdb/erpdb.h"
#include "host/demo_services.h"
#include "host/progress.h"
#include "host/session_setup.h"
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
  // Beside the program, as installed, or in the build tree's library folder.
  static std::vector<std::string> Candidates() {
    fs::path dir = ProgramFolder();
    std::vector<std::string> out;
    for (const fs::path& p : {dir / kLibraryFile, dir / ".." / "library" / kLibraryFile})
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

// The server's clock moved from another one, for the library's clock check.
class OffsetClock : public core::Clock {
 public:
  OffsetClock(std::shared_ptr<const core::Clock> base, int seconds) : base_(std::move(base)), days_(seconds / 86400.0) {}
  core::TDateTime Now() const override { return base_->Now() + days_; }

 private:
  std::shared_ptr<const core::Clock> base_;
  double days_;
};

// The server's clock the options ask for; nullptr: the machine's.
std::shared_ptr<core::Clock> ServerClock(const HostOptions& options) {
  if (!options.clock.empty()) {
    std::optional<core::TDateTime> t = core::ParseClockText(options.clock);
    if (!t) throw std::runtime_error("invalid --clock value: " + options.clock);
    // Fixed, so that what a run shows can be checked from outside.
    return std::make_shared<core::FixedClock>(*t + options.clockOffset / 86400.0);
  }
  if (options.clockOffset != 0) return std::make_shared<OffsetClock>(std::make_shared<core::SystemClock>(), options.clockOffset);
  return nullptr;
}

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the password file " + path);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

struct Credentials {
  std::string user, password;
};

Credentials LoginOf(const HostOptions& options, const erpdb::Settings& demo) {
  Credentials c{options.user.empty() ? demo.user : options.user, {}};
  const char* fromEnvironment = std::getenv(kPasswordVariable);
  if (!options.password.empty())
    c.password = options.password;
  else if (!options.passwordFile.empty())
    c.password = FirstLineOf(options.passwordFile);
  else if (fromEnvironment && *fromEnvironment)
    c.password = fromEnvironment;
  else if (options.user.empty())
    c.password = demo.password;
  return c;
}

// A failed first run removes what it made, so that the next run builds the database afresh
// instead of tripping over a half-made one.
void CreateDemoDatabase(const fs::path& path, const erpdb::Settings& settings, std::shared_ptr<core::Clock> clock,
                        int size) {
  erpdb::DemoOptions demo;
  demo.clock = std::move(clock);
  demo.size = size;
  try {
    erpdb::OpenDemoDatabase(path.string(), settings, demo);
  } catch (...) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(path.string() + suffix), ec);
    throw;
  }
}

void SetOrUnset(const char* name, const std::string& value) {
  // The host decides these; a value left in the environment by someone else does not count.
  if (value.empty())
    ::unsetenv(name);
  else
    ::setenv(name, value.c_str(), 1);
}

}  // namespace

// What the library reads when it loads, so it must be set before the library is loaded.
void SetLibraryEnvironment(const HostOptions& options) {
  if (options.offscreen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  SetOrUnset("ERP_VIEW_SCREENSHOT", options.screenshot.empty() ? "" : fs::absolute(options.screenshot).string());
  SetOrUnset("ERP_VIEW_DUMP_TEXT", options.dumpText ? "1" : "");
  SetOrUnset("ERP_VIEW_SCRIPT", options.script.empty() ? "" : fs::absolute(options.script).string());
  SetOrUnset(core::kFixedClockVariable, options.clock);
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

void CreateDemoDatabaseFolder(const std::filesystem::path& folder) {
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create the folder " + folder.string() + ": " + std::strerror(errno));
}

void RunHost(const HostOptions& options) {
  SetLibraryEnvironment(options);
  std::shared_ptr<core::Clock> serverClock = ServerClock(options);
  if (!options.script.empty() && !fs::is_regular_file(options.script))
    throw std::runtime_error("script file not found: " + options.script);

  erpdb::Settings demo = erpdb::DefaultSettings();
  fs::path database = options.database.empty() ? fs::path(DefaultDemoDatabasePath()) : fs::path(options.database);
  // The demo (the default database, or one this run creates) gets the doubles of the outside
  // services; a database of the user's own is left with its own settings.
  const bool demoDatabase = options.database.empty() || !fs::exists(database);
  if (!fs::exists(database)) {
    if (options.database.empty())
      CreateDemoDatabaseFolder(database.parent_path());
    else if (!fs::is_directory(fs::absolute(database).parent_path()))
      throw std::runtime_error("no folder for the database file " + options.database);
    ProgressWindow progress(ShowsWindows(options, [](const char* name) -> const char* { return std::getenv(name); }),
                            "Criando o banco de dados de demonstração em " + database.string() + "...");
    CreateDemoDatabase(database, demo, serverClock, options.demoSize);
  } else if (options.database.empty()) {
    erpdb::OpenDemoDatabase(database.string(), demo);  // refuses a demo file whose building was interrupted
  }
  Credentials login = LoginOf(options, demo);

  std::unique_ptr<oracle::StandInDriver> driver = erpdb::MakeDriver();
  if (serverClock) driver->DatabaseFor(database.string())->SetClock(serverClock);
  std::unique_ptr<oracle::Session> session =
      driver->Connect({{"SERVER NAME", database.string()}, {"USER NAME", login.user}, {"PASSWORD", login.password}});
  PrepareSession(*session, demo.rolePassword, 1);

  // Loaded before the rows are written: a library that cannot load never needs them.
  Library library;
  SessionRows rows(*session, SessionParameters(database.string(), login.user, login.password));
  std::optional<DemoServices> services;
  if (demoDatabase) services.emplace(*session, 1, (fs::absolute(database).parent_path() / "servicos.log").string());
  // The ERP application tears the library down before it unloads it, also after a failure. What
  // the library threw is told again in the host's own type: its code goes with the library.
  std::optional<std::string> failure;
  try {
    library.DBSync(0, session.get(), 0);
    library.ConsultaEstoqueVendas(0, 1);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "the library failed with an unknown error";
  }
  try {
    library.LibExit();
  } catch (const std::exception& e) {
    if (!failure) failure = e.what();
  }
  if (failure) throw std::runtime_error(*failure);
}

}  // namespace host
