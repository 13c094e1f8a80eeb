#pragma once
// A copy of a demo database (built once by erpsql --demo-size N) with the library on one session,
// for the benchmarks that time a form at a real company's size; and a plain SQLite connection to
// the same copy for their floors. The demo is named by the first argument or by ERP_DEMO.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"

// The demo file the run is given; exits with a usage line without one.
inline std::string DemoFile(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') return argv[i];
  if (const char* e = std::getenv("ERP_DEMO")) return e;
  std::fprintf(stderr, "usage: %s DEMO.db (made by erpsql --db DEMO.db --demo-size N --clock '2026-03-10 10:00:00')\n",
               argv[0]);
  std::exit(2);
}

struct DemoBench {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  const core::TDateTime agora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);
  std::string path;
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
  ui::testing::TestDriver ui;
  sqlite3* plain = nullptr;  // the floor's connection

  explicit DemoBench(const std::string& demo)
      : path(std::filesystem::temp_directory_path() / ("demo_bench_" + std::to_string(::getpid()) + ".db")) {
    RemoveAtExit(path);
    std::filesystem::copy_file(demo, path, std::filesystem::copy_options::overwrite_existing);
    auto relogio = std::make_shared<core::FixedClock>(agora);
    core::SetClock(relogio);
    erpdb::DemoOptions opcoes;
    opcoes.settings = cfg;
    opcoes.clock = relogio;
    database = erpdb::OpenDemoDatabase(path, cfg, opcoes);
    database->SetClock(relogio);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = database->Connect(cfg.user, cfg.password);
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    if (sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path);
    sqlite3_busy_timeout(plain, 10000);
    // The stand-in's column triggers call these; a plain write has nothing to convert or refuse.
    sqlite3_create_function(plain, "ora_fit", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 0); }, nullptr, nullptr);
    sqlite3_create_function(plain, "ora_conv", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_value(c, v[0]); }, nullptr,
                            nullptr);
  }
  DemoBench(const DemoBench&) = delete;
  DemoBench& operator=(const DemoBench&) = delete;
  // Never torn down before the exit: the copy goes then.
  static void RemoveAtExit(const std::string& p) {
    static std::vector<std::string>* files = [] {
      auto* v = new std::vector<std::string>;
      std::atexit([] {
        for (const std::string& a : *files)
          for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(a + suffix);
      });
      return v;
    }();
    files->push_back(p);
  }

  // ---- the floor's plain statements ----
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(plain, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(m + "\n" + sql);
    }
  }
  // The first column of every row, as integers.
  std::vector<int64_t> Keys(const std::string& sql, const std::vector<int64_t>& binds = {}) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(plain, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(plain)) + "\n" + sql);
    for (size_t i = 0; i < binds.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i) + 1, binds[i]);
    std::vector<int64_t> v;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) v.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(plain)) + "\n" + sql);
    return v;
  }
};
