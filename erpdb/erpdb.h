#pragma once
// The ERP database stand-in: the schema, the server routines and demo data on the Oracle
// stand-in (see platform/oracle/stand_in.h for sessions and how to add tables and routines).
//
//   erpdb::Settings cfg = erpdb::DefaultSettings();
//   auto db = erpdb::CreateFreshDatabase(cfg);        // temporary file, removed with the object
//   auto s = db->Connect(cfg.user, cfg.password);     // an oracle::StandInSession
//   s->Execute("SET ROLE VELKA_USER IDENTIFIED BY " + cfg.rolePassword, ...) is what a client does.
//   erpdb::MakeDriver()->Connect({{"SERVER NAME", db->Path()}, {"USER NAME", cfg.user},
//                                 {"PASSWORD", cfg.password}});
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/oracle/stand_in.h"

namespace erpdb {

// The accounts of a stand-in database. The passwords are settings: the environment
// (ERPDB_USER, ERPDB_PASSWORD, ERPDB_ROLE_PASSWORD) or the demo installation's values.
struct Settings {
  std::string user;
  std::string password;
  std::string rolePassword;  // of the role VELKA_USER
  int company = 1;
};
Settings DefaultSettings();

// Passed to the demo data files: a seed and a size, so a demo is the same every time.
struct DemoOptions {
  unsigned seed = 1;
  int size = 1;  // 1 = a small company; larger values scale the row counts
  Settings settings;
  // The server's clock, set before the demo is made: the demo's dates follow it.
  std::shared_ptr<core::Clock> clock;
};

// Every server routine of the erpdb/routines files.
std::shared_ptr<const oracle::RoutineRegistry> Routines();
// The schema files in file-name order: (file name, Oracle DDL).
const std::vector<std::pair<std::string, std::string>>& SchemaFiles();
// The tables the schema files create ("VELKA_VEN.PEDIDO"), in file order.
std::vector<std::string> SchemaTables();
// Runs the schema files and creates the accounts and the base rows (one company, its user).
void InstallSchema(oracle::StandInDatabase& db, const Settings& settings);

// A new database with the schema and base rows, in a temporary file removed with the object.
std::shared_ptr<oracle::StandInDatabase> CreateFreshDatabase(const Settings& settings = DefaultSettings());
// Opens the demo database file. A missing file is built with the schema, base rows and the demo data
// of erpdb/demo, whole or not at all; a half-made one (its building interrupted) is refused.
std::shared_ptr<oracle::StandInDatabase> OpenDemoDatabase(const std::string& path,
                                                          const Settings& settings = DefaultSettings(),
                                                          const DemoOptions& demo = {});
// A driver whose sessions know every erpdb routine.
std::unique_ptr<oracle::StandInDriver> MakeDriver();

}  // namespace erpdb
