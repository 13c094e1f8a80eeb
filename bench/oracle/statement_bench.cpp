// A 10,000-row read through the stand-in (the Oracle text translated once, the prepared statement
// reused) against the same statement prepared directly on SQLite, on the same file. Prints the
// ratio of the two; the goal is within 1.2x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"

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

void Translated(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) {
    oracle::Binds binds{{"MINIMO", 0.0}};
    auto c = f.session->Execute(kOracle, binds);
    double sum = 0;
    size_t chars = 0;
    while (c->Next()) {
      sum += c->Value(0).AsFloat() + c->Value(2).AsFloat() + c->Value(3).AsFloat();
      chars += c->Value(1).Bytes().size();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Translated)->Unit(benchmark::kMillisecond)->Repetitions(5);

void DirectSqlite(benchmark::State& state) {
  auto& f = F();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(f.direct, kSqlite, -1, &stmt, nullptr);
  for (auto _ : state) {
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
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Remembers the median time per iteration of each benchmark (the machine is shared), for the ratio.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = reporter.times.find("Translated"), d = reporter.times.find("DirectSqlite");
  if (t != reporter.times.end() && d != reporter.times.end() && d->second > 0)
    std::printf("translated / direct SQLite over %d rows: %.2fx (goal: within 1.2x)\n", kRows, t->second / d->second);
  benchmark::Shutdown();
  return 0;
}
