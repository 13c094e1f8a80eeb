#pragma once
// The printed list of accounting inconsistencies: company and period in the header, one line per
// inconsistency with its full description, sent straight to the printer.
#include <string>

#include "platform/db/dataset.h"
#include "platform/report/dataset_rows.h"
#include "platform/report/page_report.h"

namespace framework {

class TRelatorioInconsistencia {
 public:
  explicit TRelatorioInconsistencia(const db::TDataSet& Q_Inconsistencia);

  report::TPageReport Relatorio;
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  // Puts the company and the period into the header labels.
  void RelatorioBeforePrint();
  // To the printer, without preview or print dialog.
  void Print();
  // The pages as they would print.
  std::shared_ptr<const report::Document> Pages();

 private:
  report::DataSetRows rows_;
};

}  // namespace framework
