#pragma once
// A fresh copy of the prepared ERP stand-in and the demo user's session on it, for a fixture to
// hold beside its own rows.
#include <memory>

#include "erpdb/erpdb.h"

namespace erpdbtest {

struct SessaoDemo {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db = erpdb::CreateFreshDatabase(cfg);
  std::unique_ptr<oracle::StandInSession> s = db->Connect(cfg.user, cfg.password);
};

}  // namespace erpdbtest
