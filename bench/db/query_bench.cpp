// Open and walk 100,000 rows through a query against stepping the same statement directly on
// the session, and the memory the open query holds per row. Prints the time ratio (goal: within
// 1.5x) and the memory per row against the row's values (goal: within 2x).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/stand_in.h"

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

// One open and walk of every row and field through a query.
void WalkQuery(db::TQuery& q) {
  q.Open();
  double sum = 0;
  size_t chars = 0;
  db::TField& codigo = q.Fields(0);
  db::TField& nome = q.Fields(1);
  db::TField& preco = q.Fields(2);
  db::TField& cadastro = q.Fields(3);
  db::TField& quantidade = q.Fields(4);
  for (q.First(); !q.Eof(); q.Next()) {
    sum += codigo.AsFloat() + preco.AsFloat() + cadastro.AsDateTime() + quantidade.AsFloat();
    chars += nome.Value().Bytes().size();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(chars);
  q.Close();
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

// The two, one after the other in each iteration, so that a machine shared with other work slows
// both alike; the ratio is the median of the per-iteration ratios.
double g_ratio = 0;
void Alternating(benchmark::State& state) {
  F();
  db::TQuery q;
  PrepareQuery(q);
  std::vector<double> ratios;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    WalkQuery(q);
    auto t1 = std::chrono::steady_clock::now();
    StepSession();
    auto t2 = std::chrono::steady_clock::now();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  std::sort(ratios.begin(), ratios.end());
  g_ratio = ratios.empty() ? 0 : ratios[ratios.size() / 2];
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
    std::printf("query open+walk / session step over %d rows: %.2fx (goal: within 1.5x)\n", kRows, g_ratio);
  double held = HeldBytesPerRow();
  double values = F().valueBytes;
  double variants = 5.0 * sizeof(core::Variant);
  std::printf("memory per row: %.0f bytes; the row's values %.0f bytes (%.2fx), as %d-byte values %.0f bytes "
              "(%.2fx) (goal: within 2x)\n",
              held, values, held / values, static_cast<int>(sizeof(core::Variant)), variants, held / variants);
  benchmark::Shutdown();
  return 0;
}
