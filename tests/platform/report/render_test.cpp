/*
 * Checks finished output from the outside: PDFs are read back with command line tools, pages are
 * rendered to pixels and sampled at known millimetre positions, and PNGs are loaded again through
 * Qt. Most documents come from a Report laid out by Paginate, so layout and rendering are tested
 * together. Font tests compare text heights measured by Qt with those computed without it. The
 * last test swaps the process-wide printer and preview for a recorder and must put the defaults
 * back before that recorder goes out of scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/report/engine.h"
#include "platform/report/metrics.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "test_files.h"

using namespace report;
using report_test::PdfText;
using report_test::RunCommand;
using report_test::TempDir;

namespace {

// One field of pdfinfo's report ("Pages", "Page size").
std::string PdfInfo(const std::filesystem::path& pdf, const std::string& field) {
  // The newline put in front lets the first field match like the others, at the start of a line.
  const std::string info = "\n" + RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  // Skips the newline, the name and the colon, then the padding. With an empty value this stops at
  // the line's end and the result is empty.
  size_t from = info.find_first_not_of(' ', at + field.size() + 2);
  return info.substr(from, info.find('\n', from) - from);
}

// Drops the alpha byte, so comparisons look at colour alone.
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// Gives encoded PNG bytes, not pixels. Two calls with one colour give equal but separate copies,
// which the test of repeated pictures relies on.
Picture FilledPicture(Qt::GlobalColor colour) {
  EnsureReportToolkit();
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return Picture{std::string(bytes.constData(), static_cast<size_t>(bytes.size()))};
}

// Sixty rows of 6 mm need 360 mm, more than an A4 sheet offers either way up, so the listing runs
// past one page. The last row's value is 60 * 1.5 = 90.
Document TwoPageListing(Orientation o) {
  Report r;
  r.title = "Listagem de Produtos";
  r.page = PageSetup::A4(o);
  r.AddBand(BandKind::PageHeader, "H", 12).Add(Label("T", "Listagem de Produtos", 0, 0, 120, 8)).font.bold = true;
  auto& d = r.AddBand(BandKind::Detail, "D", 6);
  d.Add(DataText("N", "NOME", 0, 0, 80, 5));
  d.Add(DataText("V", "VALOR", 100, 0, 30, 5)).align = HAlign::Right;
  r.AddBand(BandKind::PageFooter, "F", 8).Add(SystemText("P", SystemValue::PageNumber, 150, 0, 30, 5)).text = "Página: ";
  TableRowSource rows({"NOME", "VALOR"});
  for (int i = 1; i <= 60; ++i) rows.AddRow({"Coxão mole " + std::to_string(i), i * 1.5});
  return Paginate(r, &rows);
}

}  // namespace

TEST(RenderPdf, PagesCarryTheirTextsAndTheirSheetSize) {
  auto dir = TempDir();
  struct Case {
    Orientation o;
    const char* size;
  } cases[] = {{Orientation::Portrait, "595 x 842 pts (A4)"}, {Orientation::Landscape, "842 x 595 pts (A4)"}};
  for (const auto& c : cases) {
    Document doc = TwoPageListing(c.o);
    auto pdf = dir / "listing.pdf";
    WritePdf(doc, pdf.string());
    // Compared with the document's own count, because the landscape sheet is lower and holds fewer
    // rows.
    EXPECT_EQ(PdfInfo(pdf, "Pages"), std::to_string(doc.PageCount()));
    EXPECT_EQ(PdfInfo(pdf, "Page size"), c.size);
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Listagem de Produtos");
    const std::string text = PdfText(pdf);
    // The trailing space keeps "Coxão mole 10" to "Coxão mole 19" from passing for row 1.
    EXPECT_NE(text.find("Coxão mole 1 "), std::string::npos);
    EXPECT_NE(text.find("Coxão mole 60"), std::string::npos);
    EXPECT_NE(text.find("90"), std::string::npos);
    EXPECT_NE(text.find("Página: 2"), std::string::npos);
  }
}

TEST(RenderPdf, UnwritablePathIsAReportError) {
  Document doc = TwoPageListing(Orientation::Portrait);
  EXPECT_THROW(WritePdf(doc, "/nonexistent-dir/x.pdf"), EReportError);
}

// Pages laid out one by one (a slip each) carry equal copies of their logo: the file stores it
// once, and every page still shows it.
TEST(RenderPdf, APictureRepeatedOnEveryPageIsStoredOnceAndShownOnEach) {
  Document doc;
  for (int i = 0; i < 3; ++i) {
    // A new report on each pass, so the logos are separate copies and sharing must come from their
    // content.
    Report r;
    auto& b = r.AddBand(BandKind::Detail, "D", 40);
    b.Add(ImageElement("Logo", FilledPicture(Qt::red), 10, 10, 30, 30)).stretchPicture = true;
    // The second picture is on the middle slip alone, to show that different pictures are not
    // merged.
    if (i == 1) b.Add(ImageElement("Other", FilledPicture(Qt::blue), 50, 10, 30, 30)).stretchPicture = true;
    for (auto& page : Paginate(r, nullptr).pages) doc.pages.push_back(std::move(page));
  }
  auto pdf = TempDir() / "logos.pdf";
  WritePdf(doc, pdf.string());
  // pdfimages -list: one line per image drawn, with its page and the object that holds it.
  std::map<std::string, std::set<std::string>> pagesOfObject;
  std::istringstream list(RunCommand("pdfimages -list '" + pdf.string() + "'"));
  std::string line;
  // Skips the column titles and the dashed rule under them.
  for (int header = 0; header < 2 && std::getline(list, line); ++header) {
  }
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    ASSERT_GE(f.size(), 11u) << line;
    // Column 11 is the object number and column 1 the page. A set is used because one object can
    // be listed for several pages.
    pagesOfObject[f[10]].insert(f[0]);
  }
  // One object for red and one for blue; a copy for each drawing would make four.
  ASSERT_EQ(pagesOfObject.size(), 2u);
  std::vector<std::set<std::string>> pages;
  for (const auto& [object, on] : pagesOfObject) pages.push_back(on);
  // Object numbers depend on how the PDF was written, so the pictures are told apart by how many
  // pages show them.
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  EXPECT_EQ(pages[0], (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(pages[1], (std::set<std::string>{"2"}));
}

TEST(RenderPicture, ShapesBarsAndPicturesLandWhereTheyWereLaidOut) {
  Report r;
  // Without margins, element positions are also positions on the sheet, and the samples below can
  // use them directly.
  r.page.marginLeft = r.page.marginTop = 0;
  auto& b = r.AddBand(BandKind::Detail, "D", 100);
  auto& box = b.Add(ShapeElement("Box", ShapeKind::Rectangle, 10, 10, 20, 20));
  box.brush = kBlack;
  b.Add(BarsElement("Bars", {2, 2, 2, 2}, 50, 10, 40, 10));  // bar, space, bar, space: 10 mm each
  b.Add(ImageElement("Logo", FilledPicture(Qt::red), 100, 10, 30, 30)).stretchPicture = true;
  b.Add(LineElement("Rule", LineDirection::Horizontal, 0, 60, 200, 2)).penWidth = 0.5;
  Document doc = Paginate(r, nullptr);
  // 254 dpi: ten pixels a millimetre.
  RasterImage img = RenderPage(doc, 0, 254);
  EXPECT_EQ(img.width, 2100);
  EXPECT_EQ(img.height, 2970);
  // Takes millimetres: at(20, 20) reads pixel (200, 200), the middle of the box laid out from 10
  // to 30 mm.
  auto at = [&](double xMm, double yMm) { return img.Pixel(static_cast<int>(xMm * 10), static_cast<int>(yMm * 10)) & kRgbMask; };
  EXPECT_EQ(at(20, 20), 0x000000u);
  EXPECT_EQ(at(5, 5), 0xFFFFFFu);
  EXPECT_EQ(at(55, 15), 0x000000u);
  EXPECT_EQ(at(65, 15), 0xFFFFFFu);
  EXPECT_EQ(at(75, 15), 0x000000u);
  EXPECT_EQ(at(85, 15), 0xFFFFFFu);
  EXPECT_EQ(at(115, 25), 0xFF0000u);
  // The rule runs along the middle of its 2 mm high element, at 60 + 1 = 61 mm. With a 0.5 mm pen
  // it ends well before 63.
  EXPECT_EQ(at(100, 61), 0x000000u);
  EXPECT_EQ(at(100, 63), 0xFFFFFFu);
  // Page indexes start at 0, so 1 is already past this one-page document.
  EXPECT_THROW(RenderPage(doc, 1), EReportError);
}

TEST(RenderPicture, MonochromeKeepsOnlyBlackAndWhiteAndPngRoundTrips) {
  Report r;
  auto& b = r.AddBand(BandKind::Detail, "D", 30);
  // Mid-grey text and a light grey fill would both leave shades in a colour rendering; here each
  // pixel must end up black or white.
  b.Add(Label("Grey", "Recibo do Pagador", 0, 0, 100, 10)).font.color = 0xFF808080u;
  b.Add(ShapeElement("Light", ShapeKind::Rectangle, 0, 15, 50, 10)).brush = 0xFFDDDDDDu;
  Document doc = Paginate(r, nullptr);
  RasterImage mono = RenderPage(doc, 0, 96, true);
  EXPECT_EQ(mono.width, 794);
  EXPECT_EQ(mono.height, 1123);
  // A blank white page would satisfy the loop, so some black is required as well.
  bool sawBlack = false;
  for (uint32_t p : mono.pixels) {
    ASSERT_TRUE((p & kRgbMask) == 0 || (p & kRgbMask) == kRgbMask);
    sawBlack |= (p & kRgbMask) == 0;
  }
  EXPECT_TRUE(sawBlack);

  auto path = TempDir() / "page.png";
  SavePng(mono, path.string());
  QImage back(QString::fromStdString(path.string()));
  EXPECT_EQ(back.width(), 794);
  // A PNG signature has one byte before these three letters, hence the offset of 1.
  EXPECT_EQ(EncodePng(mono).substr(1, 3), "PNG");
}

TEST(Printer, PrintsToAFileAndRefusesAnUnknownPrinter) {
  Document doc = TwoPageListing(Orientation::Portrait);
  auto pdf = TempDir() / "printed.pdf";
  PrintOptions o;
  o.outputFile = pdf.string();
  // Page numbers here start at 1 and both ends are included, so 2 to 2 prints the second page
  // alone.
  o.fromPage = 2;
  o.toPage = 2;
  PrintDocument(doc, o);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Página: 2"), std::string::npos);
  EXPECT_EQ(text.find("Página: 1"), std::string::npos);

  PrintOptions missing;
  missing.printerName = "NoSuchPrinter-42";
  EXPECT_THROW(PrintDocument(doc, missing), EReportError);
}

TEST(Fonts, DesignedFacesResolveToTheirMetricTwinsAndWrapWhenNarrow) {
  EXPECT_EQ(ResolveFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(ResolveFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(ResolveFontFamily("Courier New"), "Liberation Mono");
  Font f;
  const std::string text = "Recebimento através do cheque número do banco";
  const double one = MeasureTextHeight(f, text, 200, true);
  EXPECT_NEAR(one, 4.0, 0.6);  // one 10-point line, about 4 mm with leading
  // At a tenth of the width the text must break into more than three lines. With wrapping off the
  // same width changes nothing.
  EXPECT_GT(MeasureTextHeight(f, text, 20, true), 3 * one);
  EXPECT_DOUBLE_EQ(MeasureTextHeight(f, text, 20, false), one);
}

// Headless code lays out with the faces' own metrics: as many lines as Qt draws, each about as
// tall, so a page laid out without the view breaks where the printed one does.
TEST(Fonts, TheHeadlessMeasureTracksQtsLinesAndHeights) {
  Font bold;
  bold.size = 14;
  bold.bold = true;
  const struct {
    Font font;
    const char* text;
    double width;
    bool wrap;
  } cases[] = {
      {Font{}, "Recebimento através do cheque número do banco", 200, true},
      {Font{}, "Recebimento através do cheque número do banco", 20, true},
      {Font{}, "Recebimento através do cheque número do banco", 35, true},
      {Font{}, "linha 1\nlinha 2\nlinha 3", 100, false},
      {bold, "Relação de pedidos em aberto por cliente", 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.width));
    const double qt = MeasureTextHeight(c.font, c.text, c.width, c.wrap);
    const double faces = TextHeight(c.font, c.text, c.width, c.wrap);
    // The tolerance covers small differences in leading but not in line count: one line too many
    // in a text of five would be 20 % off.
    EXPECT_NEAR(faces, qt, 0.1 * qt);
  }
}

TEST(Services, InstalledPrinterAndPreviewReceiveThePagesAndTheDefaultsComeBack) {
  // Stands in for both services at once, so one object sees what is printed and what is shown.
  struct Recorder : IPrinterBackend, IPreviewWindow {
    // Packs two facts into one number: 2 pages and 3 copies give 203.
    void Print(const Document& doc, const PrintOptions& o) override { printed.push_back(doc.PageCount() * 100 + o.copies); }
    void Show(std::shared_ptr<const Document> doc, const PreviewRequest& r) override {
      shown.push_back(r.caption + ":" + std::to_string(doc->PageCount()));
    }
    std::vector<int> printed;
    std::vector<std::string> shown;
  } rec;
  Document doc = TwoPageListing(Orientation::Portrait);
  ShowPreview(std::make_shared<Document>(doc));  // headless: closes at once
  // Null means that no replacement was installed before, so the preview above went to the default.
  EXPECT_EQ(SetPrinterBackend(&rec), nullptr);
  EXPECT_EQ(SetPreviewWindow(&rec), nullptr);
  PrintOptions o;
  o.copies = 3;
  Print(doc, o);
  ShowPreview(std::make_shared<Document>(doc));
  EXPECT_EQ(rec.printed, std::vector<int>{203});
  // No request was passed, so the caption is the default one.
  EXPECT_EQ(rec.shown, std::vector<std::string>{"Visualização:2"});
  // Null brings the default back and returns the recorder. It is a local object, so leaving it
  // installed would leave a dangling pointer for later tests.
  EXPECT_EQ(SetPrinterBackend(nullptr), &rec);
  EXPECT_EQ(SetPreviewWindow(nullptr), &rec);
  PrintOptions missing;
  missing.printerName = "NoSuchPrinter-42";
  // The recorder accepts any printer name, so this error shows that the default printer is in
  // place again.
  EXPECT_THROW(Print(doc, missing), EReportError);
}
