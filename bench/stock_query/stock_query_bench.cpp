// The stock screen's two statements (products, then the order details of the first product) on a
// demo of 5,000 products, 10 warehouses and 50,000 order items: opened as the screen opens them,
// through queries on the shared database, against the same translated statements stepped straight
// on the session's SQLite connection. Reports both times and their ratio per opening.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/stand_in.h"
#include "stock_query/stock_statements.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> s;
  db::TDatabase database{"Database1"};

  Bench() {
    db = erpdb::CreateFreshDatabase(cfg);
    s = db->Connect(cfg.user, cfg.password);
    erpdb::StockDemoSize z = erpdb::BenchStockDemoSize();
    z.user = cfg.user;
    erpdb::FillStockDemo(*s, z);
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    // Every warehouse of the current company chosen, as after a search over all of them.
    s->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, CODIGO_ALMOXARIFADO "
            "FROM VELKA_MAT.ALMOXARIFADO WHERE CODIGO_EMPRESA = 1");
    database.SetDatabaseName("Data_Base");
    database.SetHandle(s.get());
  }
};

Bench& Shared() {
  static Bench* b = new Bench();  // built once for every benchmark, never torn down
  return *b;
}

stock_query::FiltroConsulta Filtro(bool cota) {
  stock_query::FiltroConsulta f;
  f.data_entrega = core::DateOf(Shared().db->Now()) + 30;
  f.base_cota = cota;
  f.cota_estoque_segmentar = "P";
  return f;
}

void Bind(db::TQuery& q, const stock_query::Parametros& params) {
  for (const auto& p : params) q.ParamByName(p.nome).SetValue(p.valor);
}

// The screen's way: both queries opened on "Data_Base", every row fetched into the dataset.
int64_t OpenAsScreen(bool cota, core::Variant& firstProduct, core::Variant& firstQuota) {
  db::TQuery consulta, detalhe;
  consulta.SetDatabaseName("Data_Base");
  consulta.SQL().SetText(stock_query::kSqlConsulta);
  Bind(consulta, stock_query::ParametrosConsulta(Filtro(cota)));
  consulta.Open();
  firstProduct = consulta.FieldByName("CODIGO_PRODUTO").Value();
  firstQuota = consulta.FieldByName("ID_DISPONIBILIDADE_PRODUTO").Value();
  detalhe.SetDatabaseName("Data_Base");
  detalhe.SQL().SetText(stock_query::kSqlConsultaDetalhe);
  Bind(detalhe, stock_query::ParametrosConsultaDetalhe(Filtro(cota), firstProduct, firstQuota));
  detalhe.Open();
  return consulta.RecordCount() + detalhe.RecordCount();
}

// The baseline: the same statements translated by the stand-in and stepped straight on its SQLite
// connection, every column of every row read, nothing built.
int64_t StepDirect(const char* oracleText, const stock_query::Parametros& params) {
  oracle::Binds binds;
  for (const auto& p : params) binds.push_back({p.nome, p.valor});
  return Shared().s->StepDirect(oracleText, binds);
}

void BM_StockScreenStatements(benchmark::State& state) {
  const bool cota = state.range(0) == 1;
  Shared();
  double screen = 0, direct = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    core::Variant produto, disponibilidade;
    auto t0 = Clock::now();
    rows = OpenAsScreen(cota, produto, disponibilidade);
    auto t1 = Clock::now();
    int64_t directRows = StepDirect(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(Filtro(cota))) +
                         StepDirect(stock_query::kSqlConsultaDetalhe,
                                    stock_query::ParametrosConsultaDetalhe(Filtro(cota), produto, disponibilidade));
    auto t2 = Clock::now();
    if (directRows != rows) state.SkipWithError("the two ways gave different row counts");
    screen += std::chrono::duration<double, std::milli>(t1 - t0).count();
    direct += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["screen_ms"] = screen / n;
  state.counters["sqlite_ms"] = direct / n;
  state.counters["ratio"] = direct > 0 ? screen / direct : 0;
  state.counters["rows"] = static_cast<double>(rows);
  state.SetLabel(cota ? "quota base" : "physical base");
}
BENCHMARK(BM_StockScreenStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
