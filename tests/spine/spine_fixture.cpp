#include "tests/spine/spine_fixture.h"

#include "platform/db/database.h"

namespace spine::testing {

int StatementLog::CountStarting(const std::string& prefix) const {
  int n = 0;
  for (const std::string& s : statements) n += s.rfind(prefix, 0) == 0;
  return n;
}

std::unique_ptr<oracle::Session> RecordingDriver::Connect(const std::map<std::string, std::string>& params) {
  connections.push_back(params);
  std::unique_ptr<oracle::Session> inner = inner_.Connect(params);
  // The plain pointer is taken before the move below leaves inner empty; a session of another type
  // is recorded as null.
  sessions.push_back(dynamic_cast<oracle::StandInSession*>(inner.get()));
  return std::make_unique<RecordingSession>(std::move(inner), log);
}

void SpineDb::SetUp() {
  erp_.Create();
  erp_.InstallDriver();
  driver_ = std::make_unique<RecordingDriver>(*erp_.driver);
  db::TDatabase::SetDefaultDriver(driver_.get());
  recorder_ = std::make_unique<RecordingSession>(*erp_.session, log_);
  ui_ = std::make_unique<ui::testing::TestDriver>();
  erp_.CreateModule();
  erp_.Adopt(*recorder_);
}

void SpineDb::TearDown() {
  // Closed first, while the recording session and driver it was given still exist.
  erp_.Close();
  ui_.reset();
  recorder_.reset();
  admin_.reset();
  driver_.reset();
}

oracle::StandInSession& SpineDb::Admin() {
  if (!admin_) admin_ = erp_.database->ConnectTrusted("SYS");
  return *admin_;
}

}  // namespace spine::testing
