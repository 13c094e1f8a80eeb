#pragma once
// A fresh stand-in ERP database behind the library's shared data module, as DBSync leaves it: the
// module's Database1 works on the host's session (the demo user's), and the stand-in's driver
// serves the connections that database components open by themselves.
//
// Open() does all of it. A fixture that puts rows on the host's session first, wraps the session
// or the driver, or lets the library adopt the session itself, calls the steps one by one.
// Close() frees the module and puts the program's default driver and clock back; the database
// and its sessions go with the object, after whatever a fixture built on them.
#include <memory>

#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "spine/data_module.h"

namespace testsupport {

struct FreshDatabase {
  void Open();
  // The database with the demo accounts, and the host's session on it.
  void Create();
  // The same on `copy`, a database of the caller's own (a copy of one prepared once, say).
  void CreateOn(std::shared_ptr<oracle::StandInDatabase> copy);
  // The stand-in's driver as the default of every database component.
  void InstallDriver();
  // The shared data module, as spine::DataModule_Library, built with `settings`; it works on no
  // session until one is adopted.
  void CreateModule(spine::ConnectionSettings settings);
  void CreateModule() { CreateModule(Settings()); }
  // The module's Database1 works on `handle`: the host's session, or a wrapper of it.
  void Adopt(oracle::Session& handle);
  // The server's clock (SYSDATE) and the program's, both fixed at `now`.
  void FixClock(core::TDateTime now);
  void Close();

  // What the module is built with: the database and its demo accounts.
  spine::ConnectionSettings Settings() const;

  erpdb::Settings cfg;
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;  // the host application's
  spine::TDataModule_Library* module = nullptr;
};

}  // namespace testsupport
