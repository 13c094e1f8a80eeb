#pragma once
// The printed physical stock of the stock screen: per family and line, each product's stock,
// orders, the day's production, available and blocked boxes and weight, with the totals of each
// line and family. A4 landscape, shown in the preview, printed or saved as PDF from there.
#include <string>

#include "platform/db/dataset.h"
#include "platform/report/dataset_rows.h"
#include "platform/report/page_report.h"

namespace stock_query {

class TRelatorioEstoqueVendas {
 public:
  explicit TRelatorioEstoqueVendas(const db::TDataSet& Q_ConsultaRel);

  report::TPageReport ppLayout;
  report::DataSetRows ppRelatorio;  // the pipeline "Relatorio"

  // What the header shows of the screen's filters, set before each printing.
  bool DescontaProducaoDia = false;
  std::string Almoxarifados;  // the warehouse codes, joined by ","
  std::string EntregaAte;     // the delivery date as the screen shows it

  // The company logo, read once before the first printing; a logo that cannot be read keeps the
  // image empty.
  void ppLayoutBeforePrint();
  // The filter texts of the header.
  void ppHeaderBand2BeforePrint();

  // Formats of the figures, in the detail and in the totals.
  static constexpr const char* kFormatoVolumes = "000";
  static constexpr const char* kFormatoPeso = "#,0.000;-#,0.000";
};

}  // namespace stock_query
