#pragma once
// The shared session with a fault at the first statement holding `alvo` (or at the commit, when
// `alvo` is "COMMIT"): what a full tablespace or a lost transaction does to a write.
#include <memory>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/oracle/session.h"
#include "tests/support/sessao_repassada.h"

namespace ordertest {

class SessaoComFalha : public testsupport::SessaoRepassada {
 public:
  using SessaoRepassada::SessaoRepassada;
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    if (!alvo.empty() && sql.find(alvo) != std::string::npos) throw core::EDatabaseError("ORA-01653: unable to extend table", 1653);
    return SessaoRepassada::Execute(sql, binds);
  }
  void Commit() override {
    if (alvo == "COMMIT" && InTransaction()) throw core::EDatabaseError("ORA-02091: transaction rolled back", 2091);
    SessaoRepassada::Commit();
  }
  std::string alvo;
};

}  // namespace ordertest
