#pragma once
// A fresh stand-in ERP database with the library's data module working on a host session, and a
// record of every statement that reaches the database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/oracle/stand_in.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "tests/support/fresh_database.h"
#include "tests/support/sessao_repassada.h"

namespace spine::testing {

// Every statement run on a session, in order (the text as sent).
struct StatementLog {
  std::vector<std::string> statements;
  void Clear() { statements.clear(); }
  // How many statements begin with the text.
  int CountStarting(const std::string& prefix) const;
};

// Passes everything to the session underneath and writes each statement to the log.
class RecordingSession : public testsupport::SessaoRepassada {
 public:
  RecordingSession(oracle::Session& inner, StatementLog& log) : SessaoRepassada(inner), log_(log) {}
  RecordingSession(std::unique_ptr<oracle::Session> owned, StatementLog& log)
      : SessaoRepassada(*owned), owned_(std::move(owned)), log_(log) {}
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    log_.statements.push_back(sql);
    return SessaoRepassada::Execute(sql, binds);
  }

 private:
  std::unique_ptr<oracle::Session> owned_;
  StatementLog& log_;
};

// Connections the database component opens by itself: recorded, and kept for the test to look at.
class RecordingDriver : public oracle::Driver {
 public:
  explicit RecordingDriver(oracle::Driver& inner) : inner_(inner) {}
  std::unique_ptr<oracle::Session> Connect(const std::map<std::string, std::string>& params) override;
  StatementLog log;
  std::vector<std::map<std::string, std::string>> connections;  // the parameters of each
  std::vector<oracle::StandInSession*> sessions;                // alive while the component holds them

 private:
  oracle::Driver& inner_;
};

class SpineDb : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The settings the data module was built with (the demo accounts of the database).
  ConnectionSettings Settings() const { return erp_.Settings(); }
  // A session of the database's administrator, for fixture rows.
  oracle::StandInSession& Admin();
  oracle::SessionState& HostState() { return erp_.session->State(); }

  testsupport::FreshDatabase erp_;  // the module works on the host's session through recorder_
  std::unique_ptr<RecordingDriver> driver_;
  StatementLog log_;  // what ran on the host's session
  std::unique_ptr<RecordingSession> recorder_;
  std::unique_ptr<ui::testing::TestDriver> ui_;

 private:
  std::unique_ptr<oracle::StandInSession> admin_;
};

}  // namespace spine::testing
