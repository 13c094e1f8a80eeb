#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/datetime.h"
#include "platform/report/engine.h"
#include "platform/report/metrics.h"
#include "platform/report/render.h"

using namespace report;

namespace {

// Every text line is 5 mm high: pagination tests do not depend on font metrics.
double FixedMeasure(const Font&, const std::string& text, double, bool) {
  return 5.0 * (1 + std::count(text.begin(), text.end(), '\n'));
}

PaginateOptions Options() {
  PaginateOptions o;
  o.measure = FixedMeasure;
  o.printedAt = core::EncodeDateTime(2024, 3, 5, 14, 30, 0);
  return o;
}

TableRowSource Rows(int n) {
  TableRowSource rows({"CODIGO", "NOME", "GRUPO"});
  for (int i = 1; i <= n; ++i) rows.AddRow({i, "Item " + std::to_string(i), i <= n / 2 ? "A" : "B"});
  return rows;
}

// A4 portrait, 10 mm margins: 277 mm of body. Header 20, column header 7, footer 10, details 5:
// (277 - 20 - 7 - 10) / 5 = 48 rows a page.
Report Listing() {
  Report r;
  r.title = "Listagem";
  auto& header = r.AddBand(BandKind::PageHeader, "Header", 20);
  header.Add(Label("Title", "Listagem de Itens", 0, 0, 100, 8));
  auto& columns = r.AddBand(BandKind::ColumnHeader, "Columns", 7);
  columns.Add(Label("HCodigo", "Código", 0, 0, 20, 5));
  auto& detail = r.AddBand(BandKind::Detail, "Detail", 5);
  detail.Add(DataText("Codigo", "CODIGO", 0, 0, 20, 5));
  detail.Add(DataText("Nome", "NOME", 25, 0, 60, 5));
  auto& footer = r.AddBand(BandKind::PageFooter, "Footer", 10);
  footer.Add(SystemText("Pagina", SystemValue::PageNumber, 150, 0, 20, 5)).text = "Página: ";
  footer.Add(SystemText("Paginas", SystemValue::PageOfCount, 170, 0, 20, 5));
  footer.Add(SystemText("Emissao", SystemValue::DateTime, 0, 0, 40, 5));
  return r;
}

// A stretching detail band of the given height with a memo of the field OBS at memoTop, then a
// five-millimetre band "After".
Report MemoThenAfter(double bandHeight, double memoTop, double memoWidth, bool wordWrap) {
  Report r;
  auto& b = r.AddBand(BandKind::Detail, "Obs", bandHeight);
  b.stretch = true;
  auto& memo = b.Add(Memo("Texto", {}, 0, memoTop, memoWidth, 5));
  memo.field = "OBS";
  memo.autoStretch = true;
  memo.wordWrap = wordWrap;
  r.AddBand(BandKind::Detail, "After", 5).Add(Label("After", "x", 0, 0, 10, 5));
  return r;
}

std::vector<double> Tops(const PageRecord& p, const std::string& name) {
  std::vector<double> tops;
  for (const auto& i : p.items)
    if (i.name == name) tops.push_back(i.box.top);
  return tops;
}

int Count(const PageRecord& p, const std::string& name) {
  return static_cast<int>(std::count_if(p.items.begin(), p.items.end(), [&](const PageItem& i) { return i.name == name; }));
}

}  // namespace

TEST(Paginate, APageHeaderShowsTheRowItsPageStartsWith) {
  Report r = Listing();
  r.FindBand("Header")->Add(DataText("Primeiro", "NOME", 100, 0, 60, 5));
  TableRowSource rows = Rows(60);
  Document doc = Paginate(r, &rows, Options());
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.pages[0].FindItem("Primeiro")->text, "Item 1");
  EXPECT_EQ(doc.pages[1].FindItem("Primeiro")->text, "Item 49");
  TableRowSource none({"CODIGO", "NOME", "GRUPO"});
  EXPECT_EQ(Paginate(r, &none, Options()).pages[0].FindItem("Primeiro")->text, "");
}

TEST(Paginate, RowsFlowOverPagesWithHeadersAndFootersOnEach) {
  struct Case {
    int rows;
    int pages;
    int lastPageRows;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {48, 1, 48}, {49, 2, 1}, {100, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Report r = Listing();
    auto rows = Rows(c.rows);
    Document doc = Paginate(r, &rows, Options());
    ASSERT_EQ(doc.PageCount(), c.pages);
    for (const auto& page : doc.pages) {
      EXPECT_EQ(Count(page, "Title"), 1);
      EXPECT_EQ(Count(page, "HCodigo"), 1);
      EXPECT_EQ(page.FindItem("Pagina")->text, "Página: " + std::to_string(page.number));
      EXPECT_EQ(page.FindItem("Paginas")->text, std::to_string(page.number) + " de " + std::to_string(c.pages));
      EXPECT_EQ(page.FindItem("Emissao")->text, "05/03/2024 14:30:00");
      // The footer sits at the bottom margin whatever the page holds.
      EXPECT_DOUBLE_EQ(page.FindItem("Pagina")->box.top, 297 - 10 - 10);
    }
    EXPECT_EQ(Count(doc.pages.back(), "Codigo"), c.lastPageRows);
  }
}

TEST(Paginate, DetailRowsFollowEachOtherAndCarryFormattedValues) {
  Report r = Listing();
  r.FindElement("Codigo")->displayFormat = "#,##0.00";
  TableRowSource rows({"CODIGO", "NOME"});
  rows.AddRow({1234.5, core::Variant::DateTime(core::EncodeDate(2024, 1, 31))});
  rows.AddRow({core::Variant(), core::Variant::DateTime(core::EncodeDateTime(2024, 1, 31, 8, 5, 0))});
  Document doc = Paginate(r, &rows, Options());
  std::vector<const PageItem*> codes, names;
  for (const auto& i : doc.pages[0].items) {
    if (i.name == "Codigo") codes.push_back(&i);
    if (i.name == "Nome") names.push_back(&i);
  }
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0]->text, "1.234,50");
  EXPECT_EQ(codes[1]->text, "");
  EXPECT_EQ(names[0]->text, "31/01/2024");
  EXPECT_EQ(names[1]->text, "31/01/2024 08:05:00");
  // Body starts under the page header and the column header, inside the left margin.
  EXPECT_DOUBLE_EQ(codes[0]->box.top, 10 + 20 + 7);
  EXPECT_DOUBLE_EQ(codes[1]->box.top, 10 + 20 + 7 + 5);
  EXPECT_DOUBLE_EQ(names[0]->box.left, 10 + 25);
}

TEST(Paginate, TitleOnFirstPageSummaryOnLastAndGroupsAroundTheirRows) {
  Report r = Listing();
  auto& title = r.AddBand(BandKind::Title, "TitleBand", 10);
  title.Add(Label("Intro", "Relação", 0, 0, 50, 5));
  auto& gh = r.AddBand(BandKind::GroupHeader, "Grupo", 6);
  gh.groupField = "GRUPO";
  gh.Add(DataText("GrupoNome", "GRUPO", 0, 0, 30, 5));
  auto& gf = r.AddBand(BandKind::GroupFooter, "GrupoFim", 6);
  gf.footerOf = "Grupo";
  gf.Add(Label("FimGrupo", "fim", 0, 0, 30, 5));
  r.AddBand(BandKind::Summary, "Resumo", 8).Add(Label("Total", "Total geral", 0, 0, 50, 5));
  auto rows = Rows(100);
  Document doc = Paginate(r, &rows, Options());
  EXPECT_EQ(Count(doc.pages[0], "Intro"), 1);
  int intro = 0, totals = 0;
  std::vector<std::string> sequence;
  for (const auto& p : doc.pages)
    for (const auto& i : p.items) {
      intro += i.name == "Intro";
      totals += i.name == "Total";
      if (i.name == "GrupoNome" || i.name == "FimGrupo" || i.name == "Total") sequence.push_back(i.name + ":" + i.text);
    }
  EXPECT_EQ(intro, 1);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(Count(doc.pages.back(), "Total"), 1);
  EXPECT_EQ(sequence, (std::vector<std::string>{"GrupoNome:A", "FimGrupo:fim", "GrupoNome:B", "FimGrupo:fim",
                                                "Total:Total geral"}));
}

// Two levels of groups: each footer sums its own group's rows only, the summary every row, and a
// running total in the detail includes the row it prints beside.
TEST(Paginate, SumsCoverTheRowsOfTheirGroupOrTheWholeReport) {
  TableRowSource rows({"FAMILIA", "LINHA", "PESO"});
  const struct {
    const char* familia;
    const char* linha;
    core::Variant peso;
  } dados[] = {{"Bovinos", "Resfriados", 10.5}, {"Bovinos", "Resfriados", 2}, {"Bovinos", "Congelados", 4},
               {"Suínos", "Congelados", 1}, {"Suínos", "Congelados", core::Variant()}};
  for (const auto& d : dados) rows.AddRow({d.familia, d.linha, d.peso});
  Report r;
  r.AddBand(BandKind::GroupHeader, "Familia", 5).groupField = "FAMILIA";
  r.AddBand(BandKind::GroupHeader, "Linha", 5).groupField = "LINHA";
  r.AddBand(BandKind::Detail, "Detail", 5).Add(SumText("Acumulado", "PESO", "", 0, 0, 20, 5)).displayFormat = "0.0";
  auto& linha = r.AddBand(BandKind::GroupFooter, "LinhaFim", 5);
  linha.footerOf = "Linha";
  linha.Add(SumText("TotalLinha", "PESO", "Linha", 0, 0, 20, 5)).displayFormat = "0.0";
  auto& familia = r.AddBand(BandKind::GroupFooter, "FamiliaFim", 5);
  familia.footerOf = "Familia";
  familia.Add(SumText("TotalFamilia", "PESO", "Familia", 0, 0, 20, 5)).displayFormat = "0.0";
  r.AddBand(BandKind::Summary, "Resumo", 5).Add(SumText("TotalGeral", "PESO", "", 0, 0, 20, 5)).displayFormat = "0.0";
  Document doc = Paginate(r, &rows, Options());
  std::vector<std::string> totals;
  for (const auto& i : doc.pages[0].items) totals.push_back(i.name + " " + i.text);
  EXPECT_EQ(totals, (std::vector<std::string>{"Acumulado 10,5", "Acumulado 12,5", "TotalLinha 12,5", "Acumulado 16,5",
                                              "TotalLinha 4,0", "TotalFamilia 16,5", "Acumulado 17,5", "Acumulado 17,5",
                                              "TotalLinha 1,0", "TotalFamilia 1,0", "TotalGeral 17,5"}));
}

TEST(Paginate, FormWithoutRowsPrintsDetailsOnceAndHandlersShapeBands) {
  Report r;
  r.page.marginTop = 5;
  r.page.marginBottom = 0;
  auto& receipt = r.AddBand(BandKind::Title, "Comprovante", 80);
  receipt.Add(Label("Cab", "Comprovante de Entrega", 0, 0, 80, 5));
  r.AddBand(BandKind::Detail, "Recibo", 90).Add(Label("Rec", "Recibo do Pagador", 0, 0, 80, 5));
  auto& ficha = r.AddBand(BandKind::Detail, "Ficha", 60);
  ficha.Add(Label("Fic", "Ficha de Registro", 0, 0, 80, 5));
  ficha.enabled = false;
  auto& comp = r.AddBand(BandKind::Summary, "Compensacao", 100);
  comp.Add(BarsElement("Barras", {1, 1, 3, 1}, 0, 80, 100, 13));
  int calls = 0;
  comp.beforePrint = [&](Band& b, const PrintContext& ctx, bool& print) {
    ++calls;
    EXPECT_EQ(ctx.rows, nullptr);
    b.Find("Barras")->bars = {2, 1, 2};
    print = true;
  };
  Document doc = Paginate(r, nullptr, Options());
  ASSERT_EQ(doc.PageCount(), 1);
  const auto& page = doc.pages[0];
  EXPECT_EQ(page.Texts(), (std::vector<std::string>{"Comprovante de Entrega", "Recibo do Pagador"}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(page.FindItem("Barras")->bars, (std::vector<int>{2, 1, 2}));
  EXPECT_DOUBLE_EQ(page.FindItem("Barras")->box.top, 5 + 80 + 90 + 80);

  TableRowSource none({"X"});
  Report again = r;
  again.bands[2].beforePrint = nullptr;
  EXPECT_EQ(Paginate(again, &none, Options()).pages[0].Texts(), std::vector<std::string>{"Comprovante de Entrega"});
}

TEST(Paginate, BandThatDoesNotFitStartsANewPageAndForcedBreaksDoToo) {
  Report r;
  r.AddBand(BandKind::Detail, "Big", 200).Add(Label("B", "b", 0, 0, 10, 5));
  r.AddBand(BandKind::Detail, "Next", 100).Add(Label("N", "n", 0, 0, 10, 5));
  Document doc = Paginate(r, nullptr, Options());
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_DOUBLE_EQ(doc.pages[1].FindItem("N")->box.top, 10);
  // Each page knows where its bands printed (a picture of one band is cut out there).
  ASSERT_EQ(doc.pages[1].bands.size(), 1u);
  const BandArea* next = doc.pages[1].FindBand("Next");
  ASSERT_NE(next, nullptr);
  EXPECT_DOUBLE_EQ(next->box.top, 10);
  EXPECT_DOUBLE_EQ(next->box.height, 100);
  EXPECT_DOUBLE_EQ(next->box.width, r.BandWidth());
  EXPECT_EQ(doc.pages[0].FindBand("Next"), nullptr);

  Report forced;
  forced.AddBand(BandKind::Detail, "A", 10).Add(Label("A", "a", 0, 0, 10, 5));
  forced.AddBand(BandKind::Detail, "B", 10).Add(Label("B", "b", 0, 0, 10, 5));
  forced.bands[1].forceNewPage = true;
  EXPECT_EQ(Paginate(forced, nullptr, Options()).PageCount(), 2);
  // A band taller than the page still prints, alone, rather than loop for ever.
  Report huge;
  huge.AddBand(BandKind::Detail, "H", 400).Add(Label("H", "h", 0, 0, 10, 5));
  EXPECT_EQ(Paginate(huge, nullptr, Options()).PageCount(), 1);
}

TEST(Paginate, StretchingMemoGrowsItsBand) {
  Report r = MemoThenAfter(10, 2, 100, false);
  TableRowSource rows({"OBS"});
  rows.AddRow({"uma"});
  rows.AddRow({"l1\nl2\nl3\nl4"});
  const std::vector<double> afterTops = Tops(Paginate(r, &rows, Options()).pages[0], "After");
  ASSERT_EQ(afterTops.size(), 2u);
  EXPECT_DOUBLE_EQ(afterTops[0], 10 + 10);             // one line fits the designed 10 mm
  EXPECT_DOUBLE_EQ(afterTops[1], 10 + 15 + 2 + 20 + 3);  // four lines: 2 mm top, 20 mm, the 3 mm below
}

TEST(Paginate, LandscapeSwapsTheSheetAndLinesRunAlongTheirBoxes) {
  Report r;
  r.page = PageSetup::A4(Orientation::Landscape);
  auto& b = r.AddBand(BandKind::Detail, "D", 20);
  b.Add(LineElement("H", LineDirection::Horizontal, 0, 0, 100, 4));
  b.Add(LineElement("V", LineDirection::Vertical, 0, 0, 6, 20));
  b.Add(ShapeElement("S", ShapeKind::Rectangle, 5, 5, 10, 10));
  b.Add(ImageElement("NoPicture", Picture{}, 0, 0, 10, 10));
  b.Add(Label("Hidden", "x", 0, 0, 10, 5)).visible = false;
  Document doc = Paginate(r, nullptr, Options());
  const auto& p = doc.pages[0];
  EXPECT_DOUBLE_EQ(p.width, 297);
  EXPECT_DOUBLE_EQ(p.height, 210);
  EXPECT_DOUBLE_EQ(r.BandWidth(), 277);
  EXPECT_DOUBLE_EQ(p.FindItem("H")->box.top, 12);
  EXPECT_DOUBLE_EQ(p.FindItem("H")->box.height, 0);
  EXPECT_DOUBLE_EQ(p.FindItem("V")->box.left, 13);
  EXPECT_EQ(p.FindItem("S")->kind, ItemKind::Rectangle);
  EXPECT_EQ(p.FindItem("NoPicture"), nullptr);
  EXPECT_EQ(p.FindItem("Hidden"), nullptr);
}

// Without a renderer (a build without the view) reports still lay out, with the faces' own line
// spacing, and every output says why it cannot be made instead of writing nothing quietly.
TEST(Headless, PagesLayOutWithTheFacesMetricsAndOutputsAreRefused) {
  ASSERT_FALSE(HasRenderer());
  Report r = MemoThenAfter(6, 0, 30, true);
  TableRowSource rows({"OBS"});
  rows.AddRow({"curto"});
  rows.AddRow({"Recebimento através do cheque número do banco"});
  Document doc = Paginate(r, &rows);
  const std::vector<double> tops = Tops(doc.pages[0], "After");
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_DOUBLE_EQ(tops[0], 10 + 6);
  EXPECT_GT(tops[1] - tops[0] - 5, 6 + 2 * 3.5);  // the long text wraps onto at least three lines

  const std::string why = "A saída de relatórios (PDF, imagem, impressora) não está disponível nesta versão";
  const std::vector<std::function<void()>> outputs = {
      [&] { WritePdf(doc, "x.pdf"); },
      [&] { RenderPage(doc, 0); },
      [&] { WritePagePng(doc, 0, "x.png"); },
      [&] { PrintDocument(doc, PrintOptions{}); },
      [&] { EncodePng(RasterImage{}); },
  };
  for (size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(i);
    try {
      outputs[i]();
      ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
      EXPECT_EQ(e.what(), why);
    }
  }
  EXPECT_TRUE(InstalledPrinters().empty());
  EXPECT_FALSE(std::filesystem::exists("x.pdf"));
}

TEST(Headless, TextHeightCountsLinesBrokenAtSpacesAndTheTextsOwnBreaks) {
  Font f;  // Arial 10
  const double one = TextHeight(f, "Pedido", 100, true);
  EXPECT_NEAR(one, 3.94, 0.2);  // the face's ascent and descent at 10 points
  const struct {
    const char* text;
    double width;
    bool wrap;
    int lines;
  } cases[] = {
      {"Pedido de venda", 100, true, 1},
      {"Pedido de venda", 15, true, 2},   // "de venda" still fits the second line
      {"Pedido de venda", 12, true, 3},   // one word a line
      {"Pedido de venda", 15, false, 1},  // no wrap: one line however narrow
      {"Pedido\nde venda", 100, false, 2},
      {"Pedido\nde venda", 12, true, 3},
      {"Pedidodevenda", 10, true, 3},  // a word wider than the box breaks inside
      {"", 10, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double h = TextHeight(f, c.text, c.width, c.wrap);
    EXPECT_GE(h, c.lines * one);
    EXPECT_LT(h, c.lines * one * 1.1);
  }
  Font big = f;
  big.size = 20;
  EXPECT_NEAR(TextHeight(big, "Pedido", 100, true), 2 * one, 1e-9);
}

// ---- groups that go on to another page -----------------------------------------------------------

namespace {

// Orders of `items` rows each: a head, item titles said again on each page the order goes on to,
// "**Continua**" at the foot of the page it goes on from, and its total. Body 277 - footer 10.
Report Continued(std::vector<std::pair<int, std::string>>* placed) {
  Report r;
  auto& head = r.AddBand(BandKind::GroupHeader, "Pedido", 20);
  head.groupField = "GRUPO";
  head.Add(DataText("Grupo", "GRUPO", 0, 0, 20, 5));
  auto& titles = r.AddBand(BandKind::GroupHeader, "Titulos", 5);
  titles.groupField = "GRUPO";
  titles.reprintOnNewPage = true;
  titles.Add(Label("TituloNome", "Nome", 0, 0, 40, 5));
  auto& detail = r.AddBand(BandKind::Detail, "Item", 5);
  detail.Add(DataText("Nome", "NOME", 0, 0, 40, 5));
  auto& mark = r.AddBand(BandKind::GroupFooter, "Continua", 5);
  mark.footerOf = "Pedido";
  mark.continuation = true;
  mark.Add(Label("Marca", "**Continua**", 150, 0, 40, 5));
  auto& total = r.AddBand(BandKind::GroupFooter, "Total", 5);
  total.footerOf = "Pedido";
  total.Add(SumText("Soma", "CODIGO", "Pedido", 0, 0, 40, 5));
  r.AddBand(BandKind::PageFooter, "Rodape", 10);
  if (placed)
    for (auto* b : {&head, &detail, &total})
      b->afterPrint = [placed](const Band& band, const PrintContext& c) { placed->push_back({c.pageNumber, band.name}); };
  return r;
}

std::vector<std::string> BandNames(const PageRecord& p) {
  std::vector<std::string> names;
  for (const auto& b : p.bands) names.push_back(b.name);
  return names;
}

}  // namespace

TEST(EngineGroups, AGroupGoingOnMarksThePageItLeavesAndRepeatsItsTitles) {
  // Two groups of 50 rows. Body 10..277, less the mark's 5 while a group runs: after head 20 and
  // titles 5 (y 35) 47 items fit on page 1, then the mark.
  Report r = Continued(nullptr);
  TableRowSource rows = Rows(100);
  Document doc = Paginate(r, &rows, Options());
  ASSERT_EQ(doc.PageCount(), 3);
  auto count = [](const std::vector<std::string>& v, const char* n) { return std::count(v.begin(), v.end(), n); };
  const auto first = BandNames(doc.pages[0]);
  EXPECT_EQ(count(first, "Item"), 47);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[first.size() - 2], "Continua");
  EXPECT_EQ(first.back(), "Rodape");
  const BandArea* mark = doc.pages[0].FindBand("Continua");
  EXPECT_NEAR(mark->box.top, 10 + 20 + 5 + 47 * 5, 1e-9);  // right under the last item
  EXPECT_LE(mark->box.Bottom(), 297 - 10 - 10 + 1e-9);     // and above the footer
  // Page 2: the titles again (not the head), A's last three items and total, then B, which goes
  // on to page 3 after 42 items.
  const auto second = BandNames(doc.pages[1]);
  const std::vector<std::string> start(second.begin(), second.begin() + 7);
  EXPECT_EQ(start, (std::vector<std::string>{"Titulos", "Item", "Item", "Item", "Total", "Pedido", "Titulos"}));
  EXPECT_EQ(count(second, "Item"), 3 + 42);
  EXPECT_EQ(count(second, "Continua"), 1);
  EXPECT_EQ(doc.pages[1].FindItem("Soma")->text, std::to_string(50 * 51 / 2));
  const auto third = BandNames(doc.pages[2]);
  EXPECT_EQ(third.front(), "Titulos");
  EXPECT_EQ(count(third, "Item"), 8);
  EXPECT_EQ(count(third, "Continua"), 0);  // a group that ends on its page carries no mark
  EXPECT_EQ(doc.pages[2].FindItem("Soma")->text, std::to_string((51 + 100) * 50 / 2));
}

// An order whose totals and notes go on to a page of their own: its head said again there names
// the order it showed, though the rows have moved on to the next order while the footers print.
TEST(EngineGroups, AHeadSaidAgainOnThePageItsFooterGoesOnToShowsItsOwnGroup) {
  Report r = Continued(nullptr);
  r.FindBand("Pedido")->reprintOnNewPage = true;
  r.FindBand("Total")->height = 240;  // never on the page of its group's items
  TableRowSource rows = Rows(4);
  Document doc = Paginate(r, &rows, Options());
  ASSERT_EQ(doc.PageCount(), 4);  // A's items, A's total, B's items, B's total
  for (int p : {1, 3}) {
    SCOPED_TRACE(p);
    const auto names = BandNames(doc.pages[p]);
    ASSERT_GE(names.size(), 2u);
    // The item titles are not said again: no items follow.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"Pedido", "Total"}));
    EXPECT_EQ(doc.pages[p].FindItem("Grupo")->text, p == 1 ? "A" : "B");
    EXPECT_NEAR(doc.pages[p].FindItem("Grupo")->box.top, doc.pages[p].FindBand("Pedido")->box.top, 1e-9);
  }
}

TEST(EngineGroups, AfterPrintNamesThePageTheBandLandedOn) {
  std::vector<std::pair<int, std::string>> placed;
  Report r = Continued(&placed);
  TableRowSource rows = Rows(100);
  Paginate(r, &rows, Options());
  int items = 0;
  for (const auto& [page, band] : placed)
    if (band == "Item" && ++items == 48) {
      EXPECT_EQ(page, 2);  // the first item after the break
    }
  EXPECT_EQ(items, 100);
  EXPECT_EQ(placed.front(), (std::pair<int, std::string>{1, "Pedido"}));
  EXPECT_EQ(placed.back(), (std::pair<int, std::string>{3, "Total"}));
}

TEST(MasterDetailRows, EachMasterRowWithItsDetailsOrAloneWithout) {
  TableRowSource orders({"PEDIDO", "CLIENTE"});
  orders.AddRow({1, "Ana"});
  orders.AddRow({2, "Bia"});
  orders.AddRow({3, "Caio"});
  std::vector<std::vector<std::string>> byOrder = {{"a", "b"}, {}, {"c"}};
  int opened = 0;
  std::unique_ptr<TableRowSource> current;
  // The detail is re-filled for the master's row, as a query re-opened with the master's key.
  struct Proxy : RowSource {
    std::unique_ptr<TableRowSource>* p;
    void First() override { (*p)->First(); }
    void Next() override { (*p)->Next(); }
    bool Eof() const override { return (*p)->Eof(); }
    core::Variant Value(const std::string& f) const override { return (*p)->Value(f); }
  } proxy;
  proxy.p = &current;
  MasterDetailRows rows(orders, proxy, {"PRODUTO"}, [&] {
    ++opened;
    current = std::make_unique<TableRowSource>(std::vector<std::string>{"PRODUTO"});
    for (const auto& name : byOrder[orders.Value("PEDIDO").AsInteger() - 1]) current->AddRow({name});
  });
  std::vector<std::string> seen;
  for (rows.First(); !rows.Eof(); rows.Next())
    seen.push_back(rows.Value("CLIENTE").AsString() + ":" + (rows.HasDetail() ? rows.Value("PRODUTO").AsString() : "-"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Ana:a", "Ana:b", "Bia:-", "Caio:c"}));
  EXPECT_EQ(opened, 3);
  EXPECT_TRUE(rows.Value("CLIENTE").IsNull());  // past the end
}
