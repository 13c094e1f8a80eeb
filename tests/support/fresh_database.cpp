/*
 * Builds the test database, its session, the default driver and the shared data module in that
 * order, then tears down the global parts. Settings() reads the database and cfg, so CreateOn has
 * to run before a module is built from them.
 */
#include "tests/support/fresh_database.h"

#include "platform/core/clock.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "spine/life_cycle.h"

namespace testsupport {

void FreshDatabase::Open() {
  Create();
  InstallDriver();
  CreateModule();
  Adopt(*session);
}

void FreshDatabase::Create() { CreateOn(erpdb::CreateFreshDatabase(erpdb::DefaultSettings())); }

void FreshDatabase::CreateOn(std::shared_ptr<oracle::StandInDatabase> copy) {
  cfg = erpdb::DefaultSettings();
  database = std::move(copy);
  session = database->Connect(cfg.user, cfg.password);
}

void FreshDatabase::InstallDriver() {
  driver = erpdb::MakeDriver();
  db::TDatabase::SetDefaultDriver(driver.get());
}

void FreshDatabase::CreateModule(spine::ConnectionSettings settings) {
  module = ui::CreateForm<spine::TDataModule_Library>(nullptr, std::move(settings), "/nonexistent-host-folder");
  spine::DataModule_Library = module;
}

void FreshDatabase::Adopt(oracle::Session& handle) { module->Database1.SetHandle(&handle); }

void FreshDatabase::FixClock(core::TDateTime now) {
  database->SetClock(std::make_shared<core::FixedClock>(now));
  core::SetClock(std::make_shared<core::FixedClock>(now));
}

void FreshDatabase::Close() {
  // The global pointer is cleared before the module is freed, so it does not dangle. The driver is
  // unregistered while the object still owns it; a clock given to the database stays there.
  spine::DataModule_Library = nullptr;
  ui::TComponent::Free(module);
  module = nullptr;
  db::TDatabase::SetDefaultDriver(nullptr);
  core::SetClock(nullptr);
}

spine::ConnectionSettings FreshDatabase::Settings() const {
  return {database->Path(), cfg.user, cfg.password, cfg.rolePassword};
}

}  // namespace testsupport
