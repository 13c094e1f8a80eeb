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
  void Open(const char* fixture = kFixture) {
    Create();
    FixClock(kAgora);
    InstallDriver();
    session->ExecuteScript(fixture);
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    CreateModule();
    Adopt(*session);
  }
};

}  // namespace stocktest
