// The stock screen's whole search as the user waits for it: "Localizar" on the shown screen (the
// grid states kept and restored, both queries re-opened, the grouped grid rebuilt and expanded),
// on demos of 1,000, 5,000 and 20,000 products (10 warehouses, ten order items a product), with a
// product row focused in the middle of the grid. The floor is the plain SQLite computation of the
// product figures on a connection of its own (stock_floor.h), timed in the same iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stock_screen.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;
using stockbench::Screen;

std::unique_ptr<Screen>& Current() {
  static auto* s = new std::unique_ptr<Screen>;  // one size at a time, never torn down at exit
  return *s;
}

struct Result {
  double search_ms = 0, ratio = 0;
  double search_cpu_ms = 0;
  long long rows = 0;
};
std::map<int, std::vector<Result>> g_results;  // per size, one per repetition

void BM_Search(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  static int built = 0;  // repetitions of one size share its demo
  if (built != products) {
    Current().reset();
    Current() = std::make_unique<Screen>(products);
    built = products;
  }
  Screen& sc = *Current();
  std::vector<double> searches, ratios, cpu;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double cpu0 = CpuMs();
    sc.form->B_Localiza->Click();
    auto t1 = Clock::now();
    cpu.push_back(CpuMs() - cpu0);
    sc.Floor();
    auto t2 = Clock::now();
    const double search = std::chrono::duration<double, std::milli>(t1 - t0).count();
    searches.push_back(search);
    ratios.push_back(search / std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  // The floor is only a floor while it finds the figures the screen shows.
  stockbench::Figures floorRows;
  const double hoje = core::DateOf(sc.db->Now());
  sc.floor->Run(hoje, hoje + 30, 1, sc.cfg.user, &floorRows);
  if (floorRows.empty() ||
      !stockbench::Same(stockbench::FiguresOf(sc.form->Q_Consulta, "CODIGO_PRODUTO", stockbench::kCamposFisicos),
                        floorRows)) {
    state.SkipWithError("the floor's figures differ from the screen's");
    return;
  }
  std::sort(searches.begin(), searches.end());
  std::sort(ratios.begin(), ratios.end());
  Result& r = g_results[products].emplace_back();
  r.search_ms = searches[searches.size() / 2];
  r.ratio = ratios[ratios.size() / 2];
  r.search_cpu_ms = Tempos::Median(cpu);
  r.rows = sc.form->Q_Consulta.RecordCount();
  state.counters["rows"] = static_cast<double>(r.rows);
  state.counters["search_ms"] = r.search_ms;
  state.counters["ms_per_1k_products"] = r.search_ms * 1000.0 / products;
  state.counters["ratio"] = r.ratio;
}
BENCHMARK(BM_Search)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
// One search a run at the largest size: it is the one that takes long while the state keeper's
// restore grows with the square of the rows.
BENCHMARK(BM_Search)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Over the repetitions (--benchmark_repetitions): min / median / max of each run's median.
  auto spread = [](std::vector<double> v) { return Spread(std::move(v), 1); };
  std::map<int, double> median;
  for (const auto& [products, runs] : g_results) {
    std::vector<double> ms, perK, ratio;
    Tempos times;
    for (const Result& r : runs) {
      ms.push_back(r.search_ms);
      times.Add(r.search_ms, r.search_cpu_ms);
      perK.push_back(r.search_ms * 1000.0 / products);
      ratio.push_back(r.ratio);
    }
    std::sort(ms.begin(), ms.end());
    median[products] = ms[ms.size() / 2];
    std::printf("search at %d products (%lld rows), %zu runs, min / median / max: %s; %s ms per 1,000 products; "
                "%s x the plain SQLite figures\n",
                products, runs.back().rows, runs.size(), times.Text(1).c_str(), spread(perK).c_str(),
                Spread(ratio, 2).c_str());
  }
  if (median.count(5000) && median.count(20000))
    std::printf("search: %.0f ms at 5,000 products (goal: under 150 ms), %.0f ms at 20,000 (goal: under 600 ms); "
                "5,000 to 20,000 products: %.2fx the time for 4x the products (goal: linear)\n",
                median[5000], median[20000], median[20000] / median[5000]);
  benchmark::Shutdown();
  return 0;
}
