#pragma once
// The dataset layer's database on a fresh copy of the ERP stand-in, logged in as the demo user.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/erpdb.h"
#include "platform/db/database.h"

struct StandInDatabaseTest : ::testing::Test {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> server = erpdb::CreateFreshDatabase(cfg);
  std::unique_ptr<oracle::StandInDriver> driver = erpdb::MakeDriver();
  db::TDatabase database{"Database1"};

  void SetUp() override {
    database.SetDatabaseName("Data_Base");
    database.SetDriver(driver.get());
    database.Params().SetText("SERVER NAME=" + server->Path() + "\nUSER NAME=" + cfg.user + "\nPASSWORD=" +
                              cfg.password);
  }
};
