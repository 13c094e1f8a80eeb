// A 10,000-row read through the stand-in (the Oracle text translated once, the prepared statement
// reused) against the same statement prepared directly on SQLite, on the same file. Prints the
// ratio of the two; the goal is within 1.2x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "spread.h"

namespace {

constexpr int kRows = 10000;

const char* kOracle =
    "SELECT I.CODIGO, I.NOME, I.PRECO, I.CADASTRO FROM VELKA_VEN.ITEM I WHERE I.PRECO >= :MINIMO ORDER BY I.CODIGO";
// What the translator makes of it, written by hand.
const char* kSqlite =
    "SELECT I.CODIGO, I.NOME, I.PRECO, I.CADASTRO FROM \"VELKA_VEN.ITEM\" I WHERE I.PRECO >= ?1 "
    "ORDER BY I.CODIGO NULLS LAST";

struct Fixture {
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> session;
  sqlite3* direct = nullptr;

  Fixture() {
    db = oracle::StandInDatabase::Open(":temp:", std::make_shared<oracle::RoutineRegistry>());
    db->SetClock(std::make_shared<core::FixedClock>(core::EncodeDate(2026, 3, 10)));
    session = db->ConnectTrusted("BENCH");
    session->Exec("CREATE TABLE VELKA_VEN.ITEM (CODIGO NUMBER, NOME VARCHAR2(60), PRECO NUMBER, CADASTRO DATE)");
    session->StartTransaction();
    for (int i = 1; i <= kRows; ++i)
      session->Exec("INSERT INTO VELKA_VEN.ITEM VALUES (:1, :2, :3, SYSDATE - :4)",
                    {i, "Produto de teste número " + std::to_string(i), 10.0 + i % 500 * 0.25, i % 365});
    session->Commit();
    sqlite3_open_v2(db->Path().c_str(), &direct, SQLITE_OPEN_READONLY, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(direct); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// The statement through the stand-in, every value read.
void ReadTranslated() {
  oracle::Binds binds{{"MINIMO", 0.0}};
  auto c = F().session->Execute(kOracle, binds);
  double sum = 0;
  size_t chars = 0;
  while (c->Next()) {
    sum += c->Value(0).AsFloat() + c->Value(2).AsFloat() + c->Value(3).AsFloat();
    chars += c->Value(1).Bytes().size();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(chars);
}

// The same statement prepared once on SQLite, every value read (texts copied, as a value would).
void ReadDirect(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_bind_double(stmt, 1, 0.0);
  double sum = 0;
  size_t chars = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    sum += sqlite3_column_double(stmt, 0) + sqlite3_column_double(stmt, 2) + sqlite3_column_double(stmt, 3);
    const unsigned char* t = sqlite3_column_text(stmt, 1);
    chars += t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, 1)).size() : 0;
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(chars);
}

sqlite3_stmt* PrepareDirect() {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(F().direct, kSqlite, -1, &stmt, nullptr);
  return stmt;
}

void Translated(benchmark::State& state) {
  F();
  for (auto _ : state) ReadTranslated();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Translated)->Unit(benchmark::kMillisecond);

void DirectSqlite(benchmark::State& state) {
  sqlite3_stmt* stmt = PrepareDirect();
  for (auto _ : state) ReadDirect(stmt);
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond);

// The two, one after the other in each iteration, so that a machine shared with other work slows
// both alike; the ratio is the median of the per-iteration ratios.
double g_ratio = 0, g_cpuRatio = 0;
void Alternating(benchmark::State& state) {
  sqlite3_stmt* stmt = PrepareDirect();
  std::vector<double> ratios, cpuRatios;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuMs();
    ReadTranslated();
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = CpuMs();
    ReadDirect(stmt);
    auto t2 = std::chrono::steady_clock::now();
    const double c2 = CpuMs();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
    if (c2 > c1) cpuRatios.push_back((c1 - c0) / (c2 - c1));
  }
  sqlite3_finalize(stmt);
  std::sort(ratios.begin(), ratios.end());
  g_ratio = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  g_cpuRatio = Tempos::Median(cpuRatios);
  state.counters["ratio"] = g_ratio;
}
BENCHMARK(Alternating)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("translated / direct SQLite over %d rows: %.2fx, of CPU time %.2fx (goal: within 1.2x)\n", kRows, g_ratio,
                g_cpuRatio);
  benchmark::Shutdown();
  return 0;
}
