#pragma once
// A fresh stand-in database behind the shared data module's "Data_Base" (the host's session
// adopted as DBSync leaves it), a driver for connections the forms open themselves, and the
// test driver answering dialogs and running modal forms.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/erpdb.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"

namespace fwtest {

class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = erpdb::DefaultSettings();
    database = erpdb::CreateFreshDatabase(cfg);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = database->Connect(cfg.user, cfg.password);
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
  }
  void TearDown() override {
    spine::DataModule_Library = nullptr;
    ui::TComponent::Free(module);
    db::TDatabase::SetDefaultDriver(nullptr);
  }

  // Runs a statement on the host's session (fixture rows, checks).
  int64_t Exec(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->Exec(sql, values);
  }
  core::Variant Value(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->QueryValue(sql, values);
  }

  erpdb::Settings cfg;
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
  ui::testing::TestDriver ui;
};

}  // namespace fwtest
