// The report platform's screens in the Qt view, offscreen: the band reports' preview window pages
// through the document, and a preview form's page viewer draws the model's current page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/report/services.h"
#include "platform/report/viewer.h"
#include "platform/ui/forms.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {
namespace {

// Builds the document the three tests share: two pages, each with a text and, below it, a line of
// no height. The text ends in the page number, so a test can tell from the wording alone which
// page it has.
std::shared_ptr<report::Document> TwoPages() {
  auto doc = std::make_shared<report::Document>();
  for (int n = 1; n <= 2; ++n) {
    report::PageRecord page;
    page.number = n;
    report::PageItem text;
    text.text = "Listagem de Estoque - página " + std::to_string(n);
    text.box = {20, 20, 150, 10};
    page.items.push_back(text);
    report::PageItem line;
    line.kind = report::ItemKind::Line;
    // The box reads left, top, width, height. The line runs from 20 to 20 + 170 = 190, at 32 from
    // the top, and the page viewer test scans for it along that row.
    line.box = {20, 32, 170, 0};
    page.items.push_back(line);
    doc->pages.push_back(page);
  }
  return doc;
}

// Matches the whole visible text and gives the first hit, or null when no button carries it. The
// tests that click pass the result straight on, so a changed caption must be changed in them too.
QPushButton* Button(QWidget* w, const char* text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(text)) return b;
  return nullptr;
}

class QtReport : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  void TearDown() override { Uninstall(); }
};

TEST_F(QtReport, ThePreviewWindowPagesThroughTheDocumentUntilClosed) {
  std::vector<std::string> statuses;
  // Queued before ShowPreview because that call blocks until the window closes; the timer fires
  // inside its modal loop, when the dialog is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Relação de Produtos");
    // Reads the first label in the dialog anew at each call, so a label placed ahead of the page
    // status would change what is compared.
    auto status = [&] { return dialog->findChildren<QLabel*>().value(0)->text().toStdString(); };
    statuses.push_back(status());
    QTest::mouseClick(Button(dialog, ">"), Qt::LeftButton);
    statuses.push_back(status());
    QTest::mouseClick(Button(dialog, ">"), Qt::LeftButton);  // already on the last page
    statuses.push_back(status());
    QTest::mouseClick(Button(dialog, "|<"), Qt::LeftButton);
    statuses.push_back(status());
    // Closing the window is what lets ShowPreview return and the test go on to its expectation.
    QTest::mouseClick(Button(dialog, "Fechar"), Qt::LeftButton);
  });
  report::PreviewRequest request;
  request.caption = "Relação de Produtos";
  report::ShowPreview(TwoPages(), request);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Página 1 de 2", "Página 2 de 2", "Página 2 de 2", "Página 1 de 2"}));
}

TEST_F(QtReport, APreviewFormsPageViewerDrawsTheCurrentPage) {
  auto* form = ui::CreateForm<ui::TForm>(nullptr);
  form->SetBounds(0, 0, 500, 400);
  auto* viewer = ui::Make<report::TReportViewer>(form, "ppViewer1", form);
  viewer->SetAlign(ui::TAlign::alClient);
  viewer->Model().SetDocument(TwoPages());
  viewer->Model().SetZoom(report::ZoomMode::WholePage);
  form->Show();
  // Layout and paint events must have run before the canvas size and the model's viewport are
  // read.
  QApplication::processEvents();
  QWidget* canvas = WidgetFor(viewer);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->size(), QSize(500, 400));
  EXPECT_EQ(viewer->Model().ViewportWidth(), 500) << "the model knows the size it is drawn at";
  QImage shot = canvas->grab().toImage();
  // The sheet is white on the grey background, and something is drawn on it.
  double px = viewer->Model().PixelsPerMm();
  // The sheet starts this many pixels from the canvas edge on both axes, so a point at n mm lies
  // at left + n * px.
  int left = report::PreviewModel::kGap;
  // At 5 mm the sample is on the sheet but above and left of the text, which starts at 20, so it
  // must be blank paper.
  EXPECT_EQ(shot.pixelColor(left + static_cast<int>(5 * px), left + static_cast<int>(5 * px)), QColor(Qt::white));
  EXPECT_NE(shot.pixelColor(2, 2), QColor(Qt::white));
  bool drawn = false;
  for (int x = left + static_cast<int>(20 * px); x < left + static_cast<int>(190 * px) && !drawn; ++x)
    drawn = shot.pixelColor(x, left + static_cast<int>(32 * px)) != QColor(Qt::white);
  EXPECT_TRUE(drawn) << "the page's line";
  ui::TComponent::Free(form);
}

TEST_F(QtReport, ThePreviewWindowScrollsFromTheKeysAndSavesAPdf) {
  const auto pdf = std::filesystem::temp_directory_path() / ("preview_" + std::to_string(::getpid()) + ".pdf");
  std::vector<std::string> statuses;
  // Both start at -1, so the checks for a value above 0 fail if the script stops before setting
  // them.
  int maximum = -1, scrolled = -1;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // A fixed size, with its events processed, settles the scroll range before the maximum is
    // read.
    dialog->resize(800, 600);
    QApplication::processEvents();
    auto status = [&] { return dialog->findChildren<QLabel*>().value(0)->text().toStdString(); };
    QScrollBar* vertical = nullptr;
    for (QScrollBar* bar : dialog->findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Vertical) vertical = bar;
    ASSERT_NE(vertical, nullptr);
    maximum = vertical->maximum();
    QTest::keyClick(dialog, Qt::Key_Down);
    scrolled = vertical->value();
    QTest::keyClick(dialog, Qt::Key_End, Qt::ControlModifier);
    statuses.push_back(status());
    QTest::keyClick(dialog, Qt::Key_Home, Qt::ControlModifier);
    statuses.push_back(status());
    // Page Down may scroll within page 1 several times before it turns the page; the limit of 30
    // ends the loop if it never does.
    for (int i = 0; i < 30 && status() == "Página 1 de 2"; ++i) QTest::keyClick(dialog, Qt::Key_PageDown);
    statuses.push_back(status());
    if (const char* dir = std::getenv("ERP_SCREENSHOTS")) dialog->grab().save(QString::fromUtf8(dir) + "/preview.png");
    // The save button opens a second modal dialog and its click does not return until that closes,
    // so the script for it is queued first.
    QTimer::singleShot(0, [&] {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(files, nullptr);
      files->selectFile(QString::fromStdString(pdf.string()));
      // Invoked by name because QFileDialog keeps accept() protected.
      QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(Button(dialog, "Salvar PDF"), Qt::LeftButton);
    EXPECT_NE(Button(dialog, "Imprimir"), nullptr);
    QTest::mouseClick(Button(dialog, "Fechar"), Qt::LeftButton);
  });
  report::PreviewRequest request;
  request.zoom = report::ZoomMode::PageWidth;
  report::ShowPreview(TwoPages(), request);
  EXPECT_GT(maximum, 0) << "a page wider than tall on the screen scrolls";
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Página 2 de 2", "Página 1 de 2", "Página 2 de 2"}));
  std::string text;
  // Reads the saved file back as text through the external pdftotext. If that tool cannot run, the
  // text stays empty and the check below fails.
  if (FILE* p = popen(("pdftotext '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) text += buf;
    pclose(p);
  }
  EXPECT_NE(text.find("Listagem de Estoque - página 2"), std::string::npos) << text;
  std::filesystem::remove(pdf);
}

}  // namespace
}  // namespace ui_qt
