#pragma once
// The hand-computed company of stock_fixture.h behind the library's shared database, as DBSync
// leaves it, on a fixed clock: what the screen tests, headless or in a real window, start from.
#include <memory>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "tests/stock_query/stock_fixture.h"

namespace stocktest {

inline const core::TDateTime kAgora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);

struct StockCompany {
  void Open(const char* fixture = kFixture) {
    cfg = erpdb::DefaultSettings();
    database = erpdb::CreateFreshDatabase(cfg);
    database->SetClock(std::make_shared<core::FixedClock>(kAgora));
    core::SetClock(std::make_shared<core::FixedClock>(kAgora));
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = database->Connect(cfg.user, cfg.password);
    session->ExecuteScript(fixture);
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
  }
  void Close() {
    spine::DataModule_Library = nullptr;
    ui::TComponent::Free(module);
    db::TDatabase::SetDefaultDriver(nullptr);
    core::SetClock(nullptr);
  }

  erpdb::Settings cfg;
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
};

}  // namespace stocktest
