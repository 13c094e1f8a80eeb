// The listing and the spreadsheet export of real grids: a standard data grid, a table view and a
// banded view of the grid library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/entry_grid.h"
#include "framework/listagem5.h"
#include "framework/report_hooks.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/report/services.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/driver/driver.h"
#include "spine/export_routines.h"
#include "tests/platform/report/test_files.h"
#include "tests/platform/report/xls_reader.h"

using namespace framework;
using ui::testing::TestDriver;

namespace {

// Products of two families, and a form holding the three kinds of grid over them.
struct Grids {
  // The components are owned by the form, and the three grids share one data source, so a change
  // to a field before a listing or an export reaches whichever of them reads that field.
  Grids() : form(new ui::TForm(nullptr)) {
    data.FieldDefs().Add("FAMILIA", db::ftString, 20);
    data.FieldDefs().Add("CODIGO", db::ftInteger);
    data.FieldDefs().Add("NOME", db::ftString, 40);
    data.FieldDefs().Add("PESO", db::ftFloat);
    data.FieldDefs().Add("EMISSAO", db::ftDateTime);
    data.CreateDataSet();
    // Set on the field and not on a column, so it serves the listings, where 30 prints as "30,000"
    // with a decimal comma, as well as the exported number format.
    data.FieldByName("PESO").SetDisplayFormat("#,##0.000");
    struct Row {
      const char* family;
      int code;
      const char* name;
      double weight;
    } rows[] = {{"BOVINOS", 1, "Picanha", 12.5}, {"BOVINOS", 2, "Alcatra", 8.25}, {"SUINOS", 3, "Pernil", 30}};
    // The code doubles as the day of May 2024, so each record has its own date. Adding 0.6 of a
    // day to the third gives 14:24, since 0.6 times 24 hours is 14.4 hours.
    for (const auto& r : rows) {
      data.Append();
      data.FieldByName("FAMILIA").SetAsString(r.family);
      data.FieldByName("CODIGO").SetAsInteger(r.code);
      data.FieldByName("NOME").SetAsString(r.name);
      data.FieldByName("PESO").SetAsFloat(r.weight);
      // Midnight shows as a plain date; the last row has its time.
      data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2024, 5, r.code) + (r.code == 3 ? 0.6 : 0));
      data.Post();
    }
    source.SetDataSet(&data);

    dbgrid = ui::Make<ui::TDBGrid>(form, "Grid", form);
    dbgrid->SetDataSource(&source);
    dbgrid->AddColumn("CODIGO", "Código");
    // The name column is hidden in all three kinds of grid, because the listings and the exports
    // treat hidden columns differently and the tests need a case of each.
    dbgrid->AddColumn("NOME", "Descrição")->SetVisible(false);

    grid = ui::Make<ui::TcxGrid>(form, "cxGrid1", form);
    table = ui::Make<ui::TcxGridDBTableView>(form, "cxGridTV");
    grid->AddLevel("cxGrid1Level1")->SetGridView(table);
    table->DataController().SetDataSource(&source);
    // Grouping by family takes this column out of the cells and turns its values into group rows:
    // BOVINOS with two records and SUINOS with one.
    Column(table, "colFamilia", "FAMILIA", "Família")->SetGroupIndex(0);
    Column(table, "colCodigo", "CODIGO", "Código");
    Column(table, "colNome", "NOME", "Descrição")->SetVisible(false);
    Column(table, "colPeso", "PESO", "Peso");
    Column(table, "colEmissao", "EMISSAO", "Emissão");

    // The banded view is not attached to a grid here. The listing works on the view itself; a test
    // that exports it has to put it on a level of a grid first.
    banded = ui::Make<ui::TcxGridDBBandedTableView>(form, "cxGridBandTV");
    banded->AddBand("Produto");
    banded->DataController().SetDataSource(&source);
    for (auto [name, field, caption, visible] :
         {std::tuple{"bcolCodigo", "CODIGO", "Código", true}, {"bcolNome", "NOME", "Descrição", false},
          {"bcolPeso", "PESO", "Peso", true}}) {
      auto* c = banded->CreateColumn(name, 0);
      c->SetFieldName(field);
      c->SetCaption(caption);
      c->SetVisible(visible);
    }
  }
  // Freeing the form in the destructor body takes the grids with it while data and source still
  // exist, because members are destroyed only after the body has run.
  ~Grids() { ui::TComponent::Free(form); }
  static ui::TcxGridColumn* Column(ui::TcxGridTableView* view, const char* name, const char* field,
                                   const char* caption) {
    auto* c = view->CreateColumn(name);
    c->SetFieldName(field);
    c->SetCaption(caption);
    return c;
  }

  db::TClientDataSet data;
  db::TDataSource source;
  ui::TForm* form;
  ui::TDBGrid* dbgrid;
  ui::TcxGrid* grid;
  ui::TcxGridDBTableView* table;
  ui::TcxGridDBBandedTableView* banded;
};

// Reads the captions in the order in which the listing placed them in the header band, so
// comparing the result checks the order of the columns as well as their choice.
std::vector<std::string> Headers(const TF_Listagem5& listing) {
  std::vector<std::string> out;
  for (const auto& e : listing.ColumnHeaderBand1->elements) out.push_back(e.text);
  return out;
}

// Keeps a shared pointer to each document shown, so the pages outlive the form that produced them
// and can be written to a PDF after that form is gone. The previous preview window returns when
// the recorder goes out of scope.
struct PreviewRecorder : report::IPreviewWindow {
  PreviewRecorder() { old = report::SetPreviewWindow(this); }
  ~PreviewRecorder() override { report::SetPreviewWindow(old); }
  void Show(std::shared_ptr<const report::Document> doc, const report::PreviewRequest& request) override {
    shown.push_back(doc);
    requests.push_back(request);
  }
  std::vector<std::shared_ptr<const report::Document>> shown;
  std::vector<report::PreviewRequest> requests;
  report::IPreviewWindow* old;
};

}  // namespace

TEST(GridListing, ColumnsOfEachKindOfGrid) {
  Grids g;
  // A data grid without columns of its own shows one per visible field.
  g.data.FieldByName("EMISSAO").SetVisible(false);
  g.data.FieldByName("PESO").SetDisplayLabel("Peso (kg)");
  auto* plain = ui::Make<ui::TDBGrid>(g.form, "GridCampos", g.form);
  plain->SetDataSource(&g.source);
  struct Case {
    ui::TComponent* grid;
    std::vector<std::string> headers;
  } cases[] = {
      {g.dbgrid, {"Código", "Descrição"}},
      {plain, {"FAMILIA", "CODIGO", "NOME", "Peso (kg)"}},
      {g.table, {"Família", "Código", "Descrição", "Peso", "Emissão"}},  // hidden columns too
      {g.banded, {"Código", "Peso"}},                                    // only what it shows
  };
  for (const auto& c : cases) {
    // A new listing for each case, so the header band starts without the columns of the grid
    // before it.
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(*c.grid);
    EXPECT_EQ(Headers(listing), c.headers) << c.grid->Name();
    EXPECT_EQ(listing.DataSet, &g.data);
  }
}

TEST(GridListing, TheListFormsHookShowsTheTitledListing) {
  // The hook is empty until it is installed, so this comes first, and the assertion below stops
  // the test before an unset hook could be called.
  InstallReportHooks();
  Grids g;
  PreviewRecorder preview;
  ASSERT_TRUE(Reports().showListing);
  Reports().showListing(*g.table, "Listagem Produtos");
  ASSERT_EQ(preview.shown.size(), 1u);
  EXPECT_EQ(preview.requests[0].caption, "Visualização");
  const auto pdf = report_test::TempDir() / "listagem.pdf";
  report::WritePdf(*preview.shown[0], pdf.string());
  const std::string text = report_test::PdfText(pdf);
  // "Picanha" and "Pernil" come from the column that is hidden in the view, so finding them shows
  // that a listing prints its values and not just its caption. "30,000" shows the display format
  // at work.
  for (const char* expected : {"Listagem Produtos", "Família", "Descrição", "BOVINOS", "Picanha", "Pernil", "30,000"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(GridListing, TheListFormsPrintButtonListsItsGrid) {
  InstallReportHooks();
  Grids g;
  PreviewRecorder preview;
  auto* list = ui::CreateForm<TF_EntryGrid5>(nullptr);
  list->SetCaption("Produtos");
  // The list borrows the grid, which still belongs to the form inside Grids; freeing the list
  // below must leave it alone. The title joins "Listagem" and the caption of the list.
  list->Grid = g.dbgrid;
  list->B_PrintClick(list->B_Print);
  // Freed before the document is examined, which works because the recorder shares ownership of
  // it.
  ui::TComponent::Free(list);
  ASSERT_EQ(preview.shown.size(), 1u);
  const auto pdf = report_test::TempDir() / "lista.pdf";
  report::WritePdf(*preview.shown[0], pdf.string());
  const std::string text = report_test::PdfText(pdf);
  for (const char* expected : {"Listagem Produtos", "Código", "Descrição", "Picanha", "Alcatra", "Pernil"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

namespace {

struct ExportFixture : ::testing::Test {
  // Starts with the groups collapsed and the focus on the first row, a group row. An export that
  // wrote just the visible rows would then contain two families and no products, so the tests for
  // complete output would fail.
  ExportFixture() : dir(report_test::TempDir()) {
    g.table->DataController().FullCollapse();
    g.table->Controller().SetFocusedRowIndex(0);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::filesystem::path dir;
  TestDriver driver;
  Grids g;
};

}  // namespace

// Every cell of the first sheet of a binary workbook, as "row,col=text" (numbers in C form).
std::vector<std::string> XlsCells(const std::string& path) {
  // A file that cannot be opened or has no first sheet gives an empty list, so the caller's search
  // for a cell fails with its own message. Row and column numbers count from 0.
  report_test::XlsFile file(path);
  std::vector<std::string> out;
  if (!file.ok || freexl_select_active_worksheet(file.handle, 0) != FREEXL_OK) return out;
  unsigned rows = 0;
  unsigned short cols = 0;
  freexl_worksheet_dimensions(file.handle, &rows, &cols);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v = file.CellAt(r, c);
      std::string text;
      switch (v.type) {
        // This continue belongs to the loop around the switch, so empty cells are left out of the
        // list altogether.
        case FREEXL_CELL_NULL: continue;
        case FREEXL_CELL_INT: text = "i:" + std::to_string(v.value.int_value); break;
        // std::to_string writes six decimals, so a weight of 12.5 reads "d:12.500000". The letter
        // in front keeps a number apart from a text that looks the same.
        case FREEXL_CELL_DOUBLE: text = "d:" + std::to_string(v.value.double_value); break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: text = std::string("t:") + v.value.text_value; break;
        default: text = std::string("s:") + v.value.text_value;
      }
      out.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + text);
    }
  return out;
}

bool Has(const std::vector<std::string>& cells, const std::string& cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

TEST_F(ExportFixture, XlsHoldsEveryRowWithTheGroupsExpanded) {
  // The upper-case extension is deliberate input: it has to be accepted as the binary format, just
  // like the lower-case one in a later test.
  driver.AnswerFile(Path("grade.XLS"));
  spine::ExportaGridExcel(*g.grid);
  ASSERT_EQ(driver.FileDialogs().size(), 1u);
  const auto& request = driver.FileDialogs()[0];
  EXPECT_EQ(request.title, "Exportar dados do grid");
  EXPECT_EQ(request.filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
  EXPECT_EQ(request.defaultExt, "Null");
  EXPECT_EQ(driver.LastDialog()->request.text, "Exportação do grid concluída.");
  EXPECT_EQ(driver.LastDialog()->request.kind, ui::TMsgDlgType::mtInformation);
  // The export opens the collapsed groups and leaves them open, so each group row of the view must
  // be expanded afterwards, not just the rows in the file.
  for (int i = 0; i < g.table->ViewData().RowCount(); ++i) {
    auto* row = g.table->ViewData().Rows(i);
    if (!row->IsData()) {
      EXPECT_TRUE(row->Expanded());
    }
  }
  const auto cells = XlsCells(Path("grade.XLS"));
  std::string all;
  for (const auto& c : cells) all += c + "\n";
  for (const char* code : {"i:1", "i:2", "i:3"}) {
    bool found = false;
    // Searches by the end of the entry because the test does not fix the positions. The equals
    // sign in front makes the match cover the whole cell value, so "i:1" cannot match inside a
    // longer number.
    for (const auto& c : cells) found = found || c.ends_with(std::string("=") + code);
    EXPECT_TRUE(found) << code << "\n" << all;
  }
  bool pernil = false, date = false, group = false;
  for (const auto& c : cells) {
    // The name is hidden and so not exported; the third product is recognised by its weight of 30
    // and its date with a time. The family name has to turn up in a text cell, since it exists
    // only in the group rows.
    pernil = pernil || c.ends_with("=d:30.000000");
    date = date || c.ends_with("=t:2024-05-03 14:24:00");
    group = group || (c.find("BOVINOS") != std::string::npos && c.find("=s:") != std::string::npos);
  }
  EXPECT_TRUE(pernil) << all;
  EXPECT_TRUE(date) << all;
  EXPECT_TRUE(group) << all;
  EXPECT_FALSE(Has(cells, "0,0=s:Descrição"));  // a hidden column stays out
}

TEST_F(ExportFixture, XlsxHoldsEveryRowInTheColumnsFormats) {
  const std::string path = Path("grade.xlsx");
  driver.AnswerFile(path);
  spine::ExportaGridExcel(*g.grid);
  const std::string sheet = report_test::XlsxPart(path, "xl/worksheets/sheet1.xml");
  const std::string strings = report_test::XlsxPart(path, "xl/sharedStrings.xml");
  const std::string styles = report_test::XlsxPart(path, "xl/styles.xml");
  // Dates are day serials with the time as a fraction: 45413 is 1 May 2024, and 45415.6 is 3 May
  // at 14:24. The weights are stored as bare numbers, with their three decimals left to the format
  // looked for in the styles.
  for (const char* value : {"<v>1</v>", "<v>2</v>", "<v>3</v>", "<v>30</v>", "<v>12.5</v>", "<v>45413</v>", "<v>45415.6</v>"})
    EXPECT_NE(sheet.find(value), std::string::npos) << value << "\n" << sheet;
  EXPECT_NE(strings.find("BOVINOS"), std::string::npos) << strings;
  EXPECT_NE(strings.find("SUINOS"), std::string::npos);
  EXPECT_EQ(strings.find("Picanha"), std::string::npos);  // the hidden column
  EXPECT_NE(styles.find("#,##0.000"), std::string::npos) << styles;
}

TEST_F(ExportFixture, OtherExtensionsAreRefusedAndWriteNothing) {
  // A name typed without an extension gets "Null" from the dialog.
  struct Case {
    std::string answered;
  } cases[] = {{"grade.csv"}, {"grade"}, {"grade.xlsx.txt"}};
  // It is the last extension that decides, so "grade.xlsx.txt" is refused too. The refusal arrives
  // as an exception and not as a message, which is why no dialog may have been shown; ADD_FAILURE
  // is reached only if nothing was thrown.
  for (const auto& c : cases) {
    driver.AnswerFile(Path(c.answered));
    try {
      spine::ExportaGridExcel(*g.grid);
      ADD_FAILURE() << c.answered;
    } catch (const core::Exception& e) {
      EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_TRUE(driver.Dialogs().empty());
}

TEST_F(ExportFixture, CancelOrKeepingAnExistingFileEndsSilently) {
  // A cancelled file dialog is answered with nullopt. The dialogs are counted after the second
  // export, so the single one found also proves that the cancelled export showed no message.
  driver.AnswerFile(std::nullopt);
  spine::ExportaGridExcel(*g.grid);
  const std::string existing = Path("existe.xlsx");
  std::ofstream(existing) << "antigo";
  driver.AnswerFile(existing);
  driver.Answer(ui::mrNo);
  spine::ExportaGridExcel(*g.grid);
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].request.text, "Arquivo já existe. Deseja substituí-lo?");
  EXPECT_EQ(driver.Dialogs()[0].request.kind, ui::TMsgDlgType::mtConfirmation);
  // Six bytes is the length of "antigo", so the refused file has kept its content. With the answer
  // Yes, the same path then receives a real workbook.
  EXPECT_EQ(std::filesystem::file_size(existing), 6u);
  driver.AnswerFile(existing);
  driver.Answer(ui::mrYes);
  spine::ExportaGridExcel(*g.grid);
  EXPECT_NE(report_test::XlsxPart(existing, "xl/sharedStrings.xml").find("SUINOS"), std::string::npos);
}

TEST_F(ExportFixture, DetailRowsFollowTheirMasterRowOneColumnIn) {
  db::TClientDataSet families;
  families.FieldDefs().Add("FAMILIA", db::ftString, 20);
  families.CreateDataSet();
  for (const char* f : {"BOVINOS", "SUINOS"}) {
    families.Append();
    families.FieldByName("FAMILIA").SetAsString(f);
    families.Post();
  }
  db::TDataSource familySource;
  familySource.SetDataSet(&families);
  auto* grid = ui::Make<ui::TcxGrid>(g.form, "cxGridFamilias", g.form);
  auto* master = ui::Make<ui::TcxGridDBTableView>(g.form, "cxGridMaster");
  auto* level = grid->AddLevel("lvlFamilias");
  level->SetGridView(master);
  master->DataController().SetDataSource(&familySource);
  Grids::Column(master, "mFamilia", "FAMILIA", "Família");
  auto* detail = ui::Make<ui::TcxGridDBTableView>(g.form, "cxGridDetalhe");
  level->AddLevel("lvlProdutos")->SetGridView(detail);
  detail->DataController().SetDataSource(&g.source);
  // The key field links the two views: under each family come just the products whose FAMILIA has
  // the same value, two under BOVINOS and one under SUINOS.
  detail->DataController().SetDetailKeyFieldNames("FAMILIA");
  Grids::Column(detail, "dNome", "NOME", "Produto");
  Grids::Column(detail, "dPeso", "PESO", "Peso")->Properties().DisplayFormat = ",0.000";
  Grids::Column(detail, "dEmissao", "EMISSAO", "Emissão");
  // The detail rows are opened by the test itself, so the checks concern where the export places
  // them and how it types them.
  master->ViewData().Expand(true);

  // The detail rows' cells are typed as the master rows' are: numbers and date-times in the
  // detail column's format, texts as shown.
  driver.AnswerFile(Path("detalhe.xlsx"));
  spine::ExportaGridExcel(*grid);
  const std::string xlsx = report_test::XlsxCells(Path("detalhe.xlsx"));
  // Cell names count rows from 1, so Picanha in B4 is "3,1" in the binary file below. The grid's
  // ",0.000" has to come out as the spreadsheet format "#,##0.000", and the time is shown only
  // where it is not midnight.
  for (const char* line : {"B4\ts\tPicanha\t", "C4\tn\t12.5\t#,##0.000", "D4\td\t2024-05-01 00:00:00\tdd/mm/yyyy",
                           "C8\tn\t30\t#,##0.000", "D8\td\t2024-05-03 14:24:00\tdd/mm/yyyy hh:mm:ss"})
    EXPECT_NE(xlsx.find(line), std::string::npos) << line << "\n" << xlsx;

  driver.AnswerFile(Path("detalhe.xls"));
  spine::ExportaGridExcel(*grid);
  const auto cells = XlsCells(Path("detalhe.xls"));
  std::string all;
  for (const auto& c : cells) all += c + "\n";
  // Column 0 is left to the master rows. Each family is followed by a title row of its own for the
  // detail and then its products, one column in: BOVINOS in row 1, titles in row 2, products in
  // rows 3 and 4, then SUINOS in row 5.
  const std::vector<std::string> expected = {"0,0=s:Família", "1,0=s:BOVINOS",  "2,1=s:Produto", "2,2=s:Peso",
                                             "3,1=s:Picanha", "3,2=d:12.500000", "4,1=s:Alcatra", "5,0=s:SUINOS",
                                             "6,1=s:Produto", "7,1=s:Pernil",   "7,2=d:30.000000", "7,3=t:2024-05-03 14:24:00"};
  for (const auto& e : expected) EXPECT_TRUE(Has(cells, e)) << e << "\n" << all;
}

// What a spreadsheet program reads: numbers in its own formats, totals as labelled numbers, the
// band captions above the column captions, dates as the grid shows them.
TEST_F(ExportFixture, XlsxReadsAsTheGridShowsIt) {
  g.table->OptionsView.Footer = true;
  g.table->OptionsView.GroupFooters = ui::TcxGridGroupFootersMode::gfAlwaysVisible;
  g.table->FindColumnByFieldName("PESO")->Properties().DisplayFormat = ",0.000";
  // The group summary gives one sum per family and the footer summary one for the whole view. The
  // options set above make their rows part of the grid, and so they have to be in place before the
  // export.
  g.table->DataController().AddGroupSummary(ui::TcxSummaryKind::skSum, "PESO", ",0.000");
  g.table->DataController().AddFooterSummary(ui::TcxSummaryKind::skSum, "PESO", ",0.000");
  driver.AnswerFile(Path("grade.xlsx"));
  spine::ExportaGridExcel(*g.grid);
  const std::string cells = report_test::XlsxCells(Path("grade.xlsx"));
  // Row 2 is the BOVINOS group row and row 6 that of SUINOS. The sums follow their records: 12.5 +
  // 8.25 = 20.75 in row 5, 30 in row 8, and 50.75 overall in row 9. Each label stands in column A,
  // leaving the number alone in the weight column.
  for (const char* line : {"B3\tn\t12.5\t#,##0.000", "C3\td\t2024-05-01 00:00:00\tdd/mm/yyyy",
                           "C7\td\t2024-05-03 14:24:00\tdd/mm/yyyy hh:mm:ss", "A5\ts\tTotal Família: BOVINOS\t",
                           "B5\tn\t20.75\t#,##0.000", "A8\ts\tTotal Família: SUINOS\t", "B8\tn\t30\t#,##0.000",
                           "A9\ts\tTotal\t", "B9\tn\t50.75\t#,##0.000"})
    EXPECT_NE(cells.find(line), std::string::npos) << line << "\n" << cells;

  auto* banded = ui::Make<ui::TcxGrid>(g.form, "cxGridBanded", g.form);
  banded->AddLevel("lvlBanded")->SetGridView(g.banded);
  // The new band gets index 1 after "Produto", and the weight column moves to it, so each band
  // covers one visible column. The band captions take row 1 and the column captions row 2, which
  // puts the three ungrouped records in rows 3 to 5.
  g.banded->AddBand("Pesos");
  g.banded->FindColumnByFieldName("PESO")->SetBandIndex(1);
  driver.AnswerFile(Path("bandas.xlsx"));
  spine::ExportaGridExcel(*banded);
  const std::string bands = report_test::XlsxCells(Path("bandas.xlsx"));
  for (const char* line : {"A1\ts\tProduto\t", "B1\ts\tPesos\t", "A2\ts\tCódigo\t", "B2\ts\tPeso\t",
                           "A3\tn\t1\t", "B5\tn\t30\t#,##0.000"})
    EXPECT_NE(bands.find(line), std::string::npos) << line << "\n" << bands;
}

TEST_F(ExportFixture, AFullDiskIsAnErrorNamingTheFileNotASuccess) {
  for (const char* name : {"cheio.xlsx", "cheio.xls"}) {
    const std::string path = Path(name);
    report_test::WriteFile(path, "antigo");
    // Each format is judged by its own dialogs, so those of the round before are dropped first.
    driver.ClearDialogs();
    driver.AnswerFile(path);
    driver.Answer(ui::mrYes);  // replace the existing file
    // Stays empty if the export does not throw, in which case the search for the path below fails
    // and reports it.
    std::string error;
    {
      // The inner block ends the disk limit before the checks, so reading the file back runs under
      // normal conditions. The old content must still be there, although replacing it had been
      // confirmed.
      report_test::DiskFullAt full(1024);
      try {
        spine::ExportaGridExcel(*g.grid);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(report_test::ReadFile(path), "antigo");
    for (const auto& d : driver.Dialogs()) EXPECT_NE(d.request.text, "Exportação do grid concluída.");
  }
}
