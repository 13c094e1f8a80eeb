/*
 * Drives the report preview, the print form and the export routines through a scripted UI driver,
 * then checks the visible state, the print jobs and the files written. Dialog answers and modal
 * scripts are queued on the driver before the call that needs them, because that call does not
 * come back until its dialogs are closed. Small recorders stand in for the printer and the desktop
 * while they are in scope and put the previous one back afterwards. Files go to a temporary
 * directory and are read back by independent means: extracted PDF text, unzipped workbook parts or
 * libfreexl.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/preview.h"
#include "framework/print_form5.h"
#include "platform/db/clientdataset.h"
#include "platform/db/field.h"
#include "platform/report/services.h"
#include "platform/ui/driver/driver.h"
#include "tests/platform/report/test_files.h"
#include "tests/platform/report/xls_reader.h"

using namespace framework;
using report::ZoomMode;
using ui::testing::TestDriver;

namespace {

// 25 rows of 50 mm: five rows on each of five A4 pages.
struct FivePages {
  // Each row prints its own number, so the text of a page tells which page it is: five bands take
  // 250 mm, a sixth would need 300 mm and A4 has 297 mm. Row i lands on page (i - 1) / 5 + 1, for
  // example row 11 on page 3.
  FivePages() : rows({"N"}) {
    auto& band = report.Design.AddBand(report::BandKind::Detail, "Detalhe", 50);
    band.Add(report::DataText("Numero", "N", 0, 0, 50, 6));
    for (int i = 1; i <= 25; ++i) rows.AddRow({i});
    // The report keeps a pointer to a sibling member and the callback below captures this, so an
    // instance must stay where it was built; a copy would still point into the old one. Declaring
    // rows before report also makes the report go first on destruction.
    report.DataPipeline = &rows;
    report.BeforePrint = [this](report::TPageReport&) { ++produced; };
  }
  report::TableRowSource rows;
  report::TPageReport report;
  int produced = 0;
};

// Installs itself on construction and restores the previous backend on destruction, so nested
// recorders must end in reverse order, as scoped locals do. It has to be declared outside the
// preview script, so that it is still there for the checks that follow.
struct PrinterRecorder : report::IPrinterBackend {
  PrinterRecorder() { old = report::SetPrinterBackend(this); }
  ~PrinterRecorder() override { report::SetPrinterBackend(old); }
  void Print(const report::Document& doc, const report::PrintOptions& options) override {
    pages.push_back(doc.PageCount());
    printed.push_back(options);
  }
  std::vector<int> pages;
  std::vector<report::PrintOptions> printed;
  report::IPrinterBackend* old;
};

struct PreviewFixture : ::testing::Test {
  // Runs the script inside the modal showing of the preview.
  void Run(std::function<void(TF_Preview&)> script) {
    // The handler must be registered before Execute, which blocks until the form closes. Capturing
    // script by reference is enough because the handler runs inside that Execute call.
    driver.ExpectModal<TF_Preview>([&](TF_Preview& f) {
      // The fixed viewport makes the numbers in the tests repeatable: the fitted zooms of 101 and
      // 52 percent and the scrolling distances all depend on these 820 by 600 pixels.
      f.ppViewer1->Model().SetViewport(820, 600);
      script(f);
      f.Close();
    });
    TF_Preview* f = ui::CreateForm<TF_Preview>(nullptr);
    f->Execute(data.report);
    ui::TComponent::Free(f);
    // Comparing the whole log also catches a script that opened a further modal form, or a preview
    // that was never shown.
    EXPECT_EQ(driver.ModalLog(), std::vector<std::string>{"TF_Preview"});
  }
  TestDriver driver;
  FivePages data;
};

}  // namespace

TEST_F(PreviewFixture, ThePageFieldProducesThePagesOnItsFirstFocus) {
  Run([&](TF_Preview& f) {
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    EXPECT_TRUE(f.Executed);
    // The counter rises once per production of the report, not once per page, so one run gives 1
    // here while the page count below is 5.
    EXPECT_EQ(data.produced, 1);
    EXPECT_EQ(f.ppViewer1->Model().PageCount(), 5);
    EXPECT_EQ(f.AdrockComboBox1->ItemIndex(), 0);
    // Leaving the field and coming back does not produce them again.
    driver.Focus(*f.AdrockComboBox1);
    driver.Focus(*f.NumEdit1);
    EXPECT_EQ(data.produced, 1);
  });
}

TEST_F(PreviewFixture, PagingFromTheKeyboardAndTheButtons) {
  Run([&](TF_Preview& f) {
    auto& m = f.ppViewer1->Model();
    // The keys go to the page field without a Focus call, since it holds the focus from the moment
    // the preview opens.
    driver.Type("3");
    driver.Enter();
    EXPECT_EQ(m.CurrentPage(), 3);
    EXPECT_EQ(f.L_Status->Caption(), "Página 3 de 5");
    // A page beyond the last goes to the last; the field follows.
    driver.Type("99");
    driver.Enter();
    EXPECT_EQ(m.CurrentPage(), 5);
    EXPECT_EQ(f.NumEdit1->Value(), 5);
    // The viewer is already on page 5, so Ctrl+End alone would prove nothing. Going to the first
    // page beforehand makes it a real move.
    driver.Key(ui::VK_HOME, ui::ssCtrl);
    driver.Key(ui::VK_END, ui::ssCtrl);
    EXPECT_EQ(m.CurrentPage(), 5);
    EXPECT_EQ(f.NumEdit1->Value(), 5);
    driver.Key(ui::VK_HOME, ui::ssCtrl);
    EXPECT_EQ(m.CurrentPage(), 1);
    // Page Down scrolls through the page, then crosses to the next page's top.
    int presses = 0;
    // The bound of 10 presses ends the loop if Page Down never leaves page 1, so such a failure
    // shows up in the checks below and not as a hang.
    while (m.CurrentPage() == 1 && presses < 10) {
      driver.Key(ui::VK_NEXT);
      ++presses;
    }
    EXPECT_EQ(presses, 2);  // 552 pixels to scroll in steps of 60: one press to the bottom, one across
    EXPECT_EQ(m.CurrentPage(), 2);
    EXPECT_EQ(m.ScrollY(), 0);
    EXPECT_EQ(f.NumEdit1->Value(), 2);
    // Crossing backwards lands at the bottom of the previous page, the mirror of the forward
    // crossing, so that reading up continues where the page break was. Home without Ctrl then
    // stays on the page and moves just the scroll position.
    driver.Key(ui::VK_PRIOR);
    EXPECT_EQ(m.CurrentPage(), 1);
    EXPECT_EQ(m.ScrollY(), m.MaxScrollY());
    driver.Key(ui::VK_HOME);
    EXPECT_EQ(m.ScrollY(), 0);
    driver.Key(ui::VK_DOWN);
    EXPECT_EQ(m.ScrollY(), m.StepY());
    driver.Key(ui::VK_END);
    EXPECT_EQ(m.ScrollY(), m.MaxScrollY());
    // The expected pages depend on the order of the clicks, since each button moves from where the
    // last one left the viewer: from page 1 to the last page 5, back one to 4, to the first page
    // 1, then on one to 2.
    struct Step {
      ui::TSpeedButton* button;
      int page;
    } steps[] = {{f.SpeedButton6, 5}, {f.SpeedButton4, 4}, {f.SpeedButton3, 1}, {f.SpeedButton5, 2}};
    for (const auto& s : steps) {
      driver.Click(*s.button);
      EXPECT_EQ(m.CurrentPage(), s.page) << s.button->Name();
    }
  });
}

// The two fitted modes have no percentage of their own; the effective value comes from the page
// and the viewport. The other items are plain percentages, so "Tamanho Normal" and "100%" end in
// the same state.
TEST_F(PreviewFixture, EachZoomItem) {
  Run([&](TF_Preview& f) {
    auto& m = f.ppViewer1->Model();
    struct Case {
      const char* item;
      ZoomMode mode;
      int effective;
    } cases[] = {
        {"Largura da Página", ZoomMode::PageWidth, 101}, {"Página Inteira", ZoomMode::WholePage, 52},
        {"Tamanho Normal", ZoomMode::Percent, 100},      {"10%", ZoomMode::Percent, 10},
        {"25%", ZoomMode::Percent, 25},                  {"50%", ZoomMode::Percent, 50},
        {"75%", ZoomMode::Percent, 75},                  {"100%", ZoomMode::Percent, 100},
        {"150%", ZoomMode::Percent, 150},
    };
    // An assertion and not an expectation, because the loop indexes the combo box by the size of
    // the table; a shorter list would be read past its end.
    ASSERT_EQ(f.AdrockComboBox1->Items().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(f.AdrockComboBox1->Items()[i], cases[i].item);
      // Choosing an item hands the focus back to the page field, as checked at the end of each
      // round, so the combo box has to be focused again every time.
      driver.Focus(*f.AdrockComboBox1);
      ui::input::Select(*f.AdrockComboBox1, static_cast<int>(i));
      EXPECT_EQ(m.Zoom(), cases[i].mode) << cases[i].item;
      EXPECT_EQ(m.ZoomPercent(), cases[i].effective) << cases[i].item;
      EXPECT_EQ(f.ActiveControl(), f.NumEdit1) << cases[i].item;
    }
  });
}

TEST_F(PreviewFixture, MenuShortcutsPrintAndClose) {
  PrinterRecorder printer;
  // The answers are used up in order: the first Ctrl+P meets the cancelled dialog and must print
  // nothing, the second is accepted and prints the five-page document once.
  driver.AnswerPrint(false);
  driver.AnswerPrint(true);
  Run([&](TF_Preview& f) {
    driver.Key('P', ui::ssCtrl);  // print dialog cancelled
    EXPECT_TRUE(printer.pages.empty());
    driver.Key('P', ui::ssCtrl);
    EXPECT_EQ(printer.pages, std::vector<int>{5});
    driver.Key('Z', ui::ssCtrl);
    EXPECT_EQ(f.ActiveControl(), f.AdrockComboBox1);
    driver.Key('G', ui::ssCtrl);
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    driver.Escape();
    // Read before the script returns, because Run closes the form itself right after the script
    // and the result checked here has to be the one Escape left.
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
  });
  EXPECT_EQ(driver.PrintDialogs(), 2);
}

TEST_F(PreviewFixture, ImprimePrintsWhatThePrintDialogChose) {
  PrinterRecorder printer;
  // The callback fills in the settings the way a user would in the dialog. The values differ from
  // one another, so a mix-up between copies, first page and last page would show in the checks.
  driver.ChoosePrint([](ui::PrintSettings& s) {
    s.printerName = "Expedição";
    s.copies = 3;
    s.fromPage = 2;
    s.toPage = 4;
  });
  Run([&](TF_Preview& f) { driver.Click(*f.B_Imprime); });
  EXPECT_EQ(driver.PrintShown().pageCount, 5);
  ASSERT_EQ(printer.printed.size(), 1u);
  const auto& o = printer.printed[0];
  EXPECT_EQ(o.printerName, "Expedição");
  EXPECT_EQ(o.copies, 3);
  EXPECT_EQ(o.fromPage, 2);
  EXPECT_EQ(o.toPage, 4);
  EXPECT_TRUE(o.outputFile.empty());
}

TEST_F(PreviewFixture, PrintingToAFileThroughTheDialogWritesThePdf) {
  // No printer recorder: the pages go to the real output, here a PDF file.
  const auto pdf = report_test::TempDir() / "impresso.pdf";
  driver.ChoosePrint([&](ui::PrintSettings& s) {
    s.outputFile = pdf.string();
    s.fromPage = 2;
    s.toPage = 3;
  });
  Run([&](TF_Preview& f) { driver.Click(*f.B_Imprime); });
  const std::string text = report_test::PdfText(pdf);
  // Pages 2 and 3 hold rows 6 to 15, so the first and last number of both pages are looked for.
  // Because "16" must be absent, the "6" found can only be row 6 itself. The page count below
  // guards against blank extra pages.
  for (const char* n : {"6", "10", "11", "15"}) EXPECT_NE(text.find(n), std::string::npos) << n << "\n" << text;
  EXPECT_EQ(text.find("16"), std::string::npos) << text;
  EXPECT_NE(report_test::RunCommand("pdfinfo '" + pdf.string() + "'").find("Pages:           2\n"), std::string::npos);
}

// ---- the print form ------------------------------------------------------------------------------

namespace {

// A report screen as a descendant builds it: its own preview handler bound in its definition.
class TF_TestReport : public TF_Print_Form5 {
 public:
  // Both handlers are bound here, so a click goes through the same button event as in a real
  // screen. The print handler merely counts, which lets a test see whether the click got through.
  explicit TF_TestReport(ui::TComponent* owner) : TF_Print_Form5(owner) {
    B_Visualiza->OnClick = [this](ui::TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](ui::TObject*) { ++prints; };
  }
  void B_VisualizaClick(ui::TObject* Sender) {
    ++previews;
    // The flag is reset before throwing, so exactly one click fails and the next one reaches the
    // preview. The failing click has already been counted in previews by then.
    if (fail) {
      fail = false;
      throw core::Exception("sem impressora");
    }
    Preview(Sender, data.report);
  }
  FivePages data;
  int previews = 0, prints = 0;
  bool fail = false;
};

struct PrintFormFixture : ::testing::Test {
  // The driver is declared before the form and is therefore in place when the form is created. The
  // form has no owner, so the destructor must free it, and does so while the driver still exists.
  PrintFormFixture() : form(ui::CreateForm<TF_TestReport>(nullptr)) { form->Show(); }
  ~PrintFormFixture() override { ui::TComponent::Free(form); }
  TestDriver driver;
  TF_TestReport* form;
};

}  // namespace

TEST_F(PrintFormFixture, ASecondClickWhileThePreviewRunsIsIgnored) {
  // The two inner clicks arrive while the outer click is still inside its handler, which is when
  // the guard is set. One guard covers both buttons: the print click is dropped too, and works
  // again once the preview has closed.
  driver.OnModal<TF_Preview>([&](TF_Preview& p) {
    form->B_Visualiza->Click();  // delivered while the preview's loop runs
    form->B_Imprime->Click();
    p.Close();
  });
  driver.Click(*form->B_Visualiza);
  EXPECT_EQ(form->previews, 1);
  EXPECT_EQ(form->prints, 0);
  EXPECT_EQ(driver.ModalLog().size(), 1u);
  EXPECT_FALSE(form->BotaoClicado);
  driver.Click(*form->B_Imprime);
  EXPECT_EQ(form->prints, 1);
}

TEST_F(PrintFormFixture, TheGuardIsClearedAfterAFailure) {
  // The handler waits for a preview that the first click never opens, since it throws beforehand.
  // Hence two counted clicks but a single modal entry; had the guard stayed set, the second click
  // would have been ignored and previews would be 1.
  driver.OnModal<TF_Preview>([](TF_Preview& p) { p.Close(); });
  form->fail = true;
  driver.Click(*form->B_Visualiza);
  EXPECT_EQ(driver.Exceptions(), std::vector<std::string>{"sem impressora"});
  EXPECT_FALSE(form->BotaoClicado);
  driver.Click(*form->B_Visualiza);
  EXPECT_EQ(form->previews, 2);
  EXPECT_EQ(driver.ModalLog().size(), 1u);
}

namespace {

struct ExportFixture : ::testing::Test {
  // The report has a single label and no data pipeline, while the data set has one field of each
  // type the workbook writes differently: integer, text, float, date and date-time. Only NOME gets
  // a display label, so a title row shows both the label and the fallback to the field name.
  ExportFixture() : dir(report_test::TempDir()), form(ui::CreateForm<TF_Print_Form5>(nullptr)) {
    auto& band = report.Design.AddBand(report::BandKind::Detail, "Detalhe", 10);
    band.Add(report::Label("Texto", "Relatório de teste", 0, 0, 100, 6));
    data.FieldDefs().Add("CODIGO", db::ftInteger);
    data.FieldDefs().Add("NOME", db::ftString, 30);
    data.FieldDefs().Add("PRECO", db::ftFloat);
    data.FieldDefs().Add("EMISSAO", db::ftDate);
    data.FieldDefs().Add("ALTERADO", db::ftDateTime);
    data.CreateDataSet();
    data.FieldByName("NOME").SetDisplayLabel("Nome do produto");
    data.Append();
    data.FieldByName("CODIGO").SetAsInteger(7);
    data.FieldByName("NOME").SetAsString("Coxão mole");
    data.FieldByName("PRECO").SetAsFloat(12.5);
    data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2024, 3, 5));
    data.FieldByName("ALTERADO").SetAsDateTime(core::EncodeDateTime(2024, 3, 5, 10, 30, 0));
    data.Post();
    // The second record sets nothing but its code, which leaves the other fields null for the
    // checks on empty cells.
    data.Append();
    data.FieldByName("CODIGO").SetAsInteger(8);
    data.Post();
  }
  ~ExportFixture() override { ui::TComponent::Free(form); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  std::filesystem::path dir;
  TestDriver driver;
  TF_Print_Form5* form;
  report::TPageReport report;
  db::TClientDataSet data;
};

struct DesktopScript : ui::IDesktop {
  // In the initializer the inner name is the parameter and the outer one the member. Each
  // OpenDocument call takes the next result from the front; once the list is used up, further
  // calls report failure but are still recorded in opened.
  explicit DesktopScript(std::vector<bool> results) : results(std::move(results)) { old = ui::SetDesktop(this); }
  ~DesktopScript() override { ui::SetDesktop(old); }
  void Beep() override {}
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    bool ok = !results.empty() && results.front();
    if (!results.empty()) results.erase(results.begin());
    return ok;
  }
  std::vector<bool> results;
  std::vector<std::string> opened;
  ui::IDesktop* old;
};

}  // namespace

TEST_F(ExportFixture, PdfExportAppendsTheExtensionAndAsksBeforeOverwriting) {
  struct Case {
    // The extension is appended even where the typed name already ends in it. That is why the
    // second round meets no overwrite question: the first wrote x.pdf, the second writes
    // x.pdf.pdf.
    std::string typed, written;
  } cases[] = {{"x", "x.pdf"}, {"x.pdf", "x.pdf.pdf"}};
  for (const auto& c : cases) {
    driver.ExpectModal<TF_RelatorioExportar>([&](TF_RelatorioExportar& d) {
      EXPECT_EQ(d.cxComboFormaExportar->Items()[d.cxComboFormaExportar->ItemIndex()], "Excel");
      // The dialog opens on Excel, as just checked, so the PDF format at index 1 has to be chosen
      // explicitly.
      ui::input::Select(*d.cxComboFormaExportar, 1);
      d.caminho->SetText(Path(c.typed));
      driver.Click(*d.B_Localiza);
      d.Close();
    });
    form->exportar_relatorio(&data, &report, 0);
    EXPECT_TRUE(std::filesystem::exists(Path(c.written))) << c.written;
    EXPECT_NE(report_test::PdfText(Path(c.written)).find("Relatório de teste"), std::string::npos);
    EXPECT_EQ(driver.LastDialog()->request.text, "Relatório exportado com sucesso");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x")));

  // An existing file: No leaves it as it was and says nothing more; Yes writes it.
  const std::string target = Path("existente.pdf");
  // The temporary stream closes at the end of the statement, so the six bytes of "antigo" are on
  // disk before the export looks for the file. The size check after the refusal relies on that
  // length.
  std::ofstream(target) << "antigo";
  driver.ClearDialogs();
  driver.Answer(ui::mrNo);
  // Called directly, exportar_pdf takes the path as it is given; the extension is added on the way
  // through the export dialog.
  form->exportar_pdf(report, target);
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].request.text,
            "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
  EXPECT_EQ(driver.Dialogs()[0].request.kind, ui::TMsgDlgType::mtWarning);
  EXPECT_EQ(std::filesystem::file_size(target), 6u);
  driver.Answer(ui::mrYes);
  form->exportar_pdf(report, target);
  EXPECT_NE(report_test::PdfText(target).find("Relatório de teste"), std::string::npos);
  EXPECT_EQ(driver.LastDialog()->request.text, "Relatório exportado com sucesso");
}

TEST_F(ExportFixture, SavingWithoutAPathIsRefused) {
  driver.ExpectModal<TF_RelatorioExportar>([&](TF_RelatorioExportar& d) {
    driver.Click(*d.B_Localiza);
    // The refusal keeps the dialog open and puts the cursor in the path field, so the user can
    // correct it at once. The script therefore has to close the dialog itself.
    EXPECT_EQ(d.ActiveControl(), d.caminho);
    d.Close();
  });
  form->exportar_relatorio(&data, &report, 0);
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].request.text,
            "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
  EXPECT_EQ(driver.Dialogs()[0].request.kind, ui::TMsgDlgType::mtInformation);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ExportFixture, WorkbookHasTheReportSheetWithTypedCells) {
  // xlsx: read back by unzipping.
  const std::string xlsx = Path("planilha.xlsx");
  // Answering No to the question about viewing the workbook ends the export there, so no program
  // is started and no desktop recorder is needed.
  driver.Answer(ui::mrNo);
  form->exportar_excel2(data, xlsx);
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].request.text, "Exportação concluída! \nDeseja visualizar a planilha?");
  EXPECT_EQ(driver.Dialogs()[0].request.caption, ".:: Processo Concluído ::.");
  EXPECT_EQ(driver.Dialogs()[0].request.kind, ui::TMsgDlgType::mtConfirmation);
  const std::string book = report_test::XlsxPart(xlsx, "xl/workbook.xml");
  EXPECT_NE(book.find("name=\"Relatório\""), std::string::npos) << book;
  EXPECT_NE(book.find("sheetId=\"2\""), std::string::npos);
  const std::string sheet = report_test::XlsxPart(xlsx, "xl/worksheets/sheet1.xml");
  // Titles take row 1, so the first record is row 2 and the record with nulls is row 3. Text cells
  // hold an index into the shared strings, which is why the title is looked for in that part. The
  // date is a day serial: 45356 is 5 March 2024.
  EXPECT_NE(sheet.find("<c r=\"A2\"><v>7</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"C2\"><v>12.5</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"D2\" s=\"1\"><v>45356</v></c>"), std::string::npos);  // a date cell
  EXPECT_NE(sheet.find("<c r=\"B2\" t=\"s\">"), std::string::npos);
  EXPECT_EQ(sheet.find("<c r=\"B3\""), std::string::npos);  // a null leaves the cell empty
  EXPECT_NE(report_test::XlsxPart(xlsx, "xl/sharedStrings.xml").find("Nome do produto"), std::string::npos);

  // xls: read back with libfreexl.
  const std::string xls = Path("planilha.xls");
  driver.Answer(ui::mrNo);
  // The same call writes the older binary format; the extension of the path alone makes the
  // difference. Rows and columns are counted from 0 here, so row 1 is the first record.
  form->exportar_excel2(data, xls);
  report_test::XlsFile file(xls);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.SheetCount(), 2u);
  EXPECT_EQ(file.SheetName(0), "Relatório");
  ASSERT_EQ(freexl_select_active_worksheet(file.handle, 0), FREEXL_OK);
  struct Cell {
    unsigned row;
    unsigned short col;
    int type;
    std::string text;
  } cells[] = {
      {0, 0, FREEXL_CELL_SST_TEXT, "CODIGO"},    {0, 1, FREEXL_CELL_SST_TEXT, "Nome do produto"},
      {1, 0, FREEXL_CELL_INT, "7"},              {1, 1, FREEXL_CELL_SST_TEXT, "Coxão mole"},
      {1, 2, FREEXL_CELL_DOUBLE, "12.5"},        {1, 3, FREEXL_CELL_DATE, "2024-03-05"},
      {1, 4, FREEXL_CELL_DATETIME, "2024-03-05 10:30:00"}, {2, 1, FREEXL_CELL_NULL, ""},
  };
  for (const auto& c : cells) {
    FreeXL_CellValue v = file.CellAt(c.row, c.col);
    // The library has two kinds of text cell, inline and shared; both count as text here, since
    // the difference does not matter to a reader.
    const int type = v.type == FREEXL_CELL_TEXT ? FREEXL_CELL_SST_TEXT : v.type;
    EXPECT_EQ(type, c.type) << c.row << "," << c.col;
    std::string text;
    // Dates come back from the library as text already, so they share the last branch. The float
    // is compared as a number because std::to_string would give "12.500000"; 12.5 is exact in
    // binary, so equality is sound.
    if (v.type == FREEXL_CELL_INT) text = std::to_string(v.value.int_value);
    else if (v.type == FREEXL_CELL_DOUBLE) text = v.value.double_value == 12.5 ? "12.5" : "?";
    else if (v.type != FREEXL_CELL_NULL) text = v.value.text_value;
    EXPECT_EQ(text, c.text) << c.row << "," << c.col;
  }
}

TEST_F(ExportFixture, OpeningTheWorkbookTriesTwoProgramsThenWarns) {
  const std::string xlsx = Path("abrir.xlsx");
  struct Case {
    std::vector<bool> results;
    size_t attempts;
    // Success at the first attempt stops there, a failure leads to a second attempt with a file
    // URL, and the warning appears only when both fail.
    bool warned;
  } cases[] = {{{true}, 1, false}, {{false, true}, 2, false}, {{false, false}, 2, true}};
  for (const auto& c : cases) {
    DesktopScript desktop(c.results);
    driver.ClearDialogs();
    driver.Answer(ui::mrYes);
    form->exportar_excel2(data, xlsx);
    ASSERT_EQ(desktop.opened.size(), c.attempts);
    EXPECT_EQ(desktop.opened[0], xlsx);
    if (c.attempts > 1) {
      EXPECT_EQ(desktop.opened[1], "file://" + xlsx);
    }
    // One dialog is the question about viewing, the second the warning. The rounds after the first
    // find the workbook already there, so the count of one also shows that exportar_excel2
    // replaces a file without asking, unlike exportar_pdf.
    ASSERT_EQ(driver.Dialogs().size(), c.warned ? 2u : 1u);
    if (c.warned) {
      const auto& warning = driver.Dialogs()[1].request;
      EXPECT_EQ(warning.text,
                "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares "
                "estão instalado!");
      EXPECT_EQ(warning.caption, ".:: Advertência ::.");
      EXPECT_EQ(warning.kind, ui::TMsgDlgType::mtWarning);
    }
  }
  // A Windows-style path turns its backslashes into slashes in the URL.
  DesktopScript desktop({false, false});
  form->AbrePlanilha("C:\\dados\\x.xlsx");
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{"C:\\dados\\x.xlsx", "file:///C:/dados/x.xlsx"}));
}

TEST_F(ExportFixture, AWorkbookThatCannotBeWrittenShowsTheInstallMessage) {
  // The folders are not created by the export, so writing fails. The single dialog shows that the
  // question about viewing is not asked after a failure.
  form->exportar_excel2(data, Path("sem/pasta/x.xlsx"));
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].request.text,
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
}

TEST_F(ExportFixture, AutomationExportTypesCellsByTheirTexts) {
  db::TClientDataSet texts;
  texts.FieldDefs().Add("VALOR", db::ftString, 20);
  texts.FieldDefs().Add("OUTRO", db::ftString, 20);
  texts.CreateDataSet();
  // The field is text throughout, so the cell type has to come from the content: "12,5" with a
  // decimal comma becomes the number 12.5, "05/03/2024" is read day first as serial 45356, "Coxão"
  // stays text and the empty string writes no cell.
  for (const char* v : {"12,5", "05/03/2024", "Coxão", ""}) {
    texts.Append();
    texts.FieldByName("VALOR").SetAsString(v);
    texts.FieldByName("OUTRO").SetAsString("x");
    texts.Post();
  }
  const std::string path = Path("automacao.xlsx");
  form->exportar_excel(texts, path, 1);
  EXPECT_EQ(driver.LastDialog()->request.text, "Relatório exportado com sucesso");
  const std::string sheet = report_test::XlsxPart(path, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<c r=\"A2\"><v>12.5</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"A3\" s=\"1\"><v>45356</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"A4\" t=\"s\">"), std::string::npos);
  EXPECT_EQ(sheet.find("<c r=\"A5\""), std::string::npos);
  EXPECT_EQ(sheet.find("r=\"B"), std::string::npos);  // only the first column was asked for
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"20.7"), std::string::npos) << sheet;  // "05/03/2024": 10 + 10

  // An empty query gives an empty sheet, titles included; an existing file is asked about.
  db::TClientDataSet empty;
  empty.FieldDefs().Add("VALOR", db::ftString, 20);
  empty.CreateDataSet();
  driver.Answer(ui::mrYes);
  form->exportar_excel(empty, path, 0);
  // The overwrite question is second to last because one more dialog follows it once the export
  // has gone through.
  EXPECT_EQ(driver.Dialogs()[driver.Dialogs().size() - 2].request.text,
            "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
  EXPECT_EQ(report_test::XlsxPart(path, "xl/worksheets/sheet1.xml").find("<c "), std::string::npos);
}

TEST_F(ExportFixture, WorkbookColumnsFitTheirTextsAndMidnightIsAPlainDate) {
  // This record becomes row 4, and its date-time has no time of day. The format is chosen cell by
  // cell: E2 with 10:30 shows the time, E4 at midnight in the same column shows the date alone.
  data.Append();
  data.FieldByName("CODIGO").SetAsInteger(9);
  data.FieldByName("NOME").SetAsString("Picanha bovina resfriada embalada a vácuo");
  data.FieldByName("ALTERADO").SetAsDateTime(core::EncodeDate(2026, 3, 2));
  data.Post();
  const std::string xlsx = Path("larguras.xlsx");
  driver.Answer(ui::mrNo);
  form->exportar_excel2(data, xlsx);
  const std::string cells = report_test::XlsxCells(xlsx);
  for (const char* line : {"E2\td\t2024-03-05 10:30:00\tdd/mm/yyyy hh:mm:ss", "E4\td\t2026-03-02 00:00:00\tdd/mm/yyyy",
                           "width\tA\t", "width\tB\t"})
    EXPECT_NE(cells.find(line), std::string::npos) << line << "\n" << cells;
  // The name column holds its 41 characters; the code column its title.
  const size_t at = cells.find("width\tB\t");
  ASSERT_NE(at, std::string::npos);
  // The 8 skips "width", the column letter and the two tabs, which leaves the number at the front
  // for std::stod. The assertion before it keeps a missing line from being read at a bogus
  // position.
  EXPECT_GE(std::stod(cells.substr(at + 8)), 41);
}
