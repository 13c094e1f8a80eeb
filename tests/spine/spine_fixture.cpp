#include "tests/spine/spine_fixture.h"

#include "platform/db/database.h"
#include "platform/ui/forms.h"

namespace spine::testing {

int StatementLog::CountStarting(const std::string& prefix) const {
  int n = 0;
  for (const std::string& s : statements) n += s.rfind(prefix, 0) == 0;
  return n;
}

std::unique_ptr<oracle::Session> RecordingDriver::Connect(const std::map<std::string, std::string>& params) {
  connections.push_back(params);
  std::unique_ptr<oracle::Session> inner = inner_.Connect(params);
  sessions.push_back(dynamic_cast<oracle::StandInSession*>(inner.get()));
  return std::make_unique<RecordingSession>(std::move(inner), log);
}

void SpineDb::SetUp() {
  cfg_ = erpdb::DefaultSettings();
  db_ = erpdb::CreateFreshDatabase(cfg_);
  standInDriver_ = erpdb::MakeDriver();
  driver_ = std::make_unique<RecordingDriver>(*standInDriver_);
  db::TDatabase::SetDefaultDriver(driver_.get());
  host_ = db_->Connect(cfg_.user, cfg_.password);
  recorder_ = std::make_unique<RecordingSession>(*host_, log_);
  ui_ = std::make_unique<ui::testing::TestDriver>();
  module_ = ui::CreateForm<TDataModule_Library>(nullptr, Settings(), "/nonexistent-host-folder");
  module_->Database1.SetHandle(recorder_.get());
}

void SpineDb::TearDown() {
  ui::TComponent::Free(module_);
  ui_.reset();
  db::TDatabase::SetDefaultDriver(nullptr);
  recorder_.reset();
  host_.reset();
  admin_.reset();
  driver_.reset();
  standInDriver_.reset();
  db_.reset();
}

ConnectionSettings SpineDb::Settings() const { return {db_->Path(), cfg_.user, cfg_.password, cfg_.rolePassword}; }

oracle::StandInSession& SpineDb::Admin() {
  if (!admin_) admin_ = db_->ConnectTrusted("SYS");
  return *admin_;
}

}  // namespace spine::testing
