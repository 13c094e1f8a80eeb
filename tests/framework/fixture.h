#pragma once
// A fresh stand-in database behind the shared data module's "Data_Base" (the host's session
// adopted as DBSync leaves it), a driver for connections the forms open themselves, and the
// test driver answering dialogs and running modal forms.
#include <gtest/gtest.h>

#include <memory>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"
#include "tests/support/fresh_database.h"

namespace fwtest {

class DatabaseFixture : public ::testing::Test, protected testsupport::FreshDatabase {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }

  // Runs a statement on the host's session (fixture rows, checks).
  int64_t Exec(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->Exec(sql, values);
  }
  core::Variant Value(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->QueryValue(sql, values);
  }

  ui::testing::TestDriver ui;
};

}  // namespace fwtest
