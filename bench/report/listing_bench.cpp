// A 1,000-row listing to PDF through the band engine (pagination and painting), in pages per
// second, against the same texts written at the same places straight through Qt's PDF writer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "framework/listagem5.h"
#include "platform/db/clientdataset.h"
#include "platform/db/field.h"
#include "platform/report/engine.h"
#include "platform/report/qt_paint.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"
#include "spread.h"

using namespace report;

namespace {

// Per listing, the times of each iteration: the engine's and the bare writer's.
struct Figures {
  // Both take one entry per iteration. The library may call a benchmark function several times
  // while it settles on an iteration count, and the entries of those trial calls stay here too.
  Tempos engine, bare;
};
std::map<std::string, Figures> g_figures;

// Positions and sizes are in millimetres, as the scale in BarePdf shows. The column captions and
// the detail fields share one running left edge, so they stay aligned.
Report Listing() {
  Report r;
  r.title = "Listagem de Pedidos";
  auto& header = r.AddBand(BandKind::PageHeader, "Cabecalho", 16);
  header.Add(Label("Titulo", "Listagem de Pedidos", 0, 2, 150, 8)).font.size = 14;
  header.Add(LineElement("Linha", LineDirection::Horizontal, 0, 13, r.BandWidth(), 2));
  auto& columns = r.AddBand(BandKind::ColumnHeader, "Colunas", 7);
  auto& detail = r.AddBand(BandKind::Detail, "Detalhe", 5);
  const char* fields[] = {"NUMERO", "CLIENTE", "EMISSAO", "PESO", "VALOR"};
  const double widths[] = {20, 80, 25, 30, 30};
  double left = 0;
  for (int i = 0; i < 5; ++i) {
    columns.Add(Label(std::string("L") + fields[i], fields[i], left, 1, widths[i], 5)).font.bold = true;
    auto& d = detail.Add(DataText(std::string("D") + fields[i], fields[i], left, 0, widths[i], 5));
    // From the fourth column on, the values are numeric: right-aligned, with two decimals.
    if (i >= 3) {
      d.align = HAlign::Right;
      d.displayFormat = "#,##0.00";
    }
    // A gap of 2 follows each column: the left edges are 0, 22, 104, 131 and 163, and the last
    // column ends at 193.
    left += widths[i] + 2;
  }
  auto& footer = r.AddBand(BandKind::PageFooter, "Rodape", 10);
  footer.Add(SystemText("Emissao", SystemValue::DateTime, 100, 3, 50, 5)).text = "Emissão: ";
  footer.Add(SystemText("Pagina", SystemValue::PageOfCount, 160, 3, 30, 5)).text = "Página: ";
  return r;
}

// The values of a row follow the order of the names given here. They depend on i alone, so every
// iteration lays out the same rows: row 1000 has client 30, date 45040, weight 12750 and value
// 103400.
TableRowSource Rows() {
  TableRowSource rows({"NUMERO", "CLIENTE", "EMISSAO", "PESO", "VALOR"});
  for (int i = 1; i <= 1000; ++i)
    rows.AddRow({i, "Frigorífico Cliente " + std::to_string(i % 97), core::Variant::DateTime(45000 + i % 60),
                 i * 12.75, i * 103.4});
  return rows;
}

// The baseline: every text of the finished pages drawn at its corner, one font set per text.
void BarePdf(const Document& doc, const std::string& path) {
  // Resolution, page size and margins are set before the painter opens the writer, so they hold
  // from the first page and the coordinates start at the paper's corner.
  QPdfWriter pdf(QString::fromStdString(path));
  pdf.setResolution(1200);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&pdf);
  // Device units per millimetre, about 47.24 at 1200 dpi.
  const double s = 1200 / 25.4;
  bool first = true;
  for (const auto& page : doc.pages) {
    // The writer already has a page open when painting begins; calling this for the first page too
    // would leave a blank one in front.
    if (!first) pdf.newPage();
    first = false;
    for (const auto& item : page.items) {
      // Lines and other non-text items are left out, so the baseline measures text alone.
      if (item.kind != ItemKind::Text) continue;
      p.setFont(MakeQFont(item.font, s, 1200));
      // drawText takes the baseline of the text, not its top, hence the 4 mm added: a box with top
      // 2 is drawn at 6 mm, about 283 units down. Alignment is not applied; right-aligned values
      // also start at the left edge of their box.
      p.drawText(QPointF(item.box.left * s, (item.box.top + 4) * s), QString::fromStdString(item.text));
    }
  }
}

void BM_ListingToPdf(benchmark::State& state) {
  InstallQtRenderer();
  EnsureReportToolkit();
  const auto dir = std::filesystem::temp_directory_path();
  // The process id keeps two runs at the same time from writing to each other's files.
  const std::string enginePath = (dir / ("bench_engine_" + std::to_string(getpid()) + ".pdf")).string();
  const std::string barePath = (dir / ("bench_bare_" + std::to_string(getpid()) + ".pdf")).string();
  double engineSeconds = 0, bareSeconds = 0;
  int pages = 0;
  Figures& figures = g_figures["listing to PDF"];
  for (auto _ : state) {
    Cronometro engine;
    auto t0 = std::chrono::steady_clock::now();
    // Building the report and its rows is part of the engine's time.
    Report r = Listing();
    TableRowSource rows = Rows();
    Document doc = Paginate(r, &rows);
    WritePdf(doc, enginePath);
    auto t1 = std::chrono::steady_clock::now();
    figures.engine.Add(engine);
    Cronometro bare;
    // Draws the pages the engine has just laid out, so the bare time contains no pagination.
    BarePdf(doc, barePath);
    auto t2 = std::chrono::steady_clock::now();
    figures.bare.Add(bare);
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    pages = doc.PageCount();
    // Only the engine's part is reported as the iteration's time; the bare writer's part stays out
    // of it.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = pages;
  // Pages of one listing times iterations, over the summed seconds: 20 pages in 10 iterations
  // taking 2 s would give 100 pages per second.
  state.counters["pages_per_s"] = pages * n / engineSeconds;
  state.counters["bare_pages_per_s"] = pages * n / bareSeconds;
  // Above 1 the engine is the slower one. This is a ratio of totals, while main prints a ratio of
  // medians, so the two can differ.
  state.counters["ratio_vs_bare"] = engineSeconds / bareSeconds;
  std::filesystem::remove(enginePath);
  std::filesystem::remove(barePath);
}
// Without manual time the values given to SetIterationTime would not be used, and the bare
// writer's work would count as the engine's.
BENCHMARK(BM_ListingToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

// The list form's listing: TF_Listagem5 built from grid columns over a dataset of 1,000 rows (the
// rows read through the fields' display texts), against the same pages through the bare writer.
void BM_GridListingToPdf(benchmark::State& state) {
  InstallQtRenderer();
  EnsureReportToolkit();
  db::TClientDataSet data;
  const char* fields[] = {"NUMERO", "CLIENTE", "EMISSAO", "PESO", "VALOR"};
  // The field definitions must be complete before CreateDataSet, and the display formats below
  // need the fields it creates.
  data.FieldDefs().Add("NUMERO", db::ftInteger);
  data.FieldDefs().Add("CLIENTE", db::ftString, 60);
  data.FieldDefs().Add("EMISSAO", db::ftDate);
  data.FieldDefs().Add("PESO", db::ftFloat);
  data.FieldDefs().Add("VALOR", db::ftFloat);
  data.CreateDataSet();
  data.FieldByName("PESO").SetDisplayFormat("###,###,##0.000");
  data.FieldByName("VALOR").SetDisplayFormat("#,##0.00");
  // Filled once, before the loop, so unlike in BM_ListingToPdf the making of the rows is not
  // timed; reading them is.
  for (int i = 1; i <= 1000; ++i) {
    data.Append();
    data.FieldByName("NUMERO").SetAsInteger(i);
    data.FieldByName("CLIENTE").SetAsString("Frigorífico Cliente " + std::to_string(i % 97));
    data.FieldByName("EMISSAO").SetAsDateTime(45000 + i % 60);
    data.FieldByName("PESO").SetAsFloat(i * 12.75);
    data.FieldByName("VALOR").SetAsFloat(i * 103.4);
    data.Post();
  }
  std::vector<framework::TColunaListagem> columns;
  const int widths[] = {70, 300, 90, 110, 110};
  for (int i = 0; i < 5; ++i) columns.push_back({fields[i], widths[i], fields[i]});
  const auto dir = std::filesystem::temp_directory_path();
  const std::string enginePath = (dir / ("bench_grid_" + std::to_string(getpid()) + ".pdf")).string();
  const std::string barePath = (dir / ("bench_grid_bare_" + std::to_string(getpid()) + ".pdf")).string();
  double engineSeconds = 0, bareSeconds = 0;
  int pages = 0;
  Figures& figures = g_figures["grid listing to PDF"];
  for (auto _ : state) {
    Cronometro engine;
    auto t0 = std::chrono::steady_clock::now();
    // A new form each iteration, its construction timed. It is destroyed at the end of the loop
    // body, after both measurements.
    framework::TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(&data, columns, framework::TOrigemListagem::olDBGrid);
    listing.SetTitulo("Listagem Pedidos");
    // The prepared document serves both writers: the engine's file is written from it first, then
    // the bare one.
    auto doc = listing.Prepare();
    WritePdf(*doc, enginePath);
    auto t1 = std::chrono::steady_clock::now();
    figures.engine.Add(engine);
    Cronometro bare;
    BarePdf(*doc, barePath);
    auto t2 = std::chrono::steady_clock::now();
    figures.bare.Add(bare);
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    pages = doc->PageCount();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = pages * n / engineSeconds;
  state.counters["bare_pages_per_s"] = pages * n / bareSeconds;
  state.counters["ratio_vs_bare"] = engineSeconds / bareSeconds;
  std::filesystem::remove(enginePath);
  std::filesystem::remove(barePath);
}
BENCHMARK(BM_GridListingToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // An entry appears only when its benchmark has run, so a filter on the command line also
  // shortens this summary.
  for (const auto& [name, f] : g_figures)
    std::printf("%s, %zu listings of 1,000 rows, min / median / max: engine %s; bare writer %s; ratio %.2f\n",
                name.c_str(), f.engine.wall.size(), f.engine.Text(1).c_str(), f.bare.Text(1).c_str(),
                f.engine.MedianWall() / f.bare.MedianWall());
  benchmark::Shutdown();
  return 0;
}
