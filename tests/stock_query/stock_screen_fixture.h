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
#include "tests/support/fresh_database.h"

namespace stocktest {

inline const core::TDateTime kAgora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);

struct StockCompany : testsupport::FreshDatabase {
  void Open(const char* fixture = kFixture) { OpenOn(erpdb::CreateFreshDatabase(erpdb::DefaultSettings()), fixture); }
  // The company over `copy`, a database of its own; `fixture` (when given) run on it first.
  void OpenOn(std::shared_ptr<oracle::StandInDatabase> copy, const char* fixture) {
    CreateOn(std::move(copy));
    FixClock(kAgora);
    InstallDriver();
    if (fixture) session->ExecuteScript(fixture);
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    CreateModule();
    Adopt(*session);
  }
};

}  // namespace stocktest
