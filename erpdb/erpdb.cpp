#include "erpdb/erpdb.h"

#include <cstdlib>

#include "platform/core/exceptions.h"

namespace erpdb {

namespace generated {
const std::vector<std::pair<std::string, std::string>>& SchemaFiles();
void RegisterAll(oracle::RoutineRegistry& r);
void DemoAll(oracle::StandInSession& s, const DemoOptions& o);
}  // namespace generated

namespace {
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
}  // namespace

Settings DefaultSettings() {
  Settings s;
  // Values of the demo installation; a real one sets the environment.
  s.user = Env("ERPDB_USER", "VENDAS");
  s.password = Env("ERPDB_PASSWORD", "vendas.demo");
  s.rolePassword = Env("ERPDB_ROLE_PASSWORD", "velka.role.demo");
  return s;
}

std::shared_ptr<const oracle::RoutineRegistry> Routines() {
  static const std::shared_ptr<const oracle::RoutineRegistry> registry = [] {
    auto r = std::make_shared<oracle::RoutineRegistry>();
    generated::RegisterAll(*r);
    return r;
  }();
  return registry;
}

const std::vector<std::pair<std::string, std::string>>& SchemaFiles() { return generated::SchemaFiles(); }

void InstallSchema(oracle::StandInDatabase& db, const Settings& settings) {
  auto s = db.ConnectTrusted("SYS");
  for (const auto& [name, text] : SchemaFiles()) {
    try {
      s->ExecuteScript(text);
    } catch (const core::EDatabaseError& e) {
      throw core::EDatabaseError(name + ": " + e.Message(), e.NativeCode(), e.Statement());
    }
  }
  db.CreateUser(settings.user, settings.password);
  db.CreateRole("VELKA_USER", settings.rolePassword);
  s->Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, RAMO_ATIVIDADE) "
          "VALUES (:1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', 'FRIG')",
          {settings.company});
  s->Exec("INSERT INTO VELKA.CONFIG_VELKA (ESTOQUE_ON_LINE, CONTROLA_NUMERACAO_PEDIDO, CALCULO_FATURAMENTO) "
          "VALUES (0, 0, 0)");
  s->Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, PERMITE_CLIENTE_DEV_ROMANEIO, VISUALIZAR_PEDIDOS) "
          "VALUES (:1, 'Usuário de Vendas', 0, 1)",
          {core::Variant(settings.user)});
}

std::shared_ptr<oracle::StandInDatabase> CreateFreshDatabase(const Settings& settings) {
  auto db = oracle::StandInDatabase::Open(":temp:", Routines());
  InstallSchema(*db, settings);
  return db;
}

std::shared_ptr<oracle::StandInDatabase> OpenDemoDatabase(const std::string& path, const Settings& settings,
                                                          const DemoOptions& demo) {
  auto db = oracle::StandInDatabase::Open(path, Routines());
  if (demo.clock) db->SetClock(demo.clock);
  auto s = db->ConnectTrusted("SYS");
  bool empty = s->QueryValue("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'VELKA_FIS.EMPRESA'").AsInteger() == 0;
  if (empty) {
    InstallSchema(*db, settings);
    DemoOptions o = demo;
    o.settings = settings;
    s->StartTransaction();
    generated::DemoAll(*s, o);
    s->Commit();
  }
  return db;
}

std::unique_ptr<oracle::StandInDriver> MakeDriver() { return std::make_unique<oracle::StandInDriver>(Routines()); }

}  // namespace erpdb
