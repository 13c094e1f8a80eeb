// The stock screen's product statement on a demo of 5,000 products, 10 warehouses and 50,000 order
// items, opened as the screen opens it (a query on the shared database, every row fetched into the
// dataset), against the honest floor: the same physical figures written directly for SQLite and
// run on a connection of its own (stock_floor.h). The two are checked to give the same rows, then
// timed one after the other in each iteration, so that a machine shared with other work slows both
// alike; the ratio is the median of the per-iteration ratios. The quota base is timed the same way
// against its own floor, the quota figures written directly for SQLite (stock_floor.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "stock_floor.h"
#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/stand_in.h"
#include "stock_query/stock_statements.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> s;
  db::TDatabase database{"Database1"};
  std::unique_ptr<stockbench::Floor> floor[2];  // physical base, quota base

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
    floor[0] = std::make_unique<stockbench::Floor>(db->Path());
    floor[1] = std::make_unique<stockbench::Floor>(db->Path(), stockbench::kQuotaFloorSql,
                                                   static_cast<int>(stockbench::kCamposCota.size()));
  }
  double Hoje() const { return core::DateOf(db->Now()); }
};

Bench& Shared() {
  static Bench* b = new Bench();  // built once for every benchmark, never torn down
  return *b;
}

stock_query::FiltroConsulta Filtro(bool cota) {
  stock_query::FiltroConsulta f;
  f.data_entrega = Shared().Hoje() + 30;
  f.base_cota = cota;
  f.cota_estoque_segmentar = "P";
  return f;
}

// The screen's way: the product query opened on "Data_Base", every row fetched into the dataset.
void OpenAsScreen(db::TQuery& consulta, bool cota) {
  consulta.SetDatabaseName("Data_Base");
  consulta.SQL().SetText(stock_query::kSqlConsulta);
  for (const auto& p : stock_query::ParametrosConsulta(Filtro(cota))) consulta.ParamByName(p.nome).SetValue(p.valor);
  consulta.Open();
}

long long RunFloor(bool cota, stockbench::Figures* out = nullptr) {
  Bench& b = Shared();
  return b.floor[cota]->Run(b.Hoje(), b.Hoje() + 30, 1, b.cfg.user, out);
}

double g_ratio[2] = {0, 0};
double g_screen[2] = {0, 0};
double g_screenCpu[2] = {0, 0};

void BM_ProductStatement(benchmark::State& state) {
  const bool cota = state.range(0) == 1;
  {
    db::TQuery q;
    OpenAsScreen(q, cota);
    stockbench::Figures floorRows;
    RunFloor(cota, &floorRows);
    const auto screenRows = cota ? stockbench::FiguresOf(q, "ID_DISPONIBILIDADE_PRODUTO", stockbench::kCamposCota)
                                 : stockbench::FiguresOf(q, "CODIGO_PRODUTO", stockbench::kCamposFisicos);
    if (floorRows.empty() || !stockbench::Same(screenRows, floorRows)) {
      state.SkipWithError("the product statement and the floor give different rows");
      return;
    }
  }
  std::vector<double> ratios, screens, cpu;
  long long rows = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double cpu0 = CpuMs();
    {
      db::TQuery q;
      OpenAsScreen(q, cota);
      rows = q.RecordCount();
    }
    auto t1 = Clock::now();
    cpu.push_back(CpuMs() - cpu0);
    long long other = RunFloor(cota);
    auto t2 = Clock::now();
    if (other != rows) state.SkipWithError("the two ways gave different row counts");
    const double screen = std::chrono::duration<double, std::milli>(t1 - t0).count();
    screens.push_back(screen);
    ratios.push_back(screen / std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(screens.begin(), screens.end());
  g_ratio[cota] = ratios[ratios.size() / 2];
  g_screen[cota] = screens[screens.size() / 2];
  g_screenCpu[cota] = Tempos::Median(cpu);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["screen_ms"] = g_screen[cota];
  state.counters["ratio"] = g_ratio[cota];
  state.SetLabel(cota ? "quota base, against its floor" : "physical base, against its floor");
}
BENCHMARK(BM_ProductStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (int cota = 1; cota >= 0; --cota)
    if (g_ratio[cota] > 0)
      std::printf("product statement, %s base: %.1f ms (CPU %.1f ms) (goal: under 300 ms), %.2fx the plain SQLite "
                  "floor (goal: within 1.3x)\n",
                  cota ? "quota" : "physical", g_screen[cota], g_screenCpu[cota], g_ratio[cota]);
  benchmark::Shutdown();
  return 0;
}
