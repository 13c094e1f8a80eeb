// A stock-sized banded view: rows grouped by family and line, group footers and a footer, a
// content-style callback per cell. Rebuilding the rows (a re-open) and listing what is shown; the
// re-open also as a user's re-search runs it, between a save and a restore of the grid's state.
// The floor of the kept re-open is the same rows re-read, ordered by family and line and found
// by key through a plain hash map, without the grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <numeric>
#include <unordered_map>

#include "framework/grid_status.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "spread.h"

namespace {

class Rows : public db::TDataSet {
 public:
  int count = 0;

 protected:
  void InternalOpen() override {
    std::vector<db::TColumnSpec> cols = {{"CODIGO", db::ftInteger}, {"FAMILIA", db::ftString, 30},
                                         {"LINHA", db::ftString, 30}, {"DESCRICAO", db::ftString, 60}};
    for (int i = 0; i < 10; ++i) cols.push_back({"Q" + std::to_string(i), db::ftFloat});
    BeginLoad(cols);
    for (int r = 0; r < count; ++r) {
      core::Variant* c = AddRow();
      c[0] = core::Variant(r);
      c[1] = core::Variant("FAMILIA " + std::to_string(r % 12));
      c[2] = core::Variant("LINHA " + std::to_string(r % 37));
      c[3] = core::Variant("PRODUTO " + std::to_string(r));
      for (int i = 0; i < 10; ++i) c[4 + i] = core::Variant((r % 7 - 3) * 1.5 + i);
    }
  }
};

struct Grid {
  Rows data;
  db::TDataSource source;
  ui::TComponent owner{nullptr};
  ui::TcxGridDBBandedTableView* view;
  ui::TcxStyle red{nullptr};

  explicit Grid(int rows) {
    data.count = rows;
    view = ui::Make<ui::TcxGridDBBandedTableView>(&owner, "View");
    view->AddBand();
    auto col = [&](const char* f, int band) {
      auto* c = view->CreateColumn(std::string("c") + f, band);
      c->SetFieldName(f);
      return c;
    };
    col("FAMILIA", 0)->SetGroupIndex(0);
    col("LINHA", 0)->SetGroupIndex(1);
    col("CODIGO", 0);
    col("DESCRICAO", 0);
    auto& dc = view->DataController();
    dc.SetKeyFieldNames("CODIGO");
    for (int i = 0; i < 10; ++i) {
      view->AddBand("B" + std::to_string(i));
      std::string f = "Q" + std::to_string(i);
      auto* c = col(f.c_str(), i + 1);
      dc.AddGroupSummary(ui::TcxSummaryKind::skSum, f, ",0.000", c);
      dc.AddFooterSummary(ui::TcxSummaryKind::skSum, f, ",0.000", c);
    }
    view->OptionsView.Footer = true;
    view->OptionsView.GroupFooters = ui::TcxGridGroupFootersMode::gfAlwaysVisible;
    red.TextColor = ui::clRed;
    view->Styles.OnGetContentStyle = [this](ui::TcxGridTableView*, ui::TcxCustomGridRow* r, ui::TcxGridColumn* c,
                                            ui::TcxStyle*& s) {
      if (r->Values(c->Index()).AsFloat() < 0) s = &red;
    };
    source.SetDataSet(&data);
    dc.SetDataSource(&source);
    data.Open();
  }
};

void BM_ReOpen(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.data.Close();
    g.data.Open();
    g.view->DataController().FullExpand();
    benchmark::DoNotOptimize(g.view->ViewData().RowCount());
  }
}
BENCHMARK(BM_ReOpen)->Arg(3000)->Unit(benchmark::kMillisecond);

// What the user had before the search: every group open, a few products selected, one focused
// in the middle and the window scrolled to it.
void PrepareState(Grid& g) {
  auto* v = g.view;
  v->OptionsSelection.MultiSelect = true;
  v->DataController().FullExpand();
  const int n = g.data.count;
  for (int r : {1, n / 5, n / 3, n - 2}) v->ViewData().RowOfRecord(r)->SetSelected(true);
  ui::TcxGridDataRow* focus = v->ViewData().RowOfRecord(n / 2);
  focus->SetFocused(true);
  v->Controller().SetTopRowIndex(focus->Index());
}

// The grid's work replaced by plain code: rows ordered by their groups, every record put in a
// hash map by key, the saved keys looked up.
long long Floor(Rows& data, const std::vector<int64_t>& saved) {
  data.Close();
  data.Open();
  const int n = data.RowCount();
  db::TField& code = data.FieldByName("CODIGO");
  db::TField& family = data.FieldByName("FAMILIA");
  db::TField& line = data.FieldByName("LINHA");
  std::vector<std::string> families(n), lines(n);
  std::unordered_map<int64_t, int> byKey;
  for (int r = 0; r < n; ++r) {
    families[r] = data.RowValue(r, family).AsString();
    lines[r] = data.RowValue(r, line).AsString();
    byKey.emplace(data.RowValue(r, code).AsInteger(), r);
  }
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return families[a] != families[b] ? families[a] < families[b] : lines[a] < lines[b];
  });
  long long found = order.front();
  for (int64_t key : saved) found += byKey.count(key) ? byKey[key] : 0;
  return found;
}

// Per size, one median a repetition.
std::map<int, std::vector<double>> g_keptRatio;
std::map<int, Tempos> g_kept;  // per run, the median iteration's wall and CPU time

void BM_ReOpenKept(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  PrepareState(g);
  Rows plain;
  plain.count = g.data.count;
  std::vector<int64_t> saved;
  for (int r : {1, g.data.count / 5, g.data.count / 3, g.data.count - 2, g.data.count / 2}) saved.push_back(r);
  const int selected = g.view->Controller().SelectedRowCount();
  using Clock = std::chrono::steady_clock;
  std::vector<double> kept, keptCpu, floor;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double cpu0 = CpuMs();
    framework::TcxGridStatus status(g.view);
    g.data.Close();
    g.data.Open();
    status.Restore(g.view);
    g.view->DataController().FullExpand();
    auto t1 = Clock::now();
    keptCpu.push_back(CpuMs() - cpu0);
    benchmark::DoNotOptimize(Floor(plain, saved));
    auto t2 = Clock::now();
    kept.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    floor.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  if (g.view->Controller().SelectedRowCount() != selected || g.view->Controller().FocusedRecordIndex() != g.data.count / 2)
    state.SkipWithError("the state did not come back");
  std::sort(kept.begin(), kept.end());
  std::sort(floor.begin(), floor.end());
  const int rows = static_cast<int>(state.range(0));
  const double ms = kept[kept.size() / 2];
  const double ratio = ms / floor[floor.size() / 2];
  g_kept[rows].Add(ms, Tempos::Median(keptCpu));
  g_keptRatio[rows].push_back(ratio);
  state.counters["kept_ms"] = ms;
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ReOpenKept)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

void BM_DisplayRows(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  g.view->DataController().FullExpand();
  for (auto _ : state) benchmark::DoNotOptimize(g.view->DisplayRows());
}
BENCHMARK(BM_DisplayRows)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto spread = [](std::vector<double> v) { return Spread(std::move(v), 2); };
  for (const auto& [rows, t] : g_kept)
    std::printf("re-open of %d rows between a save and a restore of the grid state, %zu runs, min / median / max: "
                "%s; %s x the plain ordering and key lookup\n",
                rows, t.wall.size(), t.Text(2).c_str(), spread(g_keptRatio[rows]).c_str());
  benchmark::Shutdown();
  return 0;
}
