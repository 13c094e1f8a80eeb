// A payment link's creation as the order editor waits for it: CriarLinkPagamento against the
// loopback double of the card processor, with its own connection, the pre-authorisation update,
// the order query, the request, the order's and the history's rows and the log row written. The
// floors, timed in the same iteration, share no checkout code: the same HTTP exchange alone (the
// same body to the same double through cpp-httplib's own client) and the server's check of the role
// password that every operation's own connection runs (the role enabled directly on a session the
// bench keeps; the logon itself is spared by the pooled connection, so it is no floor). What is
// left is our own share of the call. The database file lives on a memory file system when the
// machine has one: a commit's wait for the disk is the server's, and this disk's would outweigh
// everything of ours.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "checkout/corvanta_checkout.h"
#include "erpdb/erpdb.h"
#include "platform/db/database.h"
#include "platform/net/testing/loopback_server.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kReply = R"({"id":"L1","shortUrl":"https://pay.example/L1","price":"999"})";

struct Setup {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> admin, host;
  spine::TDataModule_Library* module = nullptr;
  net::testing::LoopbackServer processor;

  Setup() {
    db = erpdb::CreateFreshDatabase(cfg);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    admin = db->ConnectTrusted("SYS");
    host = db->Connect(cfg.user, cfg.password);
    module = new spine::TDataModule_Library(
        nullptr, spine::ConnectionSettings{db->Path(), cfg.user, cfg.password, cfg.rolePassword}, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(host.get());
    processor.SetRecording(false);
    processor.SetHandler([](const net::testing::RecordedRequest&) {
      return net::testing::ScriptedAnswer{201, kReply, "application/json", {}, {}};
    });
    admin->ExecuteScript(
        "INSERT INTO VELKA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN) "
        "VALUES (1, 'Corvanta', '" + processor.BaseUrl() + "/v1/', 'client', 'secret', 'tok', SYSDATE + 1);"
        "INSERT INTO VELKA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE) VALUES (2, 1, 'CriarLinkPagamento', 'links');"
        "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
        "VALUES (1, 'CT', 1, 1);"
        "INSERT INTO VELKA_VEN.LINHA (CODIGO_LINHA, DESCRICAO) VALUES (1, 'Bovinos');"
        "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, "
        "PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (1, 10, 'Picanha bovina resfriada', 1, 1, 1.5, 'KG');"
        "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA) "
        "VALUES (100, 47, 1, 1);"
        "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (1, 100, 1, 'P', 10, 13.5, 0);"
        "INSERT INTO VELKA_VEN.PRE_AUTORIZACAO_PEDIDO (SEQUENCIAL_PEDIDO, PERCENTUAL, VALOR) VALUES (100, 10, NULL)");
  }
  ~Setup() {
    spine::DataModule_Library = nullptr;
    delete module;
    db::TDatabase::SetDefaultDriver(nullptr);
  }
};

struct Figures {
  double callMs, exchangeMs, roleMs;
  double callCpuMs;  // of the whole process, the loopback double's thread with it
  double OwnMs() const { return callMs - exchangeMs - roleMs; }
};
std::vector<Figures> g_runs;

double PerCall(std::chrono::steady_clock::duration d, double n) {
  return std::chrono::duration<double, std::milli>(d).count() / n;
}

void BM_CriarLinkPagamento(benchmark::State& state) {
  Setup setup;
  httplib::Client floor("127.0.0.1", setup.processor.Port());
  const std::string body =
      R"j({"Type":"Asset","name":"Pedido (47)","description":"Picanha bovina resfr - 10,000(KG) - R$135,00|",)j"
      R"j("showDescription":"true","price":"14850","weight":"10000","shipping":{"type":"Free"},)j"
      R"j("SoftDescriptor":"Pedido47"})j";
  const httplib::Headers headers{{"Authorization", "Bearer tok"}, {"Accept", "application/json"}};
  const std::string setRole = "SET ROLE VELKA_USER IDENTIFIED BY \"" + setup.cfg.rolePassword + "\"";
  auto server = setup.db->Connect(setup.cfg.user, setup.cfg.password);
  Clock::duration call{}, exchange{}, role{};
  double callCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double cpu0 = CpuMs();
    checkout::TCorvantaCheckout checkout;
    std::string reply;
    std::string result = checkout.CriarLinkPagamento("100", reply);
    auto t1 = Clock::now();
    callCpu += CpuMs() - cpu0;
    auto res = floor.Post("/v1/links", headers, body, "application/json");
    auto t2 = Clock::now();
    server->Exec(setRole);
    auto t3 = Clock::now();
    if (result != "OK" || !res || res->status != 201) {
      state.SkipWithError(("the call failed: " + result).c_str());
      break;
    }
    call += t1 - t0;
    exchange += t2 - t1;
    role += t3 - t2;
  }
  const double calls = static_cast<double>(state.iterations());
  const Figures f{PerCall(call, calls), PerCall(exchange, calls), PerCall(role, calls), callCpu / calls};
  g_runs.push_back(f);
  state.counters["call_ms"] = f.callMs;
  state.counters["exchange_ms"] = f.exchangeMs;
  state.counters["role_ms"] = f.roleMs;
  state.counters["own_ms"] = f.OwnMs();
  const int64_t logged = setup.admin->QueryValue("SELECT COUNT(*) FROM VELKA_MAT.INTEGRACAO_LOG").AsInteger();
  if (logged != static_cast<int64_t>(calls)) state.SkipWithError("a log row is missing");
}
BENCHMARK(BM_CriarLinkPagamento)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bool inMemory = std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0;
  if (inMemory) setenv("TMPDIR", "/dev/shm", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto spread = [](auto figure) {
    std::vector<double> v;
    for (const Figures& f : g_runs) v.push_back(figure(f));
    return Spread(std::move(v), 3);
  };
  std::printf("1,000 link creations a run, %zu runs, database file %s, per call min / median / max in ms:\n",
              g_runs.size(), inMemory ? "in /dev/shm" : "on disk (commits wait for it)");
  std::printf("  call %s (CPU %s); HTTP exchange %s; role check %s\n",
              spread([](const Figures& f) { return f.callMs; }).c_str(),
              spread([](const Figures& f) { return f.callCpuMs; }).c_str(),
              spread([](const Figures& f) { return f.exchangeMs; }).c_str(),
              spread([](const Figures& f) { return f.roleMs; }).c_str());
  std::printf("  share outside the exchange %s %%\n",
              spread([](const Figures& f) { return 100 * (f.callMs - f.exchangeMs) / f.callMs; }).c_str());
  std::printf("  own share %s (goal: under 2 ms)\n", spread([](const Figures& f) { return f.OwnMs(); }).c_str());
  std::printf("  ratio call / floors %s\n", spread([](const Figures& f) {
                return f.callMs / (f.exchangeMs + f.roleMs);
              }).c_str());
  return 0;
}
