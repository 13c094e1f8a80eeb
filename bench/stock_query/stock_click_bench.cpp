// A click on a product row and an arrow-key move through the stock screen's product grid in the
// real Qt view, offscreen, at 5,000 and 20,000 products: from the mouse press or the key until the
// events are done and the grid is painted (the order details of the product follow it too). The
// floor is a plain QTableView over a QStandardItemModel holding the same rows and columns, clicked
// and moved the same way.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "stock_screen.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Until the posted events (the grid's deferred reads) and the repaint they ask for are done.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The wall time; the CPU time goes to `cpu` when one is given.
double TimeMs(const std::function<void()>& action, std::vector<double>* cpu = nullptr) {
  auto t0 = Clock::now();
  const double cpu0 = CpuMs();
  action();
  Settle();
  if (cpu) cpu->push_back(CpuMs() - cpu0);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The same rows and columns as the product grid shows, in a plain table.
struct PlainTable {
  QStandardItemModel model;
  QTableView view;

  explicit PlainTable(ui::TcxGridTableView& grid, QSize size) {
    std::vector<ui::TcxGridColumn*> cols = grid.VisibleColumns();
    model.setColumnCount(static_cast<int>(cols.size()));
    auto& dc = grid.DataController();
    const int records = dc.RecordCount();
    model.setRowCount(records);
    for (int r = 0; r < records; ++r)
      for (size_t c = 0; c < cols.size(); ++c)
        model.setItem(r, static_cast<int>(c), new QStandardItem(ui_qt::ToQ(dc.DisplayTexts(r, cols[c]->Index()))));
    view.setModel(&model);
    view.resize(size);
    view.show();
    view.setFocus();
    Settle();
    view.setCurrentIndex(model.index(records / 2, 0));
    view.scrollTo(view.currentIndex());
    Settle();
  }
  QPoint RowPoint(int row) { return view.visualRect(model.index(row, 0)).center(); }
};

struct Sample {
  std::vector<double> click, key, plainClick, plainKey;
  std::vector<double> clickCpu, keyCpu;
};
struct Result {
  double click = 0, key = 0, ratioClick = 0, ratioKey = 0;
  double clickCpu = 0, keyCpu = 0;
};
std::map<int, std::vector<Result>> g_results;
std::unique_ptr<stockbench::Screen> g_screen;  // repetitions of one size share its demo

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ClickAndMove(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  static int built = 0;
  if (built != products) {
    g_screen.reset();
    g_screen = std::make_unique<stockbench::Screen>(products);
    built = products;
    Settle();
  }
  auto* form = g_screen->form;
  auto* grid = dynamic_cast<QAbstractScrollArea*>(ui_qt::WidgetFor(form->grdFamiliaGrupo));
  ui::TcxGridTableView& view = *form->DBTVConsulta;
  // Two product rows in the window, a few rows apart, clicked in turn.
  std::vector<QPoint> targets;
  const int top = grid->verticalScrollBar()->value();
  for (int d = top + 2; d < top + 30 && targets.size() < 2; d += 3) {
    auto rows = view.DisplayRows(d, 1);
    if (!rows.empty() && rows[0].kind == ui::TGridDisplayRow::Data)
      targets.push_back(ui_qt::GridCellRect(*form->grdFamiliaGrupo, d, 0).center());
  }
  if (targets.size() < 2) {
    state.SkipWithError("no two product rows in the window");
    return;
  }
  PlainTable plain(view, grid->size());
  const int plainTop = plain.view.rowAt(0);
  Sample s;
  int turn = 0;
  for (auto _ : state) {
    QPoint at = targets[turn % 2];
    s.click.push_back(TimeMs([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at); }, &s.clickCpu));
    QWidget* keys = ui_qt::WidgetFor(form)->focusWidget();
    s.key.push_back(TimeMs([&] { QTest::keyClick(keys ? keys : grid, turn % 4 < 2 ? Qt::Key_Down : Qt::Key_Up); }, &s.keyCpu));
    QPoint plainAt = plain.RowPoint(plainTop + 2 + 3 * (turn % 2));
    s.plainClick.push_back(
        TimeMs([&] { QTest::mouseClick(plain.view.viewport(), Qt::LeftButton, Qt::NoModifier, plainAt); }));
    s.plainKey.push_back(TimeMs([&] { QTest::keyClick(&plain.view, turn % 4 < 2 ? Qt::Key_Down : Qt::Key_Up); }));
    ++turn;
  }
  Result& r = g_results[products].emplace_back();
  r.click = Median(s.click);
  r.key = Median(s.key);
  r.clickCpu = Median(s.clickCpu);
  r.keyCpu = Median(s.keyCpu);
  r.ratioClick = r.click / Median(s.plainClick);
  r.ratioKey = r.key / Median(s.plainKey);
  state.counters["click_ms"] = r.click;
  state.counters["key_ms"] = r.key;
  state.counters["click_ratio"] = r.ratioClick;
  state.counters["key_ratio"] = r.ratioKey;
}
BENCHMARK(BM_ClickAndMove)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui_qt::Install();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_screen.reset();
  auto spread = [](std::vector<double> v) { return Spread(std::move(v), 2); };
  for (const auto& [products, runs] : g_results) {
    Tempos click, key;
    std::vector<double> rc, rk;
    for (const Result& r : runs) {
      click.Add(r.click, r.clickCpu);
      key.Add(r.key, r.keyCpu);
      rc.push_back(r.ratioClick);
      rk.push_back(r.ratioKey);
    }
    std::printf("at %d products, %zu runs, min / median / max: click %s, arrow key %s (goal: under 16 ms); "
                "%s x and %s x the plain table\n",
                products, runs.size(), click.Text(2).c_str(), key.Text(2).c_str(), spread(rc).c_str(),
                spread(rk).c_str());
  }
  benchmark::Shutdown();
  ui_qt::Uninstall();
  return 0;
}
