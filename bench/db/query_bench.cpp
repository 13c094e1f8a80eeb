// Open and walk 100,000 rows through a query against the same rows stepped on a plain SQLite
// connection to the file (checked to be the same rows), and the memory the open query holds per
// row. Prints the time ratio (goal: within 1.5x), beside it the ratio against the stand-in's own
// cursor, and the memory per row against the row's values (goal: within 2x).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/stand_in.h"
#include "spread.h"

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "SELECT CODIGO, NOME, PRECO, CADASTRO, QUANTIDADE FROM VELKA_VEN.ITEM WHERE CODIGO > :INICIO ORDER BY CODIGO";

struct Fixture {
  std::shared_ptr<oracle::StandInDatabase> server;
  std::unique_ptr<oracle::StandInSession> session;
  db::TDatabase database{"Database1"};
  double valueBytes = 0;  // the row's values: 8 bytes a number or date, the bytes of a text

  Fixture() {
    server = oracle::StandInDatabase::Open(":temp:", std::make_shared<oracle::RoutineRegistry>());
    server->SetClock(std::make_shared<core::FixedClock>(core::EncodeDate(2026, 3, 10)));
    session = server->ConnectTrusted("BENCH");
    session->Exec("CREATE TABLE VELKA_VEN.ITEM (CODIGO NUMBER, NOME VARCHAR2(60), PRECO NUMBER, CADASTRO DATE, "
                  "QUANTIDADE NUMBER)");
    session->StartTransaction();
    size_t text = 0;
    for (int i = 1; i <= kRows; ++i) {
      std::string nome = "Produto " + std::to_string(i % 5000) + (i % 3 ? " resfriado" : " congelado kg");
      text += nome.size();
      session->Exec("INSERT INTO VELKA_VEN.ITEM VALUES (:1, :2, :3, SYSDATE - :4, :5)",
                    {i, nome, 10.0 + i % 500 * 0.25, i % 365, i % 40});
    }
    session->Commit();
    valueBytes = 4 * 8.0 + static_cast<double>(text) / kRows;
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// What a walk read, to check that the floor reads the same rows.
struct Leitura {
  int rows = 0;
  double sum = 0;
  size_t chars = 0;
  bool operator==(const Leitura&) const = default;
};

// One open and walk of every row and field through a query.
Leitura WalkQuery(db::TQuery& q) {
  q.Open();
  double sum = 0;
  size_t chars = 0;
  int rows = 0;
  db::TField& codigo = q.Fields(0);
  db::TField& nome = q.Fields(1);
  db::TField& preco = q.Fields(2);
  db::TField& cadastro = q.Fields(3);
  db::TField& quantidade = q.Fields(4);
  for (q.First(); !q.Eof(); q.Next()) {
    sum += codigo.AsFloat() + preco.AsFloat() + cadastro.AsDateTime() + quantidade.AsFloat();
    chars += nome.Value().Bytes().size();
    ++rows;
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(chars);
  q.Close();
  return {rows, sum, chars};
}

// The same rows on a plain SQLite connection to the file, every value read: the statement written
// for SQLite on the stand-in's own table, prepared once.
class RawSqlite {
 public:
  explicit RawSqlite(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "SELECT codigo, nome, preco, cadastro, quantidade FROM \"VELKA_VEN.ITEM\" WHERE codigo > ?1 "
                           "ORDER BY codigo",
                           -1, &st_, nullptr) != SQLITE_OK)
      throw std::runtime_error("the floor's connection: " + std::string(sqlite3_errmsg(db_)));
  }
  ~RawSqlite() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  Leitura Walk() {
    Leitura l;
    sqlite3_bind_double(st_, 1, 0.0);
    while (sqlite3_step(st_) == SQLITE_ROW) {
      ++l.rows;
      l.sum += sqlite3_column_double(st_, 0) + sqlite3_column_double(st_, 2) + sqlite3_column_double(st_, 3) +
               sqlite3_column_double(st_, 4);
      l.chars += static_cast<size_t>(sqlite3_column_bytes(st_, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(st_, 1));
    }
    sqlite3_reset(st_);
    return l;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

RawSqlite& Raw() {
  static RawSqlite* r = new RawSqlite(F().server->Path());  // never torn down
  return *r;
}

// The same statement stepped on the session, every value read.
void StepSession() {
  oracle::Binds binds{{"INICIO", 0.0}};
  auto c = F().session->Execute(kSelect, binds);
  double sum = 0;
  size_t chars = 0;
  while (c->Next()) {
    sum += c->Value(0).AsFloat() + c->Value(2).AsFloat() + c->Value(3).AsFloat() + c->Value(4).AsFloat();
    chars += c->Value(1).Bytes().size();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(chars);
}

void PrepareQuery(db::TQuery& q) {
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kSelect);
  q.ParamByName("INICIO").SetAsInteger(0);
}

void QueryOpenAndWalk(benchmark::State& state) {
  F();
  db::TQuery q;
  PrepareQuery(q);
  for (auto _ : state) WalkQuery(q);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(QueryOpenAndWalk)->Unit(benchmark::kMillisecond);

void SessionStep(benchmark::State& state) {
  F();
  for (auto _ : state) StepSession();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SessionStep)->Unit(benchmark::kMillisecond);

void RawSqliteStep(benchmark::State& state) {
  F();
  for (auto _ : state) benchmark::DoNotOptimize(Raw().Walk());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(RawSqliteStep)->Unit(benchmark::kMillisecond);

// The query, the raw floor and the session, one after the other in each iteration, so that a
// machine shared with other work slows them alike; the ratios are the medians of the
// per-iteration ratios, of CPU times as of wall times.
double g_ratio = 0, g_cpuRatio = 0, g_sessionRatio = 0;
Tempos g_query, g_raw;
void Alternating(benchmark::State& state) {
  F();
  db::TQuery q;
  PrepareQuery(q);
  std::vector<double> ratios, cpuRatios, sessionRatios;
  for (auto _ : state) {
    Cronometro c;
    const Leitura nossa = WalkQuery(q);
    const double wall = c.Wall(), cpu = c.Cpu();
    c.Restart();
    const Leitura piso = Raw().Walk();
    const double rawWall = c.Wall(), rawCpu = c.Cpu();
    c.Restart();
    StepSession();
    const double sessionWall = c.Wall();
    if (!(nossa == piso) || nossa.rows != kRows) {
      state.SkipWithError("the floor read other rows than the query");
      return;
    }
    g_query.Add(wall, cpu);
    g_raw.Add(rawWall, rawCpu);
    ratios.push_back(wall / rawWall);
    cpuRatios.push_back(cpu / rawCpu);
    sessionRatios.push_back(wall / sessionWall);
  }
  g_ratio = Tempos::Median(ratios);
  g_cpuRatio = Tempos::Median(cpuRatios);
  g_sessionRatio = Tempos::Median(sessionRatios);
  state.counters["ratio"] = g_ratio;
}
BENCHMARK(Alternating)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Heap bytes the open query holds per row (cells, row bookkeeping, texts).
double HeldBytesPerRow() {
  F();
  auto open = [](db::TQuery& q) {
    PrepareQuery(q);
    q.Open();
  };
  {
    db::TQuery warm;  // the session's caches, so that only the rows count below
    open(warm);
  }
  auto heap = [] {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // large blocks are mapped on their own
  };
  db::TQuery q;
  size_t before = heap();
  open(q);
  size_t after = heap();
  return static_cast<double>(after - before) / q.RecordCount();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("query open+walk over %d rows (min / median / max): %s; plain SQLite %s; against plain SQLite: "
                "%.2fx, of CPU time %.2fx (goal: within 1.5x); against the stand-in's own cursor: %.2fx\n",
                kRows, g_query.Text(1).c_str(), g_raw.Text(1).c_str(), g_ratio, g_cpuRatio, g_sessionRatio);
  double held = HeldBytesPerRow();
  double values = F().valueBytes;
  double variants = 5.0 * sizeof(core::Variant);
  std::printf("memory per row: %.0f bytes; the row's values %.0f bytes (%.2fx), as %d-byte values %.0f bytes "
              "(%.2fx) (goal: within 2x)\n",
              held, values, held / values, static_cast<int>(sizeof(core::Variant)), variants, held / variants);
  benchmark::Shutdown();
  return 0;
}
