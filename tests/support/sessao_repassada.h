#pragma once
// A session that hands every call to another one: the base of the test doubles that watch some
// statements or make some calls fail, each overriding only what it watches.
#include <memory>
#include <string>

#include "platform/oracle/session.h"

namespace testsupport {

class SessaoRepassada : public oracle::Session {
 public:
  explicit SessaoRepassada(oracle::Session& s) : s_(s) {}
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    return s_.Execute(sql, binds);
  }
  int64_t RowsAffected() const override { return s_.RowsAffected(); }
  bool InTransaction() const override { return s_.InTransaction(); }
  void StartTransaction() override { s_.StartTransaction(); }
  void Commit() override { s_.Commit(); }
  void Rollback() override { s_.Rollback(); }
  std::string UserName() const override { return s_.UserName(); }
  oracle::Driver* ServerDriver() override { return s_.ServerDriver(); }
  uint64_t DataVersion() override { return s_.DataVersion(); }

 private:
  oracle::Session& s_;
};

}  // namespace testsupport
