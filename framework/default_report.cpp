/*
 * Lays out a default report page, with logo and title above and issue date and page number below,
 * and turns it into a finished document. The constructor fixes the layout and hooks the logo
 * loading to the start of the report and to its header band. Preview and Print both go through
 * Prepare, which paginates the layout with the rows of DataSet if one is set. Title and logo
 * source must therefore be set before either is called.
 */
#include "framework/default_report.h"

#include <mutex>

#include "platform/report/dataset_rows.h"
#include "platform/report/render.h"
#include "platform/report/services.h"

namespace framework {

using namespace report;

namespace {

// A4 portrait with 10 mm margins: 190 mm for the bands.
constexpr double kHeaderHeight = 22, kFooterHeight = 10;

}  // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(ui::TComponent* owner) : ui::TComponent(owner) {
  QuickRep.title = "Título do Relatório";
  QuickRep.page = PageSetup::A4(Orientation::Portrait);
  // Read after the page is set, because the width follows from it: 190 mm here, which leaves the
  // title 190 - 42 = 148 mm beside the logo.
  const double w = QuickRep.BandWidth();

  QRBand2 = &QuickRep.AddBand(BandKind::PageHeader, "QRBand2", kHeaderHeight);
  auto& logo = QRBand2->Add(ImageElement("QRImage1", Picture{DesignPicture()}, 0, 1, 38, 19));
  logo.stretchPicture = true;
  auto& title = QRBand2->Add(Label("QRLabel1", "Título do Relatório", 42, 6, w - 42, 9));
  title.font.size = 14;
  title.font.bold = true;
  QRBand2->Add(ShapeElement("QRShape2", ShapeKind::HorizontalLine, 0, 20, w, 2));
  QRBand2->beforePrint = [this](Band&, const PrintContext&, bool&) { QRBand2BeforePrint(); };

  QRBand4 = &QuickRep.AddBand(BandKind::PageFooter, "QRBand4", kFooterHeight);
  QRBand4->Add(ShapeElement("ShapeRodape", ShapeKind::HorizontalLine, 0, 0, w, 1));
  // Returns the element it was given, so that a caller can go on to set bold on it.
  auto small = [](Element& e) -> Element& {
    e.font.size = 8;
    return e;
  };
  small(QRBand4->Add(Label("QRLabel4", " VELKA - Sistemas Corporativos", 0, 3, 70, 5)));
  small(QRBand4->Add(Label("QRLabel2", "Emissão:", 100, 3, 14, 5))).font.bold = true;
  small(QRBand4->Add(SystemText("QRSysData1", SystemValue::DateTime, 114, 3, 36, 5)));
  small(QRBand4->Add(Label("QRLabel3", "Página:", 160, 3, 13, 5))).font.bold = true;
  small(QRBand4->Add(SystemText("QRSysData2", SystemValue::PageNumber, 173, 3, 17, 5)));

  QuickRep.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

Element& TF_Relatorio_Default5::Item(const std::string& name) {
  Element* e = QuickRep.FindElement(name);
  if (!e) throw core::Exception("Elemento do relatório não encontrado: " + name);
  return *e;
}

void TF_Relatorio_Default5::SetTitulo(const std::string& title) {
  // Item throws when the label is missing, so the report's own title is then left unchanged.
  Item("QRLabel1").text = title;
  QuickRep.title = title;
}

std::string TF_Relatorio_Default5::Titulo() const {
  const Element* e = QRBand2->Find("QRLabel1");
  return e ? e->text : std::string();
}

TF_Relatorio_Default5::LogoSource& TF_Relatorio_Default5::Logotipo() {
  // One source shared by all reports; the caller assigns it through the returned reference.
  static LogoSource source;
  return source;
}

namespace {

// A framed mark with the maker's name, drawn with the engine's own page items.
Document DesignPage() {
  Document doc;
  PageRecord page;
  page.width = 38;
  page.height = 19;
  PageItem box;
  box.kind = ItemKind::RoundRect;
  // Leaves 0.5 free on each side of the 38 by 19 page (0.5 + 37 + 0.5), so the 0.6 pen is not cut
  // at the edge.
  box.box = {0.5, 0.5, 37, 18};
  box.penWidth = 0.6;
  box.penColor = 0xFF1F4E79u;
  box.brush = 0xFFDCE6F1u;
  page.items.push_back(box);
  PageItem text;
  text.box = {0.5, 0.5, 37, 18};
  text.text = "VELKA";
  text.font.size = 16;
  text.font.bold = true;
  text.font.color = 0xFF1F4E79u;
  text.align = HAlign::Center;
  text.valign = VAlign::Center;
  page.items.push_back(text);
  doc.pages.push_back(page);
  return doc;
}

}  // namespace

const std::string& TF_Relatorio_Default5::DesignPicture() {
  // Drawn once by the installed renderer; without one nothing is drawn and the box stays empty.
  static std::mutex mutex;
  static std::string picture;
  std::lock_guard lock(mutex);
  // While no renderer is installed the picture stays empty and the next call tries again; a report
  // built before then keeps its empty box.
  if (picture.empty() && HasRenderer()) picture = EncodePng(RenderPage(DesignPage(), 0, 150));
  return picture;
}

void TF_Relatorio_Default5::CarregaLogotipo() {
  Element& image = Item("QRImage1");
  // The tag marks the source as already asked, so a header printed on three pages asks once. A
  // hidden image is not marked and can still load once it is shown.
  if (!image.visible || image.tag != 0) return;
  // Set before the attempt, so a source that fails is not asked again for this report.
  image.tag = 1;
  try {
    if (!Logotipo()) return;
    // The first call fetches the shared source, the second runs it; no value or an empty one keeps
    // the design picture.
    std::optional<std::string> logo = Logotipo()();
    if (logo && !logo->empty()) image.picture.bytes = std::move(*logo);
  } catch (...) {
    // A logo that cannot be read leaves the design picture.
  }
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(); }
void TF_Relatorio_Default5::QRBand2BeforePrint() { CarregaLogotipo(); }

std::shared_ptr<const Document> TF_Relatorio_Default5::Prepare() {
  if (!DataSet) return std::make_shared<const Document>(Paginate(QuickRep, nullptr, Options));
  // The row adapter lives only until Prepare returns, so pagination has to be finished here.
  DataSetRows rows(*DataSet);
  return std::make_shared<const Document>(Paginate(QuickRep, &rows, Options));
}

void TF_Relatorio_Default5::Preview() { ShowPreview(Prepare(), PreviewRequest{}); }

// Qualified because the member Print hides the function of the same name. Each call paginates
// anew.
void TF_Relatorio_Default5::Print() { report::Print(*Prepare(), PrintOptions{}); }

}  // namespace framework
