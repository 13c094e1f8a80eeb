// A stock-sized banded view: rows grouped by family and line, group footers and a footer, a
// content-style callback per cell. Rebuilding the rows (a re-open) and listing what is shown.
#include <benchmark/benchmark.h>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"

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

void BM_DisplayRows(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  g.view->DataController().FullExpand();
  for (auto _ : state) benchmark::DoNotOptimize(g.view->DisplayRows());
}
BENCHMARK(BM_DisplayRows)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
