/*
 * Lays out a portrait A4 report of three bands and prints it from the rows of a dataset. The
 * constructor builds the whole design once and binds it to the rows. The company and period labels
 * start empty and are filled from the two public strings by the BeforePrint handler, so a caller
 * sets those strings before it calls Print.
 */
#include "framework/inconsistency_report.h"

namespace framework {

using namespace report;

TRelatorioInconsistencia::TRelatorioInconsistencia(const db::TDataSet& Q_Inconsistencia) : rows_(Q_Inconsistencia) {
  Report& r = Relatorio.Design;
  r.title = "Relação Inconsistências Contabilização";
  r.page = PageSetup::A4(Orientation::Portrait);
  const double w = r.BandWidth();

  auto& header = r.AddBand(BandKind::PageHeader, "ppHeaderBand1", 30);
  auto& title = header.Add(Label("ppTitulo", "Relação Inconsistências Contabilização", 0, 2, w, 8));
  title.font.size = 14;
  title.font.bold = true;
  title.align = HAlign::Center;
  header.Add(Label("ppLabelEmpresa", "Empresa:", 0, 12, 20, 5)).font.bold = true;
  header.Add(Label("ppEmpresa", "", 20, 12, w - 20, 5));
  header.Add(Label("ppLabelPeriodo", "Período:", 0, 17.5, 20, 5)).font.bold = true;
  header.Add(Label("ppPeriodo", "", 20, 17.5, w - 20, 5));
  // One table drives both the captions and the detail texts, so a caption and its data share the
  // same left edge and width. Columns stand 1 mm apart (0 + 16 = 16, the next starts at 17), and
  // the last takes what is left of the band, w - 122.
  struct Column {
    const char* name;
    const char* caption;
    const char* field;
    double left, width;
  } const columns[] = {{"Empresa", "Empresa", "CODIGO_EMPRESA", 0, 16},  {"Especie", "Espécie", "ESPECIE", 17, 25},
                       {"Data", "Data", "DATA", 43, 20},                 {"Chave", "Chave", "CHAVE", 64, 28},
                       {"Documento", "Documento", "DOCUMENTO", 93, 28}, {"Descricao", "Descrição", "DESCRICAO_ERRO", 122, w - 122}};
  for (const auto& c : columns) header.Add(Label(std::string("ppTit") + c.name, c.caption, c.left, 24, c.width, 5)).font.bold = true;
  header.Add(LineElement("ppLinhaCabecalho", LineDirection::Horizontal, 0, 29, w, 1));

  auto& detail = r.AddBand(BandKind::Detail, "ppDetailBand1", 5.5);
  detail.stretch = true;
  for (const auto& c : columns) {
    // Only the error description can run long. It wraps and grows in height, and the band
    // stretches with it; the other columns stay one line high.
    const bool memo = std::string(c.field) == "DESCRICAO_ERRO";
    Element e = memo ? Memo(std::string("ppDB") + c.name, {}, c.left, 0.5, c.width, 4.5)
                     : DataText(std::string("ppDB") + c.name, c.field, c.left, 0.5, c.width, 4.5);
    // The memo is built without its field name, so it is bound here; for the other columns this
    // sets the same value again.
    e.field = c.field;
    e.font.size = 8;
    if (memo) {
      e.wordWrap = true;
      e.autoStretch = true;
    }
    detail.Add(std::move(e));
  }

  auto& footer = r.AddBand(BandKind::PageFooter, "ppFooterBand1", 10);
  footer.Add(LineElement("ppLinhaRodape", LineDirection::Horizontal, 0, 0, w, 1));
  footer.Add(Label("ppRodape", "Velka - Sistemas Corporativos - RB", 0, 3, 80, 5)).font.size = 8;
  footer.Add(Label("ppLabelEmissao", "Emissão:", 110, 3, 14, 5)).font.size = 8;
  footer.Add(SystemText("ppEmissao", SystemValue::Date, 124, 3, 22, 5)).font.size = 8;
  footer.Add(Label("ppLabelPagina", "Pag.:", 165, 3, 9, 5)).font.size = 8;
  footer.Add(SystemText("ppPagina", SystemValue::PageNumber, 174, 3, 16, 5)).font.size = 8;

  // The report keeps the address of rows_ and a callback on this object, so the object must stay
  // where it was built for as long as the report is used.
  Relatorio.DataPipeline = &rows_;
  Relatorio.DeviceType = TDeviceType::dtPrinter;
  Relatorio.ShowPrintDialog = false;
  Relatorio.BeforePrint = [this](TPageReport&) { RelatorioBeforePrint(); };
}

void TRelatorioInconsistencia::RelatorioBeforePrint() {
  // Elements are found by name: renaming one in the constructor means renaming it here too.
  Relatorio.Design.FindElement("ppEmpresa")->text = sEmpresaContabil;
  Relatorio.Design.FindElement("ppPeriodo")->text = sPeriodoContabil;
}

void TRelatorioInconsistencia::Print() { Relatorio.Print(); }

std::shared_ptr<const Document> TRelatorioInconsistencia::Pages() { return Relatorio.PrintToDevices(); }

}  // namespace framework
