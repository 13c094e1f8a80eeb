#pragma once
// What makes a case over the small company cheap without changing what it runs: the company's rows
// written once a process into a database that each case copies into a file of its own, and the
// stand-in's translations of what the earlier cases ran handed to the next case's copy, as the
// server's sessions share them (a translation depends on the schema alone, and every copy has the
// same schema).
#include <map>
#include <memory>
#include <set>
#include <string>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/oracle/session.h"
#include "platform/oracle/stand_in.h"
#include "tests/stock_query/stock_screen_fixture.h"
#include "tests/support/sessao_repassada.h"

namespace ordertest {

// A copy of its own of the schema with `fixture` run on it, the company set, then `script` run, on
// the tests' clock: what StockCompany::Open and a script after it leave, committed.
inline std::shared_ptr<oracle::StandInDatabase> CopiaPreparada(const std::string& fixture, const std::string& script) {
  static std::map<std::string, std::shared_ptr<oracle::StandInDatabase>> preparadas;
  std::shared_ptr<oracle::StandInDatabase>& base = preparadas[fixture + '\0' + script];
  if (!base) {
    const erpdb::Settings cfg = erpdb::DefaultSettings();
    base = erpdb::CreateFreshDatabase(cfg);
    base->SetClock(std::make_shared<core::FixedClock>(stocktest::kAgora));
    std::unique_ptr<oracle::StandInSession> s = base->Connect(cfg.user, cfg.password);
    s->ExecuteScript(fixture);
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    s->ExecuteScript(script);
    s->Commit();
  }
  return oracle::StandInDatabase::OpenCopy(*base);
}

// The session the screens run on, noting the statements they send.
class SessaoAnotada : public testsupport::SessaoRepassada {
 public:
  using SessaoRepassada::SessaoRepassada;
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    textos_.insert(sql);
    return SessaoRepassada::Execute(sql, binds);
  }
  const std::set<std::string>& Textos() const { return textos_; }

 private:
  std::set<std::string> textos_;
};

// The translations the cases of this process made, by statement.
inline std::map<std::string, std::shared_ptr<const oracle::sql::Translation>>& Traducoes() {
  static std::map<std::string, std::shared_ptr<const oracle::sql::Translation>> traducoes;
  return traducoes;
}
inline void EntregaTraducoes(oracle::StandInDatabase& copia) {
  for (const auto& [texto, traducao] : Traducoes()) copia.ShareTranslation(texto, traducao);
}
inline void GuardaTraducoes(const oracle::StandInDatabase& copia, const std::set<std::string>& textos) {
  for (const std::string& texto : textos)
    if (auto traducao = copia.SharedTranslation(texto)) Traducoes().emplace(texto, std::move(traducao));
}

}  // namespace ordertest
