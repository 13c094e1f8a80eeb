#pragma once
// The shared session with a fault at the first statement holding `alvo` (or at the commit, when
// `alvo` is "COMMIT"): what a full tablespace or a lost transaction does to a write.
#include <memory>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/oracle/session.h"

namespace ordertest {

class SessaoComFalha : public oracle::Session {
 public:
  explicit SessaoComFalha(oracle::Session& s) : s_(s) {}
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    if (!alvo.empty() && sql.find(alvo) != std::string::npos) throw core::EDatabaseError("ORA-01653: unable to extend table", 1653);
    return s_.Execute(sql, binds);
  }
  int64_t RowsAffected() const override { return s_.RowsAffected(); }
  bool InTransaction() const override { return s_.InTransaction(); }
  void StartTransaction() override { s_.StartTransaction(); }
  void Commit() override {
    if (alvo == "COMMIT" && s_.InTransaction()) throw core::EDatabaseError("ORA-02091: transaction rolled back", 2091);
    s_.Commit();
  }
  void Rollback() override { s_.Rollback(); }
  std::string UserName() const override { return s_.UserName(); }
  std::string alvo;

 private:
  oracle::Session& s_;
};

}  // namespace ordertest
